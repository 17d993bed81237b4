// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TextFields.h"

// Settings structs in the text: a table of fields per struct, each naming its value the way
// the struct's dialog shows it, written from and read into the struct's decode/encode.
namespace vm::text {

inline constexpr const char* kNone = "none";

// One field of a settings struct: its text (nothing when the struct holds no value the import
// would take) and how a node sets it. Fields are read in table order, so a list that depends on
// another field (the revert choices on the priority mode) comes after it.
template <class S>
struct Field {
    std::string name;
    std::function<std::optional<std::string>(const S&, const RadioImage&)> text;
    std::function<void(const YAML::Node&, S&, const RadioImage&, Problems&, const std::string& what)> read;
    bool flag = false;  // written as true/false rather than as a quoted text
};

template <class S>
using Entries = std::function<std::vector<std::string>(const S&, const RadioImage&)>;

// A list position, named by its entry.
template <class S>
Field<S> listField(std::string name, int S::*member, Entries<S> entries) {
    return {std::move(name),
            [member, entries](const S& s, const RadioImage& image) -> std::optional<std::string> {
                const std::vector<std::string> list = entries(s, image);
                const int position = s.*member;
                if (position < 0 || position >= static_cast<int>(list.size())) {
                    return std::nullopt;
                }
                return list[static_cast<std::size_t>(position)];
            },
            [member, entries](const YAML::Node& node, S& s, const RadioImage& image, Problems& problems,
                              const std::string& what) {
                if (auto position = listValue(node, what, entries(s, image), problems)) {
                    s.*member = *position;
                }
            }};
}

template <class S>
Field<S> flagField(std::string name, bool S::*member) {
    return {
        std::move(name),
        [member](const S& s, const RadioImage&) -> std::optional<std::string> { return s.*member ? "true" : "false"; },
        [member](const YAML::Node& node, S& s, const RadioImage&, Problems& problems, const std::string& what) {
            if (auto on = flag(node, what, problems)) {
                s.*member = *on;
            }
        },
        true};
}

// A text read by `get` and set through `at`, taken when `accepts` takes each character and it is
// not too long.
template <class S>
Field<S> textFieldAt(std::string name, std::function<const std::string&(const S&)> get,
                     std::function<std::string&(S&)> at, std::size_t maximum, std::function<bool(char)> accepts,
                     std::string rule) {
    auto valid = [maximum, accepts](const std::string& text) {
        return text.size() <= maximum && std::all_of(text.begin(), text.end(), accepts);
    };
    return {std::move(name),
            [get, valid](const S& s, const RadioImage&) -> std::optional<std::string> {
                return valid(get(s)) ? std::optional(get(s)) : std::nullopt;
            },
            [at, valid, rule](const YAML::Node& node, S& s, const RadioImage&, Problems& problems,
                              const std::string& what) {
                if (auto text = scalar(node, what, problems)) {
                    if (valid(*text)) {
                        at(s) = *text;
                    } else {
                        problems.add(node, what + ": " + rule);
                    }
                }
            }};
}

template <class S>
Field<S> textField(std::string name, std::string S::*member, std::size_t maximum, std::function<bool(char)> accepts,
                   std::string rule) {
    return textFieldAt<S>(
        std::move(name), [member](const S& s) -> const std::string& { return s.*member; },
        [member](S& s) -> std::string& { return s.*member; }, maximum, std::move(accepts), std::move(rule));
}

// A choice of a list that may also be no choice at all ("none").
template <class S, class T>
Field<S> optionalField(std::string name, std::optional<T> S::*member, Entries<S> entries,
                       std::function<std::string(const T&)> show, std::function<T(const std::string&)> parse) {
    return {std::move(name),
            [member, entries, show](const S& s, const RadioImage& image) -> std::optional<std::string> {
                if (!(s.*member)) {
                    return std::string(kNone);
                }
                const std::vector<std::string> list = entries(s, image);
                const std::string shown = show(*(s.*member));
                if (std::find(list.begin(), list.end(), shown) == list.end()) {
                    return std::nullopt;
                }
                return shown;
            },
            [member, entries, parse](const YAML::Node& node, S& s, const RadioImage& image, Problems& problems,
                                     const std::string& what) {
                std::vector<std::string> list = entries(s, image);
                list.insert(list.begin(), kNone);
                if (auto position = listValue(node, what, list, problems)) {
                    s.*member = *position == 0 ? std::nullopt
                                               : std::optional<T>(parse(list[static_cast<std::size_t>(*position)]));
                }
            }};
}

// The fields' keys and values, inside a map the caller opens.
template <class S>
void writeFields(const S& s, const RadioImage& image, const std::vector<Field<S>>& fields, YAML::Emitter& out) {
    for (const Field<S>& field : fields) {
        if (const std::optional<std::string> text = field.text(s, image)) {
            out << YAML::Key << field.name << YAML::Value;
            if (field.flag) {
                out << (*text == "true");
            } else {
                out << YAML::DoubleQuoted << *text;
            }
        }
    }
}

// Each field the node gives, in table order. Keys that are neither fields nor `others` are problems.
template <class S>
void readFields(const YAML::Node& node, const std::string& key, S& s, const RadioImage& image,
                const std::vector<Field<S>>& fields, Problems& problems, std::vector<std::string> others = {}) {
    for (const Field<S>& field : fields) {
        others.push_back(field.name);
    }
    checkKeys(node, others, key, problems);
    for (const Field<S>& field : fields) {
        if (const YAML::Node value = node[field.name]) {
            field.read(value, s, image, problems, key + " " + field.name);
        }
    }
}

template <class S>
void writeStruct(const char* key, const S& s, const RadioImage& image, const std::vector<Field<S>>& fields,
                 YAML::Emitter& out) {
    out << YAML::Key << key << YAML::Value << YAML::BeginMap;
    writeFields(s, image, fields, out);
    out << YAML::EndMap;
}

/** Whether a node is a map; a problem when it is not. */
inline bool isMap(const YAML::Node& node, const std::string& key, Problems& problems) {
    if (!node.IsMap()) {
        problems.add(node, key + ": a map of fields is expected");
        return false;
    }
    return true;
}

// The struct as the image holds it, then each field the node gives, then back into the image.
template <class S>
void readStruct(const YAML::Node& node, const char* key, RadioImage& image, const std::vector<Field<S>>& fields,
                Problems& problems) {
    if (!isMap(node, key, problems)) {
        return;
    }
    S s = S::decode(image);
    readFields(node, key, s, image, fields, problems);
    s.encode(image);
}

inline bool printable(char c) { return c >= 0x20 && c <= 0x7E; }
inline bool digit(char c) { return c >= '0' && c <= '9'; }

inline std::string channelNumber(const int& channel) { return std::to_string(channel); }
inline int parseChannel(const std::string& text) { return std::stoi(text); }
inline std::string sameText(const std::string& text) { return text; }

inline std::vector<std::string> channelTexts(const std::vector<int>& channels) {
    std::vector<std::string> texts;
    for (int channel : channels) {
        texts.push_back(std::to_string(channel));
    }
    return texts;
}

}  // namespace vm::text
