// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommunicationNote.h"

#include <algorithm>

#include "ImageFile.h"
#include "MemoryMap.h"
#include "Strings.h"

namespace vm {

namespace {

// Bytes up to the first 0x00, at most `length` of them.
std::string readText(const RadioImage& image, std::size_t address, std::size_t length) {
    // Stops at the first 0x00 byte. A field full of non-zero bytes yields exactly `length`
    // characters. For example, '1','2',0,… reads as "12".
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t byte = image.byte(address + i);
        if (byte == 0x00) {
            break;
        }
        text += static_cast<char>(byte);
    }
    return text;
}

// The whole field is zeroed first, so a shorter text leaves zeros that readText treats as the end.
// A text longer than `length` is cut. A text of exactly `length` leaves no terminator, which
// readText handles by its length limit.
void writeText(RadioImage& image, std::size_t address, std::size_t length, std::string_view text) {
    image.fill(address, length, 0x00);
    const std::size_t count = std::min(text.size(), length);
    for (std::size_t i = 0; i < count; ++i) {
        image.setByte(address + i, static_cast<std::uint8_t>(text[i]));
    }
}

// Entries are 0 to kEntries − 1 (0 to 127).
bool validEntry(int entry) { return entry >= 0 && entry < CommunicationNote::kEntries; }

}  // namespace

// Each entry's two addresses come from the memory-map tables, indexed by entry number.
CommunicationNote CommunicationNote::decode(const RadioImage& image) {
    CommunicationNote note;
    for (int k = 0; k < kEntries; ++k) {
        const auto i = static_cast<std::size_t>(k);
        note.entries[i].callId = readText(image, mem::kNoteCallIds.at(i), kCallIdLength);
        note.entries[i].name = readText(image, mem::kNoteNames.at(i), kNameLength);
    }
    return note;
}

void CommunicationNote::encode(RadioImage& image) const {
    for (int k = 0; k < kEntries; ++k) {
        const auto i = static_cast<std::size_t>(k);
        writeText(image, mem::kNoteCallIds.at(i), kCallIdLength, entries[i].callId);
        writeText(image, mem::kNoteNames.at(i), kNameLength, entries[i].name);
    }
}

// The number column shows the zero-based entry index, so entry 0 shows "0".
std::string CommunicationNote::cellText(int entry, int column) const {
    if (!validEntry(entry)) {
        return {};
    }
    const NoteEntry& e = entries[static_cast<std::size_t>(entry)];
    switch (column) {
        case kNumberColumn: return std::to_string(entry);
        case kCallIdColumn: return e.callId;
        case kNameColumn: return e.name;
        default: return {};
    }
}

void CommunicationNote::commitCell(int entry, int column, std::string_view text) {
    // maxLength is 0 for the number column and for any unknown column, so the ternary below only
    // ever picks the CALL ID or the name.
    if (!validEntry(entry) || maxLength(column) == 0) {
        return;
    }
    NoteEntry& e = entries[static_cast<std::size_t>(entry)];
    std::string& field = column == kCallIdColumn ? e.callId : e.name;
    // The text is cut but not filtered. Committing "1234567" as a CALL ID stores "12345"; key
    // filtering is left to acceptCallIdKey while typing.
    field = std::string(text.substr(0, maxLength(column)));
}

// Any column other than the CALL ID moves to the next entry's CALL ID. Entry 127's name wraps to
// (0, CALL ID) through the modulo.
std::pair<int, int> CommunicationNote::nextCell(int entry, int column) {
    if (column == kCallIdColumn) {
        return {entry, kNameColumn};
    }
    return {(entry + 1) % kEntries, kCallIdColumn};
}

std::optional<char> CommunicationNote::acceptCallIdKey(char key) {
    if (key >= '0' && key <= '9') {
        return key;
    }
    return std::nullopt;
}

std::optional<char> CommunicationNote::acceptNameKey(char key) {
    // Lower case is folded first. The range 33 to 90 then covers '!' through 'Z', including the
    // digits, but leaves out the space (32).
    if (key >= 'a' && key <= 'z') {
        return static_cast<char>(key - 'a' + 'A');
    }
    if (key >= 33 && key <= 90) {
        return key;
    }
    return std::nullopt;
}

std::size_t CommunicationNote::maxLength(int column) {
    switch (column) {
        case kCallIdColumn: return kCallIdLength;
        case kNameColumn: return kNameLength;
        default: return 0;
    }
}

std::vector<std::string> CommunicationNote::header(Language language) {
    return {Text(TextId::NumberAbbrev, language), "CALL ID", Text(TextId::Name, language)};
}

// On a decode error the function returns before anything is copied. Otherwise the payload is
// copied from the start of the note field.
std::optional<Error> ImportNoteFile(RadioImage& image, std::span<const std::uint8_t> file) {
    const Result<Bytes> payload = DecodeNoteFile(file);
    if (!payload) {
        return payload.error();
    }
    std::copy(payload.value().begin(), payload.value().end(), mem::FieldBytes(image, mem::kCommunicationNote).begin());
    return std::nullopt;
}

}  // namespace vm
