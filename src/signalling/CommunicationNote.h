// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Language.h"
#include "RadioImage.h"
#include "Result.h"

namespace vm {

/** One entry of the call list: a CALL ID of up to five digits and a name of up to seven characters. */
struct NoteEntry {
    std::string callId;
    std::string name;  ///< single-byte characters as stored

    bool inUse() const { return !callId.empty() || !name.empty(); }
    friend bool operator==(const NoteEntry&, const NoteEntry&) = default;
};

/**
 * The radio's call list (the communication note) as its dialog shows it: 128 entries, the
 * CALL IDs packed five bytes apiece from 0x1980, the names in eight-byte slots from 0x1C00 whose
 * last byte belongs to no entry and is never written.
 */
struct CommunicationNote {
    static constexpr int kEntries = 128;
    static constexpr std::size_t kCallIdLength = 5;
    static constexpr std::size_t kNameLength = 7;

    /** Grid columns; grid row r > 0 shows entry r - 1. */
    static constexpr int kNumberColumn = 0;
    static constexpr int kCallIdColumn = 1;
    static constexpr int kNameColumn = 2;
    static constexpr int kColumns = 3;

    std::array<NoteEntry, kEntries> entries{};

    /** Every entry: each field read up to its first 0x00 byte, at most its length. */
    static CommunicationNote decode(const RadioImage& image);
    /** Writes every entry: a field's bytes cleared, then its text (cut to the field's length). */
    void encode(RadioImage& image) const;

    /** What a cell shows: the entry number, the CALL ID or the name ("" outside the grid). */
    std::string cellText(int entry, int column) const;
    /** Commits an edited CALL ID or name as typed (cut to its length); other cells do not change. */
    void commitCell(int entry, int column, std::string_view text);
    /** The cell Enter moves to: CALL ID to the name, name to the next entry's CALL ID (entry 0 after the last). */
    static std::pair<int, int> nextCell(int entry, int column);

    /** What a typed key enters in a CALL ID: digits only. */
    static std::optional<char> acceptCallIdKey(char key);
    /** What a typed key enters in a name: digits and codes 33-90, a-z folded to capitals; never a blank. */
    static std::optional<char> acceptNameKey(char key);
    /** The longest text a column takes (0 for the number column). */
    static std::size_t maxLength(int column);

    /** The grid's header: number, "CALL ID", name. */
    static std::vector<std::string> header(Language language);

    friend bool operator==(const CommunicationNote&, const CommunicationNote&) = default;
};

/**
 * Takes a ".note" file's call list into the image (0x1980-0x1FFF). A file that is not a call list
 * is refused with the reason (its Error kind is a FileErrorKind) and the image is not touched.
 */
std::optional<Error> ImportNoteFile(RadioImage& image, std::span<const std::uint8_t> file);

}  // namespace vm
