#include "engine/plugboard.h"

#include "engine/text.h"

namespace {

[[nodiscard]] bool is_letter(char32_t c)
{
    return c >= U'A' && c <= U'Z';
}

} // namespace

PlugboardMap parse_plugboard(const QString &pb_str)
{
    PlugboardMap map;
    for (const QString &token : split_text(trim_text(upper_text(pb_str)))) {
        if (code_point_count(token) != 2)
            continue;
        const auto pair = token.toUcs4();
        const auto a = static_cast<char32_t>(pair.at(0));
        const auto b = static_cast<char32_t>(pair.at(1));
        // The rotors carry only A..Z, so a letter's partner must be a letter too.
        if (is_letter(a) != is_letter(b))
            continue;
        if (a == b || map.contains(a) || map.contains(b))
            continue;
        map.emplace(a, b);
        map.emplace(b, a);
    }
    return map;
}
