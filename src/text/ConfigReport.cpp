// SPDX-License-Identifier: GPL-3.0-or-later

#include "ConfigReport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Bands.h"
#include "ChannelEdit.h"
#include "ChannelRecord.h"
#include "ChannelRows.h"
#include "ChannelText.h"
#include "CommunicationNote.h"
#include "Configuration.h"
#include "DtmfDigits.h"
#include "DtmfSettings.h"
#include "EmergencySettings.h"
#include "FiveToneCodeTable.h"
#include "FiveToneDigits.h"
#include "FiveToneInfoGroup.h"
#include "FiveToneSettings.h"
#include "KeySettings.h"
#include "OptionSettings.h"
#include "ScanSettings.h"
#include "Strings.h"
#include "TextFields.h"
#include "TwoToneSettings.h"

namespace vm {

namespace {

// Kept to what a QTextDocument renders as well as a browser: tables, headings, plain CSS.
constexpr const char* kStyle =
    "@page { size: A4 landscape; margin: 12mm; }\n"
    "body { font-family: sans-serif; font-size: 9pt; color: #000; }\n"
    "h1 { font-size: 14pt; margin: 0 0 6pt 0; }\n"
    "h2 { font-size: 11pt; margin: 12pt 0 4pt 0; page-break-after: avoid; }\n"
    "h3 { font-size: 10pt; margin: 8pt 0 3pt 0; page-break-after: avoid; }\n"
    "table { border-collapse: collapse; margin-bottom: 6pt; }\n"
    "th, td { border: 1px solid #888; padding: 2px 4px; text-align: left; vertical-align: top; }\n"
    "th { background-color: #e8e8e8; font-weight: bold; }\n"
    "table.channels { font-size: 7pt; }\n"
    "table.channels td { white-space: nowrap; }\n"
    "table.settings th { width: 45%; }\n"
    "h2.settings { page-break-before: always; }\n";

// Encodes `c` as UTF-8 in one to four bytes, chosen by its size. For example, 0xE9 becomes C3 A9
// and 0xFFFD becomes EF BF BD. Callers here pass only 0xA0 to 0xFF or 0xFFFD, so the two shorter
// multi-byte branches are the ones used.
void appendCodePoint(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The length of a well-formed UTF-8 sequence at the start of `text`, 0 when there is none.
std::size_t utf8Length(std::string_view text) {
    // Reads the first byte unchecked, so `text` must not be empty. HtmlEscape calls it only inside
    // its non-empty loop, on a byte of 0x80 or more.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    // Lead bytes C0, C1 and F5 upward are refused outright, since they could only begin overlong
    // or out-of-range sequences. Bytes 80 to BF are continuation bytes and never lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    // 0x7F >> length keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. Each continuation byte then shifts in six more bits.
    std::uint32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        c = (c << 6) | (next & 0x3F);
    }
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    // E0 80 80 decodes to 0, below the 0x800 minimum, so that overlong form is refused. ED A0 80
    // decodes to 0xD800 and is refused as a surrogate. Refusal makes the caller treat the lead
    // byte on its own.
    return c < minimum || c > 0x10FFFF || surrogate ? 0 : length;
}

// Names are padded with blanks to their length; a printed cell has no use for them.
std::string_view trimmed(std::string_view text) {
    // Only trailing blanks go, while leading ones stay. An all-blank or empty text gives an empty
    // view.
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

/** Builds the document: headings, tables and their rows, every text escaped on the way in. */
class Html {
public:
    // Every method appends to one string in call order, so callers must open and close tables and
    // rows in document order. Tag and class names go in as given, while titles and cell texts pass
    // through HtmlEscape.
    explicit Html(Language language) : m_language(language) {}

    const std::string& text(TextId id) const { return Text(id, m_language); }

    // Appends markup as it stands, with no escaping. Any text inside it must be escaped by the
    // caller.
    void raw(std::string_view markup) { m_out += markup; }
    // A null class leaves the class attribute out.
    void heading(const char* tag, const std::string& title, const char* cssClass = nullptr) {
        m_out += std::string("<") + tag + (cssClass ? std::string(" class=\"") + cssClass + "\"" : "") + ">" +
                 HtmlEscape(title) + "</" + tag + ">\n";
    }
    void paragraph(const std::string& text) { m_out += "<p>" + HtmlEscape(text) + "</p>\n"; }

    void beginTable(const char* cssClass) {
        m_out += std::string("<table class=\"") + cssClass + "\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n";
    }
    void endTable() { m_out += "</table>\n"; }
    void headerRow(const std::vector<std::string>& cells) { tableRow(cells, "th"); }
    void dataRow(const std::vector<std::string>& cells) { tableRow(cells, "td"); }
    /** A settings row: the dialog's label, then the value as the dialog shows it. */
    void setting(const std::string& label, const std::string& value) {
        // Label and value both lose trailing blanks before escaping.
        m_out += "<tr><th>" + HtmlEscape(trimmed(label)) + "</th><td>" + HtmlEscape(trimmed(value)) + "</td></tr>\n";
    }
    void setting(TextId label, const std::string& value) { setting(text(label), value); }
    void flagSetting(TextId label, bool on) { setting(label, onOff(on)); }
    /** A row across the table that names the group of rows below it. */
    void groupRow(const std::string& title) { m_out += "<tr><th colspan=\"2\">" + HtmlEscape(title) + "</th></tr>\n"; }

    const std::string& onOff(bool on) const { return text(on ? TextId::On : TextId::Off); }
    Language language() const { return m_language; }
    // Moves the finished document out and leaves the buffer moved-from, so it is called once,
    // after the closing tags.
    std::string take() { return std::move(m_out); }

private:
    void tableRow(const std::vector<std::string>& cells, const char* tag) {
        m_out += "<tr>";
        for (const std::string& cell : cells) {
            // Each cell is trimmed and escaped, and the order of `cells` is the column order.
            m_out += std::string("<") + tag + ">" + HtmlEscape(trimmed(cell)) + "</" + tag + ">";
        }
        m_out += "</tr>\n";
    }

    Language m_language;
    std::string m_out;
};

// The entry a list position stands for; "" for a position the list lacks, as a dialog shows it.
std::string pick(const std::vector<std::string>& list, int position) {
    // Position 3 of a three-entry list gives empty text, and so does -1.
    return position >= 0 && position < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(position)]
                                                                     : std::string();
}

// ----- channels --------------------------------------------------------------------------------

void writeChannels(Html& html, const RadioImage& image) {
    const Language language = html.language();
    // Channels come from a Configuration built from the image. Rows for which RowChannel gives
    // nothing are left out, and each kept channel carries its row number for the label and for
    // decoding its edit fields.
    const Configuration configuration = Configuration::fromImage(image);
    const TextContext context(language);
    const ChannelText text(configuration, context);
    std::vector<std::pair<int, Channel>> channels;
    for (int row = 1; row <= kChannelRows; ++row) {
        if (std::optional<Channel> channel = RowChannel(configuration, row)) {
            channels.emplace_back(row, *channel);
        }
    }

    html.heading("h2", html.text(TextId::ReportChannels));
    // With no rows, the section is a single sentence in place of the table.
    if (channels.empty()) {
        html.paragraph(html.text(TextId::ReportNoChannels));
        return;
    }

    std::vector<std::string> headings;
    // Column 0 is the row-label heading, and 1 to kRowTextCount match the text cells pushed below.
    // The eleven headings that follow must stay in the same order as the eleven cells pushed from
    // the edit fields, or values land under the wrong heading.
    for (int column = 0; column <= kRowTextCount; ++column) {
        headings.push_back(ChannelColumnHeading(column, language));
    }
    for (TextId id : {TextId::ReportSignallingCode, TextId::SquelchMode, TextId::DtmfPttIdLabel,
                      TextId::FiveTonePttIdLabel, TextId::ScramblerSwitch, TextId::BusyChannelLockout, TextId::TxOff,
                      TextId::Reverse, TextId::Compander, TextId::TalkAround, TextId::ScanSkip}) {
        headings.push_back(html.text(id));
    }
    // Positions 0 to 3 of a PTT ID field map to Off, Begin, End and Begin-End. Both PTT ID columns
    // share this list.
    const std::vector<std::string> pttIds = {html.text(TextId::Off), html.text(TextId::Begin), html.text(TextId::End),
                                             html.text(TextId::BeginEnd)};
    // Busy lockout positions 0 to 2 map to Off, repeater and busy, in that order.
    const std::vector<std::string> busyLockouts = {html.text(TextId::Off), html.text(TextId::BusyLockRepeater),
                                                   html.text(TextId::BusyLockBusy)};

    html.beginTable("channels");
    html.headerRow(headings);
    for (const auto& [row, channel] : channels) {
        // The extra columns come from the row's edit fields, decoded straight from the image by
        // row number rather than taken from the Channel.
        const ChannelEditFields fields = ChannelEditFields::decode(image, row);
        std::vector<std::string> cells{RowLabel(row)};
        for (int column = 1; column <= kRowTextCount; ++column) {
            cells.push_back(text.cell(channel, column));
        }
        // With signalling off, the code cell stays empty. Otherwise the code position is looked up
        // in the list for that signalling type, taken from the image.
        cells.push_back(fields.signalling == kSignallingOff
                            ? std::string()
                            : pick(SignallingCodeTexts(image, fields.signalling), fields.signallingCode));
        // A missing squelch mode is shown as carrier.
        cells.push_back(SquelchModeText(fields.squelchMode.value_or(kSquelchCarrier), language));
        cells.push_back(pick(pttIds, fields.dtmfPttId));
        cells.push_back(pick(pttIds, fields.fiveTonePttId));
        // Any non-zero scrambler value shows as On.
        cells.push_back(html.onOff(fields.scrambler != 0));
        cells.push_back(pick(busyLockouts, fields.busyLockout));
        cells.push_back(html.onOff(fields.txOff));
        cells.push_back(html.onOff(fields.reverse));
        cells.push_back(html.onOff(fields.compander));
        cells.push_back(html.onOff(fields.talkAround));
        // A row without bitmap bits gets an empty scan-skip cell, not Off.
        cells.push_back(HasBitmapBits(row - 1) ? html.onOff(fields.scanSkip) : std::string());  // the VFO has none
        html.dataRow(cells);
    }
    html.endTable();
}

// ----- the function dialogs --------------------------------------------------------------------

void writeOptions(Html& html, const RadioImage& image) {
    using O = OptionSettings;
    const Language language = html.language();
    const O s = O::decode(image);
    // Resolves a list position against this language's entries for the named option list.
    auto list = [&](O::List which, int position) { return pick(O::entries(which, language), position); };
    // The "settings" class makes this heading start a new printed page under the style's
    // page-break rule, so the dialog sections begin after the channel table.
    html.heading("h2", html.text(TextId::FunctionSetup), "settings");
    html.beginTable("settings");
    html.setting(TextId::StartingDisplay, s.startingText);
    html.setting(TextId::DisplayMode, list(O::kDisplayMode, s.displayMode));
    if (O::displayRule(s.displayMode).lockVisible) {  // the dialog shows the lock only with the modes that use it
        html.setting(TextId::ReportDisplayLock, list(O::kDisplayLock, s.displayLock));
    }
    html.setting(TextId::VfoMr, list(O::kVfoMr, s.vfoMr));
    // The MR channel is already text and goes in as decoded.
    html.setting(TextId::MrChannel, s.mrChannel);
    html.setting(TextId::SquelchLevel, list(O::kSquelchLevel, s.squelchLevel));
    html.setting(TextId::FrequencyScan, list(O::kFrequencyScan, s.frequencyScan));
    html.setting(TextId::BacklightBrightness, list(O::kBacklightBrightness, s.backlightBrightness));
    html.setting(TextId::TbstFrequency, list(O::kTbst, s.tbst));
    html.setting(TextId::TimeOutTimer, list(O::kTimeOut, s.timeOut));
    html.setting(TextId::AutoPowerOff, list(O::kAutoPowerOff, s.autoPowerOff));
    html.setting(TextId::VoicePrompt, list(O::kBeep, s.beep));
    html.setting(TextId::SqlKeyFunction, list(O::kSqlKey, s.sqlKey));
    html.setting(TextId::TailEliminatorType, list(O::kTailEliminator, s.tailEliminator));
    html.setting(TextId::ChooseTxPower, list(O::kTxPower, s.txPower));
    html.setting(TextId::BacklightLampAndKeys, list(O::kBacklightLamp, s.backlightLamp));
    html.flagSetting(TextId::InhibitSetupOperations, s.inhibitSetting);
    html.flagSetting(TextId::InhibitInitializeOperation, s.inhibitInitialize);
    html.flagSetting(TextId::EliminateSquelchTail, s.squelchTailElimination);
    html.flagSetting(TextId::KeyForcedLock, s.keyForcedLock);
    html.flagSetting(TextId::UseBootPassword, s.usePassword);
    if (s.usePassword) {  // the dialog shows the password only while it is in use
        html.setting(TextId::StartingPassword, s.password);
    }
    html.endTable();
}

void writeKeys(Html& html, const RadioImage& image) {
    const Language language = html.language();
    const KeySettings keys = KeySettings::decode(image);
    html.heading("h2", std::string(KeySettings::title(language)));
    html.beginTable("settings");
    html.groupRow(std::string(KeySettings::panelGroupCaption(language)));
    // Bits below kPanelKeyCount are panel keys. The hand group row is inserted once, just before
    // the first bit at that count.
    for (int bit = 0; bit < KeySettings::kKeyCount; ++bit) {
        if (bit == KeySettings::kPanelKeyCount) {
            html.groupRow(std::string(KeySettings::handGroupCaption(language)));
        }
        html.setting(std::string(KeySettings::keyCaption(bit, language)),
                     html.onOff(keys.locked[static_cast<std::size_t>(bit)]));
    }
    html.endTable();
}

void writeScan(Html& html, const RadioImage& image) {
    using S = ScanSettings;
    const Language language = html.language();
    const S s = S::decode(image);
    // An unset channel number prints as an empty cell.
    auto channel = [](const std::optional<int>& number) { return number ? std::to_string(*number) : std::string(); };
    html.heading("h2", html.text(TextId::InformationOfScan));
    html.beginTable("settings");
    html.setting(TextId::ScanKey, pick(S::scanList(language), s.scan));
    html.setting(TextId::PriorityChannel, pick(S::priorityModeList(language), s.priorityMode));
    html.setting(S::priorityChannelLabel(1, language), channel(s.priorityChannel1));
    html.setting(S::priorityChannelLabel(2, language), channel(s.priorityChannel2));
    // The revert list depends on the priority mode, so the same revert position can read
    // differently under another mode.
    html.setting(TextId::RevertCh, pick(S::revertList(s.priorityMode, language), s.revert));
    html.setting(TextId::LookBackTimeA, pick(S::lookBackList(), s.lookBackA));
    html.setting(TextId::LookBackTimeB, pick(S::lookBackList(), s.lookBackB));
    html.setting(TextId::DropoutDelayTime, pick(S::delayList(), s.dropoutDelay));
    html.setting(TextId::TxDwellTime, pick(S::delayList(), s.txDwell));
    html.flagSetting(TextId::ScanningTone, s.scanningTone);
    html.endTable();
}

void writeEmergency(Html& html, const RadioImage& image) {
    using E = EmergencySettings;
    const Language language = html.language();
    const E s = E::decode(image);
    // One seconds list serves the alarm time and both durations.
    const std::vector<std::string> seconds = E::secondsTexts();
    html.heading("h2", html.text(TextId::EmergencyInformation));
    html.beginTable("settings");
    html.setting(TextId::Emergency, pick(E::alarmTypeTexts(language), s.alarmType));
    html.setting(TextId::EniTypeSelect, pick(E::identityTypeTexts(language), s.identityType));
    // A missing identity shows as an empty cell.
    html.setting(TextId::EmergencyId, s.identity.value_or(std::string()));
    html.setting(TextId::AlarmTime, pick(seconds, s.alarmTime));
    html.setting(TextId::DurationOfTx, pick(seconds, s.firstDuration));
    html.setting(TextId::DurationOfRx, pick(seconds, s.secondDuration));
    html.setting(TextId::EmergencyEniSendSelect, pick(E::channelUsedTexts(language), s.channelUsed));
    html.setting(TextId::EmergencyChannel, s.channel ? std::to_string(*s.channel) : std::string());
    html.setting(TextId::EmergencyCycle, pick(E::cycleTexts(language), s.cycle));
    html.endTable();
}

// ----- the signalling dialogs ------------------------------------------------------------------

void writeDtmf(Html& html, const RadioImage& image) {
    using D = DtmfSettings;
    const Language language = html.language();
    const D s = D::decode(image);
    html.heading("h2", html.text(TextId::DtmfTitle));
    html.beginTable("settings");
    html.setting(TextId::DtmfAniLabel, pick(D::aniList(language), s.ani));
    html.setting(TextId::DtmfTransmittingTime, pick(D::transmitTimeList(language), s.transmitTime));
    html.setting(TextId::SelfId, s.selfId);
    html.setting(TextId::DtmfIntervalCharacter, pick(D::intervalCharacterList(), s.intervalCharacter));
    html.setting(TextId::GroupCode, pick(D::groupCodeList(language), s.groupCode));
    html.setting(TextId::DecodingResponse, pick(D::decodingResponseList(language), s.decodingResponse));
    html.setting(TextId::FirstDigitTime, pick(D::firstDigitTimeList(), s.firstDigitTime));
    html.setting(TextId::Pretime, pick(D::pretimeList(), s.pretime));
    html.setting(TextId::AutoResetTime, pick(D::autoResetTimeList(), s.autoResetTime));
    // The time lapse shares the pretime list of values.
    html.setting(TextId::TimeLapseAfterEncode, pick(D::pretimeList(), s.timeLapse));
    html.setting(TextId::PttIdPauseTime, pick(D::pauseTimeList(language), s.pauseTime));
    html.flagSetting(TextId::SideTone, s.sideTone);
    html.setting(TextId::PttIdStarting, s.bot);
    html.setting(TextId::PttIdEnding, s.eot);
    html.setting(TextId::TxInhibit, s.kill);
    html.setting(TextId::TxRxInhibit, s.stun);
    // The memories follow under their own group row, one row per slot from 0 to kDtmfMemoryCount -
    // 1.
    html.groupRow(D::memoryGroupCaption(language));
    for (int i = 0; i < kDtmfMemoryCount; ++i) {
        html.setting(D::memoryLabel(i), s.memories[static_cast<std::size_t>(i)]);
    }
    html.endTable();
}

void writeTwoTone(Html& html, const RadioImage& image) {
    using T = TwoToneSettings;
    const Language language = html.language();
    const T s = T::decode(image);
    html.heading("h2", html.text(TextId::TwoToneTitle));
    html.beginTable("settings");
    html.setting(TextId::FirstToneDuration, pick(T::durationList(), s.firstDuration));
    html.setting(TextId::SecondToneDuration, pick(T::durationList(), s.secondDuration));
    html.setting(TextId::LongToneDuration, pick(T::durationList(), s.longDuration));
    html.setting(TextId::GapTime, pick(T::gapList(), s.gap));
    html.setting(TextId::AutoResetTime, pick(T::autoResetList(), s.autoReset));
    html.setting(TextId::TwoToneCallFormat, pick(T::formatList(), s.format));
    html.setting(TextId::DecodingResponse, pick(T::responseList(language), s.response));
    html.flagSetting(TextId::SideTone, s.sideTone);
    // Four tone frequencies, one per letter position 0 to 3, each formatted by toneText.
    for (int letter = 0; letter < 4; ++letter) {
        html.setting(T::frequencyLabel(letter, language), T::toneText(s.frequencies[static_cast<std::size_t>(letter)]));
    }
    html.endTable();

    html.heading("h3", html.text(TextId::ReportCodes));
    const std::vector<std::string> header = T::codeTableHeader(language);
    std::vector<std::vector<std::string>> rows;
    // Only defined codes become rows. They are collected first, so when none are defined a
    // sentence replaces the table rather than an empty one.
    for (int code = 0; code < T::kCodes; ++code) {
        if (s.codes[static_cast<std::size_t>(code)].defined()) {
            std::vector<std::string> cells;
            // Each row gets exactly as many cells as the header has columns.
            for (std::size_t column = 0; column < header.size(); ++column) {
                cells.push_back(s.cellText(code, static_cast<int>(column)));
            }
            rows.push_back(std::move(cells));
        }
    }
    if (rows.empty()) {
        html.paragraph(html.text(TextId::ReportNoneInUse));
        // Nothing follows in this function, so the early return only skips the table.
        return;
    }
    html.beginTable("codes");
    html.headerRow(header);
    for (const auto& row : rows) {
        html.dataRow(row);
    }
    html.endTable();
}

void writeFiveTone(Html& html, const RadioImage& image) {
    using F = FiveToneSettings;
    const Language language = html.language();
    const F s = F::decode(image);
    // The standard names and tone lengths serve both the decode rows and the encode rows below.
    const std::vector<std::string>& standards = FiveToneStandardNames();
    const std::vector<std::string> lengths = ToneLengthList();
    html.heading("h2", html.text(TextId::FiveToneTitle));
    html.beginTable("settings");
    html.setting(TextId::SelfId, s.selfId);
    html.setting(TextId::DecodeStandard, pick(standards, s.decodeStandard));
    html.setting(TextId::DecodingResponse, pick(F::responseList(language), s.decodeResponse));
    html.setting(TextId::DecodeToneTime, pick(lengths, s.decodeToneLength));
    html.setting(TextId::Pretime, pick(F::delayList(), s.pretime));
    html.setting(TextId::AutoResetTime, pick(F::autoResetTimeList(), s.autoResetTime));
    html.setting(TextId::TimeLapseAfterEncode, pick(F::delayList(), s.timeLapse));
    html.setting(TextId::PttIdPauseTime, pick(F::pauseTimeList(language), s.pauseTime));
    html.setting(TextId::FirstDelay, pick(F::delayList(), s.firstDelay));
    html.setting(TextId::StopCode, pick(F::stopCodeList(language), s.stopCode));
    html.setting(TextId::StopTime, pick(F::stopTimeList(), s.stopTime));
    html.setting(TextId::DecodeTime, pick(F::decodeTimeList(), s.decodeTime));
    html.flagSetting(TextId::SideTone, s.sideTone);
    // The starting and ending PTT IDs each get a group row and the same three settings. The
    // pointers refer into `s`, which outlives the loop.
    for (const auto& [title, code] :
         {std::pair{TextId::PttIdStarting, &s.bot}, std::pair{TextId::PttIdEnding, &s.eot}}) {
        html.groupRow(html.text(title));
        html.setting(TextId::EncodeStandard, pick(standards, code->standard));
        html.setting(TextId::EncodeToneTime, pick(lengths, code->toneLength));
        html.setting(TextId::EncodeId, code->code);
    }
    html.endTable();

    html.heading("h3", html.text(TextId::ReportCodes));
    const FiveToneCodeTable table = FiveToneCodeTable::decode(image, s.selfId);
    bool anyCode = false;
    for (int code = 0; code < FiveToneCodeTable::kCodes; ++code) {
        if (table.codes[static_cast<std::size_t>(code)].empty()) {
            continue;
        }
        // The table opens at the first non-empty code, so `anyCode` later decides between closing
        // it and printing the none-in-use sentence.
        if (!anyCode) {
            html.beginTable("codes");
            html.headerRow(FiveToneCodeTable::header(language));
            anyCode = true;
        }
        std::vector<std::string> cells;
        for (int column = 0; column < FiveToneCodeTable::kColumns; ++column) {
            cells.push_back(table.cellText(code, column, language));
        }
        html.dataRow(cells);
    }
    if (anyCode) {
        html.endTable();
    } else {
        html.paragraph(html.text(TextId::ReportNoneInUse));
    }

    html.heading("h3", html.text(TextId::InformationCodeFunction));
    html.beginTable("codes");
    // These five headings match the five cells that each data row below supplies.
    html.headerRow({html.text(TextId::InformationIdNumber), html.text(TextId::FunctionOption),
                    html.text(TextId::DecodingResponse), html.text(TextId::InformationId),
                    html.text(TextId::FunctionName)});
    // Every info group is listed, in use or not. Its response is resolved against the list for
    // that group's own option.
    const std::vector<std::string> groups = FiveToneInfoGroup::groupList();
    for (int group = 0; group < FiveToneInfoGroup::kGroups; ++group) {
        const FiveToneInfoGroup info = FiveToneInfoGroup::decode(image, group);
        html.dataRow({pick(groups, group), pick(FiveToneInfoGroup::optionList(language), info.option),
                      pick(FiveToneInfoGroup::responseList(info.option, language), info.response), info.id, info.name});
    }
    html.endTable();
}

void writeNote(Html& html, const RadioImage& image) {
    const Language language = html.language();
    const CommunicationNote note = CommunicationNote::decode(image);
    html.heading("h2", html.text(TextId::CommunicationNote));
    bool any = false;
    for (int entry = 0; entry < CommunicationNote::kEntries; ++entry) {
        // Entries not in use are skipped. As with the code table, the note's table opens at the
        // first entry in use.
        if (!note.entries[static_cast<std::size_t>(entry)].inUse()) {
            continue;
        }
        if (!any) {
            html.beginTable("codes");
            html.headerRow(CommunicationNote::header(language));
            any = true;
        }
        std::vector<std::string> cells;
        for (int column = 0; column < CommunicationNote::kColumns; ++column) {
            cells.push_back(note.cellText(entry, column));
        }
        html.dataRow(cells);
    }
    if (any) {
        html.endTable();
    } else {
        html.paragraph(html.text(TextId::ReportNoneInUse));
    }
}

}  // namespace

// Walks the text byte by byte. ASCII bytes are escaped, blanked or passed through. A byte from
// 0x80 up copies a whole well-formed UTF-8 sequence when one starts there; otherwise it stands
// alone as a code point. So a lone 0xE9 before 'a' becomes U+00E9, written C3 A9, while a valid C3
// A9 is copied as is. Every branch writes valid UTF-8.
std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text[0]);
        if (c >= 0x80) {
            if (const std::size_t length = utf8Length(text)) {
                out += text.substr(0, length);
                text.remove_prefix(length);
            } else {
                appendCodePoint(out, c >= 0xA0 ? c : 0xFFFD);  // a single-byte character; C1 controls show as such
                text.remove_prefix(1);
            }
            continue;
        }
        switch (c) {
            // The five markup characters are escaped, so the result fits both element text and
            // quoted attribute values.
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            // Tabs and newlines become single blanks. Other control bytes and DEL become U+FFFD
            // below.
            case '\t':
            case '\n': out += ' '; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    appendCodePoint(out, 0xFFFD);
                } else {
                    out += static_cast<char>(c);
                }
        }
        text.remove_prefix(1);
    }
    return out;
}

