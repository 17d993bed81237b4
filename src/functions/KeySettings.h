// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "Language.h"
#include "RadioImage.h"

namespace vm {

/**
 * The key lock: which keys the radio's key lock covers. One byte, one bit per key; all eight
 * bits belong to the key dialog.
 */
struct KeySettings {
    /** Keys 0-5 are front-panel keys, 6-7 microphone keys. */
    static constexpr int kKeyCount = 8;
    static constexpr int kPanelKeyCount = 6;

    /** Box states, index = bit of the key-lock byte. */
    std::array<bool, kKeyCount> locked{};

    /** The boxes as the dialog shows them: one ticked box per set bit. */
    static KeySettings decode(const RadioImage& image);
    /** Writes the eight bits in bit order, each as its own read-modify-write. */
    void encode(RadioImage& image) const;

    /** The dialog's title: fixed texts, Chinese for language 1, English otherwise. */
    static std::string_view title(Language language);
    /** The caption of the box for key `bit` (0-7); "" for any other number. */
    static std::string_view keyCaption(int bit, Language language);
    /** The caption of the front-panel group. */
    static std::string_view panelGroupCaption(Language language);
    /** The caption of the microphone group. */
    static std::string_view handGroupCaption(Language language);

    friend bool operator==(const KeySettings&, const KeySettings&) = default;
};

}  // namespace vm
