#include "engine/tarvik.h"

#include "engine/text.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace {

constexpr int LETTERS = 26;

[[nodiscard]] const QString &lookup(const QMap<QString, QString> &table, const QString &name)
{
    const auto found = table.constFind(name);
    if (found == table.cend())
        throw std::out_of_range("unknown name: " + name.toStdString());
    return *found;
}

[[nodiscard]] Rotor make_rotor(const QStringList &names, const QStringList &positions, qsizetype place)
{
    if (place >= names.size() || place >= positions.size())
        throw std::out_of_range("three rotor names and three positions are needed");
    const QString &name = names.at(place);
    return Rotor(lookup(ROTORS, name), lookup(NOTCHES, name), positions.at(place));
}

// The index of a one-letter text, or -1 when the text is not one letter A..Z.
[[nodiscard]] int single_letter_index(const QString &s)
{
    return s.size() == 1 && is_letter(s.front().unicode()) ? s.front().unicode() - u'A' : -1;
}

// Letter indexes of a 26-letter text, when it is that; a permutation of A..Z when
// `permutation` is asked for.
[[nodiscard]] bool letter_indexes(const QString &s, bool permutation, std::uint8_t (&out)[LETTERS])
{
    if (s.size() != LETTERS)
        return false;
    bool seen[LETTERS] = {};
    for (int i = 0; i < LETTERS; ++i) {
        const char16_t c = s.at(i).unicode();
        if (!is_letter(c))
            return false;
        out[i] = static_cast<std::uint8_t>(c - u'A');
        if (permutation && seen[out[i]])
            return false;
        seen[out[i]] = true;
    }
    return true;
}

// A rotor seen from the start of one encrypt call. Its state repeats every 26 steps,
// so `forward[s]` and `backward[s]` hold its whole behaviour after s further steps:
// the wiring text after s steps is the current one rotated left s times, and the
// position has advanced by s.
struct RotorTables
{
    std::uint8_t forward[LETTERS][LETTERS];
    std::uint8_t backward[LETTERS][LETTERS];
    int notch_step; // the s at which the rotor stands on its notch, -1 for never
    int start; // position index when the call began
};

[[nodiscard]] bool make_rotor_tables(const Rotor &rotor, RotorTables &t)
{
    std::uint8_t w[LETTERS];
    const int p = single_letter_index(rotor.position);
    if (p < 0 || !letter_indexes(rotor.wiring, true, w))
        return false;
    std::uint8_t v[LETTERS];
    for (int i = 0; i < LETTERS; ++i)
        v[w[i]] = static_cast<std::uint8_t>(i);
    for (int s = 0; s < LETTERS; ++s) {
        for (int x = 0; x < LETTERS; ++x) {
            t.forward[s][x] = static_cast<std::uint8_t>(mod26(w[mod26(x + p + 2 * s)] - (p + s)));
            t.backward[s][x] = static_cast<std::uint8_t>(mod26(v[mod26(x + p + s)] - (p + 2 * s)));
        }
    }
    const int notch = single_letter_index(rotor.notch);
    t.notch_step = notch < 0 ? -1 : mod26(notch - p);
    t.start = p;
    return true;
}

// Everything an encrypt call needs, made once per call: the right rotor with the
// plugboard folded into its tables, and the passage middle -> left -> reflector ->
// left -> middle for each of the 26 x 26 states of the left and middle rotor, filled
// in when a state is first reached.
struct FastMachine
{
    RotorTables rotor[3];
    std::uint8_t plug[LETTERS];
    std::uint8_t reflect[LETTERS];
    std::uint8_t right_in[LETTERS][LETTERS];
    std::uint8_t right_out[LETTERS][LETTERS];
    std::uint8_t inner[LETTERS * LETTERS][LETTERS];
    bool inner_ready[LETTERS * LETTERS];

    const std::uint8_t *inner_for(int left_step, int middle_step)
    {
        const int state = left_step * LETTERS + middle_step;
        std::uint8_t *map = inner[state];
        if (!inner_ready[state]) {
            const RotorTables &l = rotor[0];
            const RotorTables &m = rotor[1];
            for (int x = 0; x < LETTERS; ++x) {
                const int c = reflect[l.forward[left_step][m.forward[middle_step][x]]];
                map[x] = m.backward[middle_step][l.backward[left_step][c]];
            }
            inner_ready[state] = true;
        }
        return map;
    }
};

