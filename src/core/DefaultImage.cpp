#include <initializer_list>

#include "AppState.h"

namespace vm {

namespace {

void put(RadioImage& image, std::size_t address, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) {
        image.setByte(address++, b);
    }
}

// Settings every model starts with.
void writeFixedDefaults(RadioImage& image) {
    put(image, 0x0223, {0x04});
    put(image, 0x0228, {0x18});
    put(image, 0x022C, {0x03});
    put(image, 0x022F, {0x01});
    put(image, 0x0232, {0x01});
    put(image, 0x02E0, {0x0E, 0x0A, 0x00, 0x32, 0x14, 0x64, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                        0x01, 0x14});
    put(image, 0x0300, {0x91, 0x0C, 0x41, 0x24, 0x48, 0x3A, 0x33, 0x14, 0x00, 0x05, 0x05, 0x0A,
                        0x0A, 0x64, 0x01, 0x00, 0x0C, 0x91, 0x24, 0x41, 0x18, 0x79, 0x4F, 0xD6});
    put(image, 0x0323, {0x05, 0x07, 0x01, 0x02, 0x03, 0x04, 0x05, 0x00, 0x32, 0x14, 0x00, 0x64,
                        0x14, 0x01, 0x0D, 0x0F, 0x14});
    put(image, 0x0363, {0x07});
    put(image, 0x0373, {0x07});
    image.fill(0x0380, 16, 0xFF);  // 2-tone codes 1-31 empty
    image.setByte(0x0380, 0xFE);
    image.fill(0x0390, 16, 0xFF);  // 5-tone codes 1-99 empty
    image.setByte(0x0390, 0xFE);
    put(image, 0x03A3, {0x0A});
    put(image, 0x03AB, {0x14, 0x01});
    put(image, 0x03B0, {0x01});
    put(image, 0x03B3, {0x0F, 0x19, 0x1E, 0x1E});
    put(image, 0x03B8, {0x01, 0xFF});
    image.fill(0x03F0, 16, 0xFF);
    put(image, 0x0B00, {0x49, 0x07, 0x86, 0x02, 0x91, 0x0C, 0x41, 0x24});
    put(image, 0x0D02, {0x05, 0x07, 0x12, 0x34, 0x5E});
    for (std::size_t k = 0; k <= 98; ++k) {
        image.setByte(0x0D23 + 32 * k, 0x07);
    }
}

// The VFO record starts on a frequency inside (most) models' bands.
void writeVfoDefaults(RadioImage& image, std::uint8_t model) {
    auto vfo = [&](std::uint8_t b0, std::uint8_t b1) {
        image.setByte(0x02C0, b0);
        image.setByte(0x02C1, b1);
    };
    switch (model) {
        case 0x00: vfo(0x00, 0x36); break;
        case 0x01: vfo(0x00, 0x38); break;
        case 0x02:
        case 0x05: vfo(0x01, 0x55); break;
        case 0x03:
        case 0x07:
            vfo(0x01, 0x45);
            image.setByte(0x02C8, 0x05);
            break;
        case 0x04: vfo(0x01, 0x45); break;
        case 0x06: vfo(0x01, 0x46); break;
        case 0x10: vfo(0x02, 0x45); break;
        case 0x11:
        case 0x13: vfo(0x02, 0x40); break;
        case 0x12: vfo(0x02, 0x15); break;
        case 0x14:
        case 0x15: vfo(0x02, 0x50); break;
        case 0x16:
        case 0x17: vfo(0x02, 0x48); break;
        case 0x20:
        case 0x23:
        case 0x24:
        case 0x25:
        case 0x26:
        case 0x27: vfo(0x03, 0x50); break;
        case 0x21: vfo(0x03, 0x60); break;
        case 0x22:
            vfo(0x03, 0x70);
            image.setByte(0x02C8, 0x06);
            break;
        case 0x30:
        case 0x32:
        case 0x33: vfo(0x04, 0x35); break;
        case 0x31:
            vfo(0x04, 0x35);
            image.setByte(0x02C5, 0x05);
            image.setByte(0x02C8, 0x06);
            put(image, 0x02CC, {0x09, 0x09, 0x13, 0x13});
            break;
        case 0x34: vfo(0x04, 0x31); break;
        case 0x35: vfo(0x04, 0x76); break;
        case 0x36: vfo(0x04, 0x20); break;
        case 0x37: vfo(0x04, 0x15); break;
        default: break;  // no VFO default: the record stays empty
    }
}

}  // namespace

RadioImage DefaultImage(std::uint8_t modelCode, std::string_view powerOnPassword) {
    RadioImage image;
    image.fill(0x0100, 0x100, 0xFF);  // every channel empty and skipped by scanning
    if (modelCode == kModelVM50) {
        std::string_view password =
            IsValidPowerOnPassword(powerOnPassword) ? powerOnPassword : kDefaultPowerOnPassword;
        for (std::size_t i = 0; i < 6; ++i) {
            image.setByte(0x0210 + i, static_cast<std::uint8_t>(password[i]));
        }
    }
    writeFixedDefaults(image);
    writeVfoDefaults(image, modelCode);
    image.setByte(AppState::kModelCodeAddress, modelCode);
    return image;
}

}  // namespace vm
