/*
 * Holds the wiring tables and models a wheel whose wiring text itself turns. A step rotates that
 * text and advances the shown letter, and both letter passes use the two together, so they must
 * change in step.
 */
#include "engine/rotor.h"

const QString ALPHABET = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");

const QMap<QString, QString> ROTORS = {
    { QStringLiteral("I"), QStringLiteral("EKMFLGDQVZNTOWYHXUSPAIBRCJ") },
    { QStringLiteral("II"), QStringLiteral("AJDKSIRUXBLHWTMCQGZNPYFVOE") },
    { QStringLiteral("III"), QStringLiteral("BDFHJLCPRTXVZNYEIWGAKMUSQO") },
    { QStringLiteral("IV"), QStringLiteral("ESOVPZJAYQUIRHXLNFTGKDCMWB") },
    { QStringLiteral("V"), QStringLiteral("VZBRGITYUPSDNHLXAWMJQOFECK") },
};

const QMap<QString, QString> NOTCHES = {
    { QStringLiteral("I"), QStringLiteral("Q") },
    { QStringLiteral("II"), QStringLiteral("E") },
    { QStringLiteral("III"), QStringLiteral("V") },
    { QStringLiteral("IV"), QStringLiteral("J") },
    { QStringLiteral("V"), QStringLiteral("Z") },
};

// Must stay defined before REFLECTORS, whose initializer uses it as a key.
const QString REFLECTOR = QStringLiteral("B");

const QMap<QString, QString> REFLECTORS = {
    { REFLECTOR, QStringLiteral("YRUHQSLDPXNGOKMIEBFZCWVJAT") },
};

namespace {

[[nodiscard]] int letter_index(QChar c)
{
    return c.unicode() - u'A';
}

[[nodiscard]] QChar letter_at(int i)
{
    return QChar(u'A' + mod26(i));
}

} // namespace

QString rotate(const QString &s)
{
    // The text must not be empty.
    return s.sliced(1) + s.front();
}

Rotor::Rotor(const QString &wiring, const QString &notch, const QString &position)
    : wiring(wiring)
    , notch(notch)
    , position(position)
{
}

void Rotor::step()
{
    wiring = rotate(wiring);
    position = QString(letter_at(letter_index(position.front()) + 1));
}

bool Rotor::at_notch() const
{
    return position == notch;
}

QChar Rotor::forward(QChar c) const
{
    const int p = letter_index(position.front());
    const QChar m = wiring.at(mod26(letter_index(c) + p));
    return letter_at(letter_index(m) - p);
}

QChar Rotor::backward(QChar c) const
{
    const int p = letter_index(position.front());
    const QChar e = letter_at(letter_index(c) + p);
    // Finds the place where forward read this letter, which undoes it: L becomes M, found at place
    // 1, and 1 - 1 gives A.
    const int j = static_cast<int>(wiring.indexOf(e));
    return letter_at(j - p);
}
