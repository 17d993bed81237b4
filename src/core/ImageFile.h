// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "MemoryMap.h"
#include "RadioImage.h"
#include "Result.h"

namespace vm {

/** Record header: the magic "VARIRA" followed by ten 0xFF bytes. */
inline constexpr std::size_t kRecordHeaderSize = 16;
/** Uncompressed length of an image-file record: header + the whole radio image. */
inline constexpr std::size_t kImageRecordSize = kRecordHeaderSize + kImageSize;  // 16,400
/** The communication note (call list) travels alone as a ".note" file. */
inline constexpr std::size_t kNoteFirstAddress = mem::kCommunicationNote.address;
inline constexpr std::size_t kNotePayloadSize = mem::kCommunicationNote.length;       // 1,664
inline constexpr std::size_t kNoteRecordSize = kRecordHeaderSize + kNotePayloadSize;  // 1,680

/** Why a file was refused; the user interface picks its message title from this. */
enum class FileErrorKind : int {
    NotDecodable = 1,  ///< the compressed data is corrupt
    WrongRecord = 2,   ///< decoded, but the length or the magic is wrong
};

/** Builds the uncompressed record: magic, ten 0xFF, payload. */
Bytes BuildRecord(std::span<const std::uint8_t> payload);

/**
 * Checks a decoded record: exactly kRecordHeaderSize + payloadSize bytes starting with the
 * magic (bytes 6-15 are not examined). Gives the payload, or an Error of kind WrongRecord.
 */
Result<Bytes> ParseRecord(std::span<const std::uint8_t> record, std::size_t payloadSize);

/** The bytes of a ".tw" file for this image: the compressed 16,400-byte record. */
Bytes EncodeImageFile(const RadioImage& image);

/** Reads the bytes of a ".tw" file into an image; on failure the Error kind is a FileErrorKind. */
Result<RadioImage> DecodeImageFile(std::span<const std::uint8_t> file);

/** The bytes of a ".note" file holding image bytes 0x1980-0x1FFF. */
Bytes EncodeNoteFile(const RadioImage& image);

/** Reads the bytes of a ".note" file: the 1,664 call-list bytes for 0x1980-0x1FFF. */
Result<Bytes> DecodeNoteFile(std::span<const std::uint8_t> file);

}  // namespace vm
