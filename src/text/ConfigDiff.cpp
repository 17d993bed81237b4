// SPDX-License-Identifier: GPL-3.0-or-later

#include "ConfigDiff.h"

#include <yaml-cpp/yaml.h>

#include <cstdio>
#include <map>
#include <set>

#include "ConfigText.h"
#include "Configuration.h"
#include "TextFields.h"

namespace vm {

namespace {

// An added or removed item in brief: its first field, as "rx 440.00000".
std::string brief(const YAML::Node& node) {
    // A scalar item is its own brief, its text unchanged.
    if (node.IsScalar()) {
        return node.Scalar();
    }
    // A non-empty map is named by its first key and that key's value, with "..." in place of a
    // value that is itself a map or sequence. Sequences, empty maps and undefined nodes give an
    // empty brief.
    if (node.IsMap() && node.begin() != node.end()) {
        const auto first = node.begin();
        return first->first.Scalar() + " " + (first->second.IsScalar() ? first->second.Scalar() : std::string("..."));
    }
    return {};
}

// Walks both trees in step and extends `place` by each map key with a blank between, so a
// channel's power reads "channels 12 power". Keys only in `a` are Removed, in `a`'s order, then
// keys only in `b` are Added, in `b`'s order. Matching keys recurse. The section field is left
// empty here and DiffConfigs fills it in.
void compare(const YAML::Node& a, const YAML::Node& b, const std::string& place,
             std::vector<ConfigDifference>& differences) {
    if (a.IsMap() && b.IsMap()) {
        std::set<std::string> seen;
        for (const auto& entry : a) {
            const std::string key = entry.first.Scalar();
            seen.insert(key);
            const std::string inner = place.empty() ? key : place + " " + key;
            // A key that `b` lacks looks up as an undefined node, which tests false, so the whole
            // subtree counts as removed and only its brief is kept.
            if (const YAML::Node other = b[key]) {
                compare(entry.second, other, inner, differences);
            } else {
                differences.push_back({ConfigDifference::Removed, {}, inner, brief(entry.second), {}});
            }
        }
        for (const auto& entry : b) {
            const std::string key = entry.first.Scalar();
            if (!seen.count(key)) {
                differences.push_back(
                    {ConfigDifference::Added, {}, place.empty() ? key : place + " " + key, {}, brief(entry.second)});
            }
        }
        return;
    }
    // Anything other than two maps is compared as text: scalars by value, other nodes by their
    // brief. The type test still catches a scalar "rx 440" set against the map {rx: 440}, whose
    // brief is the same text.
    const std::string before = a.IsScalar() ? a.Scalar() : brief(a);
    const std::string after = b.IsScalar() ? b.Scalar() : brief(b);
    if (before != after || a.Type() != b.Type()) {
        differences.push_back({ConfigDifference::Changed, {}, place, before, after});
    }
}

// Writes `count` bytes from `first` as uppercase two-digit hex joined by blanks, so 0x0A then 0xFF
// gives "0A FF". Four chars hold the two digits and the terminator.
std::string hexRun(const RadioImage& image, std::size_t first, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X", unsigned{image.byte(first + i)});
        text += (i == 0 ? "" : " ") + std::string(digits);
    }
    return text;
}

// Runs of up to 16 consecutive addresses among `addresses` where the images differ.
std::vector<ConfigDifference> byteRuns(const RadioImage& a, const RadioImage& b,
                                       const std::set<std::size_t>& addresses) {
    std::vector<ConfigDifference> runs;
    std::size_t first = 0;
    std::size_t count = 0;
    // Emits the open run, if any, as one Changed entry placed at its first address, then empties
    // it. `first` is only read while `count` is non-zero.
    auto flush = [&] {
        if (count > 0) {
            char place[32];
            std::snprintf(place, sizeof place, "bytes 0x%04zX", first);
            runs.push_back(
                {ConfigDifference::Changed, "bytes", place, hexRun(a, first, count), hexRun(b, first, count)});
        }
        count = 0;
    };
    for (std::size_t address : addresses) {
        if (a.byte(address) == b.byte(address)) {
            continue;
        }
        // The set yields addresses in ascending order, so a run ends at a gap or after 16 bytes.
        // Differing bytes at 0x10, 0x11 and 0x13 give "bytes 0x0010" with two bytes and "bytes
        // 0x0013" with one.
        if (count > 0 && (address != first + count || count == 16)) {
            flush();
        }
        if (count == 0) {
            first = address;
        }
        ++count;
    }
    flush();
    return runs;
}

}  // namespace

