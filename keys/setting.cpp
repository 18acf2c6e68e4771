/*
 * Turns the texts of the five fields into a MachineSetting, cleaning each as it is checked, or
 * returns at the first bad one with a message and an empty setting.
 */
#include "keys/setting.h"

#include "engine/plugboard.h"
#include "engine/rotor.h"
#include "engine/text.h"

#include <initializer_list>
#include <utility>

namespace {

[[nodiscard]] SettingCheck refused(const QString &message)
{
    return { false, {}, message };
}

} // namespace

SettingCheck check_setting(const QString &rotor1, const QString &rotor2, const QString &rotor3,
    const QString &positions, const QString &plugboard)
{
    MachineSetting setting;
    for (const QString &field : { rotor1, rotor2, rotor3 }) {
        const QString name = trim_text(field);
        // The name is trimmed but not upper-cased, and one name may fill several fields.
        if (!ROTORS.contains(name))
            return refused(QStringLiteral("Nieprawidłowe rotory."));
        setting.rotor_order.append(name);
    }

    setting.positions = split_text(upper_text(positions));
    bool positions_ok = setting.positions.size() == 3;
    // "a b c" passes as A, B, C, while "abc" is one piece and fails. The size test stands before
    // front(), which needs a non-empty piece.
    for (const QString &piece : std::as_const(setting.positions))
        positions_ok = positions_ok && piece.size() == 1 && ALPHABET.contains(piece.front());
    if (!positions_ok)
        return refused(QStringLiteral("Pozycje muszą być w formacie: A B C"));

    setting.plugboard_str = upper_text(trim_text(plugboard));
    for (const QString &token : split_text(setting.plugboard_str)) {
        if (joins_letter_to_other(token))
            return refused(QStringLiteral("Plugboard może łączyć litery A–Z tylko z innymi literami A–Z."));
    }
    return { true, std::move(setting), {} };
}
