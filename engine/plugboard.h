#pragma once

#include <QString>

#include <map>

// Symmetric map of swapped characters (code points); an absent character is unplugged.
using PlugboardMap = std::map<char32_t, char32_t>;

// Reads the pairs of a plugboard text such as "AB CD EF"; skips every token it cannot use.
[[nodiscard]] PlugboardMap parse_plugboard(const QString &pb_str);

// True when a pair joins a letter A..Z to a character that is not one. The rotors
// carry only letters, so a letter may be plugged to a letter only.
[[nodiscard]] bool joins_letter_to_other(char32_t a, char32_t b);

// True for a plugboard token of two characters that joins a letter A..Z to another
// character; a token of any other length names no pair.
[[nodiscard]] bool joins_letter_to_other(const QString &token);
