/*
 * Checks the Tarvik machine as a whole: what encrypt returns, how the three rotors move, and which
 * constructor arguments are refused. Fixed rows pin known outputs and end positions. The seeded
 * random tests compare encrypt with a plain reference that presses one key at a time, and confirm
 * that a second machine with the same start setting restores the text. Machines keep their rotor
 * state between calls, so both sides of a comparison must receive the same texts in the same
 * order.
 */
#include "engine/tarvik.h"
#include "engine/text.h"

#include <QTest>

#include <random>
#include <stdexcept>

class TarvikTest : public QObject
{
    Q_OBJECT

private slots:
    void encrypt_data();
    void encrypt();
    void second_call_continues();
    void stepping_through_the_double_step_data();
    void stepping_through_the_double_step();
    void middle_and_right_on_their_notches();
    void repeated_rotor_names_are_independent();
    void unknown_name_throws_data();
    void unknown_name_throws();
    void encrypt_equals_key_presses();
    void encrypt_follows_changed_public_state();
    void random_round_trips();
};

namespace {

// Gives the positions from left to right; rotors[2] is the right rotor, the one that moves on
// every letter.
[[nodiscard]] QString positions_of(const Tarvik &machine)
{
    return machine.rotors[0].position + ' ' + machine.rotors[1].position + ' ' + machine.rotors[2].position;
}

// The literal reading: process_char on every UTF-16 unit of the upper-cased text.
[[nodiscard]] QString by_key_presses(Tarvik &machine, const QString &text)
{
    // Upper-casing comes first because it can lengthen the text: ß becomes SS and so counts as two
    // presses.
    QString result = upper_text(text);
    for (QChar &c : result)
        c = QChar(static_cast<char16_t>(machine.process_char(c.unicode())));
    return result;
}

// Equal output alone could hide a rotor left in the wrong place, which would show only in a later
// call. A mismatch here records the failure and returns from this helper, while the calling test
// goes on.
void compare_state(const Tarvik &a, const Tarvik &b)
{
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(a.rotors[r].wiring, b.rotors[r].wiring);
        QCOMPARE(a.rotors[r].position, b.rotors[r].position);
        QCOMPARE(a.rotors[r].notch, b.rotors[r].notch);
    }
}

struct Setting
{
    QStringList rotor_names;
    QStringList positions;
    QString plugboard;
};

// Draws three rotor names with repeats allowed, three start letters and a plugboard text. The
// order of the draws matters: adding or moving one changes every setting that follows for the same
// seed.
[[nodiscard]] Setting random_setting(std::mt19937 &random)
{
    const QStringList names = ROTORS.keys();
    std::uniform_int_distribution<int> name(0, static_cast<int>(names.size()) - 1);
    std::uniform_int_distribution<int> letter(0, 25);
    Setting s;
    for (int r = 0; r < 3; ++r) {
        s.rotor_names.append(names.at(name(random)));
        s.positions.append(ALPHABET.at(letter(random)));
    }
    // Random letter pairs, some of them lower case, clashing or single, for
    // parse_plugboard to sort out.
    const int tokens = std::uniform_int_distribution<int>(0, 15)(random);
    for (int t = 0; t < tokens; ++t) {
        QString token;
        // One token in ten has three letters instead of two, so the plugboard text also holds
        // tokens that are not pairs.
        const int length = std::uniform_int_distribution<int>(1, 10)(random) == 1 ? 3 : 2;
        for (int i = 0; i < length; ++i)
            token += ALPHABET.at(letter(random));
        // The 0 to 25 letter distribution doubles as a die: 5 of 26 tokens become lower case, and
        // below 20 of 26 are followed by a plain blank, the rest by a tab and a blank.
        if (letter(random) < 5)
            token = token.toLower();
        s.plugboard += token + (letter(random) < 20 ? QStringLiteral(" ") : QStringLiteral("\t "));
    }
    return s;
}

// The length counts draws, not characters: a line break piece or a character outside the BMP adds
// two UTF-16 units, and ß grows later when upper-cased.
[[nodiscard]] QString random_text(std::mt19937 &random, int length)
{
    static const QStringList pieces { "ą", "ę", "ł", "ż", "ó", "Ą", "Ł", "ß", "0", "7", " ", " ", "\n", "\r\n", "\t",
        "\u00A0", ".", "\U0001F600", "\U00010428" };
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> letter(0, 25);
    std::uniform_int_distribution<int> piece(0, static_cast<int>(pieces.size()) - 1);
    QString text;
    for (int i = 0; i < length; ++i) {
        // Values 0 to 3 give a capital, 4 to 7 a small letter and 8 or 9 a special piece, so about
        // four characters in five move the rotors.
        const int k = kind(random);
        if (k < 4)
            text += ALPHABET.at(letter(random));
        else if (k < 8)
            text += ALPHABET.at(letter(random)).toLower();
        else
            text += pieces.at(piece(random));
    }
    return text;
}

} // namespace

