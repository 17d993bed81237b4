// SPDX-License-Identifier: GPL-3.0-or-later

#include "ConfigText.h"

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>

#include "Bands.h"
#include "Configuration.h"
#include "TextFields.h"

namespace vm {

namespace {

// The value written under "format"; an import reports a problem for any text whose format is
// larger, while equal or smaller values are read as usual.
constexpr int kFormatVersion = 1;

// ----- sections --------------------------------------------------------------------------------

using namespace text;

// In the order they are applied: a list that names channels or codes is read after them.
const std::array kSections = {
    Section{"channels", WriteChannels, ReadChannels},
    Section{"options", WriteOptions, ReadOptions},
    Section{"key lock", WriteKeys, ReadKeys},
    Section{"scan", WriteScan, ReadScan},
    Section{"dtmf", WriteDtmf, ReadDtmf},
    Section{"2-tone", WriteTwoTone, ReadTwoTone},
    Section{"5-tone", WriteFiveTone, ReadFiveTone},
    Section{"emergency", WriteEmergency, ReadEmergency},
    Section{"call list", WriteNote, ReadNote},
};

// ----- raw bytes -------------------------------------------------------------------------------

// Bytes as runs of up to 16 consecutive addresses: "0x0100": "FF FF 00".
void writeBytes(YAML::Emitter& out, const RadioImage& image, const std::vector<bool>& listed) {
    // Each run's key is its first address, and a run ends at the first unlisted byte or after 16
    // bytes: 19 listed bytes from 0x0100 give a run of 16 at 0x0100 and one of 3 at 0x0110.
    out << YAML::BeginMap;
    for (std::size_t address = 0; address < kImageSize;) {
        if (!listed[address]) {
            ++address;
            continue;
        }
        const std::size_t start = address;
        std::string hex;
        while (address < kImageSize && listed[address] && address - start < 16) {
            char digits[4];
            std::snprintf(digits, sizeof digits, "%02X", unsigned{image.byte(address)});
            hex += (hex.empty() ? "" : " ") + std::string(digits);
            ++address;
        }
        out << YAML::Key << hexAddress(start) << YAML::Value << YAML::DoubleQuoted << hex;
    }
    out << YAML::EndMap;
}

// A node that is not a map adds one problem and writes nothing; otherwise each entry is checked
// and applied on its own.
void readBytes(const YAML::Node& node, const char* key, RadioImage& image, Problems& problems) {
    if (!node.IsMap()) {
        problems.add(node, std::string(key) + ": a map from addresses to hex bytes is expected");
        return;
    }
    for (const auto& entry : node) {
        const std::optional<unsigned> address =
            number(entry.first, std::string(key) + " address", static_cast<unsigned>(kImageSize - 1), problems);
        const std::optional<std::string> text = scalar(entry.second, std::string(key), problems);
        // An entry whose address or value cannot be read is skipped; the helpers are handed
        // `problems` for the reason.
        if (!address || !text) {
            continue;
        }
        std::vector<std::uint8_t> bytes;
        bool ok = true;
        // Blanks are optional and skipped, so "FFFF" gives two bytes like "FF FF"; every other
        // character must start exactly two hex digits, so "FFF" or a lone "F" fails the run.
        for (std::size_t i = 0; i < text->size();) {
            if ((*text)[i] == ' ') {
                ++i;
                continue;
            }
            unsigned value = 0;
            int used = 0;
            ok =
                ok && i + 2 <= text->size() && std::sscanf(text->c_str() + i, "%2x%n", &value, &used) == 1 && used == 2;
            if (!ok) {
                break;
            }
            bytes.push_back(static_cast<std::uint8_t>(value));
            i += 2;
        }
        // A run is taken whole or not at all: one bad pair, no bytes, or a run past the image's
        // end (two bytes at the last address) rejects it all.
        if (!ok || bytes.empty() || *address + bytes.size() > kImageSize) {
            problems.add(entry.second,
                         std::string(key) + " at " + hexAddress(*address) +
                             ": hex bytes separated by blanks, within the 16,384-byte image, are expected");
            continue;
        }
        // Entries are written in map order, so where two runs overlap the later one wins.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            image.setByte(*address + i, bytes[i]);
        }
    }
}

// Applies every section of a parsed text onto the image.
void applySections(const YAML::Node& root, RadioImage& image, Problems& problems) {
    // Sections go in kSections order; a section the text lacks leaves the image's bytes as they
    // are.
    for (const Section& section : kSections) {
        if (const YAML::Node node = root[section.key]) {
            section.read(node, image, problems);
        }
    }
}

// Import builds on this image and export compares against it, so both agree on what counts as
// default.
RadioImage baseImage(std::uint8_t model) { return DefaultImage(model, kDefaultPowerOnPassword); }

}  // namespace

