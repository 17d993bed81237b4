#include <gtest/gtest.h>

#include "AdoptRead.h"
#include "AppState.h"

namespace vm {
namespace {

RadioImage asRead(std::uint8_t storedCode) {
    RadioImage image;
    for (std::size_t a = 0; a < kImageSize; ++a) {
        image.setByte(a, static_cast<std::uint8_t>(a * 7 + 3));
    }
    image.setByte(AppState::kModelCodeAddress, storedCode);
    return image;
}

TEST(AdoptRead, TheReadImageAndTheRadiosIdentityBecomeCurrent) {
    struct Case {
        const char* name;
        std::uint8_t stored;    // byte 0x0017 as the radio holds it
        std::uint8_t identity;  // what the radio answered to the identity request
        bool modified;
    };
    const Case cases[] = {
        {"a VM40 that agrees with itself", kModelVM40, kModelVM40, false},
        {"stored code and identity differ", 0x31, kModelVM40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state(kModelVM50);
        state.image().setByte(0x2000, 0x55);  // an unsaved edit of the image the read replaces
        const RadioImage staged = asRead(c.stored);
        AdoptRead(state, staged, c.identity);

        EXPECT_EQ(state.modelCode(), c.identity);
        EXPECT_EQ(state.limits(), BandLimitsFor(c.identity));
        EXPECT_EQ(state.image().byte(AppState::kModelCodeAddress), c.identity);
        for (std::size_t a = 0; a < kImageSize; ++a) {
            if (a != AppState::kModelCodeAddress) {
                ASSERT_EQ(state.image().byte(a), staged.byte(a)) << std::hex << a;
            }
        }
        // The committed copy is the image exactly as it came from the radio.
        EXPECT_EQ(state.committed(), staged);
        EXPECT_EQ(state.isImageModified(), c.modified);
    }
}

}  // namespace
}  // namespace vm
