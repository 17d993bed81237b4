// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Language.h"
#include "RadioImage.h"

namespace vm {

/**
 * One of the eight 5-tone information groups as the information frame of the 5-tone dialog shows
 * it: a remote function bound to an information ID, with a decode response and a short name.
 * Unlike the other settings, the dialog writes parts of a group into the image while it is open:
 * the option when it is chosen, the ID and the name when their fields are left.
 */
struct FiveToneInfoGroup {
    static constexpr int kGroups = 8;
    /** Function options, equal to their stored values and list positions. */
    enum Option : int {
        kSquelchOff = 0,
        kCallAll = 1,
        kEmergencyAlarm = 2,
        kRemotelyKill = 3,
        kRemotelyStun = 4,
        kRemotelyWakeUp = 5,
        kGroupCall = 6,
    };
    static constexpr int kOptions = 7;
    /** Decode responses, equal to their stored values and list positions. */
    enum Response : int { kNone = 0, kBeepTone = 1, kBeepToneAndRespond = 2 };
    /** Digits of the information ID, one byte each. */
    static constexpr std::size_t kIdDigits = 12;
    /** Characters of the function name. */
    static constexpr std::size_t kNameLength = 7;

    int option = kSquelchOff;
    int response = kNone;  ///< a position in responseList(option), which is the stored value
    std::string id;        ///< tone digits
    std::string name;

    /** How the frame shows a function option. */
    struct OptionRule {
        int responses;  ///< how many responses the list offers, from "None" on
        int response;   ///< the response chosen with the option
        bool responseEnabled;
        bool nameEnabled;  ///< a disabled name field is also emptied when the option is chosen
        friend bool operator==(const OptionRule&, const OptionRule&) = default;
    };
    /** The rule of an option; an option outside 0-6 follows "Squelch Off". */
    static OptionRule optionRule(int option);

    /**
     * Group `group`'s record as the frame loads it, without touching the image: an option of 7
     * or more loads as "Squelch Off"; a response the option does not offer loads as "None"; the ID
     * is cut to its stored length and to twelve digits; a 0x20 in the name is skipped and a 0x00
     * anywhere makes the name empty. A group outside 0-7 reads as an empty group.
     */
    static FiveToneInfoGroup decode(const RadioImage& image, int group);

    /**
     * Shows group `group` as the dialog does: decode(), and the option shown is written back at
     * once, so an out-of-range option is 0 in the image as soon as the group is shown.
     */
    static FiveToneInfoGroup load(RadioImage& image, int group);

    /** Writes the whole record of group `group`: option, response, ID and name. */
    void encode(RadioImage& image, int group) const;

    /**
     * Choosing a function option: the response becomes the rule's, a disabled name field is
     * emptied, and the option is written into group `group`'s record at once.
     */
    void chooseOption(RadioImage& image, int group, int chosen);
    /** Leaving the ID field: the typed ID (cut to twelve digits) is written into the record at once. */
    void leaveId(RadioImage& image, int group, std::string_view typed);
    /** Leaving the name field: the typed name (cut to seven characters) is written into the record at once. */
    void leaveName(RadioImage& image, int group, std::string_view typed);

    /** What a key enters in the ID field (at most kIdDigits): tone digits, a-f folded. */
    static std::optional<char> acceptIdKey(char key);
    /** What a key enters in the name field (at most kNameLength): printable ASCII, 32-126. */
    static std::optional<char> acceptNameKey(char key);

    /** The group selector: "1" to "8". */
    static std::vector<std::string> groupList();
    /** The seven function options. */
    static std::vector<std::string> optionList(Language language);
    /** The responses an option offers: "None", "Beep Tone" and, where offered, "Beep Tone & Respond". */
    static std::vector<std::string> responseList(int option, Language language);

    friend bool operator==(const FiveToneInfoGroup&, const FiveToneInfoGroup&) = default;
};

}  // namespace vm
