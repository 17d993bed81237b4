// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <vector>

#include "Configuration.h"
#include "TextContext.h"

namespace vm {
namespace {

// Checks the images a Configuration starts from: the default image for each model code (fixed
// bytes, VFO record, power-on password) and images taken from a file or a radio read. It also
// covers how the model code moves with or without the image, band limits, captions, demonstration
// channel sets, tone names by language and locale, and the parsing of a stored model setting. This
// helper copies a range out of an image so that a whole block compares against one vector in a
// single assertion.
std::vector<std::uint8_t> bytesAt(const RadioImage& image, std::size_t address, std::size_t count) {
    auto r = image.range(address, count);
    return {r.begin(), r.end()};
}

TEST(DefaultImage, Vm40StartsWithItsBandAndVfo) {
    const Configuration state(kModelVM40);
    const RadioImage& image = state.image();
    EXPECT_EQ(state.modelCode(), kModelVM40);
    EXPECT_EQ(image.byte(0x0017), 0x03);
    // Every byte from 0x0100 to 0x01FF is 0xFF. The assertion stops at the first wrong address and
    // prints it in hex.
    for (std::size_t a = 0x0100; a <= 0x01FF; ++a) {
        ASSERT_EQ(image.byte(a), 0xFF) << std::hex << a;
    }
    EXPECT_EQ(bytesAt(image, 0x02C0, 2), (std::vector<std::uint8_t>{0x01, 0x45}));
    EXPECT_EQ(image.byte(0x02C8), 0x05);
    // The six bytes at 0x0210 stay zero here, while the VM50 image below carries its password in
    // them.
    EXPECT_EQ(bytesAt(image, 0x0210, 6), std::vector<std::uint8_t>(6, 0x00));
    EXPECT_EQ(state.limits(), (BandLimits{136, 173.9975, 136, 173.9975}));
}

TEST(DefaultImage, Vm50CarriesThePasswordSettingAndItsVfoBytes) {
    const RadioImage image = Configuration(kModelVM50).image();
    // The password is stored as six ASCII digit characters, not as numeric values.
    EXPECT_EQ(bytesAt(image, 0x0210, 6), (std::vector<std::uint8_t>{'1', '2', '3', '4', '5', '6'}));
    EXPECT_EQ(bytesAt(image, 0x02C0, 16),
              (std::vector<std::uint8_t>{0x04, 0x35, 0, 0, 0, 0x05, 0, 0, 0x06, 0, 0, 0, 0x09, 0x09, 0x13, 0x13}));

    // This is asserted first, so the image check below only runs with a password the validator
    // accepts. The loop after it shows a short, a long, a lettered and an empty password all
    // refused.
    ASSERT_TRUE(IsValidPowerOnPassword("987650"));
    EXPECT_EQ(bytesAt(Configuration(kModelVM50, "987650").image(), 0x0210, 6),
              (std::vector<std::uint8_t>{'9', '8', '7', '6', '5', '0'}));
    for (const char* bad : {"12345", "1234567", "12a456", ""}) {
        EXPECT_FALSE(IsValidPowerOnPassword(bad)) << bad;
    }
}

// Defaults shared by every model code, address by address.
TEST(DefaultImage, FixedDefaultsAreTheSameForEveryModel) {
    struct Block {
        std::size_t address;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Block> blocks = {
        {0x0223, {0x04}},
        {0x0228, {0x18}},
        {0x022C, {0x03}},
        {0x022F, {0x01}},
        {0x0232, {0x01}},
        {0x02E0, {0x0E, 0x0A, 0x00, 0x32, 0x14, 0x64, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x14}},
        {0x0300, {0x91, 0x0C, 0x41, 0x24, 0x48, 0x3A, 0x33, 0x14, 0x00, 0x05, 0x05, 0x0A,
                  0x0A, 0x64, 0x01, 0x00, 0x0C, 0x91, 0x24, 0x41, 0x18, 0x79, 0x4F, 0xD6}},
        {0x0323,
         {0x05, 0x07, 0x01, 0x02, 0x03, 0x04, 0x05, 0x00, 0x32, 0x14, 0x00, 0x64, 0x14, 0x01, 0x0D, 0x0F, 0x14}},
        {0x0363, {0x07}},
        {0x0373, {0x07}},
        {0x0380, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0x0390, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0x03A3, {0x0A}},
        {0x03AB, {0x14, 0x01}},
        {0x03B0, {0x01}},
        {0x03B3, {0x0F, 0x19, 0x1E, 0x1E}},
        {0x03B8, {0x01, 0xFF}},
        {0x03F0, std::vector<std::uint8_t>(16, 0xFF)},
        {0x0B00, {0x49, 0x07, 0x86, 0x02, 0x91, 0x0C, 0x41, 0x24}},
        {0x0D02, {0x05, 0x07, 0x12, 0x34, 0x5E}},
    };
    // The codes span the lowest, the highest and codes with no entry of their own. The fixed
    // blocks must not depend on any of them.
    for (int m : {0x00, 0x03, 0x12, 0x31, 0x39, 0x44, 0xFF}) {
        const auto model = static_cast<std::uint8_t>(m);
        const RadioImage image = DefaultImage(model, kDefaultPowerOnPassword);
        for (const Block& block : blocks) {
            EXPECT_EQ(bytesAt(image, block.address, block.bytes.size()), block.bytes)
                << "model " << int(model) << " at 0x" << std::hex << block.address;
        }
        // There are 99 records, 32 bytes apart. The last one checked, k = 98, sits at 0x0D23 +
        // 0xC40 = 0x1963. The slot one step further, 0x1983, is expected to be 0x00 instead.
        for (std::size_t k = 0; k <= 98; ++k) {
            ASSERT_EQ(image.byte(0x0D23 + 32 * k), 0x07) << k;
        }
        EXPECT_EQ(image.byte(0x1983), 0x00);
        // The model code byte holds exactly the code given, even 0x00 and 0xFF.
        EXPECT_EQ(image.byte(0x0017), model);
    }
}

TEST(DefaultImage, VfoRecordFollowsTheModelCode) {
    struct Case {
        std::uint8_t model;
        std::uint8_t b0, b1, b8;
    };
    // Each case gives a model code and its expected bytes at 0x02C0, 0x02C1 and 0x02C8. For
    // example, 0x22 gives 0x03, 0x70, 6. The codes 0x38, 0x39, 0x08 and 0xFF leave all three zero.
    const Case cases[] = {
        {0x00, 0x00, 0x36, 0}, {0x01, 0x00, 0x38, 0}, {0x02, 0x01, 0x55, 0}, {0x05, 0x01, 0x55, 0},
        {0x03, 0x01, 0x45, 5}, {0x07, 0x01, 0x45, 5}, {0x04, 0x01, 0x45, 0}, {0x06, 0x01, 0x46, 0},
        {0x10, 0x02, 0x45, 0}, {0x11, 0x02, 0x40, 0}, {0x13, 0x02, 0x40, 0}, {0x12, 0x02, 0x15, 0},
        {0x14, 0x02, 0x50, 0}, {0x15, 0x02, 0x50, 0}, {0x16, 0x02, 0x48, 0}, {0x17, 0x02, 0x48, 0},
        {0x20, 0x03, 0x50, 0}, {0x23, 0x03, 0x50, 0}, {0x27, 0x03, 0x50, 0}, {0x21, 0x03, 0x60, 0},
        {0x22, 0x03, 0x70, 6}, {0x30, 0x04, 0x35, 0}, {0x32, 0x04, 0x35, 0}, {0x33, 0x04, 0x35, 0},
        {0x31, 0x04, 0x35, 6}, {0x34, 0x04, 0x31, 0}, {0x35, 0x04, 0x76, 0}, {0x36, 0x04, 0x20, 0},
        {0x37, 0x04, 0x15, 0}, {0x38, 0x00, 0x00, 0}, {0x39, 0x00, 0x00, 0}, {0x08, 0x00, 0x00, 0},
        {0xFF, 0x00, 0x00, 0},
    };
    for (const Case& c : cases) {
        const RadioImage image = DefaultImage(c.model, kDefaultPowerOnPassword);
        EXPECT_EQ(image.byte(0x02C0), c.b0) << int(c.model);
        EXPECT_EQ(image.byte(0x02C1), c.b1) << int(c.model);
        EXPECT_EQ(image.byte(0x02C8), c.b8) << int(c.model);
        // For 0x31, the record has further nonzero bytes past 0x02C8, so only its three listed
        // bytes are compared.
        if (c.model != 0x31) {
            auto rest = bytesAt(image, 0x02C2, 30);
            // `rest` starts at 0x02C2, so index 6 is 0x02C8. It is cleared so that a nonzero byte
            // there does not fail this check.
            rest[6] = 0;  // byte 8 checked above
            EXPECT_EQ(rest, std::vector<std::uint8_t>(30, 0)) << int(c.model);
        }
    }
}

TEST(Configuration, ALoadedImageBringsItsModelCodeUnchecked) {
    // The image has a model code with no band of its own and a byte at the last address, 0x3FFF.
    // `fromImage` must keep both untouched.
    RadioImage loaded;
    loaded.setByte(0x0017, 0x44);
    loaded.setByte(0x3FFF, 0x5A);
    const Configuration state = Configuration::fromImage(loaded);
    EXPECT_EQ(state.modelCode(), 0x44);
    // The limits follow 0x44, giving 400 to 469.995, the same as BandLimitsFor(0x3A).
    EXPECT_EQ(state.limits(), (BandLimits{400, 469.995, 400, 469.995}));
    EXPECT_EQ(state.image(), loaded);
}

// A completed read: the identity the radio answered is the model code, and goes into 0x0017
// whatever the radio kept there.
TEST(Configuration, AReadTakesTheIdentityAsItsModelCode) {
    // The image starts as a VM50 default with a changed channel byte. `fromRadio` must keep all of
    // it except 0x0017.
    RadioImage staged = DefaultImage(kModelVM50, kDefaultPowerOnPassword);
    staged.setByte(0x2000, 0x04);
    const Configuration read = Configuration::fromRadio(staged, kModelVM40);
    EXPECT_EQ(read.modelCode(), kModelVM40);
    EXPECT_EQ(read.limits(), BandLimitsFor(kModelVM40));
    EXPECT_EQ(read.image().byte(0x0017), kModelVM40);
    RadioImage expected = staged;
    expected.setByte(0x0017, kModelVM40);
    EXPECT_EQ(read.image(), expected);
}

// The model code can change without the image (undo puts both back separately) or with it.
TEST(Configuration, ModelCodeWithAndWithoutTheImage) {
    Configuration state(kModelVM50);
    // `setModelCodeOnly` changes the limits but leaves the image's 0x0017 at the old code.
    // `setModelCode` then rewrites both.
    state.setModelCodeOnly(kModelVM40);
    EXPECT_EQ(state.limits(), BandLimitsFor(kModelVM40));
    EXPECT_EQ(state.image().byte(0x0017), kModelVM50);
    state.setModelCode(0x44);
    EXPECT_EQ(state.image().byte(0x0017), 0x44);
    EXPECT_EQ(state.limits(), BandLimitsFor(0x44));
}

// The tone names follow the language ("None") and the locale (the decimal sign).
TEST(TextContext, ToneNamesFollowLanguageAndLocale) {
    TextContext context;
    EXPECT_EQ(context.tones().name(0), "None");
    EXPECT_EQ(context.tones().name(1), "62.5");
    context.setLanguage(Language::Chinese);
    EXPECT_EQ(context.tones().name(0), "无");
    // The first locale element is the decimal sign, so 62.5 becomes 62,5. The Chinese name for no
    // tone has no decimal and is unaffected.
    context.setLocale({",", "."});
    EXPECT_EQ(context.tones().name(0), "无");
    EXPECT_EQ(context.tones().name(1), "62,5");
}

TEST(Bands, LimitsOfSeveralModelCodes) {
    EXPECT_EQ(BandLimitsFor(0x02), (BandLimits{136, 173.9975, 144, 145.9975}));
    EXPECT_EQ(BandLimitsFor(0x10), (BandLimits{245, 245.9875, 245, 245.9875}));
    EXPECT_EQ(BandLimitsFor(0x16), (BandLimits{216, 279.995, 222, 224.995}));
    EXPECT_EQ(BandLimitsFor(0x25), (BandLimits{300, 399.995, 300, 399.995}));
    EXPECT_EQ(BandLimitsFor(0x31), (BandLimits{400, 489.995, 400, 489.995}));
    EXPECT_EQ(BandLimitsFor(0x34), (BandLimits{350, 511.995, 400, 489.995}));
    EXPECT_EQ(BandLimitsFor(0x3A), (BandLimits{400, 469.995, 400, 469.995}));
}

TEST(Bands, ModelNameAndCaption) {
    EXPECT_EQ(ModelName(3), "Velmar VM40");
    EXPECT_EQ(ModelName(7), "Velmar VM50");
    // The caption is a fixed title, then the model name from the code, then the RX and TX ranges
    // from the limits. The ranges are written with the locale's decimal sign, as the third case
    // shows.
    EXPECT_EQ(MainCaption(3, BandLimitsFor(3), {}),
              "Velmar VM40&VM50   [Velmar VM40: RX(136-173.9975MHz) TX(136-173.9975MHz)]");
    EXPECT_EQ(MainCaption(49, BandLimitsFor(49), {}),
              "Velmar VM40&VM50   [Velmar VM50: RX(400-489.995MHz) TX(400-489.995MHz)]");
    EXPECT_EQ(MainCaption(49, BandLimitsFor(49), {",", "."}),
              "Velmar VM40&VM50   [Velmar VM50: RX(400-489,995MHz) TX(400-489,995MHz)]");
}

TEST(DemoChannels, Vm40SetFillsRecordsZeroToThirtyOne) {
    const Configuration state = DemoConfiguration(kModelVM40);
    const RadioImage& image = state.image();
    EXPECT_EQ(state.modelCode(), kModelVM40);
    // The demonstration set fills records 0 to 31 at 0x2000, 32 bytes each. The byte at 0x3000
    // stays zero.
    EXPECT_EQ(image.byte(0x3000), 0x00);
    // record 13: 145.80500, D534I, compander off
    EXPECT_EQ(
        bytesAt(image, 0x2000 + 32 * 13, 32),
        (std::vector<std::uint8_t>{0x01, 0x45, 0x80, 0x50, 0, 0, 0, 0, 0x05, 0x30, 0x30, 0x0A, 0x09, 0x09, 0x5C, 0x5C,
                                   0,    0,    0,    0,    0, 0, 0, 0, 0,    0,    0,    0,    0,    0x01, 0,    0}));
    // records 16-31 repeat 0-15 with the compander on, with their variations
    EXPECT_EQ(image.byte(0x2000 + 32 * 29 + 10), 0x70);
    EXPECT_EQ(image.byte(0x2000 + 32 * 16 + 29), 0x00);
    EXPECT_EQ(image.byte(0x2000 + 32 * 17 + 13), 0x09);
    EXPECT_EQ(image.byte(0x2000 + 32 * 17 + 26), 0x20);
    // Record 28 keeps its own frequency bytes instead of copying record 12.
    EXPECT_EQ(bytesAt(image, 0x2000 + 32 * 28, 4), (std::vector<std::uint8_t>{0x01, 0x45, 0x57, 0x50}));
    // Record 32, the first past the set, stays all zero.
    EXPECT_EQ(bytesAt(image, 0x2000 + 32 * 32, 32), std::vector<std::uint8_t>(32, 0));
    // Four zero bytes match the 32 filled records. The byte after them stays at the 0xFF that the
    // default image has from 0x0100 to 0x01FF.
    EXPECT_EQ(bytesAt(image, 0x0120, 4), std::vector<std::uint8_t>(4, 0x00));
    EXPECT_EQ(image.byte(0x0124), 0xFF);
    EXPECT_EQ(bytesAt(image, 0x0100, 4), std::vector<std::uint8_t>(4, 0x00));  // in use
    EXPECT_EQ(image.byte(0x0104), 0xFF);
}

TEST(DemoChannels, Vm50SetAndOtherModels) {
    const Configuration state = DemoConfiguration(kModelVM50);
    const RadioImage& image = state.image();
    // The VM50 set uses the same record layout with different frequencies. Records 9 and 25 differ
    // at byte 29, and record 25 at byte 10.
    EXPECT_EQ(bytesAt(image, 0x2000 + 32 * 1, 4), (std::vector<std::uint8_t>{0x04, 0x36, 0x43, 0x75}));
    EXPECT_EQ(image.byte(0x2000 + 32 * 9 + 29), 0x0A);
    EXPECT_EQ(image.byte(0x2000 + 32 * 25 + 29), 0x01);
    EXPECT_EQ(image.byte(0x2000 + 32 * 25 + 10), 0x40);
    EXPECT_EQ(bytesAt(image, 0x2000 + 32 * 31 + 8, 8),
              (std::vector<std::uint8_t>{0x04, 0x30, 0x70, 0x0A, 0x00, 0x00, 0xF5, 0xF5}));
    EXPECT_EQ(bytesAt(image, 0x2000 + 32 * 12 + 8, 8),
              (std::vector<std::uint8_t>{0x04, 0x10, 0x10, 0x0A, 0x09, 0x09, 0xAC, 0xAC}));

    // No demonstration channels for another band: its default image, every channel empty and skipped.
    EXPECT_EQ(DemoConfiguration(0x20).image(), DefaultImage(0x20, kDefaultPowerOnPassword));
}

}  // namespace
}  // namespace vm

namespace vm {
namespace {

TEST(Configuration, StoredModelSettingIsValidated) {
    // Each case pairs a stored setting with the code it parses to. Only 0-7, 16-23, 32-39 and
    // 48-57 are kept. Empty text, other numbers, negative numbers and an overflowing number give
    // 49. A leading number is read up to the first character that does not continue it, so "3abc"
    // gives 3 and "1e9" gives 1, while "abc" gives 0.
    const std::pair<const char*, int> cases[] = {
        {"", 49},
        {"3", 3},
        {"49", 49},
        {"0", 0},
        {"7", 7},
        {"8", 49},
        {"15", 49},
        {"16", 16},
        {"23", 23},
        {"24", 49},
        {"31", 49},
        {"32", 32},
        {"39", 39},
        {"40", 49},
        {"47", 49},
        {"48", 48},
        {"57", 57},
        {"58", 49},
        {"60", 49},
        {"12", 49},
        {"255", 49},
        {"-3", 49},
        {"abc", 0},
        {"3abc", 3},
        {" 5", 5},
        {"2.5", 2},
        {"3.5", 4},
        {"1e9", 1},
        {"99999999999999999999", 49},
    };
    for (auto [stored, code] : cases) {
        EXPECT_EQ(ParseStoredModelCode(stored), code) << '"' << stored << '"';
    }
}

}  // namespace
}  // namespace vm
