// SPDX-License-Identifier: GPL-3.0-or-later

#include <array>

#include "ChannelRecord.h"
#include "Configuration.h"

namespace vm {

namespace {

// Short aliases for the record tone types, to keep the tables readable.
constexpr std::uint8_t kNone = mem::rec::kToneNone;
constexpr std::uint8_t kCtcss = mem::rec::kToneCtcss;
constexpr std::uint8_t kDcs = mem::rec::kToneDcs;

// One demonstration channel; every field not listed stays zero. Records are simplex and use the
// same tone type and DCS code for RX and TX.
struct DemoRecord {
    // In 100 Hz units: 1451000 is 145.1000 MHz. setRx100Hz stores it without the 10 Hz digit.
    std::uint32_t rx100Hz;
    std::uint8_t toneType;
    // The CTCSS numbers are the only fields that differ between TX and RX.
    std::uint8_t txCtcss, rxCtcss;
    // A 9-bit code read as octal: 0x029 is 41, which is 51 in octal, shown as D051.
    int dcsCode;
    bool dcsInverted;
    std::uint8_t busyLockout, squelchMode;
    bool compander = false;
};

// Each row gives rx100Hz, toneType, txCtcss, rxCtcss, dcsCode, dcsInverted, busyLockout and
// squelchMode in that order; compander keeps its default of false.
constexpr std::array<DemoRecord, 16> kVhf = {{
    {1451000, kNone, 0x09, 0x09, 0x00F, false, 0x00, 0x01},
    {1451450, kNone, 0x09, 0x01, 0x00F, false, 0x20, 0x00},
    {1440750, kCtcss, 0x01, 0x01, 0x00F, false, 0x00, 0x01},
    {1443750, kCtcss, 0x15, 0x15, 0x00F, false, 0x00, 0x01},
    {1445250, kCtcss, 0x32, 0x32, 0x00F, false, 0x00, 0x01},
    {1446350, kDcs, 0x09, 0x09, 0x029, false, 0x00, 0x01},
    {1448750, kDcs, 0x09, 0x09, 0x096, false, 0x00, 0x01},
    {1449850, kDcs, 0x09, 0x09, 0x14E, false, 0x00, 0x01},
    {1456000, kDcs, 0x09, 0x09, 0x05D, false, 0x00, 0x01},
    {1451250, kDcs, 0x09, 0x09, 0x08F, false, 0x00, 0x01},
    {1452250, kDcs, 0x09, 0x09, 0x0C5, false, 0x00, 0x01},
    {1454350, kDcs, 0x09, 0x09, 0x0E5, false, 0x00, 0x01},
    {1455700, kDcs, 0x09, 0x09, 0x115, false, 0x00, 0x01},
    {1458050, kDcs, 0x09, 0x09, 0x15C, true, 0x00, 0x01},
    {1459250, kDcs, 0x09, 0x09, 0x1A5, true, 0x00, 0x01},
    {1459950, kDcs, 0x09, 0x09, 0x1F5, true, 0x00, 0x01},
}};

constexpr std::array<DemoRecord, 16> kUhf = {{
    {4353250, kNone, 0x09, 0x09, 0x00F, false, 0x00, 0x00},
    {4364375, kNone, 0x09, 0x09, 0x00F, false, 0x00, 0x00},
    {4376550, kCtcss, 0x01, 0x01, 0x00F, false, 0x00, 0x01},
    {4387250, kCtcss, 0x15, 0x15, 0x00F, false, 0x00, 0x01},
    {4398750, kCtcss, 0x32, 0x32, 0x00F, false, 0x00, 0x01},
    {4411250, kDcs, 0x09, 0x09, 0x029, false, 0x00, 0x01},
    {4424750, kDcs, 0x09, 0x09, 0x096, false, 0x00, 0x01},
    {4457250, kDcs, 0x09, 0x09, 0x14E, false, 0x00, 0x01},
    {4468750, kDcs, 0x09, 0x09, 0x08F, false, 0x00, 0x01},
    {4479250, kDcs, 0x09, 0x09, 0x0C5, false, 0x00, 0x0A},
    {4483450, kDcs, 0x09, 0x09, 0x0E5, false, 0x00, 0x01},
    {4495250, kDcs, 0x09, 0x09, 0x115, false, 0x00, 0x01},
    {4518250, kDcs, 0x09, 0x09, 0x0AC, true, 0x00, 0x01},
    {4617250, kDcs, 0x09, 0x09, 0x15C, true, 0x00, 0x01},
    {4558750, kDcs, 0x09, 0x09, 0x1A5, true, 0x00, 0x01},
    {4355850, kDcs, 0x09, 0x09, 0x1F5, true, 0x00, 0x01},
}};

void writeRecord(RadioImage& image, int index, const DemoRecord& r, std::uint8_t step) {
    // Index is 0-based and grid rows start at 1, so index 0 lands in memory channel record 0.
    // Fields not written keep the bytes the default configuration gave them.
    const MutableChannelView channel = ChannelAt(image, index + 1);
    channel.setRx100Hz(r.rx100Hz);
    channel.setStep(step);
    // Both directions get the same tone type and DCS settings. Writing no offset or direction
    // leaves the channel simplex.
    for (Kind kind : {Kind::Tx, Kind::Rx}) {
        channel.setToneType(kind, r.toneType);
        channel.setCtcssNumber(kind, kind == Kind::Tx ? r.txCtcss : r.rxCtcss);
        channel.setDcs(kind, r.dcsCode, r.dcsInverted);
    }
    channel.setCompander(r.compander);
    channel.setBusyLockout(r.busyLockout);
    channel.setSquelchMode(r.squelchMode);
}

// Records 16-31 repeat 0-15 with the compander on, apart from a few deliberate variations.
std::array<DemoRecord, 32> demoSet(const std::array<DemoRecord, 16>& first, bool vhf) {
    // Value-initialized, but the loop below overwrites all 32 entries.
    std::array<DemoRecord, 32> set{};
    for (std::size_t i = 0; i < 16; ++i) {
        set[i] = first[i];
        set[i + 16] = first[i];
        set[i + 16].compander = true;
    }
    if (vhf) {
        // The tweaks touch only copies 16-31, so the first 16 records always match the table.
        set[16].squelchMode = 0;
        set[17].rxCtcss = 0x09;
        set[17].squelchMode = 1;
        set[28].rx100Hz = 1455750;
    } else {
        set[25].squelchMode = 1;
        set[31].txCtcss = 0x00;
        set[31].rxCtcss = 0x00;
    }
    return set;
}

}  // namespace

Configuration DemoConfiguration(std::uint8_t model) {
    Configuration demo(model);
    // Only codes 3 and 7 count as VHF. Of the other codes, only kModelVM50 gets the UHF set.
    const bool vhf = model == 3 || model == 7;
    if (!vhf && model != kModelVM50) {
        return demo;  // no demonstration channels for this band
    }
    RadioImage& image = demo.image();
    const auto set = vhf ? demoSet(kVhf, true) : demoSet(kUhf, false);
    for (int i = 0; i < 32; ++i) {
        // The step code is 5 for VHF and 4 for UHF. Its text depends on the model through
        // StepTexts.
        writeRecord(image, i, set[static_cast<std::size_t>(i)], vhf ? 0x05 : 0x04);
    }
    // Records 0-31 hold channels (as the grid stores them), which take part in scanning.
    image.fill(mem::kEmptyChannelBitmap.address, 4, 0x00);
    // Four bytes give 32 bits. Clearing them covers bits 0-31 (byte index / 8, bit index % 8), so
    // records 0-31 count as channels and are not skipped. Bits 32-201 stay set from the default
    // image.
    image.fill(mem::kScanSkipBitmap.address, 4, 0x00);
    return demo;
}

}  // namespace vm
