// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vm {

/** A plain byte buffer, the currency of the codecs and file formats. */
using Bytes = std::vector<std::uint8_t>;

/** A failure with a message fit to show the user, plus an optional machine-readable kind. */
struct Error {
    std::string message;
    int kind = 0;
};

/**
 * The outcome of an operation that can fail: a value or an Error.
 * The pure layer returns these instead of throwing across layers.
 */
template <class T>
class Result {
public:
    Result(T value) : m_data(std::move(value)) {}      // NOLINT(google-explicit-constructor)
    Result(Error error) : m_data(std::move(error)) {}  // NOLINT(google-explicit-constructor)

    bool ok() const { return std::holds_alternative<T>(m_data); }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<T>(m_data); }
    T& value() & { return std::get<T>(m_data); }
    T&& value() && { return std::get<T>(std::move(m_data)); }
    const Error& error() const { return std::get<Error>(m_data); }

private:
    std::variant<T, Error> m_data;
};

}  // namespace vm
