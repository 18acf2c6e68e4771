/*
 * Reads each input once as UTF-8 and once as UTF-16 and checks the map that parse_plugboard makes
 * of it. A simple tokenizer here gives the pairs to compare with, so the check runs both ways: the
 * map holds nothing without a token, and a usable token is missing only when one of its characters
 * is taken.
 */
#include "fuzz/fuzz_check.h"

#include "engine/plugboard.h"
#include "engine/text.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>

namespace {

using Pair = std::pair<char32_t, char32_t>;

// The tokens of exactly two code points in the upper-cased text, as ordered pairs.
[[nodiscard]] std::set<Pair> two_character_tokens(const QString &text)
{
    std::set<Pair> pairs;
    QList<char32_t> token;
    const auto close_token = [&] {
        // "AB" gives the pair (A, B); "A", "ABC" and the empty run between two spaces give none.
        if (token.size() == 2)
            pairs.emplace(token.at(0), token.at(1));
        token.clear();
    };
    for (const char32_t c : upper_text(text).toUcs4()) {
        if (is_white_space(c))
            close_token();
        else
            token.append(c);
    }
    // No white space need follow the last token, so it is closed here.
    close_token();
    return pairs;
}

void check_plugboard(const QString &text)
{
    const PlugboardMap map = parse_plugboard(text);
    const std::set<Pair> tokens = two_character_tokens(text);
    for (const auto &[a, b] : map) {
        require(a != b, "no character is plugged to itself");
        const auto back = map.find(b);
        require(back != map.end() && back->second == a, "the map is symmetric");
        require(!joins_letter_to_other(a, b), "a letter's partner is a letter");
        // The map holds a pair in both directions but a token has one order, so either order
        // counts.
        require(tokens.contains({ a, b }) || tokens.contains({ b, a }), "every pair comes from a two-character token");
    }
    // A usable token is dropped only when an accepted pair already holds one of its characters.
    for (const auto &[a, b] : tokens) {
        if (a != b && !joins_letter_to_other(a, b))
            require(map.contains(a) || map.contains(b), "a usable pair is kept unless its characters are taken");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, const std::size_t size)
{
    check_plugboard(text_from_utf8(data, size));
    check_plugboard(text_from_utf16(data, size));
    return 0;
}
