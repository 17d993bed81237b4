#pragma once

#include <string>
#include <string_view>

namespace vm {

/** Interface languages; the value is the one stored in the settings. */
enum Language : int { English = 0, Chinese = 1 };

/**
 * The text with table number `number` (English numbers; Chinese is number + 1000), UTF-8,
 * exactly as the program shows it (trailing blanks included). Unknown numbers give "".
 */
const std::string& Text(int number);

/** The text of English number n in the given language: number n + 1000 x language. */
const std::string& Text(int n, int language);

/** True when the table holds `number`. */
bool HasText(int number);

}  // namespace vm
