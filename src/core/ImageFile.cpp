// SPDX-License-Identifier: GPL-3.0-or-later

#include "ImageFile.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "Eliminator.h"

namespace vm {
namespace {

/** "VARIRA" in ASCII. */
constexpr std::array<std::uint8_t, 6> kMagic{0x56, 0x41, 0x52, 0x49, 0x52, 0x41};
constexpr std::uint8_t kHeaderFill = 0xFF;

/**
 * Bound on every decode pass of these containers. The records are at most 16,400 bytes, so
 * this leaves ample room while keeping a corrupt file from forcing a large allocation.
 */
constexpr std::size_t kContainerDecodeLimit = std::size_t{1} << 20;

Error wrongRecord(std::string message) {
    return Error{std::move(message), static_cast<int>(FileErrorKind::WrongRecord)};
}

/** Decodes a container file and checks its record; gives the payload. */
Result<Bytes> decodeRecord(std::span<const std::uint8_t> file, std::size_t payloadSize) {
    auto decoded = Decode(file, kContainerDecodeLimit);
    if (!decoded) {
        return Error{decoded.error().message, static_cast<int>(FileErrorKind::NotDecodable)};
    }
    return ParseRecord(decoded.value(), payloadSize);
}

}  // namespace

Bytes BuildRecord(std::span<const std::uint8_t> payload) {
    Bytes record(kRecordHeaderSize + payload.size(), kHeaderFill);
    std::copy(kMagic.begin(), kMagic.end(), record.begin());
    std::copy(payload.begin(), payload.end(), record.begin() + kRecordHeaderSize);
    return record;
}

Result<Bytes> ParseRecord(std::span<const std::uint8_t> record, std::size_t payloadSize) {
    const std::size_t expected = kRecordHeaderSize + payloadSize;
    if (record.size() != expected) {
        return wrongRecord("wrong record: " + std::to_string(record.size()) + " bytes where " +
                           std::to_string(expected) + " were expected");
    }
    if (!std::equal(kMagic.begin(), kMagic.end(), record.begin())) {
        return wrongRecord("wrong record: the magic \"VARIRA\" is missing");
    }
    // Bytes 6-15 are deliberately not checked: files with other values there open normally.
    const auto payload = record.subspan(kRecordHeaderSize);
    return Bytes(payload.begin(), payload.end());
}

Bytes EncodeImageFile(const RadioImage& image) { return Encode(BuildRecord(image.bytes())); }

Result<RadioImage> DecodeImageFile(std::span<const std::uint8_t> file) {
    auto payload = decodeRecord(file, kImageSize);
    if (!payload) {
        return payload.error();
    }
    RadioImage image;
    std::copy(payload.value().begin(), payload.value().end(), image.bytes().begin());
    return image;
}

Bytes EncodeNoteFile(const RadioImage& image) {
    return Encode(BuildRecord(image.range(kNoteFirstAddress, kNotePayloadSize)));
}

Result<Bytes> DecodeNoteFile(std::span<const std::uint8_t> file) { return decodeRecord(file, kNotePayloadSize); }

}  // namespace vm
