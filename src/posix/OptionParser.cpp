// SPDX-License-Identifier: GPL-3.0-or-later

#include "OptionParser.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace vm::posix {

// Takes decimal, or hexadecimal after 0x or 0X: "0x1F" gives 31. Empty text, a sign, trailing
// characters such as "12a", or a value beyond unsigned long give nullopt. "0x" alone is read as
// decimal and fails at the x.
std::optional<unsigned long> ParseNumber(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    unsigned long value = 0;
    const char* end = text.data() + text.size();
    const auto [stopped, error] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || error != std::errc{} || stopped != end) {
        return std::nullopt;
    }
    return value;
}

// Options are searched in the order they were added, so a name registered twice always resolves to
// the first.
OptionParser& OptionParser::add(std::initializer_list<std::string_view> names, Kind kind,
                                std::function<Check(const std::string&)> take) {
    m_options.push_back(Option{std::vector<std::string>(names.begin(), names.end()), kind, std::move(take)});
    return *this;
}

OptionParser& OptionParser::flag(std::initializer_list<std::string_view> names, std::function<void()> take) {
    return add(names, Kind::Flag, [take = std::move(take)](const std::string&) -> Check {
        take();
        return std::nullopt;
    });
}

OptionParser& OptionParser::option(std::initializer_list<std::string_view> names,
                                   std::function<Check(const std::string& value)> take) {
    return add(names, Kind::Value, std::move(take));
}

// For names {-n, --count} and a range of 1 to 9, "--count 0" is refused with "--count: '0' is not
// a number from 1 to 9".
OptionParser& OptionParser::number(std::initializer_list<std::string_view> names, unsigned long min, unsigned long max,
                                   std::function<void(unsigned long value)> take) {
    // Every name of the option shares one handler, so the message names the one that was used.
    for (std::string_view name : names) {
        add({name}, Kind::Value, [name = std::string(name), min, max, take](const std::string& text) -> Check {
            const std::optional<unsigned long> value = ParseNumber(text);
            if (!value || *value < min || *value > max) {
                return name + ": '" + text + "' is not a number from " + std::to_string(min) + " to " +
                       std::to_string(max);
            }
            take(*value);
            return std::nullopt;
        });
    }
    return *this;
}

// A stop option needs no handler: parse returns Stopped before take would be called, and the
// remaining words are left unread.
OptionParser& OptionParser::stop(std::initializer_list<std::string_view> names) {
    return add(names, Kind::Stop, nullptr);
}

OptionParser& OptionParser::operands(std::function<void(const std::string& word)> take) {
    m_operands = std::move(take);
    return *this;
}

const OptionParser::Option* OptionParser::find(const std::string& name) const {
    for (const Option& option : m_options) {
        if (std::find(option.names.begin(), option.names.end(), name) != option.names.end()) {
            return &option;
        }
    }
    return nullptr;
}

// Walks the words once, running handlers as it goes. The first error stops the walk, and by then
// the handlers of earlier words have already run.
Result<ParseEnd> OptionParser::parse(std::span<const std::string> words) const {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // "--" ends the options only when an operand handler is set; after it, every word, a
        // further "--" included, goes to that handler. Without a handler, "--" is looked up like
        // any other option name.
        if (m_operands && (optionsEnded || word == "--")) {
            if (optionsEnded) {
                m_operands(word);
            }
            optionsEnded = true;
            continue;
        }
        // A lone "-" or any word not starting with '-' is an operand. Without an operand handler
        // it is reported as unknown.
        if (word.size() < 2 || word[0] != '-') {
            if (!m_operands) {
                return Error{m_wording.unknown(word, word)};
            }
            m_operands(word);
            continue;
        }
        std::string name = word;
        std::optional<std::string> inlineValue;
        // Only long forms take an inline value: "--port=x" gives the name --port and the value x,
        // while "-p=x" is looked up whole.
        if (const auto equals = word.find('='); word.rfind("--", 0) == 0 && equals != word.npos) {
            inlineValue = word.substr(equals + 1);
            name.resize(equals);
        }
        const Option* option = find(name);
        if (option == nullptr) {
            return Error{m_wording.unknown(word, name)};
        }
        std::string value;
        switch (option->kind) {
            case Kind::Stop: return ParseEnd::Stopped;
            case Kind::Flag:
                if (inlineValue) {
                    return Error{m_wording.takesNoValue(name)};
                }
                break;
            case Kind::Value:
                if (inlineValue) {
                    value = std::move(*inlineValue);
                } else if (i + 1 < words.size()) {
                    value = words[++i];
                } else {
                    return Error{m_wording.needsValue(name)};
                }
                break;
        }
        if (Check refused = option->take(value)) {
            return Error{std::move(*refused)};
        }
    }
    return ParseEnd::Complete;
}

}  // namespace vm::posix
