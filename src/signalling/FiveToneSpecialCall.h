// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FiveToneCodeTable.h"
#include "Language.h"
#include "Result.h"

namespace vm {

/**
 * The choices of the two 5-tone special-call dialogs: the call type and its fields. `BotEotCallDialog`
 * composes a BOT or EOT code from them (composeCode), `CodeCallDialog` turns one row of the code
 * table into the special call (applyTo). Neither touches the image.
 */
struct FiveToneSpecialCall {
    /** Call types, equal to their list positions. */
    enum Type : int { kSendMessage = 0, kAni = 1, kPttId = 2 };
    /** The code field `BotEotCallDialog` fills. */
    enum Target : int { kBot = 0, kEot = 1 };
    /** Why OK or leaving a field is refused (Error::kind). */
    enum Refusal : int { kDataCallIdLength = 1, kAniIdLength = 2, kCodeTooLong = 3 };

    /** Both IDs have exactly this many characters. */
    static constexpr std::size_t kIdLength = 5;
    static constexpr std::size_t kMaxMessageLength = 16;
    /** Separator entries: "No Stop", then "A" to "F"; ANI starts with "D". */
    static constexpr int kNoStop = 0;
    static constexpr int kSeparatorD = 4;
    /** Digits a BOT or EOT code holds. */
    static constexpr std::size_t kMaxCodeFieldDigits = 24;

    int type = kSendMessage;
    std::string dataCallId = "12345";
    std::string message;
    std::string aniId = "12345";
    int separator = kSeparatorD;
    int code = 0;  ///< the code number 0-99 (CodeCallDialog only)

    /** Choosing a call type; "ANI" sets the separator to "D". */
    void chooseType(int newType);
    /** The data-call ID and message are shown for "Send Message". */
    bool showsDataCallFields() const { return type == kSendMessage; }
    /** The ANI ID and separator are shown for "ANI". */
    bool showsAniFields() const { return type == kAni; }
    /** The lower frame is hidden for "PTT ID". */
    bool showsFrame() const { return type != kPttId; }
    /** The lower frame's title: "Send Message", "ANI" or "PTT ID". */
    static std::string frameTitle(int type, Language language);

    /**
     * What `BotEotCallDialog` puts into the BOT or EOT code field (the field's own rule on leaving it
     * then runs over it): a data call "E1", the ID, "E" and each message character's code as two
     * hexadecimal digits; an ANI the ID, the separator unless "No Stop" and the self ID; a PTT ID
     * "E6" and the self ID. Refused with the message to show when the ID of the chosen type does
     * not have five characters, or when the code would not fit the field's 24 digits (a message of
     * more than eight characters).
     */
    Result<std::string> composeCode(std::string_view selfId, Language language) const;

    /**
     * What OK in `CodeCallDialog` does to row `code` of the table: a data call with the ID and
     * message, an ANI with the ID and separator (the self ID is added on saving), or a PTT ID.
     * Refused, leaving the table as it is, when the chosen type's ID does not have five characters.
     */
    std::optional<Error> applyTo(FiveToneCodeTable& table, Language language) const;

    /** Leaving an ID field: the message to show (and focus the field again) unless it has five characters. */
    static std::optional<Error> checkId(std::string_view id, Language language);
    /** The title every refusal is shown under (with a warning icon). */
    static const std::string& refusalTitle(Language language);

    /** What a key enters in an ID field: digits and "A" ("a" folded); nothing for any other key. */
    static std::optional<char> acceptIdKey(char key);
    /** What a key enters in the message field: digits and letters, folded to capitals. */
    static std::optional<char> acceptMessageKey(char key);

    /** "Send Message", "ANI", "PTT ID". */
    static std::vector<std::string> typeList(Language language);
    /** "No Stop", "A" to "F". */
    static std::vector<std::string> separatorList(Language language);
    /** "0" to "99". */
    static std::vector<std::string> codeNumberList();
    /** The code number `CodeCallDialog` opens with for the code table's current grid row (1-100). */
    static int presetCode(int gridRow);
    /** `BotEotCallDialog`'s heading for its target: "PTT ID Starting(BOT)" or "PTT ID Ending(EOT)". */
    static const std::string& heading(int target, Language language);

    friend bool operator==(const FiveToneSpecialCall&, const FiveToneSpecialCall&) = default;
};

}  // namespace vm
