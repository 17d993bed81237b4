// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ChannelRecord.h"
#include "MemoryMap.h"

namespace vm {
namespace {

using mem::Field;

/** A byte several fields share, or whose other bits belong to no field of the program. */
struct SharedByte {
    // Holds an image address in kSharedImageBytes and an offset within one channel record in
    // kSharedRecordBytes.
    std::size_t address;
    // This must equal the set of field names that claim the byte; LayoutProblems reports any
    // difference.
    std::set<std::string_view> fields;
};

// Image bytes that hold more than one field, or bits the program keeps without naming them.
const std::vector<SharedByte> kSharedImageBytes = {
    {0x021A, {"key forced lock"}},                                           // the radio's own bits beside it
    {0x0230, {"SQL key function", "squelch-tail elimination", "DTMF ANI"}},  // the radio's own bits too
    {0x0233, {"inhibit setting", "inhibit initialize"}},
};

// These are offsets within one channel record, checked against mem::rec::kFields; the bits named
// at 9 and 10 match the fixture's comments further down.
const std::vector<SharedByte> kSharedRecordBytes = {
    {9, {"TX off", "reverse", "spacing", "TX DCS inverted", "TX DCS code bit 8", "spare bits"}},
    {10, {"offset direction", "power", "RX DCS inverted", "RX DCS code bit 8", "compander", "talk-around"}},
    {11, {"TX tone type", "RX tone type", "DTMF code group"}},
    {28, {"DTMF PTT ID", "5-tone PTT ID"}},
};

// Always prints "0x" and four upper-case digits of the low 16 bits, so 9 becomes "0x0009", as the
// expected problem strings require.
std::string hex(std::size_t address) {
    static const char* digits = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 12; shift >= 0; shift -= 4) {
        text += digits[(address >> shift) & 0xF];
    }
    return text;
}

/**
 * What is wrong with a layout of `size` bytes: fields outside it or without bits, names used
 * twice, two fields on the same bit, and bytes shared otherwise than `shared` declares.
 */
std::vector<std::string> LayoutProblems(std::span<const Field> fields, std::size_t size,
                                        const std::vector<SharedByte>& shared) {
    // Problems come out in a fixed order. First the name and shape problems in field order, then
    // the byte problems in ascending address order, then the leftover declarations in ascending
    // order.
    std::vector<std::string> problems;
    std::set<std::string_view> names;
    struct Claim {
        std::string_view name;
        std::uint8_t mask;
    };
    // Keyed by address, so the bytes are visited in ascending order; each entry keeps its claims
    // in field-list order.
    std::map<std::size_t, std::vector<Claim>> claims;
    for (const Field& f : fields) {
        // A repeated name is reported, but the field is still checked and its bits still count.
        if (!names.insert(f.name).second) {
            problems.push_back("name used twice: " + std::string(f.name));
        }
        // A field is malformed if it has no mask bits, zero length or count, copies that overlap
        // (stride below length when there are several copies), or an end past size. For example, a
        // field at 15 with length 2 ends at 17, beyond 16. A malformed field claims no bits, so it
        // causes no further problems.
        if (f.mask == 0 || f.length == 0 || f.count == 0 || (f.count > 1 && f.stride < f.length) || f.end() > size) {
            problems.push_back("malformed: " + std::string(f.name));
            continue;
        }
        // The mask applies to every byte of every copy, so a table with a one-byte mask claims the
        // same bits in each of its bytes.
        for (std::size_t copy = 0; copy < f.count; ++copy) {
            for (std::size_t i = 0; i < f.length; ++i) {
                claims[f.at(copy) + i].push_back({f.name, f.mask});
            }
        }
    }
    std::map<std::size_t, std::set<std::string_view>> declared;
    for (const SharedByte& byte : shared) {
        declared[byte.address] = byte.fields;
    }
    // For each claimed byte, the masks are ORed together in list order and the owners are
    // collected.
    for (const auto& [address, onByte] : claims) {
        std::uint8_t used = 0;
        std::set<std::string_view> owners;
        for (const Claim& c : onByte) {
            // Only the later claimant is named, so with masks 0x0F and 0x18 the shared bit 0x08 is
            // reported against "b".
            if ((used & c.mask) != 0) {
                problems.push_back("bits claimed twice at " + hex(address) + " by " + std::string(c.name));
            }
            used = static_cast<std::uint8_t>(used | c.mask);
            owners.insert(c.name);
        }
        // A byte with a single owner still counts as shared if some bits are unclaimed: a field
        // with mask 0x40 at 3 gives "undeclared shared byte 0x0003". This is why 0x021A is
        // declared with one name.
        const bool isShared = owners.size() > 1 || used != 0xFF;
        const auto found = declared.find(address);
        // The branches exclude each other, so the owner sets are compared only when a byte is both
        // shared and declared.
        if (isShared && found == declared.end()) {
            problems.push_back("undeclared shared byte " + hex(address));
        } else if (!isShared && found != declared.end()) {
            problems.push_back("declared shared byte is not shared: " + hex(address));
        } else if (found != declared.end() && found->second != owners) {
            problems.push_back("declared owners differ at " + hex(address));
        }
        // Erasing each declaration that is matched leaves only those for bytes that no field
        // claims.
        if (found != declared.end()) {
            declared.erase(found);
        }
    }
    // For example, a declaration at 5 when only byte 0 is claimed gives "declared shared byte
    // nobody uses: 0x0005".
    for (const auto& [address, owners] : declared) {
        problems.push_back("declared shared byte nobody uses: " + hex(address));
    }
    return problems;
}

TEST(MemoryLayout, ImageFieldsClaimEveryBitOnceAndShareOnlyTheDeclaredBytes) {
    // An empty list means the layout holds; otherwise gtest prints every problem found.
    EXPECT_EQ(LayoutProblems(mem::kImageFields, kImageSize, kSharedImageBytes), std::vector<std::string>{});
}

TEST(MemoryLayout, RecordFieldsClaimEveryBitOnceAndShareOnlyTheDeclaredBytes) {
    EXPECT_EQ(LayoutProblems(mem::rec::kFields, kChannelRecordSize, kSharedRecordBytes), std::vector<std::string>{});
}

// Each case runs LayoutProblems on a 16-byte layout and must give exactly the listed problems, in
// order.
TEST(MemoryLayout, TheLayoutCheckFindsEachKindOfFault) {
    struct Case {
        const char* what;
        std::vector<Field> fields;
        std::vector<SharedByte> shared;
        std::vector<std::string> problems;
    };
    // In the table case, a copy of t reaches byte 9, where x sits. The result is a bit clash, and
    // also an undeclared share because nothing declares byte 9.
    const Case cases[] = {
        {"clean", {{"a", 0, 2}, {"b", 2, 1, 0x0F}, {"c", 2, 1, 0xF0}}, {{2, {"b", "c"}}}, {}},
        {"overlapping bits",
         {{"a", 0, 1, 0x0F}, {"b", 0, 1, 0x18}},
         {{0, {"a", "b"}}},
         {"bits claimed twice at 0x0000 by b"}},
        {"a copy of a table lands on a field",
         {{"t", 0, 2, 0xFF, 3, 4}, {"x", 9}},
         {},
         {"bits claimed twice at 0x0009 by x", "undeclared shared byte 0x0009"}},
        {"undeclared sharing", {{"a", 1, 1, 0x01}, {"b", 1, 1, 0x02}}, {}, {"undeclared shared byte 0x0001"}},
        {"a part byte is shared with unnamed bits", {{"a", 3, 1, 0x40}}, {}, {"undeclared shared byte 0x0003"}},
        {"declaration names the wrong fields",
         {{"a", 0, 1, 0x01}, {"b", 0, 1, 0x02}},
         {{0, {"a"}}},
         {"declared owners differ at 0x0000"}},
        {"stale declaration", {{"a", 0}}, {{5, {"a"}}}, {"declared shared byte nobody uses: 0x0005"}},
        {"declared, but one field owns the whole byte",
         {{"a", 0}},
         {{0, {"a"}}},
         {"declared shared byte is not shared: 0x0000"}},
        {"outside the layout", {{"a", 15, 2}}, {}, {"malformed: a"}},
        {"no bits", {{"a", 0, 1, 0x00}}, {}, {"malformed: a"}},
        {"copies overlap each other", {{"t", 0, 4, 0xFF, 2, 2}}, {}, {"malformed: t"}},
        {"one name, two fields", {{"a", 0}, {"a", 1}}, {}, {"name used twice: a"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayoutProblems(c.fields, 16, c.shared), c.problems) << c.what;
    }
}

TEST(MemoryLayout, RepeatedFieldsStepThroughTheirCopies) {
    // There are 200 records, 0x20 bytes apart: 0x2000 + 199 × 0x20 = 0x38E0, and the table ends
    // 0x20 later, at 0x3900.
    EXPECT_EQ(mem::kMemoryChannelRecords.at(0), 0x2000u);
    EXPECT_EQ(mem::kMemoryChannelRecords.at(199), 0x38E0u);
    EXPECT_EQ(mem::kMemoryChannelRecords.end(), 0x3900u);
    EXPECT_EQ(mem::kDtmfMemoryDigitCount.at(15), 0x04FCu);
    // This table ends at 0x1980, the start of the area that the note file holds.
    EXPECT_EQ(mem::kFiveToneCodeRecords.end(), 0x1980u);
    EXPECT_EQ(mem::kTwoToneCodeRecords.end(), 0x0D00u);
}

TEST(MemoryLayout, FieldValuesMoveToAndFromTheirBits) {
    RadioImage image;
    // Starting from 0xFC leaves only the low two bits clear. If both writes together give 0xFF,
    // each field sets only its own bit and the other six bits are kept.
    image.setByte(0x0230, 0xFC);
    mem::WriteField(image, mem::kSquelchTailElimination, 1);
    mem::WriteField(image, mem::kSqlKey, 1);
    EXPECT_EQ(image.byte(0x0230), 0xFF);
    mem::WriteField(image, mem::kSqlKey, 0);
    // Going from 0xFF to 0xFE shows that kSqlKey is bit 0, so the squelch-tail field is bit 1.
    EXPECT_EQ(image.byte(0x0230), 0xFE);
    EXPECT_EQ(mem::ReadField(image, mem::kSquelchTailElimination), 1);
    EXPECT_EQ(mem::ReadField(image, mem::kSqlKey), 0);

    // A value wider than its field loses its high bits instead of spilling into the neighbours.
    EXPECT_EQ(mem::rec::kSpacing.to(5), 0x04);
    // The DTMF group sits in the high nibble, 0xF0 of record byte 11. So 0x1F is cut to 0xF and
    // shifted up, and from(0xA5) ignores the low nibble.
    EXPECT_EQ(mem::rec::kDtmfCodeGroup.to(0x1F), 0xF0);
    EXPECT_EQ(mem::rec::kDtmfCodeGroup.from(0xA5), 0x0A);
}

// ---------------------------------------------------------------------------------------------
// The typed record view.

// A channel with every field set to something distinct.
constexpr std::array<std::uint8_t, kChannelRecordSize> kFixture = {
    0x01, 0x45, 0x12, 0x50,  // RX 145.1250 MHz
    0xAA,                    // never touched
    0x00, 0x60, 0x00,        // offset 0.6 MHz
    0x05,                    // step code 5
    0x3B,                    // TX off, reverse, spacing 2, TX DCS inverted and bit 8
    0xD7,                    // direction plus, power 1, RX DCS inverted, compander, talk-around
    0x96,                    // TX DCS, RX CTCSS, DTMF group 9
    0x0C, 0x11,              // CTCSS numbers TX 12, RX 17
    0x13, 0x2A,              // DCS low bytes: TX 0x113 with bit 8, RX 0x02A
    0x03, 0x04, 0x07,        // 5-tone signalling, 2-tone code 4, 5-tone code 7
    'R',  'P',  'T',  ' ',  '1', ' ', ' ',
    0x02,        // busy lock-out: Busy
    0xAA,        // never touched
    0x31,        // DTMF PTT ID 1, 5-tone PTT ID 3
    0x04, 0x01,  // squelch mode 4, scrambler on
    0xAA,        // never touched
};

// Maps an empty optional to -1, so optional frequencies fit the long long table and a missing
// value shows up as a mismatch.
long long orMinus(std::optional<long long> value) { return value.value_or(-1); }

TEST(ChannelView, ReadsEveryFieldOfARecord) {
    // A read-only view over a copy of the fixture; the setter test below uses MutableChannelView
    // instead.
    const ChannelView c{RecordView(kFixture)};
    struct Case {
        const char* field;
        long long value, expected;
    };
    // Each value is read when the array is built; every expectation matches a comment on kFixture.
    const Case cases[] = {
        {"holds channel", c.holdsChannel(), 1},
        {"rx", orMinus(c.rx100Hz()), 1451250},
        {"offset", orMinus(c.txOffset100Hz()), 6000},
        {"direction", c.offsetDirection(), mem::rec::kDirectionPlus},
        {"step", c.step(), 5},
        {"spacing", c.spacing(), 2},
        {"power", c.power(), 1},
        {"tx tone type", c.toneType(Kind::Tx), mem::rec::kToneDcs},
        {"rx tone type", c.toneType(Kind::Rx), mem::rec::kToneCtcss},
        {"tx ctcss", c.ctcssNumber(Kind::Tx), 12},
        {"rx ctcss", c.ctcssNumber(Kind::Rx), 17},
        {"tx dcs", c.dcsCode(Kind::Tx), 0x113},
        {"rx dcs", c.dcsCode(Kind::Rx), 0x02A},
        {"tx inverted", c.dcsInverted(Kind::Tx), 1},
        {"rx inverted", c.dcsInverted(Kind::Rx), 1},
        {"signalling", c.signalling(), 3},
        {"dtmf group", c.dtmfCodeGroup(), 9},
        {"2-tone code", c.twoToneCode(), 4},
        {"5-tone code", c.fiveToneCode(), 7},
        {"busy lock-out", c.busyLockout(), 2},
        {"dtmf ptt id", c.dtmfPttId(), 1},
        {"5-tone ptt id", c.fiveTonePttId(), 3},
        {"squelch", c.squelchMode(), 4},
        {"scrambler", c.scrambler(), 1},
        {"tx off", c.txOff(), 1},
        {"reverse", c.reverse(), 1},
        {"compander", c.compander(), 1},
        {"talk-around", c.talkAround(), 1},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.value, k.expected) << k.field;
    }
    // The stored name keeps its trailing spaces; all seven bytes come back as stored.
    EXPECT_EQ(std::string(c.name().begin(), c.name().end()), "RPT 1  ");

    // The frequency bytes hold decimal digits two to a byte: 01 45 12 50 reads as 1451250 hundreds
    // of hertz, which is 145.1250 MHz.
    std::array<std::uint8_t, kChannelRecordSize> odd = kFixture;
    odd[0] = 0x00;
    odd[6] = 0x6A;  // not a decimal digit
    const ChannelView empty{RecordView(odd)};
    EXPECT_FALSE(empty.holdsChannel());
    // With byte 0 cleared, the digits 00 45 12 50 still give 451250 even though holdsChannel is
    // false.
    EXPECT_EQ(empty.rx100Hz(), 451250);  // the digits stay readable
    // The offset bytes 00 6A 00 contain the nibble A, which is not a decimal digit, so the offset
    // reads as nullopt instead of a number.
    EXPECT_EQ(empty.txOffset100Hz(), std::nullopt);
}

TEST(ChannelView, EachSetterChangesOnlyItsOwnBits) {
    struct Case {
        const char* field;
        std::function<void(const MutableChannelView&)> set;
        std::function<long long(const ChannelView&)> get;
        long long expected;
        // The bits the setter may change: offset -> mask.
        std::map<std::size_t, std::uint8_t> bits;
    };
    using V = const ChannelView&;
    using M = const MutableChannelView&;
    // Each case lists only the bits its setter may change. The setter need not change them all,
    // but must change nothing else.
    const Case cases[] = {
        {"rx",
         [](M c) { c.setRx100Hz(4350125); },
         [](V c) { return orMinus(c.rx100Hz()); },
         4350125,
         {{0, 0xFF}, {1, 0xFF}, {2, 0xFF}, {3, 0xFF}}},
        {"offset",
         [](M c) { c.setTxOffset100Hz(50000); },
         [](V c) { return orMinus(c.txOffset100Hz()); },
         50000,
         {{5, 0xFF}, {6, 0xFF}, {7, 0xFF}}},
        {"direction",
         [](M c) { c.setOffsetDirection(mem::rec::kDirectionMinus); },
         [](V c) { return c.offsetDirection(); },
         mem::rec::kDirectionMinus,
         {{10, 0x03}}},
        {"step", [](M c) { c.setStep(8); }, [](V c) { return c.step(); }, 8, {{8, 0xFF}}},
        {"spacing", [](M c) { c.setSpacing(1); }, [](V c) { return c.spacing(); }, 1, {{9, 0x0C}}},
        {"power", [](M c) { c.setPower(2); }, [](V c) { return c.power(); }, 2, {{10, 0x0C}}},
        {"tx tone type",
         [](M c) { c.setToneType(Kind::Tx, 1); },
         [](V c) { return c.toneType(Kind::Tx); },
         1,
         {{11, 0x03}}},
        {"rx tone type",
         [](M c) { c.setToneType(Kind::Rx, 2); },
         [](V c) { return c.toneType(Kind::Rx); },
         2,
         {{11, 0x0C}}},
        {"tx ctcss",
         [](M c) { c.setCtcssNumber(Kind::Tx, 50); },
         [](V c) { return c.ctcssNumber(Kind::Tx); },
         50,
         {{12, 0xFF}}},
        {"rx ctcss",
         [](M c) { c.setCtcssNumber(Kind::Rx, 0); },
         [](V c) { return c.ctcssNumber(Kind::Rx); },
         0,
         {{13, 0xFF}}},
        {"tx dcs",
         [](M c) { c.setDcs(Kind::Tx, 0x0A5, false); },
         [](V c) { return c.dcsCode(Kind::Tx) + (c.dcsInverted(Kind::Tx) ? 512 : 0); },
         0x0A5,
         {{9, 0x30}, {14, 0xFF}}},
        {"rx dcs",
         [](M c) { c.setDcs(Kind::Rx, 0x1F5, true); },
         [](V c) { return c.dcsCode(Kind::Rx) + (c.dcsInverted(Kind::Rx) ? 512 : 0); },
         0x1F5 + 512,
         {{10, 0x30}, {15, 0xFF}}},
        {"signalling", [](M c) { c.setSignalling(1); }, [](V c) { return c.signalling(); }, 1, {{16, 0xFF}}},
        {"dtmf group", [](M c) { c.setDtmfCodeGroup(15); }, [](V c) { return c.dtmfCodeGroup(); }, 15, {{11, 0xF0}}},
        {"2-tone code", [](M c) { c.setTwoToneCode(31); }, [](V c) { return c.twoToneCode(); }, 31, {{17, 0xFF}}},
        {"5-tone code", [](M c) { c.setFiveToneCode(99); }, [](V c) { return c.fiveToneCode(); }, 99, {{18, 0xFF}}},
        {"busy lock-out", [](M c) { c.setBusyLockout(1); }, [](V c) { return c.busyLockout(); }, 1, {{26, 0xFF}}},
        {"dtmf ptt id", [](M c) { c.setDtmfPttId(2); }, [](V c) { return c.dtmfPttId(); }, 2, {{28, 0x0F}}},
        {"5-tone ptt id", [](M c) { c.setFiveTonePttId(0); }, [](V c) { return c.fiveTonePttId(); }, 0, {{28, 0xF0}}},
        {"squelch", [](M c) { c.setSquelchMode(2); }, [](V c) { return c.squelchMode(); }, 2, {{29, 0xFF}}},
        {"scrambler", [](M c) { c.setScrambler(0); }, [](V c) { return c.scrambler(); }, 0, {{30, 0xFF}}},
        {"tx off", [](M c) { c.setTxOff(false); }, [](V c) { return c.txOff(); }, 0, {{9, 0x01}}},
        {"reverse", [](M c) { c.setReverse(false); }, [](V c) { return c.reverse(); }, 0, {{9, 0x02}}},
        {"compander", [](M c) { c.setCompander(false); }, [](V c) { return c.compander(); }, 0, {{10, 0x40}}},
        {"talk-around", [](M c) { c.setTalkAround(false); }, [](V c) { return c.talkAround(); }, 0, {{10, 0x80}}},
    };
    // Each case starts from a fresh copy of the fixture, so no case sees another case's changes.
    for (const Case& k : cases) {
        std::array<std::uint8_t, kChannelRecordSize> bytes = kFixture;
        const MutableChannelView channel{RecordSpan(bytes)};
        k.set(channel);
        EXPECT_EQ(k.get(channel), k.expected) << k.field;
        for (std::size_t i = 0; i < kChannelRecordSize; ++i) {
            // Bytes missing from the map allow no change at all.
            const auto allowed = k.bits.count(i) != 0 ? k.bits.at(i) : std::uint8_t{0};
            // XOR picks out the changed bits, and ~allowed keeps those outside the permitted mask;
            // any that remain fail the case.
            EXPECT_EQ((bytes[i] ^ kFixture[i]) & ~allowed, 0) << k.field << " touched byte " << i;
        }
    }
}

TEST(ChannelView, StoresNamesAndClearsAndReadsTheImageRecordOfARow) {
    RadioImage image;
    // Filling the PB record with 0xEE lets the test see both where the name lands and that clear()
    // zeroes all 32 bytes.
    image.fill(0x0260, 32, 0xEE);
    const MutableChannelView pb = ChannelAt(image, kRowPB);
    const std::string name = "PB NAME";
    std::copy(name.begin(), name.end(), pb.name().begin());
    // The name starts at record offset 19, so "PB NAME" covers 0x0273-0x0279, and 'E' is its
    // seventh character, at offset 25.
    EXPECT_EQ(image.byte(0x0260 + 19), 'P');
    EXPECT_EQ(image.byte(0x0260 + 25), 'E');
    EXPECT_EQ(ChannelAt(std::as_const(image), kRowPB).name().front(), 'P');

    pb.clear();
    for (std::size_t i = 0; i < 32; ++i) {
        EXPECT_EQ(image.byte(0x0260 + i), 0x00) << i;
    }
    // The bytes on either side were never filled. If they are still zero, clear() stayed within
    // the record.
    EXPECT_EQ(image.byte(0x025F), 0x00);
    EXPECT_EQ(image.byte(0x0280), 0x00);

    // Memory channel 199 is the last record of the table, right below 0x3900.
    ChannelAt(image, kMemoryChannels).setSquelchMode(3);
    // The last memory channel's record is at 0x38E0, and squelch mode is record offset 29.
    EXPECT_EQ(image.byte(0x38E0 + 29), 3);
}

TEST(ChannelBitmaps, EveryRecordButTheVfoHasOneBitInEachBitmap) {
    // Indexes 0 through kRowPB - 1 have bitmap bits, and index kRowVFO - 1 has none.
    EXPECT_TRUE(HasBitmapBits(0));
    EXPECT_TRUE(HasBitmapBits(kRowPB - 1));
    EXPECT_FALSE(HasBitmapBits(kRowVFO - 1));

    RadioImage image;
    SetBitmapBit(image, mem::kScanSkipBitmap, 127, true);
    SetBitmapBit(image, mem::kEmptyChannelBitmap, kRowPB - 1, true);
    // Index 127 is byte 15, bit 7, so the scan-skip bitmap starts at 0x0120. Index 201 (kRowPB -
    // 1) is byte 25, bit 1, which puts the empty-channel bitmap at 0x0100.
    EXPECT_EQ(image.byte(0x012F), 0x80);
    EXPECT_EQ(image.byte(0x0119), 0x02);
    EXPECT_TRUE(BitmapBit(image, mem::kScanSkipBitmap, 127));
    // The two bitmaps are separate: setting bit 127 in one leaves it clear in the other.
    EXPECT_FALSE(BitmapBit(image, mem::kEmptyChannelBitmap, 127));
    SetBitmapBit(image, mem::kScanSkipBitmap, 127, false);
    EXPECT_EQ(image.byte(0x012F), 0x00);
}

}  // namespace
}  // namespace vm
