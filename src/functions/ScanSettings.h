// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Language.h"
#include "NumberText.h"
#include "RadioImage.h"

namespace vm {

/**
 * The scan settings as the scan dialog shows them: list positions, the box state and the
 * chosen priority channels. All fields are single bytes of the scan settings row.
 */
struct ScanSettings {
    /** Entries of the look-back lists (0.5 s to 5.0 s) and of the delay lists (0.1 s to 5.0 s). */
    static constexpr int kLookBackEntries = 46;
    static constexpr int kDelayEntries = 50;
    /** Priority-channel modes: 0 off, 1 channel 1, 2 channel 2, 3 both. */
    static constexpr int kPriorityModes = 4;

    int scan = 0;  ///< 0 Off, 1 On
    int priorityMode = 0;
    std::optional<int> priorityChannel1;  ///< channel number, or nothing selected
    std::optional<int> priorityChannel2;
    int revert = 0;     ///< position in revertList(priorityMode)
    int lookBackA = 0;  ///< entry, stored as entry + 5
    int lookBackB = 0;
    int dropoutDelay = 0;  ///< entry, stored as entry + 1
    int txDwell = 0;
    bool scanningTone = false;

    /**
     * The fields as the dialog loads them. Values the lists do not hold fall back to the first
     * entry; a priority channel that is not occupied loads as nothing selected.
     */
    static ScanSettings decode(const RadioImage& image);
    /** Writes the fields in the dialog's saving order; no priority channel chosen saves 0. */
    void encode(RadioImage& image) const;

    /**
     * Switches the priority-channel mode the way the dialog does: the revert choice keeps its
     * text when the new mode's list has it, otherwise it falls back to entry 0 ("Selected").
     * Modes outside 0-3 count as 0.
     */
    void changePriorityMode(int mode, Language language);

    /** Occupied memory channels 0-199 (record's first byte not 0), in ascending order. */
    static std::vector<int> priorityChannels(const RadioImage& image);
    /** The scan list: "Off", "On". */
    static std::vector<std::string> scanList(Language language);
    /** The priority-mode list: "Off", channel 1, channel 2, both. */
    static std::vector<std::string> priorityModeList(Language language);
    /** The label of priority channel 1 or 2: the priority-channel text with the digit appended. */
    static std::string priorityChannelLabel(int which, Language language);
    /** The revert choices offered in a priority-channel mode (modes outside 0-3 count as 0). */
    static std::vector<std::string> revertList(int mode, Language language);
    /** Look-back entries "0.5" to "5.0" in the locale's number format. */
    static std::vector<std::string> lookBackList(const NumberLocale& locale = {});
    /** Dropout-delay and TX-dwell entries "0.1" to "5.0" in the locale's number format. */
    static std::vector<std::string> delayList(const NumberLocale& locale = {});
    /** Whether priority channel `which` (1 or 2) can be chosen in a mode. */
    static bool priorityChannelEnabled(int mode, int which);

    friend bool operator==(const ScanSettings&, const ScanSettings&) = default;
};

}  // namespace vm
