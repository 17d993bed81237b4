#include "KeySettings.h"

#include "MemoryMap.h"

namespace vm {

namespace {

struct Caption {
    std::string_view english;
    std::string_view chinese;
};

constexpr std::array<Caption, KeySettings::kKeyCount> kKeyCaptions{{
    {"Fun Key", "Fun 键"},
    {"Call Key", "Call 键"},
    {"SQ Key", "SQ 键"},
    {"V/M Key", "V/M 键"},
    {"MHz Key", "MHz 键"},
    {"TC/DCS Key", "TC/DCS 键"},
    {"Up and Down Key", "上下 键"},
    {"Digital Key", "数字 键"},
}};

std::string_view pick(const Caption& caption, int language) {
    return language == 1 ? caption.chinese : caption.english;
}

}  // namespace

KeySettings KeySettings::decode(const RadioImage& image) {
    KeySettings settings;
    for (int bit = 0; bit < kKeyCount; ++bit) {
        settings.locked[static_cast<std::size_t>(bit)] = image.bit(mem::kKeyLock.address, bit);
    }
    return settings;
}

void KeySettings::encode(RadioImage& image) const {
    for (int bit = 0; bit < kKeyCount; ++bit) {
        image.setBit(mem::kKeyLock.address, bit, locked[static_cast<std::size_t>(bit)]);
    }
}

std::string_view KeySettings::title(int language) {
    return pick({"Key Lock", "按键锁定"}, language);
}

std::string_view KeySettings::keyCaption(int bit, int language) {
    if (bit < 0 || bit >= kKeyCount) {
        return {};
    }
    return pick(kKeyCaptions[static_cast<std::size_t>(bit)], language);
}

std::string_view KeySettings::panelGroupCaption(int language) {
    return pick({"Panel Key", "面板按键"}, language);
}

std::string_view KeySettings::handGroupCaption(int language) {
    return pick({"Hand Key", "手咪按键"}, language);
}

}  // namespace vm
