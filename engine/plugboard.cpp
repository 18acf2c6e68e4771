/*
 * Turns plugboard text into a two-way swap map: the text is upper-cased, trimmed and split, and a
 * token's pair is stored in both directions only if it passes the checks.
 */
#include "engine/plugboard.h"

#include "engine/rotor.h"
#include "engine/text.h"

#include <optional>
#include <utility>

namespace {

// The two characters of a token of exactly two code points, the one form that names a pair.
[[nodiscard]] std::optional<std::pair<char32_t, char32_t>> token_pair(const QString &token)
{
    if (code_point_count(token) != 2)
        return std::nullopt;
    // UCS-4 holds a surrogate pair as one element, so both indexes exist after the count check.
    const auto chars = token.toUcs4();
    return std::make_pair(static_cast<char32_t>(chars.at(0)), static_cast<char32_t>(chars.at(1)));
}

} // namespace

bool joins_letter_to_other(char32_t a, char32_t b)
{
    return is_letter(a) != is_letter(b);
}

bool joins_letter_to_other(const QString &token)
{
    const auto pair = token_pair(token);
    return pair && joins_letter_to_other(pair->first, pair->second);
}

PlugboardMap parse_plugboard(const QString &pb_str)
{
    PlugboardMap map;
    for (const QString &token : split_text(trim_text(upper_text(pb_str)))) {
        const auto pair = token_pair(token);
        if (!pair)
            continue;
        const auto [a, b] = *pair;
        // The first pair to use a character wins: in "AB BC" the B is already mapped, so BC is
        // dropped and C stays unplugged.
        if (joins_letter_to_other(a, b) || a == b || map.contains(a) || map.contains(b))
            continue;
        map.emplace(a, b);
        map.emplace(b, a);
    }
    return map;
}
