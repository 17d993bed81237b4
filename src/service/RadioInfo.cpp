// SPDX-License-Identifier: GPL-3.0-or-later

#include "RadioInfo.h"

#include "Strings.h"

namespace vm {

namespace {

// The entries are in field order, so the field constants below must match their positions: field 4
// is the band label, 6 the production date, 8 the firmware version.
constexpr std::array<TextId, kRadioInfoFieldCount> kLabels = {
    TextId::AreaCode,        TextId::ManufactureCode,
    TextId::UserCode,        TextId::RadioType,
    TextId::RadioBand,       TextId::SerialNumber,
    TextId::ProductedDate,   TextId::MaintainedDate,
    TextId::FirmwareVersion, TextId::MaintainedDescription,
    TextId::DealerCode,      TextId::StockDate,
    TextId::SellDate,        TextId::Seller,
};

// The fields that carry content; all others stay empty.
constexpr std::size_t kRadioTypeField = 3;
constexpr std::size_t kFrequencyField = 4;
constexpr std::size_t kProductionDateField = 6;
constexpr std::size_t kVersionField = 8;

// Any language but Chinese shows the English labels.
const std::string& label(TextId id, Language language) {
    // Text is asked only for Chinese or English, so any other language falls back to the English
    // labels.
    return Text(id, language == Language::Chinese ? Language::Chinese : Language::English);
}

// Appends the UTF-8 form of a code point below 0x100.
void appendLatin1(std::string& out, std::uint8_t byte) {
    // Bytes 0x00-0x7F are the same in UTF-8; any higher byte takes two bytes, e.g. 0xE9 gives
    // 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
    if (byte < 0x80) {
        out.push_back(static_cast<char>(byte));
    } else {
        out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
        out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
}

}  // namespace

std::string_view BandText(std::uint8_t bandCode) {
    // Several codes share one text, for example 0x03 with 0x07 and 0x20 with 0x23-0x27; any code
    // not listed falls to the default.
    switch (bandCode) {
        case 0x00: return "RX(26-45.9950MHz) TX(26-45.9950MHz)";
        case 0x01: return "RX(33-42.9950MHz) TX(33-42.9950MHz)";
        case 0x02: return "RX(136-173.99750MHz) TX(144-145.99750MHz)";
        case 0x03:
        case 0x07: return "RX(136-173.99750MHz) TX(136-173.99750MHz)";
        case 0x04: return "RX(144-145.99750MHz) TX(144-145.99750MHz)";
        case 0x05: return "RX(136-173.99750MHz) TX(144-147.99750MHz)";
        case 0x06: return "RX(144-147.99750MHz) TX(144-147.99750MHz)";
        case 0x10: return "RX(245-245.98750MHz) TX(245-245.98750MHz)";
        case 0x11: return "RX(220-259.9950MHz) TX(220-259.9950MHz)";
        case 0x12: return "RX(220-229.9950MHz) TX(220-229.9950MHz)";
        case 0x13: return "RX(230-249.9950MHz) TX(230-249.9950MHz)";
        case 0x14: return "RX(200-299.9950MHz) TX(200-299.9950MHz)";
        case 0x15: return "RX(220-279.9950MHz) TX(220-279.9950MHz)";
        case 0x16: return "RX(216-279.9950MHz) TX(222-224.9950MHz)";
        case 0x17: return "RX(216-279.9950MHz) TX(220-259.9950MHz)";
        case 0x20:
        case 0x23:
        case 0x24:
        case 0x25:
        case 0x26:
        case 0x27: return "RX(300-399.9950MHz) TX(300-399.9950MHz)";
        case 0x21: return "RX(350-369.9950MHz) TX(350-369.9950MHz)";
        case 0x22: return "RX(350-389.9950MHz) TX(350-389.9950MHz)";
        case 0x30: return "RX(400-469.9950MHz) TX(400-469.9950MHz)";
        case 0x31: return "RX(400-489.9950MHz) TX(400-489.9950MHz) ";  // the blank is the radio's
        case 0x32: return "RX(430-439.9950MHz) TX(430-439.9950MHz)";
        case 0x33: return "RX(420-449.9950MHz) TX(420-449.9950MHz)";
        case 0x34: return "RX(350-511.9950MHz) TX(400-489.9950MHz)";
        case 0x35: return "RX(440-511.9950MHz) TX(440-511.9950MHz)";
        case 0x36: return "RX(410-429.9950MHz) TX(410-429.9950MHz)";
        case 0x37: return "RX(400-429.9950MHz) TX(400-429.9950MHz)";
        // The empty view leaves the frequency field blank in RadioInformation for a code that has
        // no band text.
        default: return "";
    }
}

std::string ProductionDate(const RadioImage& image) {
    std::string date;
    // Each byte becomes at most two UTF-8 bytes, so twice the field length is enough room for the
    // whole date.
    date.reserve(2 * kProductionDateLength);
    // The field's bytes are read in address order, one character each, with no stop at a zero
    // byte.
    for (std::uint8_t byte : image.range(kProductionDateAddress, kProductionDateLength)) {
        appendLatin1(date, byte);
    }
    return date;
}

std::string_view RadioInfoLabel(int field, Language language) {
    // The range is checked before indexing kLabels, because operator[] does no bounds check of its
    // own.
    if (field < 0 || field >= kRadioInfoFieldCount) {
        return "";
    }
    return label(kLabels[static_cast<std::size_t>(field)], language);
}

std::string_view DealerFrameCaption(Language language) { return label(TextId::DealerInformation, language); }

std::array<RadioInfoLine, kRadioInfoFieldCount> RadioInformation(const RadioImage& image, Language language) {
    std::array<RadioInfoLine, kRadioInfoFieldCount> lines;
    for (int field = 0; field < kRadioInfoFieldCount; ++field) {
        // Every label is set first; every value stays an empty string unless one of the four
        // assignments below fills it.
        lines[static_cast<std::size_t>(field)].label = std::string(RadioInfoLabel(field, language));
    }
    lines[kRadioTypeField].value = kRadioTypeDesignation;
    // The band code is looked up through BandText, so an unknown code gives an empty frequency
    // field.
    lines[kFrequencyField].value = BandText(image.byte(kBandCodeAddress));
    lines[kProductionDateField].value = ProductionDate(image);
    lines[kVersionField].value = kFirmwareVersionText;
    return lines;
}

}  // namespace vm