std::vector<ConfigDifference> DiffConfigs(const RadioImage& a, const RadioImage& b) {
    std::vector<ConfigDifference> differences;
    if (a == b) {
        return differences;
    }
    const text::SectionsOfImage sectionsA = text::SectionsOf(a);
    const text::SectionsOfImage sectionsB = text::SectionsOf(b);
    // The model code byte goes first, as its own entry, shown in hex.
    if (a.byte(kModelCodeAddress) != b.byte(kModelCodeAddress)) {
        differences.push_back({ConfigDifference::Changed, "model", "model", text::hexByte(a.byte(kModelCodeAddress)),
                               text::hexByte(b.byte(kModelCodeAddress))});
    }
    // Only sections named in `a` are walked. A section missing from `b` comes back undefined from
    // the const lookup and is reported as one Changed entry.
    for (const auto& entry : sectionsA.tree) {
        const std::string key = entry.first.Scalar();
        // Marks where this section's entries start, so the loop below stamps the section name on
        // just those.
        const std::size_t first = differences.size();
        compare(entry.second, sectionsB.tree[key], key, differences);
        for (std::size_t i = first; i < differences.size(); ++i) {
            differences[i].section = key;
        }
    }
    // What the fields do not explain: differing bits that not both images' sections own.
    std::set<std::size_t> addresses;
    for (std::size_t address = 0; address < kImageSize; ++address) {
        // `owned` gives, per byte, the mask of bits that a field of that image decodes. A bit
        // lands here when it differs and is not owned in both images. For example, bytes 0x0F and
        // 0x1F with both masks 0x0F differ in 0x10, which lies outside the mask, so that address
        // joins a run.
        if (((a.byte(address) ^ b.byte(address)) & ~(sectionsA.owned[address] & sectionsB.owned[address])) != 0) {
            addresses.insert(address);
        }
    }
    for (ConfigDifference& run : byteRuns(a, b, addresses)) {
        differences.push_back(std::move(run));
    }
    return differences;
}

// Checks every address with no field decoding, so the result covers all differing bytes.
std::vector<ConfigDifference> DiffBytes(const RadioImage& a, const RadioImage& b) {
    std::set<std::size_t> addresses;
    for (std::size_t address = 0; address < kImageSize; ++address) {
        addresses.insert(address);
    }
    return byteRuns(a, b, addresses);
}

namespace {

// A value as a line shows it: quoted when blanks at its ends or nothing at all would not show.
std::string shown(const std::string& value) {
    if (value.empty() || value.front() == ' ' || value.back() == ' ') {
        return "\"" + value + "\"";
    }
    return value;
}

}  // namespace

std::string DifferenceLine(const ConfigDifference& difference) {
    switch (difference.kind) {
        case ConfigDifference::Added:
            // Added and Removed lines carry the brief in parentheses only when it is non-empty.
            // Changed leaves the switch and takes the arrow form below.
            return difference.place + ": added" + (difference.after.empty() ? "" : " (" + difference.after + ")");
        case ConfigDifference::Removed:
            return difference.place + ": removed" + (difference.before.empty() ? "" : " (" + difference.before + ")");
        case ConfigDifference::Changed: break;
    }
    // Both sides pass through `shown`, so a value cleared to nothing prints as "" instead of
    // vanishing.
    return difference.place + ": " + shown(difference.before) + " -> " + shown(difference.after);
}

}  // namespace vm
