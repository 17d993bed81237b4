// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Language.h"
#include "NumberText.h"
#include "RadioImage.h"

namespace vm {

/** A PTT ID code sent at the beginning (BOT) or the end (EOT) of a transmission. */
struct FiveTonePttCode {
    int standard = 0;    ///< position in FiveToneStandardNames()
    int toneLength = 0;  ///< position in ToneLengthList()
    std::string code;    ///< tone digits "0"-"9", "A"-"F", at most 24

    friend bool operator==(const FiveTonePttCode&, const FiveTonePttCode&) = default;
};

/**
 * The general 5-tone settings as the 5-tone dialog shows them: list positions, the side-tone box,
 * the self ID text and the BOT and EOT codes. The information groups and the code table have
 * their own codecs.
 */
struct FiveToneSettings {
    static constexpr int kResponseEntries = 3;      ///< None, Beep Tone, Beep Tone & Respond
    static constexpr int kDelayEntries = 255;       ///< "10"-"2550" ms, stored as entry + 1
    static constexpr int kAutoResetEntries = 251;   ///< "0.0"-"25.0" s, stored as the entry
    static constexpr int kPauseEntries = 72;        ///< "Off", then 5-75 s
    static constexpr int kStopCodeEntries = 5;      ///< "Off", "B", "C", "D", "F"
    static constexpr int kStopTimeEntries = 256;    ///< "0"-"2550" ms, stored as the entry
    static constexpr int kDecodeTimeEntries = 201;  ///< "0"-"2000" ms, stored as the entry
    /** Digits of the self ID. */
    static constexpr std::size_t kSelfIdLength = 5;
    /** Digits a BOT or EOT code holds: twelve bytes, two digits each. */
    static constexpr std::size_t kCodeDigits = 24;

    int decodeStandard = 0;  ///< position in FiveToneStandardNames()
    int decodeResponse = 0;
    int decodeToneLength = 0;  ///< position in ToneLengthList()
    int pretime = 0;           ///< pre-carrier time, delayList()
    int autoResetTime = 0;
    int timeLapse = 0;   ///< delay after encoding, delayList()
    int pauseTime = 0;   ///< PTT ID pause, 0 Off
    int firstDelay = 0;  ///< delayList()
    int stopCode = 0;    ///< position in stopCodeList()
    int stopTime = 0;
    int decodeTime = 0;
    bool sideTone = false;
    std::string selfId;   ///< five digits once valid
    FiveTonePttCode bot;  ///< sent at the beginning of a transmission
    FiveTonePttCode eot;  ///< sent at its end

    /**
     * The fields as the dialog loads them. Values a list lacks load as its first entry, except a
     * PTT ID pause outside 5-75 and a stop code other than 11, 12, 13, 15, which load as "Off".
     * The self ID joins the five bytes' decimal values, cut to five characters (a byte above 9 only
     * comes with a damaged image). A digit count beyond 24 reads the whole digit area.
     */
    static FiveToneSettings decode(const RadioImage& image);

    /**
     * Writes every field back in the dialog's saving order. A list position outside its list
     * stores the first entry; a self ID character that is no digit, or missing, stores 0; a code
     * keeps its first 24 digits. Bytes the dialog does not own are not touched.
     */
    void encode(RadioImage& image) const;

    /**
     * The standard the reference panel shows once the dialog has loaded: every standard list
     * shows its table when an entry is chosen, and the EOT standard is the last one loaded.
     */
    int loadedPanelStandard() const { return eot.standard; }

    /** Whether a self ID can be saved: exactly five digits. */
    static bool selfIdValid(std::string_view id);

    /**
     * Leaving the self-ID field with `typed`, the field having held `idBeforeEdit` when it took
     * the focus. The text becomes the self ID; when it differs from `idBeforeEdit`, the BOT and
     * EOT codes follow it (followSelfId). Returns selfIdValid(typed): false asks the dialog to
     * show the length message and put the focus back, but the codes have followed all the same.
     */
    bool leaveSelfId(std::string_view typed, std::string_view idBeforeEdit);

    /**
     * A BOT or EOT code after the self ID changed from `oldId` to `newId`: an ANI code (10 or 11
     * digits ending in the old ID) ends in the new ID instead, a PTT ID code ("E6" + old ID)
     * becomes "E6" + new ID; then the code field's repeat rule runs (ValidateCodeField).
     */
    static std::string followSelfId(std::string_view code, std::string_view oldId, std::string_view newId);

    /** What a key enters in the self-ID field (at most kSelfIdLength): digits only. */
    static std::optional<char> acceptSelfIdKey(char key);
    /** What a key enters in a BOT or EOT code field (at most kCodeDigits): tone digits, a-f folded. */
    static std::optional<char> acceptCodeKey(char key);
    /** Leaving a BOT or EOT code field: the repeat rule (header only for a data call). */
    static std::string leaveCode(std::string_view text);

    /** "None", "Beep Tone", "Beep Tone & Respond". */
    static std::vector<std::string> responseList(Language language);
    /** "10", "20", ... "2550": the pre-carrier time, the delay after encoding and the first delay. */
    static std::vector<std::string> delayList();
    /** "0.0", "0.1", ... "25.0" in the locale's number format. */
    static std::vector<std::string> autoResetTimeList(const NumberLocale& locale = {});
    /** "Off", then "5" to "75". */
    static std::vector<std::string> pauseTimeList(Language language);
    /** "Off", "B", "C", "D", "F". */
    static std::vector<std::string> stopCodeList(Language language);
    /** "0", "10", ... "2550". */
    static std::vector<std::string> stopTimeList();
    /** "0", "10", ... "2000". */
    static std::vector<std::string> decodeTimeList();

    friend bool operator==(const FiveToneSettings&, const FiveToneSettings&) = default;
};

}  // namespace vm
