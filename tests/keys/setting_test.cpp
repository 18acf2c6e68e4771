// The check of the five setting fields, row by row: what it refuses and with which
// message, and what it makes of what it accepts.
#include "support/window_texts.h"

#include "engine/tarvik.h"
#include "keys/setting.h"

#include <QTest>

namespace {

// The fields in the window's order: rotor1, rotor2, rotor3, positions, plugboard.
SettingCheck check_fields(const QStringList &fields)
{
    // Each row must bring five strings, with "" for a field left empty: at() does not extend the
    // list, and an index past its end breaks its precondition.
    return check_setting(fields.at(0), fields.at(1), fields.at(2), fields.at(3), fields.at(4));
}

} // namespace

class SettingTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot whose name ends in _data with the slot of the same name and runs the
    // latter once for each row, so the two must be renamed together.
    void refused_settings_data();
    void refused_settings();
    void accepted_settings_data();
    void accepted_settings();
};

// Rows aimed at one field fill the others with valid text, so that the message can be traced to
// that field. The rows with several wrong fields pin the order of the checks: rotors, then
// positions, then plugboard.
void SettingTest::refused_settings_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("message");
    QTest::addRow("lower-case rotor") << QStringList { "i", "II", "III", "A A A", "" } << BAD_ROTORS;
    QTest::addRow("empty rotor") << QStringList { "I", "", "III", "A A A", "" } << BAD_ROTORS;
    QTest::addRow("blank rotor") << QStringList { "I", "II", " \t", "A A A", "" } << BAD_ROTORS;
    QTest::addRow("unknown rotor") << QStringList { "I", "II", "VI", "A A A", "" } << BAD_ROTORS;
    // Blanks around a name are dropped, as the accepted rows show, but one inside it makes the
    // name unknown.
    QTest::addRow("rotor with inner blank") << QStringList { "I I", "II", "III", "A A A", "" } << BAD_ROTORS;
    QTest::addRow("positions empty") << QStringList { "I", "II", "III", "", "" } << BAD_POSITIONS;
    // The letters are right, but without blanks between them they are one piece, not three.
    QTest::addRow("positions together") << QStringList { "I", "II", "III", "ABC", "" } << BAD_POSITIONS;
    QTest::addRow("two positions") << QStringList { "I", "II", "III", "A B", "" } << BAD_POSITIONS;
    QTest::addRow("four positions") << QStringList { "I", "II", "III", "A B C D", "" } << BAD_POSITIONS;
    // Splits into AB, C and D: the count of three is right, so the refusal must come from the
    // length of a piece.
    QTest::addRow("two-letter piece") << QStringList { "I", "II", "III", "AB C D", "" } << BAD_POSITIONS;
    QTest::addRow("digit piece") << QStringList { "I", "II", "III", "A 1 C", "" } << BAD_POSITIONS;
    // Ł is a single capital letter, so neither the count of pieces nor a general test for letters
    // would refuse it.
    QTest::addRow("Polish capital piece") << QStringList { "I", "II", "III", "A Ł C", "" } << BAD_POSITIONS;
    // In capitals ß turns into SS, so a change of case can alter the length of a piece.
    QTest::addRow("sharp s piece") << QStringList { "I", "II", "III", "A ß C", "" } << BAD_POSITIONS;
    // X is no rotor, AB is one piece and A1 mixes letter and digit, yet the rotors' message is the
    // one reported.
    QTest::addRow("both wrong") << QStringList { "X", "II", "III", "AB", "A1" } << BAD_ROTORS;
    QTest::addRow("positions before plugboard") << QStringList { "I", "II", "III", "A", "A1" } << BAD_POSITIONS;
    // The first token is a usable pair, so the check has to go on to the second one to find the
    // digit.
    QTest::addRow("letter with digit") << QStringList { "I", "II", "III", "A A A", "AB a1" } << BAD_PLUGBOARD;
    QTest::addRow("digit with letter") << QStringList { "I", "II", "III", "A A A", "1A" } << BAD_PLUGBOARD;
    QTest::addRow("letter with Polish letter") << QStringList { "I", "II", "III", "A A A", "Aą" } << BAD_PLUGBOARD;
    // The emoji takes two UTF-16 units, so this token has a QString length of 3 although it reads
    // as two characters. It is refused, while the three letters abc pass in the accepted rows.
    QTest::addRow("letter with emoji") << QStringList { "I", "II", "III", "A A A", "A😀" } << BAD_PLUGBOARD;
}

