// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Language.h"
#include "RadioImage.h"

namespace vm {

/**
 * The emergency settings as the emergency dialog shows them: list positions, the chosen
 * identity entry by its text and the chosen emergency channel by its number. decode and
 * encode move them between these fields and the emergency settings row.
 */
struct EmergencySettings {
    /** Identity types, equal to their list positions and to the stored byte. */
    enum IdentityType : int { kIdentityOff = 0, kIdentityDtmf = 1, kIdentityFiveTone = 2 };

    static constexpr int kSecondsCount = 255;  ///< entries "1"-"255" of the time lists

    int alarmType = 0;                    ///< 0 Alarm, 1-3 the sending types
    int identityType = kIdentityOff;      ///< IdentityType
    std::optional<std::string> identity;  ///< "M3" or "37"; none when nothing is chosen
    int alarmTime = 0;                    ///< position in the seconds list (seconds - 1)
    int firstDuration = 0;                ///< position in the seconds list (seconds - 1)
    int secondDuration = 0;               ///< position in the seconds list (seconds - 1)
    int channelUsed = 0;                  ///< 0 Assigned Channel, 1 Selected Channel
    std::optional<int> channel;           ///< emergency channel number 0-199, none when not chosen
    int cycle = 0;                        ///< 0 Keep, else the cycle 1-255

    friend bool operator==(const EmergencySettings&, const EmergencySettings&) = default;

    /**
     * The fields for an image. Out-of-range type bytes show the first entry, a time byte 0
     * shows 1 second, and an identity or channel that is not in its list shows no selection.
     */
    static EmergencySettings decode(const RadioImage& image);

    /**
     * Writes the fields into their bytes of the emergency settings row; no other byte changes.
     * No identity or no channel is written as 0.
     */
    void encode(RadioImage& image) const;

    /**
     * Chooses an identity type the way the dialog does: the identity list is rebuilt for the
     * type and its first entry chosen (none for Off).
     */
    void chooseIdentityType(int type, const RadioImage& image);

    /** The alarm type "Alarm" sends no identity: identity fields and durations are off, alarm time
     * on. */
    static bool sendsIdentity(int alarmType) { return alarmType != 0; }

    /**
     * The identity list for a type: nothing for Off; "M1"-"M16" for the DTMF memories that are
     * set; the defined 5-tone codes "0"-"99", or "0" alone when none is defined.
     */
    static std::vector<std::string> identityEntries(const RadioImage& image, int identityType);

    /** Channels 0-199 whose record starts with a byte other than 0x00, ascending. */
    static std::vector<int> occupiedChannels(const RadioImage& image);

    static std::vector<std::string> alarmTypeTexts(Language language);
    static std::vector<std::string> identityTypeTexts(Language language);
    /** "1" to "255": the alarm time and both durations. */
    static std::vector<std::string> secondsTexts();
    static std::vector<std::string> channelUsedTexts(Language language);
    /** "Keep" and then "1" to "255". */
    static std::vector<std::string> cycleTexts(Language language);
};

}  // namespace vm
