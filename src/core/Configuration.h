// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Bands.h"
#include "MemoryMap.h"
#include "RadioImage.h"

namespace vm {

/** Power-on password the default image of a VM50 carries unless the user configures another. */
inline constexpr const char* kDefaultPowerOnPassword = "123456";

/** The image address of the model code the radio keeps in its identification rows. */
inline constexpr std::size_t kModelCodeAddress = mem::kModelCode.address;

/**
 * One radio configuration: the 16 KB image, the model code it belongs to and that code's band
 * limits. The model code is kept beside the image because an image can carry any byte at
 * 0x0017 (a file, the memory map), while the program works with one model at a time.
 */
class Configuration {
public:
    /** The default configuration of a model code: its default image, the code in byte 0x0017. */
    explicit Configuration(std::uint8_t modelCode = kModelVM50,
                           std::string_view powerOnPassword = kDefaultPowerOnPassword);

    /** A loaded image (a file, a backup, an import): the model code is its byte 0x0017, unchecked. */
    static Configuration fromImage(const RadioImage& image);
    /**
     * A complete read of the radio: the image as read, with the identity the radio answered as
     * the model code, also written to byte 0x0017.
     */
    static Configuration fromRadio(const RadioImage& staged, std::uint8_t identity);

    const RadioImage& image() const { return m_image; }
    RadioImage& image() { return m_image; }
    std::uint8_t modelCode() const { return m_modelCode; }
    const BandLimits& limits() const { return m_limits; }

    /** Takes another model code: its band limits apply and the code goes into byte 0x0017. */
    void setModelCode(std::uint8_t code);
    /**
     * Takes another model code with its band limits, leaving the image alone (undo and redo put
     * back the image and the code separately).
     */
    void setModelCodeOnly(std::uint8_t code);

    friend bool operator==(const Configuration& a, const Configuration& b) {
        return a.m_modelCode == b.m_modelCode && a.m_image == b.m_image;
    }

private:
    RadioImage m_image;
    std::uint8_t m_modelCode = kModelVM50;
    BandLimits m_limits;
};

/** The default image for a model code. */
RadioImage DefaultImage(std::uint8_t modelCode, std::string_view powerOnPassword);

/** True for a password the radio can hold: six ASCII digits. */
bool IsValidPowerOnPassword(std::string_view password);

/**
 * The model code a stored "Model" setting stands for: the number at the start of the text,
 * rounded; empty text, codes outside 0-7, 16-23, 32-39 and 48-57, and anything out of range
 * give 49 (the VM50).
 */
std::uint8_t ParseStoredModelCode(std::string_view stored);

/**
 * Demo data: the default configuration of the model, then 32 demonstration channels for the
 * VM40 (model codes 3 and 7) or the VM50 (49), taking part in scanning. Other codes get the
 * default image only.
 */
Configuration DemoConfiguration(std::uint8_t modelCode);

}  // namespace vm
