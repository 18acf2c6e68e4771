/*
 * Checks the rotor tables and the Rotor objects built from them. A rotor carries its own wiring
 * string and position letter, and a step must change both together, so the tests compare the pair
 * after no step, a few steps and a full turn. The table checks establish that each wiring is a
 * permutation and the reflector a set of pairs. The inverse test relies on the first of these when
 * it sends letters forward and backward through each rotor in many states.
 */
#include "engine/rotor.h"

#include <QSet>
#include <QTest>

class RotorTest : public QObject
{
    Q_OBJECT

private slots:
    void tables_are_well_formed();
    void rotor_one_by_steps_data();
    void rotor_one_by_steps();
    void step_wraps_and_returns_after_26();
    void notch_data();
    void notch();
    void backward_undoes_forward();
};

namespace {

// Takes the position as a one-letter string; the loops over ALPHABET pass a QChar, which converts
// implicitly.
[[nodiscard]] Rotor rotor_named(const QString &name, const QString &position)
{
    return Rotor(ROTORS.value(name), NOTCHES.value(name), position);
}

[[nodiscard]] QChar letter(int i)
{
    return ALPHABET.at(i);
}

} // namespace

void RotorTest::tables_are_well_formed()
{
    const QStringList names { "I", "II", "III", "IV", "V" };
    // List comparison is sensitive to order, so this fixes the order of the keys as well as the
    // names.
    QCOMPARE(ROTORS.keys(), names);
    QCOMPARE(NOTCHES.keys(), names);
    QCOMPARE(REFLECTORS.keys(), QStringList { "B" });
    QCOMPARE(ALPHABET, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // Twenty-six characters that include all 26 letters leave no room for a repeat, so the two
    // checks together prove a permutation.
    for (const QString &wiring : ROTORS) {
        QCOMPARE(wiring.size(), 26);
        for (const QChar c : ALPHABET)
            QVERIFY2(wiring.contains(c), qPrintable(wiring));
    }
    const QString reflector = REFLECTORS.value("B");
    QCOMPARE(reflector.size(), 26);
    // Each letter must have a partner other than itself, and the partner must lead back, which
    // makes the reflector 13 separate pairs.
    for (int i = 0; i < 26; ++i) {
        const int partner = static_cast<int>(ALPHABET.indexOf(reflector.at(i)));
        QVERIFY(partner != i);
        QCOMPARE(reflector.at(partner), letter(i));
    }
}

void RotorTest::rotor_one_by_steps_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("wiring");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QChar>("forward_of_a");
    QTest::addColumn<QChar>("backward_in");
    QTest::addColumn<QChar>("backward_out");

    QTest::addRow("made at A") << 0 << QStringLiteral("EKMFLGDQVZNTOWYHXUSPAIBRCJ") << QStringLiteral("A") << QChar('E')
                               << QChar('A') << QChar('U');
    // A rotor that only advanced its position would give J here.
    QTest::addRow("one step") << 1 << QStringLiteral("KMFLGDQVZNTOWYHXUSPAIBRCJE") << QStringLiteral("B") << QChar('L')
                              << QChar('L') << QChar('A');
    // C is offset 2. Index 2 of the turned wiring holds L, and taking the offset off again gives
    // J.
    QTest::addRow("two steps") << 2 << QStringLiteral("MFLGDQVZNTOWYHXUSPAIBRCJEK") << QStringLiteral("C") << QChar('J')
                               << QChar('J') << QChar('A');
}

void RotorTest::rotor_one_by_steps()
{
    QFETCH(int, steps);
    QFETCH(QString, wiring);
    QFETCH(QString, position);
    QFETCH(QChar, forward_of_a);
    QFETCH(QChar, backward_in);
    QFETCH(QChar, backward_out);

    Rotor rotor = rotor_named("I", "A");
    for (int i = 0; i < steps; ++i)
        rotor.step();
    QCOMPARE(rotor.wiring, wiring);
    QCOMPARE(rotor.position, position);
    QCOMPARE(rotor.notch, QStringLiteral("Q"));
    QCOMPARE(rotor.forward('A'), forward_of_a);
    QCOMPARE(rotor.backward(backward_in), backward_out);
    // Stepping must turn the rotor's own wiring and leave the shared table alone, or rotors built
    // later would start wrong.
    QCOMPARE(ROTORS.value("I"), QStringLiteral("EKMFLGDQVZNTOWYHXUSPAIBRCJ"));
}

void RotorTest::step_wraps_and_returns_after_26()
{
    QCOMPARE(rotate(QStringLiteral("ABC")), QStringLiteral("BCA"));

    Rotor at_z = rotor_named("II", "Z");
    at_z.step();
    QCOMPARE(at_z.position, QStringLiteral("A"));

    for (const QString &name : ROTORS.keys()) {
        for (const QChar start : ALPHABET) {
            Rotor rotor = rotor_named(name, start);
            // The constructor keeps the table wiring whatever the start letter.
            QCOMPARE(rotor.wiring, ROTORS.value(name));
            for (int i = 0; i < 26; ++i)
                rotor.step();
            QCOMPARE(rotor.wiring, ROTORS.value(name));
            QCOMPARE(rotor.position, QString(start));
        }
    }
}

void RotorTest::notch_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QChar>("notch_letter");

    QTest::addRow("III at V") << QStringLiteral("III") << QChar('V');
    QTest::addRow("V at Z") << QStringLiteral("V") << QChar('Z');
}

void RotorTest::notch()
{
    QFETCH(QString, name);
    QFETCH(QChar, notch_letter);

    Rotor rotor = rotor_named(name, "A");
    // The check comes before the step, so the rounds see A to Z once each and at_notch() must be
    // true in just one of them.
    for (const QChar c : ALPHABET) {
        QCOMPARE(rotor.position, QString(c));
        QCOMPARE(rotor.at_notch(), c == notch_letter);
        rotor.step();
    }
}

void RotorTest::backward_undoes_forward()
{
    for (const QString &name : ROTORS.keys()) {
        for (const QChar start : ALPHABET) {
            Rotor rotor = rotor_named(name, start);
            // The start letter does not turn the wiring, so 26 starts times 26 steps give 676
            // different pairs of wiring and position for each rotor.
            for (int k = 0; k < 26; ++k) {
                QSet<QChar> images;
                for (const QChar c : ALPHABET) {
                    const QChar out = rotor.forward(c);
                    QVERIFY(ALPHABET.contains(out));
                    images.insert(out);
                    QCOMPARE(rotor.backward(out), c);
                    // The opposite order is checked too, so neither direction may lose a letter.
                    QCOMPARE(rotor.forward(rotor.backward(c)), c);
                }
                QCOMPARE(images.size(), 26);
                rotor.step();
            }
        }
    }
}

QTEST_APPLESS_MAIN(RotorTest)
#include "rotor_test.moc"
