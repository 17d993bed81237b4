// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Language.h"
#include "RadioImage.h"

namespace vm {

/**
 * The radio's general settings as the function setup dialog shows them: list positions, box
 * states and the two texts. decode() reads them from the image (values outside a list fall
 * back to its first entry), encode() writes them back, changing only the bits they own.
 */
struct OptionSettings {
    /** The lists by their index in the dialog. */
    enum List : int {
        kDisplayMode = 0,
        kVfoMr = 1,
        kMrChannel = 2,
        kSquelchLevel = 3,
        kFrequencyScan = 4,
        kBacklightBrightness = 5,
        kTbst = 6,
        kTimeOut = 7,
        kAutoPowerOff = 8,
        kBeep = 9,
        kSqlKey = 10,
        kTailEliminator = 11,
        kTxPower = 12,
        kDisplayLock = 13,
        kBacklightLamp = 14,
    };
    enum DisplayMode : int { kFrequency = 0, kChannel = 1, kName = 2 };
    enum VfoMr : int { kVfo = 0, kMr = 1 };

    static constexpr std::size_t kStartingTextLength = 7;
    static constexpr std::size_t kPasswordLength = 6;

    std::string startingText;  ///< up to 7 characters, one byte each
    int displayMode = kFrequency;
    int displayLock = 0;  ///< 0 no lock, 1 lock
    int vfoMr = kVfo;
    std::string mrChannel = "0";  ///< the entry's text ("0"-"199", "PA", "PB")
    int squelchLevel = 0;         ///< 0-20
    int frequencyScan = 0;        ///< TO, CO, SE
    int backlightBrightness = 0;  ///< 0-31, shown as 1-32
    int tbst = 0;
    int timeOut = 0;  ///< 0 off, else minutes
    int autoPowerOff = 0;
    int beep = 0;
    int sqlKey = 0;  ///< 0 momentary, 1 squelch off
    int tailEliminator = 0;
    int txPower = 0;
    int backlightLamp = 0;  ///< 0 always on, else seconds
    bool inhibitSetting = false;
    bool inhibitInitialize = false;
    bool squelchTailElimination = false;
    bool usePassword = false;
    bool keyForcedLock = false;
    std::string password;  ///< up to 6 digits

    /** The settings an image holds, with every out-of-list value replaced by its fall-back. */
    static OptionSettings decode(const RadioImage& image);
    /** Writes every setting into the image; the password is written even when not in use. */
    void encode(RadioImage& image) const;

    /**
     * The MR channel entries: the occupied memory channels ("0" alone when there is none),
     * then "PA" and "PB" when occupied. Occupied means the record's first byte is not 0x00.
     */
    static std::vector<std::string> mrChannelEntries(const RadioImage& image);
    /** The entry texts of a fixed list in a language (0 English, 1 Chinese); none for kMrChannel. */
    static std::vector<std::string> entries(List list, Language language);

    /** What a display mode makes of the other display fields. */
    struct DisplayRule {
        bool lockVisible = false;  ///< the channel-display lock list is shown
        bool vfoMrEnabled = true;  ///< VFO/MR can be chosen
        int vfoMr = kVfo;          ///< the VFO/MR entry the mode selects
        friend bool operator==(const DisplayRule&, const DisplayRule&) = default;
    };
    static DisplayRule displayRule(int displayMode);

    friend bool operator==(const OptionSettings&, const OptionSettings&) = default;
};

/**
 * Key rules of the two text fields for one typed character ('\b' is Backspace): printable
 * ASCII up to 7 characters for the starting text, digits up to 6 for the password; a full
 * field takes a character only while part of it is selected (the character replaces it).
 */
bool AcceptStartingTextKey(char typed, std::size_t length, bool hasSelection);
bool AcceptPasswordKey(char typed, std::size_t length, bool hasSelection);

}  // namespace vm