void TarvikTest::encrypt_data()
{
    QTest::addColumn<QStringList>("rotor_names");
    QTest::addColumn<QStringList>("positions");
    QTest::addColumn<QString>("plugboard");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("end_positions");

    const QStringList standard { "I", "II", "III" };
    const QStringList aaa { "A", "A", "A" };
    // A rotor that only advanced its position would give "BDZGO".
    QTest::addRow("five A") << standard << aaa << QString() << "AAAAA"
                            << "ZPGSB"
                            << "A A F";
    // There is no separate decrypting mode: the same start setting turns the cipher text back into
    // the plain text.
    QTest::addRow("five A back") << standard << aaa << QString() << "ZPGSB"
                                 << "AAAAA"
                                 << "A A F";
    QTest::addRow("lower case") << standard << aaa << QString() << "aaaaa"
                                << "ZPGSB"
                                << "A A F";
    // The right rotor makes a full turn and is back at A. On the way it leaves its notch V at
    // press 22, which moves the middle rotor from A to B.
    QTest::addRow("alphabet") << standard << aaa << QString() << QString(ALPHABET) << "ZYRGKCKOUQGWLQABFNTFWZCDKE"
                              << "A B A";
    // The plugboard changes the letters but not the stepping, so the end positions match those of
    // the row without one.
    QTest::addRow("plugboard") << standard << aaa << "AB CD EF"
                               << "AAAAA"
                               << "PYZPB"
                               << "A A F";
    QTest::addRow("plugboard back") << standard << aaa << "AB CD EF"
                                    << "PYZPB"
                                    << "AAAAA"
                                    << "A A F";
    // Only A to Z are enciphered. Z, A, G, L, J and A are six presses, so the right rotor ends on
    // G, and the other characters come out upper-cased but otherwise unchanged.
    QTest::addRow("Polish text") << standard << aaa << QString() << "Zażółć 12 gęślą jaźń"
                                 << "APŻÓŁĆ 12 AĘŚTĄ VTŹŃ"
                                 << "A A G";
    // The same six letters without anything between them must give the same six results, APATVT.
    QTest::addRow("Polish letters alone") << standard << aaa << QString() << "ZAGLJA"
                                          << "APATVT"
                                          << "A A G";
    QTest::addRow("Polish text back") << standard << aaa << QString() << "APŻÓŁĆ 12 AĘŚTĄ VTŹŃ"
                                      << "ZAŻÓŁĆ 12 GĘŚLĄ JAŹŃ"
                                      << "A A G";
    QTest::addRow("blanks do not step") << standard << aaa << QString() << "A B C"
                                        << "Z Y R"
                                        << "A A D";
    QTest::addRow("sharp s is two presses") << standard << aaa << QString() << "ß"
                                            << "NT"
                                            << "A A C";
    QTest::addRow("same as SS") << standard << aaa << QString() << "SS"
                                << "NT"
                                << "A A C";
    QTest::addRow("two lines") << standard << aaa << QString() << "ab\ncd"
                               << "ZY\nRG"
                               << "A A E";
    // Both halves of a surrogate pair must pass through untouched and without a step; only the two
    // A's count.
    QTest::addRow("outside the BMP") << standard << aaa << QString() << "A\U0001F600A\U0001F600"
                                     << "Z\U0001F600P\U0001F600"
                                     << "A A C";
    QTest::addRow("empty") << standard << aaa << QString() << QString() << QString() << "A A A";
    // Digits stay as they are even when the plugboard text names them: 12 must not come out as 21.
    QTest::addRow("plugboard of digits") << standard << aaa << "12"
                                         << "AAAAA 12"
                                         << "ZPGSB 12"
                                         << "A A F";
}

void TarvikTest::encrypt()
{
    QFETCH(QStringList, rotor_names);
    QFETCH(QStringList, positions);
    QFETCH(QString, plugboard);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(QString, end_positions);

    Tarvik machine(rotor_names, positions, "B", plugboard);
    QCOMPARE(machine.encrypt(input), expected);
    QCOMPARE(positions_of(machine), end_positions);

    // A fresh machine is needed, since the first has already moved on from the start setting.
    Tarvik literal(rotor_names, positions, "B", plugboard);
    QCOMPARE(by_key_presses(literal, input), expected);
    compare_state(machine, literal);
}

