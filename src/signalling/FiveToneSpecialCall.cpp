// SPDX-License-Identifier: GPL-3.0-or-later

#include "FiveToneSpecialCall.h"

#include <algorithm>

#include "Strings.h"

namespace vm {

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";
// Separator values above kNoStop select a letter by value - 1, so 4 gives "D". This matches
// separatorList, where the letters follow the no-stop entry.
constexpr std::string_view kSeparators = "ABCDEF";

// Pairs the localized message with the refusal kind, so callers can tell refusals apart without
// comparing text.
Error refusal(TextId text, FiveToneSpecialCall::Refusal kind, Language language) {
    return Error{Text(text, language), kind};
}

std::string separatorText(int separator) {
    if (separator <= FiveToneSpecialCall::kNoStop || separator > static_cast<int>(kSeparators.size())) {
        return {};
    }
    return std::string(1, kSeparators[static_cast<std::size_t>(separator - 1)]);
}

// Why the ID of the chosen type is refused, if it is.
std::optional<Error> checkTypeId(const FiveToneSpecialCall& call, Language language) {
    // Only the ID of the chosen type is checked: a data call needs a five-character data-call ID,
    // ANI a five-character ANI ID, and PTT ID needs none.
    if (call.type == FiveToneSpecialCall::kSendMessage && call.dataCallId.size() != FiveToneSpecialCall::kIdLength) {
        return refusal(TextId::IdLengthShouldBe5, FiveToneSpecialCall::kDataCallIdLength, language);
    }
    if (call.type == FiveToneSpecialCall::kAni && call.aniId.size() != FiveToneSpecialCall::kIdLength) {
        return refusal(TextId::IdLengthShouldBe5, FiveToneSpecialCall::kAniIdLength, language);
    }
    return std::nullopt;
}

}  // namespace

void FiveToneSpecialCall::chooseType(int newType) {
    type = newType;
    // Choosing ANI always resets the separator to "D". Other types keep whatever separator was
    // set.
    if (type == kAni) {
        separator = kSeparatorD;
    }
}

std::string FiveToneSpecialCall::frameTitle(int type, Language language) {
    const auto types = typeList(language);
    // A type outside the list gives an empty title rather than an error.
    return type >= 0 && type < static_cast<int>(types.size()) ? types[static_cast<std::size_t>(type)] : std::string();
}

Result<std::string> FiveToneSpecialCall::composeCode(std::string_view selfId, Language language) const {
    if (auto refused = checkTypeId(*this, language)) {
        return *refused;
    }
    std::string composed;
    switch (type) {
        case kSendMessage:
            // "E1", the data-call ID, "E", then two hex digits per message byte, high nibble
            // first. ID "12345" with message "HI" gives "E112345E4849".
            composed = "E1" + dataCallId + "E";
            for (const char c : message) {
                const auto byte = static_cast<unsigned char>(c);
                composed += kHexDigits[byte >> 4];
                composed += kHexDigits[byte & 0x0F];
            }
            break;
        // ANI ID "67890" with separator "D" and self ID "12345" gives "67890D12345", 11 digits.
        // With no separator, it is 10.
        case kAni: composed = aniId + separatorText(separator) + std::string(selfId); break;
        case kPttId:
        // Any type value other than the two above composes a PTT ID code.
        default: composed = "E6" + std::string(selfId); break;
    }
    // The field holds 24 digits; a longer code would lose its end, so it is refused whole.
    if (composed.size() > kMaxCodeFieldDigits) {
        return refusal(TextId::FiveToneCodeTooLong, kCodeTooLong, language);
    }
    return composed;
}

std::optional<Error> FiveToneSpecialCall::applyTo(FiveToneCodeTable& table, Language language) const {
    if (auto refused = checkTypeId(*this, language)) {
        return refused;
    }
    switch (type) {
        case kSendMessage: table.setDataCall(code, dataCallId, message); break;
        case kAni: table.setAni(code, aniId + separatorText(separator)); break;
        case kPttId:
        default: table.setPttId(code); break;
    }
    return std::nullopt;
}

std::optional<Error> FiveToneSpecialCall::checkId(std::string_view id, Language language) {
    if (id.size() != kIdLength) {
        // Refusal kind 0 here, not one of the Refusal kinds that checkTypeId reports.
        return Error{Text(TextId::IdLengthShouldBe5, language), 0};
    }
    return std::nullopt;
}

const std::string& FiveToneSpecialCall::refusalTitle(Language language) { return Text(TextId::Caution, language); }

std::optional<char> FiveToneSpecialCall::acceptIdKey(char key) {
    // Only digits and "A" are accepted, and "a" is folded to "A".
    if ((key >= '0' && key <= '9') || key == 'A') {
        return key;
    }
    if (key == 'a') {
        return 'A';
    }
    return std::nullopt;
}

std::optional<char> FiveToneSpecialCall::acceptMessageKey(char key) {
    // Digits and letters are accepted, and lowercase letters are folded to uppercase.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
        return key;
    }
    if (key >= 'a' && key <= 'z') {
        return static_cast<char>(key - 'a' + 'A');
    }
    return std::nullopt;
}

std::vector<std::string> FiveToneSpecialCall::typeList(Language language) {
    // frameTitle indexes this list by type value, so the order here must follow the type order.
    return {Text(TextId::SendMessage, language), "ANI", "PTT ID"};
}

std::vector<std::string> FiveToneSpecialCall::separatorList(Language language) {
    std::vector<std::string> entries{Text(TextId::NoStop, language)};
    for (const char c : kSeparators) {
        entries.emplace_back(1, c);
    }
    return entries;
}

std::vector<std::string> FiveToneSpecialCall::codeNumberList() {
    std::vector<std::string> entries;
    entries.reserve(FiveToneCodeTable::kCodes);
    for (int n = 0; n < FiveToneCodeTable::kCodes; ++n) {
        entries.push_back(std::to_string(n));
    }
    return entries;
}

// Grid row 1 presets code 0. Row 0 or below also gives 0, and rows past the table give the last
// code.
int FiveToneSpecialCall::presetCode(int gridRow) { return std::clamp(gridRow - 1, 0, FiveToneCodeTable::kCodes - 1); }

const std::string& FiveToneSpecialCall::heading(int target, Language language) {
    // Any target other than kEot gets the starting heading.
    return Text(target == kEot ? TextId::PttIdEnding : TextId::PttIdStarting, language);
}

}  // namespace vm
