#include "keys/daily_key.h"

#include "engine/rotor.h"
#include "keys/key_text.h"

#include <QDate>
#include <QRandomGenerator>

#include <algorithm>
#include <random>

DailyKey generate_daily_key()
{
    // A daily key is a secret: it comes from the operating system's cryptographic source.
    QRandomGenerator &random = *QRandomGenerator::system();
    DailyKey key;

    // Shuffling a copy and taking its head keeps the order of selection, so every
    // ordered triple of different names is equally likely.
    QStringList names = ROTORS.keys();
    std::shuffle(names.begin(), names.end(), random);
    key.setting.rotor_order = names.first(3);

    std::uniform_int_distribution<qsizetype> letter(0, ALPHABET.size() - 1);
    for (int i = 0; i < 3; ++i)
        key.setting.positions.append(ALPHABET.at(letter(random)));

    QString letters = ALPHABET;
    std::shuffle(letters.begin(), letters.end(), random);
    QStringList pairs;
    for (qsizetype i = 0; i < 12; i += 2)
        pairs.append(letters.sliced(i, 2));
    key.setting.plugboard_str = pairs.join(u' ');

    key.key_text = key_to_text(QDate::currentDate(), key.setting);
    return key;
}