// Builds the tables from the machine's current public state; false when that state
// is outside what the tables can hold (a wiring that is not a permutation, a
// position that is not a letter, a letter plugged to a non-letter).
[[nodiscard]] bool make_fast_machine(const Tarvik &machine, FastMachine &f)
{
    for (int r = 0; r < 3; ++r) {
        if (!make_rotor_tables(machine.rotors[r], f.rotor[r]))
            return false;
    }
    if (!letter_indexes(machine.reflector, false, f.reflect))
        return false;
    for (int x = 0; x < LETTERS; ++x) {
        const char32_t c = machine.plug(U'A' + x);
        if (!is_letter(c))
            return false;
        f.plug[x] = static_cast<std::uint8_t>(c - U'A');
    }
    const RotorTables &right = f.rotor[2];
    for (int s = 0; s < LETTERS; ++s) {
        for (int x = 0; x < LETTERS; ++x) {
            f.right_in[s][x] = right.forward[s][f.plug[x]];
            f.right_out[s][x] = f.plug[right.backward[s][x]];
        }
    }
    std::fill(std::begin(f.inner_ready), std::end(f.inner_ready), false);
    return true;
}

// The rotor after `steps` further steps, 0 <= steps < 26, written as step() would.
void advance_rotor(Rotor &rotor, int start, int steps)
{
    if (steps == 0)
        return;
    rotor.wiring = rotor.wiring.sliced(steps) + rotor.wiring.first(steps);
    rotor.position = QString(QChar(u'A' + mod26(start + steps)));
}

} // namespace

Tarvik::Tarvik(const QStringList &rotor_names, const QStringList &rotor_positions, const QString &reflector_name,
    const QString &plugboard_str)
    : rotors { make_rotor(rotor_names, rotor_positions, 0), make_rotor(rotor_names, rotor_positions, 1),
        make_rotor(rotor_names, rotor_positions, 2) }
    , reflector(lookup(REFLECTORS, reflector_name))
    , plugboard(parse_plugboard(plugboard_str))
{
}

void Tarvik::step_rotors()
{
    Rotor &left = rotors[0];
    Rotor &middle = rotors[1];
    Rotor &right = rotors[2];
    // Both notch tests see the positions from before this key press.
    const bool middle_at_notch = middle.at_notch();
    const bool right_at_notch = right.at_notch();
    if (middle_at_notch) {
        middle.step();
        left.step();
    }
    if (right_at_notch)
        middle.step();
    right.step();
}

QChar Tarvik::reflect(QChar c) const
{
    return reflector.at(c.unicode() - u'A');
}

char32_t Tarvik::plug(char32_t c) const
{
    const auto found = plugboard.find(c);
    return found == plugboard.end() ? c : found->second;
}

char32_t Tarvik::process_char(char32_t c)
{
    if (!is_letter(c))
        return c;
    step_rotors();
    QChar x(static_cast<char16_t>(plug(c)));
    for (int r = 2; r >= 0; --r)
        x = rotors[r].forward(x);
    x = reflect(x);
    for (int r = 0; r < 3; ++r)
        x = rotors[r].backward(x);
    return plug(x.unicode());
}

QString Tarvik::encrypt(const QString &text)
{
    QString result = upper_text(text);
    // The letters A..Z all lie in the BMP and no surrogate is one of them, so the
    // text can be handled unit by unit in its own UTF-16 buffer.
    char16_t *unit = reinterpret_cast<char16_t *>(result.data());
    char16_t *const end = unit + result.size();

    const auto fast = std::make_unique<FastMachine>();
    if (!make_fast_machine(*this, *fast)) {
        for (; unit != end; ++unit)
            *unit = static_cast<char16_t>(process_char(*unit));
        return result;
    }

    FastMachine &f = *fast;
    const int middle_notch = f.rotor[1].notch_step;
    const int right_notch = f.rotor[2].notch_step;
    int left_step = 0;
    int middle_step = 0;
    int right_step = 0;
    const std::uint8_t *inner = f.inner_for(left_step, middle_step);

    for (; unit != end; ++unit) {
        const unsigned x = static_cast<unsigned>(*unit) - u'A';
        if (x >= LETTERS)
            continue;
        // One key press: the same stepping as step_rotors, on step counters.
        const bool middle_at_notch = middle_step == middle_notch;
        const bool right_at_notch = right_step == right_notch;
        if (middle_at_notch || right_at_notch) {
            if (middle_at_notch) {
                middle_step = middle_step == LETTERS - 1 ? 0 : middle_step + 1;
                left_step = left_step == LETTERS - 1 ? 0 : left_step + 1;
            }
            if (right_at_notch)
                middle_step = middle_step == LETTERS - 1 ? 0 : middle_step + 1;
            inner = f.inner_for(left_step, middle_step);
        }
        right_step = right_step == LETTERS - 1 ? 0 : right_step + 1;
        *unit = static_cast<char16_t>(u'A' + f.right_out[right_step][inner[f.right_in[right_step][x]]]);
    }

    advance_rotor(rotors[0], f.rotor[0].start, left_step);
    advance_rotor(rotors[1], f.rotor[1].start, middle_step);
    advance_rotor(rotors[2], f.rotor[2].start, right_step);
    return result;
}
