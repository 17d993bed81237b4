#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "Result.h"

namespace vm::cli {

using Status = Result<std::monostate>;

/** Error kind of ReadWholeFile for a file larger than the limit. */
inline constexpr int kFileTooLarge = 1;

/** Reads a whole file; refuses (kind kFileTooLarge) files larger than maxSize. */
Result<Bytes> ReadWholeFile(const std::string& path, std::size_t maxSize);

/**
 * Replaces the file at path with data atomically: the bytes go to a temporary file beside it,
 * are flushed to disk and renamed over the target, so a failure leaves the old file intact.
 */
Status WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> data);

}  // namespace vm::cli
