#pragma once

#include <QMap>
#include <QString>

// The 26 capital letters A..Z; a letter's index is its place here.
extern const QString ALPHABET;

// True for the 26 characters of ALPHABET and nothing else: small letters and other
// capitals such as Ą or Ż are not letters of the machine.
[[nodiscard]] constexpr bool is_letter(char32_t c)
{
    return c >= U'A' && c <= U'Z';
}

// i reduced mod 26 to 0..25, also for a negative i.
[[nodiscard]] constexpr int mod26(int i)
{
    return ((i % 26) + 26) % 26;
}

// Rotor name -> wiring and rotor name -> notch letter, for the names "I".."V";
// iterating a table (keys(), values()) goes in that order.
extern const QMap<QString, QString> ROTORS;
extern const QMap<QString, QString> NOTCHES;
// The reflector of every machine: the machine has one, fixed.
extern const QString REFLECTOR;
// Reflector name -> wiring; the letter at place i is the partner of letter i.
extern const QMap<QString, QString> REFLECTORS;

// The text without its first character, followed by that character.
[[nodiscard]] QString rotate(const QString &s);

// One wired wheel: its current wiring, its notch letter and the letter it shows.
class Rotor
{
public:
    Rotor(const QString &wiring, const QString &notch, const QString &position = QStringLiteral("A"));

    void step();
    [[nodiscard]] bool at_notch() const;
    [[nodiscard]] QChar forward(QChar c) const;
    [[nodiscard]] QChar backward(QChar c) const;

    QString wiring;
    QString notch;
    QString position;
};