void TarvikTest::second_call_continues()
{
    // Built without arguments, the machine gives the same ZPGSB as rotors I, II and III at A with
    // no plugboard.
    Tarvik machine;
    QCOMPARE(machine.encrypt("AAAAA"), QStringLiteral("ZPGSB"));
    QCOMPARE(machine.encrypt("AAAAA"), QStringLiteral("TMTZR"));
    QCOMPARE(positions_of(machine), QStringLiteral("A A K"));

    // Splitting a text over several calls must make no difference: ten letters at once equal five
    // and five, in output and in state.
    Tarvik at_once;
    QCOMPARE(at_once.encrypt("AAAAAAAAAA"), QStringLiteral("ZPGSBTMTZR"));
    compare_state(machine, at_once);
}

void TarvikTest::stepping_through_the_double_step_data()
{
    QTest::addColumn<int>("press");
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("middle_at_notch");
    QTest::addColumn<bool>("right_at_notch");
    QTest::addColumn<QString>("after");

    // After 98 presses the right rotor stands on U (98 = 3 * 26 + 20). It has left its notch V at
    // presses 22, 48 and 74, so the middle rotor stands on D.
    QTest::addRow("99") << 99 << "A D U" << false << false << "A D V";
    QTest::addRow("100") << 100 << "A D V" << false << true << "A E W";
    // The middle rotor moved at press 100 and moves again here, because it now stands on its own
    // notch E; it takes the left rotor along.
    QTest::addRow("101") << 101 << "A E W" << true << false << "B F X";
    QTest::addRow("102") << 102 << "B F X" << false << false << "B F Y";
}

void TarvikTest::stepping_through_the_double_step()
{
    QFETCH(int, press);
    QFETCH(QString, before);
    QFETCH(bool, middle_at_notch);
    QFETCH(bool, right_at_notch);
    QFETCH(QString, after);

    // Once through encrypt, once through step_rotors alone.
    Tarvik by_text;
    (void)by_text.encrypt(QString(press - 1, 'A'));
    Tarvik by_steps;
    // Starts at 1 to make press - 1 steps, which leaves the machine just before the press under
    // test.
    for (int i = 1; i < press; ++i)
        by_steps.step_rotors();
    for (Tarvik *machine : { &by_text, &by_steps }) {
        QCOMPARE(positions_of(*machine), before);
        QCOMPARE(machine->rotors[1].at_notch(), middle_at_notch);
        QCOMPARE(machine->rotors[2].at_notch(), right_at_notch);
    }
    (void)by_text.encrypt("A");
    by_steps.step_rotors();
    QCOMPARE(positions_of(by_text), after);
    compare_state(by_text, by_steps);
}

void TarvikTest::middle_and_right_on_their_notches()
{
    const QStringList names { "I", "II", "III" };
    // Both notches are occupied at once. The digit and the blank do not step, so the text makes a
    // single press, and the middle rotor moves two letters in it, E to G, one for each notch.
    const QStringList start { "A", "E", "V" };
    Tarvik by_text(names, start);
    (void)by_text.encrypt("1 A");
    QCOMPARE(positions_of(by_text), QStringLiteral("B G W"));

    Tarvik by_steps(names, start);
    by_steps.step_rotors();
    compare_state(by_text, by_steps);
}

void TarvikTest::repeated_rotor_names_are_independent()
{
    const QStringList names { "I", "I", "I" };
    const QStringList start { "C", "Q", "Q" };
    // Holds six letters from A to Z (Z, A, G, L, J, A), hence 120 presses in 20 repeats.
    const QString plain = QStringLiteral("ZAŻÓŁĆ GĘŚLĄ JAŹŃ, ");
    Tarvik sender(names, start);
    const QString cipher = sender.encrypt(plain.repeated(20));
    // 120 letters: the right rotor has stepped 120 times, the others far fewer.
    QCOMPARE(sender.rotors[2].position, QString(ALPHABET.at((16 + 120) % 26)));
    // The three rotors start from the same wiring, so differing wirings show that each one turns
    // its own. The left has moved once, the middle 6 times and the right 120 times, which is 16
    // beyond whole turns.
    QVERIFY(sender.rotors[0].wiring != sender.rotors[1].wiring);
    QVERIFY(sender.rotors[1].wiring != sender.rotors[2].wiring);
    QCOMPARE(ROTORS.value("I"), QStringLiteral("EKMFLGDQVZNTOWYHXUSPAIBRCJ"));

    Tarvik receiver(names, start);
    QCOMPARE(receiver.encrypt(cipher), plain.repeated(20));
}