// Assembles the page: a head with the escaped title and the style, then the model caption and a
// header table. After that come the channels and each dialog in a fixed order, with emergency
// placed after five-tone. All sections write through the one builder, so the order of these calls
// is the order on the page.
std::string ConfigReportHtml(const RadioImage& image, const ReportHeader& header, Language language) {
    Html html(language);
    // The model code chooses the caption's band limits and also the model name shown in the header
    // table.
    const std::uint8_t model = text::modelCodeOf(image);
    // The caption uses a default NumberLocale, whatever `language` is.
    const std::string caption = MainCaption(model, BandLimitsFor(model), NumberLocale{});
    html.raw("<!DOCTYPE html>\n<html lang=\"");
    // Only Chinese is marked "zh"; every other language is marked "en".
    html.raw(language == Language::Chinese ? "zh" : "en");
    html.raw("\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
    // `raw` does no escaping, so the title, file name included, is escaped here.
    html.raw(HtmlEscape(html.text(TextId::ReportTitle) + " - " + header.fileName));
    html.raw("</title>\n<style>\n");
    html.raw(kStyle);
    html.raw("</style>\n</head>\n<body>\n");

    html.heading("h1", caption);
    html.beginTable("header");
    html.setting(TextId::ReportFile, header.fileName);
    html.setting(TextId::Model, ModelName(model));
    html.setting(TextId::ReportDate, header.date);
    html.setting(TextId::ReportMadeBy, header.programName);
    html.endTable();

    writeChannels(html, image);
    writeOptions(html, image);
    writeKeys(html, image);
    writeScan(html, image);
    writeDtmf(html, image);
    writeTwoTone(html, image);
    writeFiveTone(html, image);
    writeEmergency(html, image);
    writeNote(html, image);

    html.raw("</body>\n</html>\n");
    // `take` moves the finished document out, and the builder is not used after it.
    return html.take();
}

}  // namespace vm
