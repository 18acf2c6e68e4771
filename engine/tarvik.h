#pragma once

#include "engine/plugboard.h"
#include "engine/rotor.h"

#include <QString>
#include <QStringList>

#include <array>

// The three-rotor machine: plugboard, rotors left/middle/right, one reflector.
// Throws std::out_of_range for a rotor or reflector name that is not in its table.
class Tarvik
{
public:
    explicit Tarvik(
        const QStringList &rotor_names = { QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III") },
        const QStringList &rotor_positions = { QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("A") },
        const QString &reflector_name = REFLECTOR, const QString &plugboard_str = QString());

    void step_rotors();
    [[nodiscard]] QChar reflect(QChar c) const;
    [[nodiscard]] char32_t plug(char32_t c) const;
    [[nodiscard]] char32_t process_char(char32_t c);
    [[nodiscard]] QString encrypt(const QString &text);

    std::array<Rotor, 3> rotors;
    QString reflector;
    PlugboardMap plugboard;
};
