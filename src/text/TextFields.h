// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <yaml-cpp/yaml.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ConfigText.h"
#include "RadioImage.h"

// What the sections of the configuration text share: reading values with a problem for every
// mistake, and the table of sections.
namespace vm::text {

/** The problems of one import, each at the node it is about. */
class Problems {
public:
    void add(const YAML::Node& node, const std::string& message) { add(node.Mark(), message); }
    void add(const YAML::Mark& mark, const std::string& message) {
        m_list.push_back(
            TextProblem{mark.is_null() ? 0 : mark.line + 1, mark.is_null() ? 0 : mark.column + 1, message});
    }
    bool empty() const { return m_list.empty(); }
    std::vector<TextProblem> take() { return std::move(m_list); }

private:
    std::vector<TextProblem> m_list;
};

std::string hexByte(unsigned value);
std::string hexAddress(std::size_t address);
/** The text of a scalar node; a problem for anything else. */
std::optional<std::string> scalar(const YAML::Node& node, const std::string& what, Problems& problems);
/** The position of a scalar's text in a list; a problem naming the choices when it is not there. */
std::optional<int> listValue(const YAML::Node& node, const std::string& what, const std::vector<std::string>& list,
                             Problems& problems);
/** true or false. */
std::optional<bool> flag(const YAML::Node& node, const std::string& what, Problems& problems);
/** A decimal or 0x-hexadecimal number from 0 to maximum. */
std::optional<unsigned> number(const YAML::Node& node, const std::string& what, unsigned maximum, Problems& problems);
/**
 * Field `key` of a map into `target`, when it is a text of at most `maximum` characters that
 * `accepts` takes each of; otherwise a problem "WHAT KEY: RULE". Nothing when the map lacks it.
 */
void readText(const YAML::Node& map, const char* key, const std::string& what, std::size_t maximum,
              bool (*accepts)(char), const std::string& rule, std::string& target, Problems& problems);
/** Field `key` of a map as a position in `list`; nothing when the map lacks it or it is not in the list. */
std::optional<int> readListed(const YAML::Node& map, const char* key, const std::string& what,
                              const std::vector<std::string>& list, Problems& problems);
bool printableCharacter(char c);
/**
 * Reads a map from numbers `first`-`last` to maps of `fields` (the 2-tone codes, the call list…):
 * `read(number, entry, what)` for each good entry, where `what` names it ("LABEL N"); a problem
 * for anything else. `label` names one entry ("2-tone code").
 */
void readNumbered(const YAML::Node& node, const std::string& label, unsigned first, unsigned last,
                  const std::vector<std::string>& fields,
                  const std::function<void(unsigned number, const YAML::Node& entry, const std::string& what)>& read,
                  Problems& problems);
/** Problems for the keys of a map that are not in `known`. */
void checkKeys(const YAML::Node& map, const std::vector<std::string>& known, const std::string& what,
               Problems& problems);
/** The model code of an image. */
std::uint8_t modelCodeOf(const RadioImage& image);

/**
 * One section of the text: what it writes (its key and value) and how it reads its value back.
 * `write` takes its values from `image`; lists that name channels or codes are those of `lists`,
 * the image as the import will see it, so that only values the import takes are written.
 */
struct Section {
    const char* key;
    void (*write)(const RadioImage& image, const RadioImage& lists, YAML::Emitter& out);
    void (*read)(const YAML::Node& node, RadioImage& image, Problems& problems);
};

/** The sections of an image as the text holds them, and the bits of each byte they own. */
struct SectionsOfImage {
    YAML::Node tree;                  ///< a map from section keys to their values
    std::vector<std::uint8_t> owned;  ///< per address: the bits the sections set from their fields
};
SectionsOfImage SectionsOf(const RadioImage& image);

// ChannelsText.cpp
void WriteChannels(const RadioImage& image, const RadioImage& lists, YAML::Emitter& out);
void ReadChannels(const YAML::Node& node, RadioImage& image, Problems& problems);
/** The image with every channel the text leaves out (a damaged record) stored empty, as the import stores it. */
RadioImage ChannelsAsImported(const RadioImage& image);

// SettingsText.cpp: the function dialogs' settings.
void WriteOptions(const RadioImage& image, const RadioImage& lists, YAML::Emitter& out);
void ReadOptions(const YAML::Node& node, RadioImage& image, Problems& problems);
void WriteKeys(const RadioImage& image, const RadioImage& lists, YAML::Emitter& out);
void ReadKeys(const YAML::Node& node, RadioImage& image, Problems& problems);
void WriteScan(const RadioImage& image, const RadioImage& lists, YAML::Emitter& out);
void ReadScan(const YAML::Node& node, RadioImage& image, Problems& problems);
void WriteEmergency(const RadioImage& image, const RadioImage& lists, YAML::Emitter& out);
void ReadEmergency(const YAML::Node& node, RadioImage& image, Problems& problems);

// SignallingText.cpp: DTMF and 2-tone.
void WriteDtmf(const RadioImage& image, const RadioImage& lists, YAML::Emitter& out);
void ReadDtmf(const YAML::Node& node, RadioImage& image, Problems& problems);
void WriteTwoTone(const RadioImage& image, const RadioImage& lists, YAML::Emitter& out);
void ReadTwoTone(const YAML::Node& node, RadioImage& image, Problems& problems);

// FiveToneText.cpp: 5-tone (settings, codes, information groups) and the call list.
void WriteFiveTone(const RadioImage& image, const RadioImage& lists, YAML::Emitter& out);
void ReadFiveTone(const YAML::Node& node, RadioImage& image, Problems& problems);
void WriteNote(const RadioImage& image, const RadioImage& lists, YAML::Emitter& out);
void ReadNote(const YAML::Node& node, RadioImage& image, Problems& problems);

}  // namespace vm::text