void SettingTest::refused_settings()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    const SettingCheck check = check_fields(fields);
    QVERIFY(!check.ok);
    QCOMPARE(check.error, message);
}

void SettingTest::accepted_settings_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("rotors");
    QTest::addColumn<QStringList>("positions");
    QTest::addColumn<QString>("plugboard");
    // U+00A0 is the no-break space; it is dropped at the ends like the plain blank and the tab.
    QTest::addRow("rotor with blanks around")
        << QStringList { "I", " II ", "\tIII\u00A0", "A A A", "" } << QStringList { "I", "II", "III" }
        << QStringList { "A", "A", "A" } << "";
    // A rotor may be used more than once; repeats are no reason to refuse.
    QTest::addRow("one rotor three times") << QStringList { "I", "I", "I", "A A A", "" }
                                           << QStringList { "I", "I", "I" } << QStringList { "A", "A", "A" } << "";
    QTest::addRow("lower-case positions") << QStringList { "V", "IV", "I", "a b c", "" }
                                          << QStringList { "V", "IV", "I" } << QStringList { "A", "B", "C" } << "";
    // A run of blanks separates like one blank, and so does U+3000, the ideographic space. No
    // empty pieces arise at the ends: the result is Q, W and E.
    QTest::addRow("positions with runs and tabs")
        << QStringList { "I", "II", "III", "  Q \t\tW\u3000E  ", "" } << QStringList { "I", "II", "III" }
        << QStringList { "Q", "W", "E" } << "";
    QTest::addRow("lower-case plugboard")
        << QStringList { "I", "II", "III", "A A A", " ab cd ef " } << QStringList { "I", "II", "III" }
        << QStringList { "A", "A", "A" } << "AB CD EF";
    QTest::addRow("pair of digits") << QStringList { "I", "II", "III", "A A A", "12" }
                                    << QStringList { "I", "II", "III" } << QStringList { "A", "A", "A" } << "12";
    // None of these tokens is a pair as typed, yet they are kept and put in capitals, ß becoming
    // SS.
    QTest::addRow("unusable tokens") << QStringList { "I", "II", "III", "A A A", "abc a ß" }
                                     << QStringList { "I", "II", "III" } << QStringList { "A", "A", "A" } << "ABC A SS";
}

void SettingTest::accepted_settings()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, rotors);
    QFETCH(QStringList, positions);
    QFETCH(QString, plugboard);
    const SettingCheck check = check_fields(fields);
    // Prints the refusal's message if a row that should pass is refused.
    QVERIFY2(check.ok, qPrintable(check.error));
    QCOMPARE(check.error, QString());
    QCOMPARE(check.setting.rotor_order, rotors);
    QCOMPARE(check.setting.positions, positions);
    QCOMPARE(check.setting.plugboard_str, plugboard);

    // The machine that the window builds of the checked setting.
    const QString input = QStringLiteral("Ala ma kota, a kot ma Alę.\nZAŻÓŁĆ");
    // One machine takes the checked setting and the REFLECTOR constant, the other the row's own
    // values and a literal B, so a change of the constant shows up here too. The comparison proves
    // that both agree, not what the cipher text is.
    Tarvik built(check.setting.rotor_order, check.setting.positions, REFLECTOR, check.setting.plugboard_str);
    Tarvik expected(rotors, positions, QStringLiteral("B"), plugboard);
    QCOMPARE(built.encrypt(input), expected.encrypt(input));
}

// The check needs no window, so this main makes a QCoreApplication and the test runs without a
// display.
QTEST_GUILESS_MAIN(SettingTest)
#include "setting_test.moc"
