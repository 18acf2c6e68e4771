#pragma once

#include <QString>

#include <map>

// Symmetric map of swapped characters (code points); an absent character is unplugged.
using PlugboardMap = std::map<char32_t, char32_t>;

// Reads the pairs of a plugboard text such as "AB CD EF"; skips every token it cannot use.
[[nodiscard]] PlugboardMap parse_plugboard(const QString &pb_str);
