// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vm {

/**
 * The special-call dialog's choices: the call type and the other party's ID, from which it
 * composes the text of one autodial memory around the radio's self ID.
 */
struct SpecialCall {
    /** Call types, equal to their list positions. */
    enum Type : int { kAni = 0, kPttId = 1 };
    /** Digits the other party's ID takes at most. */
    static constexpr std::size_t kOtherIdMaxLength = 5;

    int type = kAni;
    std::string otherId = "000";  ///< digits

    /**
     * The memory text: for "ANI" the other party's ID (completed to three digits), "*" and the
     * self ID; for "PTT ID" (and any other type) "*" and the self ID.
     */
    std::string compose(std::string_view selfId) const;

    /** Whether the other party's ID is offered: only for "ANI". */
    bool showsOtherId() const { return type == kAni; }

    /** Leaving the other party's field: the ID is completed to three digits; 3 to 5 digits stay. */
    void leaveOtherId();

    /** What a typed key enters in the other party's field: digits only. */
    static bool acceptsKey(char key) { return key >= '0' && key <= '9'; }

    /** "ANI", "PTT ID". */
    static std::vector<std::string> typeList();

    friend bool operator==(const SpecialCall&, const SpecialCall&) = default;
};

}  // namespace vm