void TarvikTest::unknown_name_throws_data()
{
    QTest::addColumn<QStringList>("rotor_names");
    QTest::addColumn<QString>("reflector");

    // Names must match exactly, with no trimming and no change of case, and fewer than three
    // rotors are refused with the same exception.
    QTest::addRow("rotor VI") << QStringList { "I", "II", "VI" } << "B";
    QTest::addRow("lower-case rotor") << QStringList { "i", "II", "III" } << "B";
    QTest::addRow("rotor with blank") << QStringList { "I", "II ", "III" } << "B";
    QTest::addRow("two rotors only") << QStringList { "I", "II" } << "B";
    QTest::addRow("reflector C") << QStringList { "I", "II", "III" } << "C";
    QTest::addRow("lower-case reflector") << QStringList { "I", "II", "III" } << "b";
}

void TarvikTest::unknown_name_throws()
{
    QFETCH(QStringList, rotor_names);
    QFETCH(QString, reflector);
    // The start positions are valid in all rows, so the exception can come only from the rotor
    // names or the reflector.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, Tarvik(rotor_names, { "A", "A", "A" }, reflector));
}

void TarvikTest::encrypt_equals_key_presses()
{
    // A fixed seed repeats the same cases on each run. The distributions may differ between
    // standard libraries, so a failing round need not have the same content on another platform.
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        const Setting s = random_setting(random);
        const QString first = random_text(random, std::uniform_int_distribution<int>(0, 40)(random));
        const QString second = random_text(random, std::uniform_int_distribution<int>(0, 3000)(random));
        Tarvik fast(s.rotor_names, s.positions, "B", s.plugboard);
        Tarvik literal(s.rotor_names, s.positions, "B", s.plugboard);
        // The second, usually longer text starts from wherever the first one left the rotors, so
        // carrying state between calls is tested as well.
        for (const QString &text : { first, second }) {
            QCOMPARE(fast.encrypt(text), by_key_presses(literal, text));
            compare_state(fast, literal);
        }
    }
}

void TarvikTest::encrypt_follows_changed_public_state()
{
    std::mt19937 random(7);
    const QString text = random_text(random, 600);
    Tarvik fast;
    Tarvik literal;
    // This first run leaves the rotors turned, so that the later changes by hand meet a machine
    // already in use.
    QCOMPARE(fast.encrypt(text), by_key_presses(literal, text));

    // A rotor set by hand to a notch-adjacent position, then a wiring that is not a
    // permutation: encrypt must still behave as the key presses do.
    for (Tarvik *machine : { &fast, &literal }) {
        // Only the letters change; the wirings stay turned as they were, so position and wiring no
        // longer belong together. From D and U the next three letters pass through the double
        // step.
        machine->rotors[1].position = QStringLiteral("D");
        machine->rotors[2].position = QStringLiteral("U");
    }
    QCOMPARE(fast.encrypt(text), by_key_presses(literal, text));
    compare_state(fast, literal);

    for (Tarvik *machine : { &fast, &literal })
        machine->rotors[0].wiring = QStringLiteral("AACDEFGHIJKLMNOPQRSTUVWXYZ");
    // A now occurs twice in the left wiring and B not at all. encrypt has to work from the rotors
    // as they are at each call, not from anything kept from an earlier one.
    QCOMPARE(fast.encrypt(text), by_key_presses(literal, text));
    compare_state(fast, literal);
}

void TarvikTest::random_round_trips()
{
    std::mt19937 random(1234567);
    for (int round = 0; round < 500; ++round) {
        const Setting s = random_setting(random);
        const QString text = random_text(random, std::uniform_int_distribution<int>(0, 400)(random));
        const QString upper = upper_text(text);

        Tarvik sender(s.rotor_names, s.positions, "B", s.plugboard);
        const QString cipher = sender.encrypt(text);
        Tarvik receiver(s.rotor_names, s.positions, "B", s.plugboard);
        // Decrypting gives back the upper-cased text, since the original case is lost before
        // enciphering.
        QCOMPARE(receiver.encrypt(cipher), upper);

        // One entry per code point keeps a surrogate pair together, so index i means the same
        // character in both lists.
        const auto in = upper.toUcs4();
        const auto out = cipher.toUcs4();
        QCOMPARE(code_point_count(cipher), code_point_count(upper));
        QCOMPARE(out.size(), in.size());
        for (qsizetype i = 0; i < in.size(); ++i) {
            const bool letter = in.at(i) >= 'A' && in.at(i) <= 'Z';
            if (letter) {
                QVERIFY(out.at(i) >= 'A' && out.at(i) <= 'Z');
                // The reflector has no letter paired with itself, so no letter may be enciphered
                // as itself. The message names the place and the round, enough to find the case
                // again.
                QVERIFY2(out.at(i) != in.at(i), qPrintable(QStringLiteral("letter %1 of round %2").arg(i).arg(round)));
            } else {
                QCOMPARE(out.at(i), in.at(i));
            }
        }
    }
}

QTEST_APPLESS_MAIN(TarvikTest)
#include "tarvik_test.moc"
