// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Language.h"
#include "RadioImage.h"

namespace vm {

/**
 * One row of the 5-tone code table. A special call is kept in its parts, not as the text the
 * grid shows, so saving never has to read a shown text back.
 */
struct FiveToneCode {
    /** What the "Special Call" column shows: nothing, "PTT ID", "ANI" or the data call's "Send". */
    enum Kind : int { kPlain = 0, kPttId = 1, kAni = 2, kDataCall = 3 };

    Kind kind = kPlain;
    /**
     * The "Encode ID" column for plain, PTT ID and ANI rows: a plain code's tone digits, the other
     * party's part of an ANI (five digits and an optional separator; the self ID is added on
     * saving), and for a PTT ID normally nothing (a PTT ID is rebuilt from the self ID, so whatever
     * is typed here is shown but never stored). For a data call: the other party's five-digit ID.
     */
    std::string digits;
    /** A data call's message, one byte per character, at most 16. */
    std::string message;
    /** Positions in FiveToneStandardNames() and ToneLengthList(). */
    int standard = 0;
    int toneLength = kDefaultToneLength;
    /** Up to seven single-byte characters (ISO-8859-1); empty for no name. */
    std::string name;

    /** "70" ms, what a blank row shows. */
    static constexpr int kDefaultToneLength = 4;

    /** A row with neither a special call nor an Encode ID: saved as an empty code. */
    bool empty() const { return kind == kPlain && digits.empty(); }

    friend bool operator==(const FiveToneCode&, const FiveToneCode&) = default;
};

/** A cell of the code-table grid: rows 1-100 show codes 0-99, columns 0-5. */
struct FiveToneGridCell {
    int row = 1;
    int column = 1;

    friend bool operator==(const FiveToneGridCell&, const FiveToneGridCell&) = default;
};

/**
 * The 100 encode codes of the 5-tone dialog as its grid holds them, with the rules of the grid's
 * in-place editors. The self ID (five digits) is given to every call that needs it: PTT ID and ANI
 * rows are recognised and rebuilt with the self ID of the moment.
 */
struct FiveToneCodeTable {
    static constexpr int kCodes = 100;

    /** Grid columns. */
    static constexpr int kNumberColumn = 0;
    static constexpr int kSpecialCallColumn = 1;
    static constexpr int kEncodeIdColumn = 2;
    static constexpr int kStandardColumn = 3;
    static constexpr int kToneLengthColumn = 4;
    static constexpr int kNameColumn = 5;
    static constexpr int kColumns = 6;
    /** Column widths in twips, in column order. */
    static constexpr std::array<int, kColumns> kColumnWidths{400, 1230, 3980, 1030, 1380, 1130};
    /** Row heights in twips: the header row and the code rows. */
    static constexpr int kHeaderRowHeight = 380;
    static constexpr int kRowHeight = 280;

    /** Longest typed Encode ID and name. */
    static constexpr std::size_t kMaxCodeDigits = 40;
    static constexpr std::size_t kMaxNameLength = 7;
    /** Longest data-call message. */
    static constexpr std::size_t kMaxMessageLength = 16;

    std::array<FiveToneCode, kCodes> codes{};

    /**
     * The table as the dialog loads it. A code marked empty in the bitmap loads as a blank row
     * ("ZVEI1", "70", no name: a name stored for an empty code is not shown, and the next save
     * clears it), and so does a code with a digit count of 0, which the next save marks empty.
     * Other codes are classified, first match first: PTT ID ("E6" and the self ID in seven
     * digits), ANI (other party's part and the self ID in eleven or ten digits), data call ("E1",
     * ID, "E" and a message of (count - 8) / 2 characters), else a plain code of the stored count
     * of digits. A standard of 14 or more loads as "ZVEI1", a tone length outside 3-10 as "30".
     */
    static FiveToneCodeTable decode(const RadioImage& image, std::string_view selfId);

    /**
     * Writes every code record (bytes +1 to +30) and bits 0-99 of the empty-code bitmap; bits 4-7
     * of the bitmap's last byte and bytes +0 and +31 of each record stay as they are. PTT ID and
     * ANI codes are built from `selfId`, taken as five digits (anything else in it counts as 0).
     */
    void encode(RadioImage& image, std::string_view selfId) const;

