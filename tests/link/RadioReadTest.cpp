// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "Configuration.h"

namespace vm {
namespace {

RadioImage asRead(std::uint8_t storedCode) {
    RadioImage image;
    for (std::size_t a = 0; a < kImageSize; ++a) {
        image.setByte(a, static_cast<std::uint8_t>(a * 7 + 3));
    }
    image.setByte(kModelCodeAddress, storedCode);
    return image;
}

// What a completed read becomes: the image as read, with the radio's answer to the identity
// request as its model code, band limits and byte 0x0017.
TEST(RadioRead, TheReadImageAndTheRadiosIdentityMakeTheConfiguration) {
    struct Case {
        const char* name;
        std::uint8_t stored;    // byte 0x0017 as the radio holds it
        std::uint8_t identity;  // what the radio answered to the identity request
    };
    const Case cases[] = {
        {"a VM40 that agrees with itself", kModelVM40, kModelVM40},
        {"stored code and identity differ", 0x31, kModelVM40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RadioImage staged = asRead(c.stored);
        const Configuration read = Configuration::fromRadio(staged, c.identity);

        EXPECT_EQ(read.modelCode(), c.identity);
        EXPECT_EQ(read.limits(), BandLimitsFor(c.identity));
        EXPECT_EQ(read.image().byte(kModelCodeAddress), c.identity);
        for (std::size_t a = 0; a < kImageSize; ++a) {
            if (a != kModelCodeAddress) {
                ASSERT_EQ(read.image().byte(a), staged.byte(a)) << std::hex << a;
            }
        }
    }
}

}  // namespace
}  // namespace vm
