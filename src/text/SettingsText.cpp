// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>
#include <functional>

#include "EmergencySettings.h"
#include "FieldTable.h"
#include "KeySettings.h"
#include "OptionSettings.h"
#include "ScanSettings.h"
#include "Strings.h"
#include "TextFields.h"

namespace vm::text {

namespace {

// ----- options ---------------------------------------------------------------------------------

const std::vector<Field<OptionSettings>>& optionFields() {
    using O = OptionSettings;
    // Builds the callback a list field uses for its choices; the settings and image are ignored
    // and the English entries of the chosen list are returned. The returned closure copies
    // `which`, so it does not depend on this local helper still existing.
    auto list = [](O::List which) -> Entries<O> {
        return [which](const O&, const RadioImage&) { return O::entries(which, Language::English); };
    };
    // The table is a function-local static, so it is built once on the first call and every later
    // call returns the same vector.
    static const std::vector<Field<O>> fields = {
        textField<O>("starting text", &O::startingText, O::kStartingTextLength, printable,
                     "at most 7 printable ASCII characters"),
        listField<O>("display mode", &O::displayMode, list(O::kDisplayMode)),
        listField<O>("display lock", &O::displayLock, list(O::kDisplayLock)),
        listField<O>("vfo/mr", &O::vfoMr, list(O::kVfoMr)),
        {"mr channel",
         [](const O& s, const RadioImage& image) -> std::optional<std::string> {
             // The choices depend on the image, so they are rebuilt on each call rather than
             // stored in the static table.
             const std::vector<std::string> entries = O::mrChannelEntries(image);
             // A stored channel that is not among the image's current choices yields no value
             // instead of a text the reader could not accept back.
             if (std::find(entries.begin(), entries.end(), s.mrChannel) == entries.end()) {
                 return std::nullopt;
             }
             return s.mrChannel;
         },
         [](const YAML::Node& node, O& s, const RadioImage& image, Problems& problems, const std::string& what) {
             // Reading uses the same image-derived choices as writing, so a written value can be
             // read back.
             const std::vector<std::string> entries = O::mrChannelEntries(image);
             if (auto position = listValue(node, what, entries, problems)) {
                 // listValue returns a position inside `entries`, so the cast index is in range;
                 // on a rejected value the current channel is kept.
                 s.mrChannel = entries[static_cast<std::size_t>(*position)];
             }
         }},
        listField<O>("squelch level", &O::squelchLevel, list(O::kSquelchLevel)),
        listField<O>("frequency scan", &O::frequencyScan, list(O::kFrequencyScan)),
        listField<O>("backlight brightness", &O::backlightBrightness, list(O::kBacklightBrightness)),
        listField<O>("tbst", &O::tbst, list(O::kTbst)),
        listField<O>("time out", &O::timeOut, list(O::kTimeOut)),
        listField<O>("auto power off", &O::autoPowerOff, list(O::kAutoPowerOff)),
        listField<O>("beep", &O::beep, list(O::kBeep)),
        listField<O>("sql key", &O::sqlKey, list(O::kSqlKey)),
        listField<O>("tail eliminator", &O::tailEliminator, list(O::kTailEliminator)),
        listField<O>("tx power", &O::txPower, list(O::kTxPower)),
        listField<O>("backlight lamp", &O::backlightLamp, list(O::kBacklightLamp)),
        flagField<O>("inhibit setting", &O::inhibitSetting),
        flagField<O>("inhibit initialize", &O::inhibitInitialize),
        flagField<O>("squelch tail elimination", &O::squelchTailElimination),
        flagField<O>("use password", &O::usePassword),
        flagField<O>("key forced lock", &O::keyForcedLock),
        textField<O>("password", &O::password, O::kPasswordLength, digit, "at most 6 digits"),
    };
    // The reference stays valid after return because `fields` is static.
    return fields;
}

// ----- scan ------------------------------------------------------------------------------------

const std::vector<Field<ScanSettings>>& scanFields() {
    using S = ScanSettings;
    // Both priority channel fields share these choices: the texts of the image's priority
    // channels.
    auto priority = [](const S&, const RadioImage& image) { return channelTexts(S::priorityChannels(image)); };
    // Built once on first use; the revert choices still depend on the current priority mode
    // because that callback reads `s.priorityMode` each time.
    static const std::vector<Field<S>> fields = {
        listField<S>("scan", &S::scan, [](const S&, const RadioImage&) { return S::scanList(Language::English); }),
        listField<S>("priority mode", &S::priorityMode,
                     [](const S&, const RadioImage&) { return S::priorityModeList(Language::English); }),
        optionalField<S, int>("priority channel 1", &S::priorityChannel1, priority, channelNumber, parseChannel),
        optionalField<S, int>("priority channel 2", &S::priorityChannel2, priority, channelNumber, parseChannel),
        listField<S>("revert", &S::revert,
                     [](const S& s, const RadioImage&) { return S::revertList(s.priorityMode, Language::English); }),
        listField<S>("look back a", &S::lookBackA, [](const S&, const RadioImage&) { return S::lookBackList(); }),
        listField<S>("look back b", &S::lookBackB, [](const S&, const RadioImage&) { return S::lookBackList(); }),
        listField<S>("dropout delay", &S::dropoutDelay, [](const S&, const RadioImage&) { return S::delayList(); }),
        listField<S>("tx dwell", &S::txDwell, [](const S&, const RadioImage&) { return S::delayList(); }),
        flagField<S>("scanning tone", &S::scanningTone),
    };
    // Returned by reference to the static table.
    return fields;
}

// ----- emergency -------------------------------------------------------------------------------

const std::vector<Field<EmergencySettings>>& emergencyFields() {
    using E = EmergencySettings;
    // Shared by the alarm time and both duration fields, which offer the same seconds texts.
    auto seconds = [](const E&, const RadioImage&) { return E::secondsTexts(); };
    // The identity choices depend on the stored identity type, and the channel choices depend on
    // the image's occupied channels, so both are computed per call.
    static const std::vector<Field<E>> fields = {
        listField<E>("alarm type", &E::alarmType,
                     [](const E&, const RadioImage&) { return E::alarmTypeTexts(Language::English); }),
        listField<E>("identity type", &E::identityType,
                     [](const E&, const RadioImage&) { return E::identityTypeTexts(Language::English); }),
        optionalField<E, std::string>(
            "identity", &E::identity,
            [](const E& s, const RadioImage& image) { return E::identityEntries(image, s.identityType); }, sameText,
            sameText),
        listField<E>("alarm time", &E::alarmTime, seconds),
        listField<E>("first duration", &E::firstDuration, seconds),
        listField<E>("second duration", &E::secondDuration, seconds),
        listField<E>("channel used", &E::channelUsed,
                     [](const E&, const RadioImage&) { return E::channelUsedTexts(Language::English); }),
        optionalField<E, int>(
            "channel", &E::channel,
            [](const E&, const RadioImage& image) { return channelTexts(E::occupiedChannels(image)); }, channelNumber,
            parseChannel),
        listField<E>("cycle", &E::cycle, [](const E&, const RadioImage&) { return E::cycleTexts(Language::English); }),
    };
    // Returned by reference to the static table.
    return fields;
}

}  // namespace

// The decoded values come from `image`, while `lists` is handed on with the field table for the
// choice callbacks.
void WriteOptions(const RadioImage& image, const RadioImage& lists, YAML::Emitter& out) {
    // Each writer emits one named map, here under "options".
    writeStruct("options", OptionSettings::decode(image), lists, optionFields(), out);
}
// The same field table drives reading, so the keys accepted are exactly the keys written.
void ReadOptions(const YAML::Node& node, RadioImage& image, Problems& problems) {
    readStruct(node, "options", image, optionFields(), problems);
}

// Same pattern as the options, under "scan".
void WriteScan(const RadioImage& image, const RadioImage& lists, YAML::Emitter& out) {
    writeStruct("scan", ScanSettings::decode(image), lists, scanFields(), out);
}
void ReadScan(const YAML::Node& node, RadioImage& image, Problems& problems) {
    readStruct(node, "scan", image, scanFields(), problems);
}

// Same pattern as the options, under "emergency".
void WriteEmergency(const RadioImage& image, const RadioImage& lists, YAML::Emitter& out) {
    writeStruct("emergency", EmergencySettings::decode(image), lists, emergencyFields(), out);
}
void ReadEmergency(const YAML::Node& node, RadioImage& image, Problems& problems) {
    readStruct(node, "emergency", image, emergencyFields(), problems);
}

// The key lock: one true/false per key, by the key's caption.
void WriteKeys(const RadioImage& image, const RadioImage&, YAML::Emitter& out) {
    // Decoded once; every bit of `locked` is written, so the map always lists all kKeyCount keys.
    const KeySettings keys = KeySettings::decode(image);
    out << YAML::Key << "key lock" << YAML::Value << YAML::BeginMap;
    for (int bit = 0; bit < KeySettings::kKeyCount; ++bit) {
        // The English caption is the map key and the lock state is written as a YAML boolean.
        out << YAML::Key << std::string(KeySettings::keyCaption(bit, Language::English)) << YAML::Value
            << keys.locked[static_cast<std::size_t>(bit)];
    }
    out << YAML::EndMap;
}

void ReadKeys(const YAML::Node& node, RadioImage& image, Problems& problems) {
    // A non-map is reported and the image is left untouched.
    if (!node.IsMap()) {
        problems.add(node, "key lock: a map of keys is expected");
        return;
    }
    // Captions are collected in bit order, so the index of a caption is its bit number.
    std::vector<std::string> captions;
    for (int bit = 0; bit < KeySettings::kKeyCount; ++bit) {
        captions.emplace_back(KeySettings::keyCaption(bit, Language::English));
    }
    // Unknown keys are reported, but reading continues with the known ones.
    checkKeys(node, captions, "key lock", problems);
    // Decoding first means a key missing from the text keeps its current lock state.
    KeySettings keys = KeySettings::decode(image);
    for (int bit = 0; bit < KeySettings::kKeyCount; ++bit) {
        const std::string& caption = captions[static_cast<std::size_t>(bit)];
        // A missing caption gives an undefined node, which tests false and is skipped.
        if (const YAML::Node value = node[caption]) {
            // A value other than true or false is reported by flag and leaves that bit unchanged.
            if (auto on = flag(value, "key lock " + caption, problems)) {
                keys.locked[static_cast<std::size_t>(bit)] = *on;
            }
        }
    }
    // Written back even when some entries were rejected; only the accepted changes differ from the
    // decoded state.
    keys.encode(image);
}

}  // namespace vm::text
