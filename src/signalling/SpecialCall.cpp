// SPDX-License-Identifier: GPL-3.0-or-later

#include "SpecialCall.h"

#include "DtmfSettings.h"

namespace vm {

// For any type but ANI the text starts at the star, so PTT ID with self ID "321" composes "*321";
// ANI puts the completed other ID before the star.
std::string SpecialCall::compose(std::string_view selfId) const {
    std::string text;
    if (showsOtherId()) {
        text = DtmfSettings::completeId(otherId);
    }
    text += '*';
    text += selfId;
    return text;
}

void SpecialCall::leaveOtherId() { otherId = DtmfSettings::completeId(otherId); }

std::vector<std::string> SpecialCall::typeList() { return {"ANI", "PTT ID"}; }

}  // namespace vm
