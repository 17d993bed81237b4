// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>
#include <initializer_list>

#include "ChannelRecord.h"
#include "Configuration.h"

namespace vm {

namespace {

// Writes the list to consecutive addresses starting at address, so n bytes cover address to
// address + n - 1.
void put(RadioImage& image, std::size_t address, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) {
        image.setByte(address++, b);
    }
}

// Settings every model starts with.
void writeFixedDefaults(RadioImage& image) {
    using namespace mem;
    WriteField(image, kSquelchLevel, 4);
    WriteField(image, kBacklightBrightness, 24);
    WriteField(image, kTimeOutTimer, 3);
    WriteField(image, kBeep, 1);
    WriteField(image, kDtmfTransmitTime, 1);
    put(image, kDtmfSettings.address,
        {0x0E, 0x0A, 0x00, 0x32, 0x14, 0x64, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x14});
    put(image, kTwoToneSettings.address, {0x91, 0x0C, 0x41, 0x24, 0x48, 0x3A, 0x33, 0x14, 0x00, 0x05, 0x05, 0x0A,
                                          0x0A, 0x64, 0x01, 0x00, 0x0C, 0x91, 0x24, 0x41, 0x18, 0x79, 0x4F, 0xD6});
    // The write starts at the third byte of the 5-tone settings, so its first two bytes keep the
    // value the new image gave them.
    put(image, kFiveToneSettings.address + 2,
        {0x05, 0x07, 0x01, 0x02, 0x03, 0x04, 0x05, 0x00, 0x32, 0x14, 0x00, 0x64, 0x14, 0x01, 0x0D, 0x0F, 0x14});
    image.setByte(kFiveToneBotCode.address + kFiveToneLengthOffset, 0x07);  // 70 ms
    image.setByte(kFiveToneEotCode.address + kFiveToneLengthOffset, 0x07);
    // Fills the whole row with 0xFF and then clears bit 0 of its first byte, so 2-tone code 0 is
    // the only one not marked empty; its record is written below.
    image.fill(kTwoToneEmptyCodes.address, kImageRowSize, 0xFF);  // 2-tone codes 1-31 empty
    image.setByte(kTwoToneEmptyCodes.address, 0xFE);
    image.fill(kFiveToneEmptyCodes.address, kImageRowSize, 0xFF);  // 5-tone codes 1-99 empty
    image.setByte(kFiveToneEmptyCodes.address, 0xFE);
    WriteField(image, kAlarmTime, 10);
    put(image, kEmergencyReserved.address, {0x14, 0x01});
    WriteField(image, kScan, 1);
    WriteField(image, kLookBackA, 15);
    WriteField(image, kLookBackB, 25);
    WriteField(image, kDropoutDelay, 30);
    WriteField(image, kTxDwell, 30);
    WriteField(image, kScanningTone, 1);
    WriteField(image, kScanReserved, 0xFF);
    image.fill(kReservedRow.address, kReservedRow.length, 0xFF);
    // Writes 2-tone code 0, the one code left marked as present above.
    put(image, kTwoToneCodeRecords.at(0), {0x49, 0x07, 0x86, 0x02, 0x91, 0x0C, 0x41, 0x24});
    // 5-tone code 0 is 12345 at 70 ms: digit count, tone length, packed digits.
    put(image, kFiveToneCodeRecords.at(0) + kFiveToneDigitCountOffset, {0x05, 0x07, 0x12, 0x34, 0x5E});
    // Starts at 1 because the put above already stored the length byte of code 0 with its digits;
    // every other 5-tone code gets only the 70 ms length.
    for (std::size_t code = 1; code < kFiveToneCodeRecords.count; ++code) {
        image.setByte(kFiveToneCodeRecords.at(code) + kFiveToneLengthOffset, 0x07);
    }
}

// The VFO record starts on a frequency inside (most) models' bands.
void writeVfoDefaults(RadioImage& image, std::uint8_t model) {
    // The view is const but still writes into image, like a span.
    const MutableChannelView vfo = ChannelAt(image, kRowVFO);
    // Turns whole MHz into 100 Hz units: 145 becomes 1450000, which setRx100Hz stores as eight
    // decimal digits.
    auto mhz = [&vfo](long long whole) { vfo.setRx100Hz(whole * 10000); };
    // Codes not listed, such as 0x08 to 0x0F, fall to the default case and set nothing in the VFO
    // record.
    switch (model) {
        case 0x00: mhz(36); break;
        case 0x01: mhz(38); break;
        case 0x02:
        case 0x05: mhz(155); break;
        case 0x03:
        case 0x07:
            mhz(145);
            vfo.setStep(5);
            break;
        case 0x04: mhz(145); break;
        case 0x06: mhz(146); break;
        case 0x10: mhz(245); break;
        case 0x11:
        case 0x13: mhz(240); break;
        case 0x12: mhz(215); break;
        case 0x14:
        case 0x15: mhz(250); break;
        case 0x16:
        case 0x17: mhz(248); break;
        case 0x20:
        case 0x23:
        case 0x24:
        case 0x25:
        case 0x26:
        case 0x27: mhz(350); break;
        case 0x21: mhz(360); break;
        case 0x22:
            mhz(370);
            vfo.setStep(6);
            break;
        case 0x30:
        case 0x32:
        case 0x33: mhz(435); break;
        case 0x31:
            mhz(435);
            vfo.setTxOffset100Hz(50000);  // 5 MHz, direction left simplex
            vfo.setStep(6);
            // The tone type bits are not touched, so they stay None; only the CTCSS number and DCS
            // code bytes of both directions are preset.
            for (Kind kind : {Kind::Tx, Kind::Rx}) {
                vfo.setCtcssNumber(kind, 9);
                vfo.setDcs(kind, 0x13, false);
            }
            break;
        case 0x34: mhz(431); break;
        case 0x35: mhz(476); break;
        case 0x36: mhz(420); break;
        case 0x37: mhz(415); break;
        default: break;  // no VFO default: the record stays empty
    }
}

}  // namespace

RadioImage DefaultImage(std::uint8_t modelCode, std::string_view powerOnPassword) {
    RadioImage image;
    // Sets every bit in both channel bitmaps. The VFO has no bitmap bit, so this affects only
    // records 0-201.
    image.fill(mem::kBitmapRows.address, mem::kBitmapRows.length, 0xFF);  // every channel empty and skipped by scanning
    // Only the VM50 gets a power-on password. Other models keep the bytes the new image started
    // with.
    if (modelCode == kModelVM50) {
        // IsValidPowerOnPassword accepts exactly six characters, so the copy writes six bytes from
        // the start of the field. Any other entry falls back to the default.
        std::string_view password = IsValidPowerOnPassword(powerOnPassword) ? powerOnPassword : kDefaultPowerOnPassword;
        const auto field = mem::FieldBytes(image, mem::kPowerOnPassword);
        std::copy(password.begin(), password.end(), field.begin());
    }
    // Fixed settings come before the VFO record. The model code is written last, after all the
    // other defaults.
    writeFixedDefaults(image);
    writeVfoDefaults(image, modelCode);
    mem::WriteField(image, mem::kModelCode, modelCode);
    return image;
}

}  // namespace vm
