// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Result.h"

namespace vm::posix {

/**
 * Reads an unsigned number written in decimal or, after "0x" or "0X", in hexadecimal. Nothing
 * else is accepted: no sign, no space, no trailing characters, no value beyond unsigned long.
 */
std::optional<unsigned long> ParseNumber(std::string_view text);

/** How a program words the mistakes the parser finds by itself. */
struct OptionWording {
    /** An option that needs a value is the last word; gets the option's name. */
    std::string (*needsValue)(const std::string& name) = [](const std::string& name) {
        return name + " needs a value";
    };
    /** A flag written with "=VALUE"; gets the flag's name. */
    std::string (*takesNoValue)(const std::string& name) = [](const std::string& name) {
        return name + " takes no value";
    };
    /** A word that is no option; gets the word as given and its name without "=VALUE". */
    std::string (*unknown)(const std::string& word, const std::string& name) =
        [](const std::string&, const std::string& name) { return "unknown argument '" + name + "'"; };
};

/** How a parse ended when it found no mistake. */
enum class ParseEnd {
    Complete,  ///< every word was taken
    Stopped,   ///< a stop word (e.g. --help) ended it; the words after it were not looked at
};

/**
 * A command-line parser built from a table of options.
 *
 * A long option ("--name") takes its value as "--name=VALUE" or from the next word, a short one
 * ("-n") from the next word only; the next word is taken whatever it looks like. Words are
 * handled in order and the first mistake ends the parse with its message, so a handler sees
 * only the words before it. A word that is not an option ("-" and the empty word included) is
 * an operand; everything after "--" is one too. Without an operand handler operands are
 * unknown words, "--" included.
 */
class OptionParser {
public:
    /** A value is refused with a message, or taken (nullopt). */
    using Check = std::optional<std::string>;

    explicit OptionParser(OptionWording wording = {}) : m_wording(wording) {}

    /** An option without a value, e.g. --once. */
    OptionParser& flag(std::initializer_list<std::string_view> names, std::function<void()> take);
    /** An option with a value; take refuses a bad value with a message. */
    OptionParser& option(std::initializer_list<std::string_view> names,
                         std::function<Check(const std::string& value)> take);
    /**
     * An option with a number from min to max (see ParseNumber); anything else is refused with
     * "NAME: 'TEXT' is not a number from MIN to MAX".
     */
    OptionParser& number(std::initializer_list<std::string_view> names, unsigned long min, unsigned long max,
                         std::function<void(unsigned long value)> take);
    /** Words that end the parse at once, e.g. --help, written with or without "=VALUE". */
    OptionParser& stop(std::initializer_list<std::string_view> names);
    /** Takes the operands. */
    OptionParser& operands(std::function<void(const std::string& word)> take);

    /** Parses the words (without the program name). */
    Result<ParseEnd> parse(std::span<const std::string> words) const;

private:
    enum class Kind { Flag, Value, Stop };
    struct Option {
        std::vector<std::string> names;
        Kind kind;
        std::function<Check(const std::string&)> take;
    };

    OptionParser& add(std::initializer_list<std::string_view> names, Kind kind,
                      std::function<Check(const std::string&)> take);
    const Option* find(const std::string& name) const;

    OptionWording m_wording;
    std::vector<Option> m_options;
    std::function<void(const std::string&)> m_operands;
};

}  // namespace vm::posix
