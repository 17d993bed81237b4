// SPDX-License-Identifier: GPL-3.0-or-later

#include "KeySettings.h"

#include "MemoryMap.h"
#include "Strings.h"

namespace vm {

namespace {

// Captions in key-lock bit order: positions 0-5 are the front-panel keys and 6-7 the microphone
// keys, matching the split at kPanelKeyCount.
constexpr std::array<TextId, KeySettings::kKeyCount> kKeyCaptions{
    TextId::FunKey, TextId::CallKey,  TextId::SqKey,     TextId::VmKey,
    TextId::MhzKey, TextId::TcDcsKey, TextId::UpDownKey, TextId::DigitalKey,
};

// Any language but Chinese shows the English captions.
std::string_view pick(TextId id, Language language) {
    // Only the Chinese and English texts are ever requested, so a third language value still gets
    // the English caption.
    return Text(id, language == Language::Chinese ? Language::Chinese : Language::English);
}

}  // namespace

KeySettings KeySettings::decode(const RadioImage& image) {
    KeySettings settings;
    for (int bit = 0; bit < kKeyCount; ++bit) {
        // Bit n of the key-lock byte becomes box n; a byte with only bits 0 and 7 set ticks the
        // first and last boxes.
        settings.locked[static_cast<std::size_t>(bit)] = image.bit(mem::kKeyLock.address, bit);
    }
    return settings;
}

void KeySettings::encode(RadioImage& image) const {
    for (int bit = 0; bit < kKeyCount; ++bit) {
        // Every box is written, ticked or not, so unticking a box clears its bit rather than
        // leaving it set.
        image.setBit(mem::kKeyLock.address, bit, locked[static_cast<std::size_t>(bit)]);
    }
}

std::string_view KeySettings::title(Language language) { return pick(TextId::KeyLock, language); }

std::string_view KeySettings::keyCaption(int bit, Language language) {
    // Numbers outside 0-7 return an empty view instead of indexing past the caption array.
    if (bit < 0 || bit >= kKeyCount) {
        return {};
    }
    return pick(kKeyCaptions[static_cast<std::size_t>(bit)], language);
}

std::string_view KeySettings::panelGroupCaption(Language language) { return pick(TextId::PanelKey, language); }

std::string_view KeySettings::handGroupCaption(Language language) { return pick(TextId::HandKey, language); }

}  // namespace vm
