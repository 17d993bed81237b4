// SPDX-License-Identifier: GPL-3.0-or-later

// Every editor, opened and closed with OK over 1,000 seeded images (half of them fully random,
// half moved toward values the editor's lists hold): the first OK changes only bits the editor
// owns, and of those only the ones a stated fall-back rule allows; a second OK changes nothing.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <set>
#include <string>

#include "EditorRoundTrips.h"

namespace vm::test {
namespace {

constexpr int kImages = 1000;

std::string Hex(std::size_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04zx", address);
    return text;
}

// The owned field holding a bit, or nullptr.
const OwnedField* OwnerOf(const std::vector<OwnedField>& fields, std::size_t address, std::uint8_t bit) {
    for (const OwnedField& owned : fields) {
        const mem::Field& f = owned.field;
        if ((f.mask & bit) == 0 || address < f.address || address >= f.end()) {
            continue;
        }
        if (f.count == 1 || (address - f.address) % f.stride < f.length) {
            return &owned;
        }
    }
    return nullptr;
}

// "" when every bit that differs belongs to a field with a fall-back rule (the rules that fired
// are added to `fired`), else the first bit that does not, and why.
std::string ExplainChanges(const RadioImage& before, const RadioImage& after, const std::vector<OwnedField>& fields,
                           std::set<std::string>* fired) {
    if (before == after) {
        return {};
    }
    for (std::size_t a = 0; a < kImageSize; ++a) {
        const auto changed = static_cast<std::uint8_t>(before.byte(a) ^ after.byte(a));
        for (int b = 0; b < 8; ++b) {
            const auto bit = static_cast<std::uint8_t>(1U << b);
            if ((changed & bit) == 0) {
                continue;
            }
            const std::string where = Hex(a) + " bit " + std::to_string(b) + " (" + std::to_string(before.byte(a)) +
                                      " -> " + std::to_string(after.byte(a)) + ")";
            const OwnedField* owner = OwnerOf(fields, a, bit);
            if (owner == nullptr) {
                return where + " belongs to no field of the editor";
            }
            if (owner->rule == nullptr) {
                return where + " in '" + std::string(owner->field.name) + "', which has no fall-back rule";
            }
            if (fired != nullptr) {
                fired->insert(std::string(owner->field.name));
            }
        }
    }
    return {};
}

class EditorStability : public ::testing::TestWithParam<EditorCase> {};

TEST_P(EditorStability, OkChangesOnlyOwnedBitsByRuleAndASecondOkNothing) {
    const EditorCase& editor = GetParam();
    std::set<std::string> fired;
    for (int i = 0; i < kImages; ++i) {
        const auto seed = static_cast<unsigned>(0x5EED0000 + i);
        SCOPED_TRACE("seed " + std::to_string(seed));
        RadioImage image = RandomImage(seed, ModelFor(seed));
        if (i % 2 == 1 && editor.bias) {
            std::mt19937 random(seed);
            editor.bias(image, random);
        }
        const int variant = i % editor.variants;
        if (editor.prepare) {
            editor.prepare(image);
        }
        const std::vector<OwnedField> fields = editor.fields(variant);

        RadioImage once = image;
        editor.openAndOk(once, variant);
        const std::string unexplained = ExplainChanges(image, once, fields, &fired);
        ASSERT_EQ(unexplained, "") << editor.name << ", variant " << variant;

        RadioImage twice = once;
        editor.openAndOk(twice, variant);
        ASSERT_TRUE(twice == once) << editor.name << ", variant " << variant << ", second OK changed "
                                   << FirstDifference(twice, once);
    }
    // Every stated rule is one the images really meet: a rule that never fires states nothing.
    for (const OwnedField& owned : editor.fields(0)) {
        if (owned.rule != nullptr) {
            EXPECT_TRUE(fired.count(std::string(owned.field.name)))
                << editor.name << ": no image met the rule of '" << owned.field.name << "'";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Editors, EditorStability, ::testing::ValuesIn(Editors()),
                         [](const ::testing::TestParamInfo<EditorCase>& row) {
                             std::string name;
                             for (const char c : std::string(row.param.name)) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// The edit dialog's OK stores its row as the grid stores a row: from an image the grid has not
// stored yet, the row changes by the grid's rules, but never a byte outside the channels.
TEST(ChannelEditStability, OkOnAnImageTheGridHasNotStoredChangesOnlyTheChannels) {
    std::vector<OwnedField> channels;
    for (const mem::Field& f : mem::kChannelFields) {
        channels.push_back({f, "the grid's store"});
    }
    for (int i = 0; i < 200; ++i) {
        const auto seed = static_cast<unsigned>(0xC4A00000 + i);
        SCOPED_TRACE("seed " + std::to_string(seed));
        RadioImage image = RandomImage(seed, ModelFor(seed));
        if (i % 2 == 1) {
            std::mt19937 random(seed);
            BandChannels(image, random);
        }
        Configuration config = StateFor(image);
        ChannelEditOk(config, 1 + i % kChannelRows);
        ASSERT_EQ(ExplainChanges(image, config.image(), channels, nullptr), "");
    }
}

}  // namespace
}  // namespace vm::test
