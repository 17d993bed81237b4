// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "MemoryMap.h"
#include "RadioImage.h"

namespace vm {

/**
 * The frames of the clone cable, in one place for both transfers. Every request comes back
 * first as the cable's echo, then the radio answers; an answer is taken only when the echo and
 * every byte the radio's answer can be checked by are right.
 */
namespace frames {

inline constexpr std::uint8_t kAck = 0x06;
inline constexpr std::uint8_t kIdentityRequest = 0x02;
inline constexpr std::uint8_t kReadCommand = 0x52;   // 'R'
inline constexpr std::uint8_t kWriteCommand = 0x57;  // 'W', also the head of a read answer
inline constexpr std::uint8_t kBlockLength = 0x10;
inline constexpr std::uint8_t kAbort = 0x45;  // a lone 'E' leaves programming mode
inline constexpr std::size_t kProbeAddress = mem::kProbeRadioAddress;
inline constexpr std::array<std::uint8_t, 7> kProgram = {'P', 'R', 'O', 'G', 'R', 'A', 'M'};
inline constexpr std::array<std::uint8_t, 3> kEnd = {'E', 'N', 'D'};

/** Position of the model code in the identity answer (after the echo byte: block byte 9). */
inline constexpr std::size_t kIdentityModelByte = 8;

}  // namespace frames

/** What a request asks of the radio; decides the length and the checks of its answer. */
enum class RequestKind { Program, Identity, Read, Write, End };

/** The 22-byte frame that writes image bytes address .. address + 15. */
std::array<std::uint8_t, 22> WriteFrame(const RadioImage& image, std::size_t address);

/** The 4-byte request that reads the 16 radio bytes at address. */
std::array<std::uint8_t, 4> ReadRequest(std::size_t address);

/** The sum modulo 256 that closes a write frame and a read answer (address, length and data). */
std::uint8_t BlockChecksum(std::span<const std::uint8_t> bytes);

/** Bytes the radio answers after the echo: 3, 16, 22, 1, and none for "END". */
std::size_t AnswerLength(RequestKind kind);

/**
 * Whether `block` (echo followed by answer, exactly request size + AnswerLength bytes) is the
 * right answer to `request`: the echo equals the request, "PROGRAM" ends in 0x06, a read
 * answer carries 0x57, the requested address, a matching checksum and 0x06, and a write is
 * acknowledged with 0x06. The identity answer has nothing to check but its echo.
 */
bool AnswerValid(RequestKind kind, std::span<const std::uint8_t> request, std::span<const std::uint8_t> block);

/** The 16 data bytes of a valid read answer block (echo included). */
std::span<const std::uint8_t, 16> ReadAnswerData(std::span<const std::uint8_t> block);

/**
 * Whether a radio answering identity byte `identity` may be written with an image of
 * `modelCode`: the same code always; 0x03 and 0x07 with each other; 0x10 and 0x23-0x27 with
 * 0x20 and 0x23-0x27.
 */
bool IdentityAccepted(std::uint8_t identity, std::uint8_t modelCode);

}  // namespace vm