    /**
     * What a cell shows, UTF-8, in `language`: the code number; "PTT ID", "ANI" or the "Send"
     * text; the Encode ID (a data call: ID, two ideographic spaces, the "Information" text and the
     * message); the standard; the tone length; the name. Codes or columns outside the grid give "".
     */
    std::string cellText(int code, int column, Language language) const;

    /** The header row: number, special call, Encode ID, standard, tone length, name. */
    static std::vector<std::string> header(Language language);

    /** The question asked before a special-call row's Encode ID can be edited. */
    static const std::string& resetQuestion(Language language);

    // ---- Editing. The dialog applies these in this order for a key or a click on a cell: ----

    /**
     * Whether a key, or a mouse button released, on this cell asks resetQuestion(): column 2 of a
     * special-call row. OK then runs resetSpecialCall(); Cancel ends the handling.
     */
    bool asksReset(int code, int column) const;
    /** Empties the "Special Call" and "Encode ID" columns of a code. */
    void resetSpecialCall(int code);

    /**
     * The column a key or left click on `column` edits: column 2 while the row's Encode ID is
     * empty (a code starts with its digits), else the column itself.
     */
    int editColumn(int code, int column) const;

    /** Which in-place editor a column has: text for 2 and 5, the drop-down list for 3 and 4. */
    enum class Editor { kNone, kText, kDropDown };
    static Editor editorOf(int column);

    /**
     * What a key (its character; Enter is '\r') typed on the grid does in `column`: Enter opens
     * the column's editor, nothing else, so the result is "" for Enter; a digit in column 2, or a
     * character 32-126 in column 5, opens the text editor holding just that character. Nothing for
     * other keys and columns.
     */
    static std::optional<std::string> keyOpensEditor(int column, char key);

    /**
     * What a character typed into the text editor enters: column 2 takes tone digits (a-f folded
     * to capitals), column 5 characters 32-126. Nothing for a refused character or another column.
     * Backspace, Enter and Escape are the editor's own keys, not characters it enters.
     */
    static std::optional<char> acceptEditorKey(int column, char key);
    /** The text editor's limit: 40 in column 2, 7 in column 5, else 0. */
    static std::size_t editorMaxLength(int column);

    /** The drop-down entries: the standards for column 3, "30"-"100" for column 4, else none. */
    static std::vector<std::string> dropDownList(int column);
    /** The drop-down entry a cell selects when its editor opens. */
    int dropDownEntry(int code, int column) const;
    /** Commits a drop-down choice; an entry outside the list changes nothing. */
    void commitDropDown(int code, int column, int entry);

    /**
     * Commits a typed Encode ID (T), in order: T beginning with "E6" and the self ID makes a PTT
     * ID row with an empty Encode ID; T beginning with "E1" and shorter than 8 is discarded (the
     * row empties); T beginning with "E1", longer than 8, whose 8th character is "E" or repeats the
     * 7th becomes a data call to characters 3-7 with no message; T of 10 or 11 characters ending
     * in the self ID becomes an ANI to the rest. A plain code then gets the repeat rule. T is first
     * held to tone digits and 40 characters. A data-call row (its Encode ID is edited only after a
     * reset) is left unchanged.
     */
    void commitEncodeId(int code, std::string_view typed, std::string_view selfId);
    /** Commits a typed name (UTF-8): characters up to U+00FF kept, at most seven. */
    void commitName(int code, std::string_view typed);

    /**
     * The cell Enter moves to after a commit: from column 5 to column 2 of the next row (row 1
     * after row 100), else one column right.
     */
    static FiveToneGridCell nextCell(FiveToneGridCell cell);

    // ---- What the per-code special call writes (columns 1 and 2 only). ----

    /** "PTT ID" with an empty Encode ID. */
    void setPttId(int code);
    /** "ANI" with the other party's part (its ID and optional separator). */
    void setAni(int code, std::string_view otherPart);
    /** "Send": a data call to `id` with `message` (at most 16 characters kept). */
    void setDataCall(int code, std::string_view id, std::string_view message);

    friend bool operator==(const FiveToneCodeTable&, const FiveToneCodeTable&) = default;
};

}  // namespace vm
