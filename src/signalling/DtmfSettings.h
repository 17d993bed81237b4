// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "DtmfDigits.h"
#include "Language.h"
#include "NumberText.h"
#include "RadioImage.h"

namespace vm {

/**
 * The DTMF settings as the DTMF dialog shows them: list positions, the side-tone box and the
 * texts of the self ID and the digit-string fields.
 */
struct DtmfSettings {
    static constexpr int kTransmitTimeEntries = 6;
    static constexpr int kCharacterEntries = 6;  ///< "A", "B", "C", "D", "*", "#"
    static constexpr int kGroupCodeEntries = 7;  ///< "Off", then the characters
    static constexpr int kDecodingResponseEntries = 3;
    static constexpr int kFirstDigitTimeEntries = 251;  ///< 0-2500 ms; also the auto reset time, 0.0-25.0 s
    static constexpr int kPretimeEntries = 250;         ///< 10-2500 ms; also the time-lapse after encode
    static constexpr int kPauseTimeEntries = 72;        ///< "Off", then 5-75
    /** Digits of the self ID. */
    static constexpr std::size_t kSelfIdLength = 3;

    int ani = 0;                ///< 0 Off, 1 On
    int transmitTime = 0;       ///< 30, 50, 100, 200, 300, 500 ms
    std::string selfId;         ///< three digits once completed
    int intervalCharacter = 0;  ///< character entry, stored as digit code 10 + entry
    int groupCode = 0;          ///< 0 Off (stored 0xFF), else stored as 9 + entry
    int decodingResponse = 0;   ///< None, Beep Tone, Beep Tone & Respond
    int firstDigitTime = 0;     ///< entry = stored 10 ms units
    int pretime = 0;            ///< entry, stored as entry + 1
    int autoResetTime = 0;      ///< entry = stored 0.1 s units
    int timeLapse = 0;          ///< entry, stored as entry + 1
    int pauseTime = 0;          ///< 0 Off, else stored as entry + 4
    bool sideTone = false;
    std::string bot;                                     ///< PTT ID at the beginning of a transmission
    std::string eot;                                     ///< PTT ID at the end of a transmission
    std::string kill;                                    ///< remote kill code
    std::string stun;                                    ///< remote stun code
    std::array<std::string, kDtmfMemoryCount> memories;  ///< M1-M16

    /**
     * The fields as the dialog loads them. Values a list lacks load as its first entry; a self-ID
     * byte above 9 (a damaged image) still loads as three digits, the ones a save would write.
     */
    static DtmfSettings decode(const RadioImage& image);

    /**
     * Writes every field back in the dialog's saving order: the ANI bit alone in its byte, the
     * self ID completed to three digits, the digit strings over their whole fields. Bytes the
     * dialog does not own are not touched.
     */
    void encode(RadioImage& image) const;

    /**
     * Leaving the self-ID field: the typed text is completed to three digits, and when it differs
     * from the current self ID, every memory longer than three characters that ends in the current
     * self ID ends in the new one instead.
     */
    void changeSelfId(std::string_view typed);

    /** An ID completed to at least three digits: "" gives "000", "7" gives "700", "45" gives "450". */
    static std::string completeId(std::string_view id);

    /** The last-memory index as the dialog keeps it: 0-15, anything else resets to 0 (M1). */
    static int validMemoryIndex(int index);

    /** "Off", "On". */
    static std::vector<std::string> aniList(Language language);
    /** "30" to "500", each followed by the milliseconds unit. */
    static std::vector<std::string> transmitTimeList(Language language);
    /** "A", "B", "C", "D", "*", "#". */
    static std::vector<std::string> intervalCharacterList();
    /** "Off", then the characters. */
    static std::vector<std::string> groupCodeList(Language language);
    /** "None", "Beep Tone", "Beep Tone & Respond". */
    static std::vector<std::string> decodingResponseList(Language language);
    /** "0", "10", ... "2500". */
    static std::vector<std::string> firstDigitTimeList();
    /** "10", "20", ... "2500": the pretime and the time-lapse after encode. */
    static std::vector<std::string> pretimeList();
    /** "0.0", "0.1", ... "25.0" in the locale's number format. */
    static std::vector<std::string> autoResetTimeList(const NumberLocale& locale = {});
    /** "Off", then "5" to "75". */
    static std::vector<std::string> pauseTimeList(Language language);
    /** "M1" to "M16" for index 0-15. */
    static std::string memoryLabel(int index);
    /** The caption of the memory group: "DTMF" followed by the encode text. */
    static std::string memoryGroupCaption(Language language);
    /** The hint under the memories: the input prompt followed by the characters allowed. */
    static std::string memoryHint(Language language);

    friend bool operator==(const DtmfSettings&, const DtmfSettings&) = default;
};

}  // namespace vm
