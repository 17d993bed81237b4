// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Language.h"
#include "MemoryMap.h"
#include "RadioImage.h"

namespace vm {

/** Where the radio keeps its band code (the same byte as the model code). */
inline constexpr std::size_t kBandCodeAddress = mem::kModelCode.address;
/** The production date: ten single-byte characters from this address on. */
inline constexpr std::size_t kProductionDateAddress = mem::kProductionDate.address;
inline constexpr std::size_t kProductionDateLength = mem::kProductionDate.length;

/** The model designation shown as the radio type. */
inline constexpr std::string_view kRadioTypeDesignation = "VM40/VM50";
/** The firmware version shown for every radio. */
inline constexpr std::string_view kFirmwareVersionText = "V1.00";

/** The radio information has fourteen fields, numbered 0-13. */
inline constexpr int kRadioInfoFieldCount = 14;
/** The free-text field, the one that takes several lines. */
inline constexpr int kMaintainedDescriptionField = 9;
/** The dealer's fields run from here to the last field. */
inline constexpr int kFirstDealerField = 10;

/**
 * The band text of a band code, e.g. "RX(400-489.9950MHz) TX(400-489.9950MHz) " for 0x31
 * (its trailing blank included); "" for codes without a band of their own.
 */
std::string_view BandText(std::uint8_t bandCode);

/**
 * The production date of the image as UTF-8: one character per byte of the field, each
 * byte read as ISO-8859-1 (so 0x41 is "A" and 0xE9 is "é"); control bytes are kept as they are.
 */
std::string ProductionDate(const RadioImage& image);

/** The label of a field (0-13) in a language (0 English, 1 Chinese); "" outside 0-13. */
std::string_view RadioInfoLabel(int field, Language language);

/** The caption of the frame around the dealer fields. */
std::string_view DealerFrameCaption(Language language);

/** One line of the radio information: a field's label and its content. */
struct RadioInfoLine {
    std::string label;
    std::string value;
};

/**
 * The fourteen fields of the radio information in field order, labelled in the language:
 * the radio type and version are fixed texts, the frequency and production date come from
 * the image, every other field is empty.
 */
std::array<RadioInfoLine, kRadioInfoFieldCount> RadioInformation(const RadioImage& image, Language language);

}  // namespace vm
