#include "fuzz/fuzz_check.h"

#include "engine/rotor.h"
#include "engine/tarvik.h"
#include "engine/text.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// One setting the window's check accepts, and the text to encrypt with it.
struct Case
{
    QStringList rotor_order;
    QStringList positions;
    QString plugboard_str;
    const std::uint8_t *text;
    std::size_t text_size;
};

// Bytes 0-2 choose the rotors ('1' is the first name of the table), bytes 3-5 the
// start letters ('A' is A); the plugboard text runs up to the first line feed and
// the text to encrypt follows it. Without a line feed all of it is the text.
[[nodiscard]] Case read_case(const std::uint8_t *data, const std::size_t size)
{
    Case c;
    const QStringList names = ROTORS.keys();
    for (std::size_t i = 0; i < 3; ++i)
        c.rotor_order.append(names.at(static_cast<std::uint8_t>(data[i] - '1') % names.size()));
    for (std::size_t i = 3; i < 6; ++i)
        c.positions.append(ALPHABET.at(static_cast<std::uint8_t>(data[i] - 'A') % ALPHABET.size()));
    const std::uint8_t *rest = data + 6;
    const std::uint8_t *const end = data + size;
    const std::uint8_t *const line_end = std::find(rest, end, '\n');
    if (line_end != end) {
        c.plugboard_str = upper_text(trim_text(text_from_utf8(rest, static_cast<std::size_t>(line_end - rest))));
        rest = line_end + 1;
    }
    c.text = rest;
    c.text_size = static_cast<std::size_t>(end - rest);
    return c;
}

[[nodiscard]] bool same_rotors(const Tarvik &a, const Tarvik &b)
{
    for (std::size_t r = 0; r < a.rotors.size(); ++r) {
        if (a.rotors[r].wiring != b.rotors[r].wiring || a.rotors[r].position != b.rotors[r].position)
            return false;
    }
    return true;
}

void check_machine(const Case &c, const QString &text)
{
    const auto machine = [&c] { return Tarvik(c.rotor_order, c.positions, REFLECTOR, c.plugboard_str); };
    const QString upper = upper_text(text);

    Tarvik encrypting = machine();
    const QString cipher = encrypting.encrypt(text);
    require(code_point_count(cipher) == code_point_count(upper), "as many characters as the upper-cased text");
    // A..Z are single UTF-16 units, so comparing units compares characters.
    require(cipher.size() == upper.size(), "as many UTF-16 units as the upper-cased text");
    for (qsizetype i = 0; i < upper.size(); ++i) {
        const char16_t u = upper.at(i).unicode();
        const char16_t e = cipher.at(i).unicode();
        if (is_letter(u))
            require(is_letter(e) && e != u, "a letter becomes another letter");
        else
            require(e == u, "every other character stays in its place");
    }

    Tarvik decrypting = machine();
    require(decrypting.encrypt(cipher) == upper, "a second machine gives back the upper-cased text");

    // Key by key through the literal rotors, the machine gives the same text and
    // ends in the same rotor state.
    Tarvik by_key = machine();
    QString keyed = upper;
    for (QChar &unit : keyed)
        unit = QChar(static_cast<char16_t>(by_key.process_char(unit.unicode())));
    require(keyed == cipher, "encrypt equals one process_char per letter");
    require(same_rotors(by_key, encrypting), "encrypt leaves the rotors where the key presses leave them");

    // A second call continues from where the first one stopped. The upper-cased text
    // is cut, outside a surrogate pair: upper-casing the original halves may differ,
    // since upper-casing replaces lone surrogates only in a text it changes.
    qsizetype cut = upper.size() / 2;
    if (cut > 0 && upper.at(cut - 1).isHighSurrogate() && upper.at(cut).isLowSurrogate())
        ++cut;
    Tarvik continuing = machine();
    const QString first = continuing.encrypt(upper.first(cut));
    require(first + continuing.encrypt(upper.sliced(cut)) == cipher, "a second call continues the first");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, const std::size_t size)
{
    if (size < 6)
        return 0;
    const Case c = read_case(data, size);
    check_machine(c, text_from_utf8(c.text, c.text_size));
    check_machine(c, text_from_utf16(c.text, c.text_size));
    return 0;
}