namespace text {

// The sections alone, emitted then read back, onto a base of all 0x00 and one of all 0xFF: the
// bits that come out the same either way are the ones the sections own.
SectionsOfImage SectionsOf(const RadioImage& image) {
    // The model is read first so both test bases below carry it, as an imported image would.
    const std::uint8_t model = modelCodeOf(image);
    const RadioImage lists = ChannelsAsImported(image);
    YAML::Emitter out;
    out << YAML::BeginMap;
    for (const Section& section : kSections) {
        section.write(image, lists, out);
    }
    out << YAML::EndMap;
    // The emitted text is parsed back so the bases are read exactly as an import reads a text;
    // every byte starts unowned.
    SectionsOfImage result{YAML::Load(out.c_str()), std::vector<std::uint8_t>(kImageSize, 0)};
    std::array<RadioImage, 2> bases;
    for (std::size_t b = 0; b < bases.size(); ++b) {
        for (std::size_t a = 0; a < kImageSize; ++a) {
            bases[b].setByte(a, b == 0 ? 0x00 : 0xFF);
        }
        bases[b].setByte(kModelCodeAddress, model);
        Problems ignored;
        applySections(result.tree, bases[b], ignored);
    }
    for (std::size_t a = 0; a < kImageSize; ++a) {
        // A bit a section sets comes out equal from both bases, while a bit it leaves alone stays
        // 0 in one and 1 in the other: a section writing 5 into the low nibble gives 0x05 and
        // 0xF5, whose XOR 0xF0 inverts to 0x0F, the low nibble owned.
        result.owned[a] = static_cast<std::uint8_t>(~(bases[0].byte(a) ^ bases[1].byte(a)));
    }
    // The model byte counts as owned because the import sets it itself, last.
    result.owned[kModelCodeAddress] = 0xFF;
    return result;
}

}  // namespace text

std::string ExportConfigText(const RadioImage& image) {
    const std::uint8_t model = modelCodeOf(image);
    const SectionsOfImage parts = SectionsOf(image);
    const YAML::Node& sections = parts.tree;
    const RadioImage defaults = baseImage(model);
    std::vector<bool> unmapped(kImageSize, false);
    RadioImage rebuilt = defaults;
    for (std::size_t a = 0; a < kImageSize; ++a) {
        // Only a fully owned byte is skipped; a partly owned byte that differs from the default
        // goes to `unmapped` whole.
        const bool owned = parts.owned[a] == 0xFF;
        if (!owned && image.byte(a) != defaults.byte(a)) {
            unmapped[a] = true;
            // `rebuilt` follows the import's order: default image, then `unmapped`, then the
            // sections.
            rebuilt.setByte(a, image.byte(a));
        }
    }
    Problems ignored;
    // Replaying the sections shows what an import would make; any byte still different (a record a
    // section skips, say) becomes an override.
    applySections(sections, rebuilt, ignored);
    std::vector<bool> overrides(kImageSize, false);
    for (std::size_t a = 0; a < kImageSize; ++a) {
        // The model address is left out since the import writes it last in any case.
        overrides[a] = a != kModelCodeAddress && rebuilt.byte(a) != image.byte(a);
    }

    YAML::Emitter out;
    out << YAML::Comment("vmprog configuration: " + ModelName(model));
    out << YAML::BeginMap;
    out << YAML::Key << "format" << YAML::Value << kFormatVersion;
    out << YAML::Key << "model" << YAML::Value << hexByte(model);
    for (const Section& section : kSections) {
        section.write(image, ChannelsAsImported(image), out);
    }
    out << YAML::Key << "unmapped" << YAML::Value
        << YAML::Comment("bytes no section owns that differ from the model's default");
    writeBytes(out, image, unmapped);
    out << YAML::Key << "overrides" << YAML::Value
        << YAML::Comment("values the sections above cannot express; applied last");
    writeBytes(out, image, overrides);
    out << YAML::EndMap;
    return std::string(out.c_str()) + "\n";
}

