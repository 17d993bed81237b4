// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Language.h"
#include "NumberText.h"
#include "RadioImage.h"

namespace vm {

/** One row of the 2-tone code table: tones in tenths of a hertz, nothing for an absent tone. */
struct TwoToneCode {
    std::optional<int> firstTone;
    std::optional<int> secondTone;
    /** Up to seven single-byte characters; empty for no name. */
    std::string name;

    /** A code is defined when it has a first tone. */
    bool defined() const { return firstTone.has_value(); }

    friend bool operator==(const TwoToneCode&, const TwoToneCode&) = default;
};

/**
 * The 2-tone settings as the 2-tone dialog shows them: list positions, the side-tone box, the
 * four decode frequencies A-D, the decode format and the 32 encode codes. Frequencies are
 * held in tenths of a hertz, as the image stores them.
 */
struct TwoToneSettings {
    /** Entries of the tone-duration lists (0.5 s to 10.0 s), stored as entry + 5. */
    static constexpr int kDurationEntries = 96;
    /** Entries of the gap list (0 ms to 20000 ms in steps of 100 ms), stored as the entry. */
    static constexpr int kGapEntries = 201;
    /** Entries of the auto-reset list (0.0 s to 25.0 s), stored as the entry. */
    static constexpr int kAutoResetEntries = 251;
    /** Decoding responses: none, beep tone, beep tone and respond. */
    static constexpr int kResponses = 3;
    /** Decode formats "A-B" to "D-C" (0-11), then "Long A" to "Long C" (12-14). */
    static constexpr int kFormats = 15;
    static constexpr int kCodes = 32;
    /** The tone range typed tones are held to, in tenths of a hertz. */
    static constexpr int kMinTone = 2880;
    static constexpr int kMaxTone = 31160;
    /** Longest code name. */
    static constexpr std::size_t kNameLength = 7;

    int firstDuration = 0;
    int secondDuration = 0;
    int longDuration = 0;
    int gap = 0;
    int autoReset = 0;
    int format = 0;  ///< position in formatList()
    int response = 0;
    bool sideTone = false;
    /** The decode frequencies A-D. */
    std::array<int, 4> frequencies{kMinTone, kMinTone, kMinTone, kMinTone};
    std::array<TwoToneCode, kCodes> codes{};

    /**
     * The fields as the dialog loads them. Stored values the lists lack load as the first entry,
     * a frequency outside 288.0-3116.0 Hz loads as 288.0 Hz, the format is found again from the
     * decode tones ("A-B" when none matches), and a code whose bitmap bit is set loads blank.
     */
    static TwoToneSettings decode(const RadioImage& image);
    /**
     * Writes every field: the decode tones and constants of the chosen format, the code records
     * and their bitmap bits. Frequencies and code tones are held to 288.0-3116.0 Hz first, so a
     * damaged tone still gives a defined divisor.
     */
    void encode(RadioImage& image) const;

    /** Code-table grid columns; row r > 0 shows code r - 1. */
    static constexpr int kNumberColumn = 0;
    static constexpr int kFirstToneColumn = 1;
    static constexpr int kSecondToneColumn = 2;
    static constexpr int kNameColumn = 3;

    /**
     * What code `code`'s cell in `column` shows: the code number, a tone with one decimal, the
     * name; an absent tone or a column outside 0-3 shows nothing.
     */
    std::string cellText(int code, int column, const NumberLocale& locale = {}) const;
    /**
     * The cell an edit of code `code`'s cell in `column` goes to: column 1 while the code has no
     * first tone (a code starts with its first tone), else the column itself; nothing for the
     * number column, columns outside 0-3 or codes outside 0-31.
     */
    std::optional<int> editColumn(int code, int column) const;
    /**
     * Commits an edited cell: a tone is held to 288.0-3116.0 Hz, a name cut to seven characters.
     * An empty first tone clears the whole code; an empty second tone or name clears only its
     * cell. Only the cells editColumn() offers change.
     */
    void commitCell(int code, int column, std::string_view text, const NumberLocale& locale = {});

    /** Holds a tone (tenths of a hertz) to the range a typed tone may take. */
    static int clampTone(int tenths);
    /**
     * A typed tone on leaving its field: held to 288.0-3116.0 Hz; an empty or unreadable text
     * gives 288.0 Hz.
     */
    static int toneFromText(std::string_view text, const NumberLocale& locale = {});
    /** A tone with one decimal in the locale's number format. */
    static std::string toneText(int tenths, const NumberLocale& locale = {});

    /** The two frequencies (0-3 for A-D) a format uses; the second is nothing for "Long" formats. */
    static std::pair<int, std::optional<int>> formatTones(int format);
    /** Whether frequency field `letter` (0-3 for A-D) can be edited with the format chosen. */
    static bool frequencyEnabled(int format, int letter);

    /** 4 800 000 divided by the tone in hertz, truncated: the decoder's constant. */
    static int decodeConstant(int tenths);
    /** 600 000 divided by the tone rounded to whole hertz (halves to even): a code's divisor. */
    static int codeDivisor(int tenths);

    /** Tone-duration entries "0.5" to "10.0". */
    static std::vector<std::string> durationList(const NumberLocale& locale = {});
    /** Gap entries "0", "100", ... "20000". */
    static std::vector<std::string> gapList();
    /** Auto-reset entries "0.0" to "25.0". */
    static std::vector<std::string> autoResetList(const NumberLocale& locale = {});
    /** Decoding responses: "None", "Beep Tone", "Beep Tone & Respond". */
    static std::vector<std::string> responseList(Language language);
    /** The decode formats, the same in every language. */
    static std::vector<std::string> formatList();
    /** The label of frequency field `letter` (0-3): the letter followed by the frequency text. */
    static std::string frequencyLabel(int letter, Language language);
    /** The code table's header: number, first tone, second tone, name. */
    static std::vector<std::string> codeTableHeader(Language language);

    friend bool operator==(const TwoToneSettings&, const TwoToneSettings&) = default;
};

}  // namespace vm
