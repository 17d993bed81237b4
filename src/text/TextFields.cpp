// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>
#include <cstdio>

#include "Configuration.h"
#include "TextFields.h"

namespace vm::text {

// Only the low byte is printed, so 0x1A5 gives "0x A5".
std::string hexByte(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
    return text;
}

// The address is padded to at least four hex digits, so 0x12 gives "0x0012"; larger addresses
// print in full.
std::string hexAddress(std::size_t address) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%04zX", address);
    return text;
}

// Maps, sequences and undefined nodes are all reported as not a single value.
std::optional<std::string> scalar(const YAML::Node& node, const std::string& what, Problems& problems) {
    if (!node.IsScalar()) {
        problems.add(node, what + ": a single value is expected");
        return std::nullopt;
    }
    return node.Scalar();
}

// Returns the position of the text in `list`, with an exact, case-sensitive comparison.
std::optional<int> listValue(const YAML::Node& node, const std::string& what, const std::vector<std::string>& list,
                             Problems& problems) {
    const std::optional<std::string> text = scalar(node, what, problems);
    if (!text) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == *text) {
            return static_cast<int>(i);
        }
    }
    // The choices are joined with ", " for the message, such as "'x' is not one of Off, On".
    std::string choices;
    for (const std::string& entry : list) {
        choices += (choices.empty() ? "" : ", ") + entry;
    }
    problems.add(node, what + ": '" + *text + "' is not one of " + choices);
    return std::nullopt;
}

std::optional<bool> flag(const YAML::Node& node, const std::string& what, Problems& problems) {
    const std::optional<std::string> text = scalar(node, what, problems);
    // Only the exact lowercase words are accepted; an empty optional equals neither word.
    if (text == "true" || text == "false") {
        return text == "true";
    }
    // When scalar already reported a non-scalar, nothing is added a second time.
    if (text) {
        problems.add(node, what + ": true or false is expected, not '" + *text + "'");
    }
    return std::nullopt;
}

std::optional<unsigned> number(const YAML::Node& node, const std::string& what, unsigned maximum, Problems& problems) {
    const std::optional<std::string> text = scalar(node, what, problems);
    if (!text) {
        return std::nullopt;
    }
    const std::string& t = *text;
    // A hex prefix needs at least one digit after it; "0x" alone is parsed as decimal and fails on
    // the 'x'.
    const bool hex = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
    const std::string digits = hex ? t.substr(2) : t;
    unsigned long value = 0;
    // Limiting the input to 8 digits keeps the value within 32 bits (at most 0xFFFFFFFF or
    // 99999999) before the maximum check.
    bool ok = !digits.empty() && digits.size() <= 8;
    for (char c : digits) {
        // For example, "0x1F" gives 1 then 1*16+15 = 31. A sign, space or stray letter maps to -1.
        const int digit = c >= '0' && c <= '9'          ? c - '0'
                          : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                        : -1;
        // An invalid digit marks the text as failed; the loop still runs, adding 0 in its place.
        ok = ok && digit >= 0;
        value = value * (hex ? 16 : 10) + static_cast<unsigned long>(std::max(digit, 0));
    }
    // Both a malformed text and a value above `maximum` get the same message, which shows the
    // original text.
    if (!ok || value > maximum) {
        problems.add(node, what + ": a number from 0 to " + std::to_string(maximum) + " is expected, not '" + t + "'");
        return std::nullopt;
    }
    return static_cast<unsigned>(value);
}

void checkKeys(const YAML::Node& map, const std::vector<std::string>& known, const std::string& what,
               Problems& problems) {
    for (const auto& entry : map) {
        // A non-scalar key is checked as an empty string, so it is reported unless "" is known.
        const std::string key = entry.first.IsScalar() ? entry.first.Scalar() : std::string();
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            problems.add(entry.first, what + ": unknown field '" + key + "'");
        }
    }
}

// An absent key leaves `target` unchanged; a rejected value is reported and also leaves it
// unchanged.
void readText(const YAML::Node& map, const char* key, const std::string& what, std::size_t maximum,
              bool (*accepts)(char), const std::string& rule, std::string& target, Problems& problems) {
    const YAML::Node node = map[key];
    if (!node) {
        return;
    }
    const std::string place = what + " " + key;
    if (auto text = scalar(node, place, problems)) {
        // The length is counted in chars, and every char must pass `accepts`.
        if (text->size() <= maximum && std::all_of(text->begin(), text->end(), accepts)) {
            target = *text;
        } else {
            problems.add(node, place + ": " + rule);
        }
    }
}

std::optional<int> readListed(const YAML::Node& map, const char* key, const std::string& what,
                              const std::vector<std::string>& list, Problems& problems) {
    const YAML::Node node = map[key];
    // An absent key yields no value without a report.
    return node ? listValue(node, what + " " + key, list, problems) : std::nullopt;
}

void readNumbered(const YAML::Node& node, const std::string& label, unsigned first, unsigned last,
                  const std::vector<std::string>& fields,
                  const std::function<void(unsigned number, const YAML::Node& entry, const std::string& what)>& read,
                  Problems& problems) {
    // The range text appears only in the message for a non-map input.
    const std::string range = std::to_string(first) + "-" + std::to_string(last);
    if (!node.IsMap()) {
        problems.add(node, label + "s: a map from numbers (" + range + ") to entries is expected");
        return;
    }
    for (const auto& entry : node) {
        // Keys go through number with a maximum of 255, so larger or malformed keys are reported
        // there before the range check.
        const std::optional<unsigned> number = text::number(entry.first, label + " number", 255, problems);
        if (!number) {
            continue;
        }
        // Numbers outside first..last are reported and skipped.
        if (*number < first || *number > last) {
            problems.add(entry.first, label + " number: " + std::to_string(first) + " to " + std::to_string(last) +
                                          " is expected, not " + std::to_string(*number));
            continue;
        }
        const std::string what = label + " " + std::to_string(*number);
        // An entry that is not a map is reported and skipped without calling `read`.
        if (!entry.second.IsMap()) {
            problems.add(entry.second, what + ": a map of fields is expected");
            continue;
        }
        // Unknown field names are reported, but the entry is still read.
        checkKeys(entry.second, fields, what, problems);
        // `read` is called only with an in-range number and a map entry; checking the field values
        // themselves is left to `read`.
        read(*number, entry.second, what);
    }
}

// Accepts space (0x20) through tilde (0x7E).
bool printableCharacter(char c) { return c >= 0x20 && c <= 0x7E; }

// The model code is the single byte stored at kModelCodeAddress.
std::uint8_t modelCodeOf(const RadioImage& image) { return image.byte(kModelCodeAddress); }

}  // namespace vm::text