std::variant<RadioImage, std::vector<TextProblem>> ImportConfigText(std::string_view text) {
    Problems problems;
    YAML::Node parsed;
    // A text that does not parse gives a single problem at the parser's mark and nothing more can
    // be read.
    try {
        parsed = YAML::Load(std::string(text));
    } catch (const YAML::ParserException& error) {
        problems.add(error.mark, "not a YAML text: " + error.msg);
        return problems.take();
    }
    const YAML::Node& root = parsed;  // read only: a lookup must never add a key
    if (!root.IsMap()) {
        problems.add(root, "a configuration text is a map of sections");
        return problems.take();
    }
    // Built once: the fixed keys plus each section's key.
    static const std::set<std::string> kKnown = [] {
        std::set<std::string> known = {"format", "model", "unmapped", "overrides"};
        for (const Section& section : kSections) {
            known.insert(section.key);
        }
        return known;
    }();
    for (const auto& entry : root) {
        // A key that is not a scalar is reported as the unknown section ''.
        const std::string key = entry.first.IsScalar() ? entry.first.Scalar() : std::string();
        // Unknown keys do not stop the reading, so every problem is still gathered, but the import
        // fails.
        if (!kKnown.count(key)) {
            problems.add(entry.first, "unknown section '" + key + "'");
        }
    }
    if (const YAML::Node format = root["format"]) {
        const std::optional<unsigned> version = number(format, "format", 255, problems);
        // A newer format is reported, yet the rest is still read so all problems come back
        // together.
        if (version && *version > kFormatVersion) {
            problems.add(format, "format " + std::to_string(*version) + " is newer than this program reads (" +
                                     std::to_string(kFormatVersion) + ")");
        }
    }
    const YAML::Node modelNode = root["model"];
    // Without the model there is no base image, so reading stops here.
    if (!modelNode) {
        problems.add(root, "the model is missing (model: 0x31 for the VM50, 0x03 for the VM40)");
        return problems.take();
    }
    const std::optional<unsigned> model = number(modelNode, "model", 255, problems);
    if (!model) {
        return problems.take();
    }
    RadioImage image = baseImage(static_cast<std::uint8_t>(*model));
    // A key with no value counts as absent; the bytes go in before the sections, and overrides
    // after them, the order the export used.
    if (const YAML::Node node = root["unmapped"]; node && !node.IsNull()) {
        readBytes(node, "unmapped", image, problems);
    }
    applySections(root, image, problems);
    if (const YAML::Node node = root["overrides"]; node && !node.IsNull()) {
        readBytes(node, "overrides", image, problems);
    }
    // Set last so no byte run or section can change the model.
    image.setByte(kModelCodeAddress, static_cast<std::uint8_t>(*model));
    // Any problem, in any section, discards the whole image.
    if (!problems.empty()) {
        return problems.take();
    }
    return image;
}

}  // namespace vm
