/*
 * Checks the conversion between a key setting and its text form in both directions, with
 * key_to_text and key_from_text as the functions under test. One group of rows compares the
 * written text character by character, another feeds hand-made texts to the reader, and the last
 * writes a setting and reads it back. Parsed results are held as RawKey, where a missing rotor or
 * position line is nullopt and differs from an empty list, while a missing plugboard line gives
 * just an empty string.
 */
#include "keys/key_text.h"

#include <QTest>

// Lets QVariant carry a RawKey, which addColumn<RawKey> and QFETCH need.
Q_DECLARE_METATYPE(RawKey)

using namespace Qt::StringLiterals;

namespace {

RawKey raw_key(std::optional<QStringList> rotor_order, std::optional<QStringList> positions, QString plugboard_str)
{
    return RawKey { std::move(rotor_order), std::move(positions), std::move(plugboard_str) };
}

// The row texts spell these values out as literals, so a change here must be made there too.
const QStringList DEFAULT_ROTORS { u"I"_s, u"II"_s, u"III"_s };
const QStringList DEFAULT_POSITIONS { u"A"_s, u"A"_s, u"A"_s };

} // namespace

// Qt Test pairs each slot with the one of the same name plus _data and runs it once per row.
// Values streamed into a row must match the columns in order and type.
class KeyTextTest : public QObject
{
    Q_OBJECT

private slots:
    void writes_exact_text_data();
    void writes_exact_text();
    void reads_setting_data();
    void reads_setting();
    void round_trip_data();
    void round_trip();
};

void KeyTextTest::writes_exact_text_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QStringList>("rotor_order");
    QTest::addColumn<QStringList>("positions");
    QTest::addColumn<QString>("plugboard_str");
    QTest::addColumn<QString>("expected");

    // An empty plugboard still leaves the space after the colon.
    QTest::addRow("default setting, bare plugboard label")
        << QDate(2024, 3, 7) << DEFAULT_ROTORS << DEFAULT_POSITIONS << QString()
        << u"DATA: 2024-03-07\nROTORy: I II III\nPOZYCJE: A A A\nPLUGBOARD: \n"_s;
    QTest::addRow("plugboard pairs") << QDate(1999, 12, 31) << QStringList { u"V"_s, u"I"_s, u"IV"_s }
                                     << QStringList { u"Q"_s, u"Z"_s, u"B"_s } << u"AB CD EF"_s
                                     << u"DATA: 1999-12-31\nROTORy: V I IV\nPOZYCJE: Q Z B\nPLUGBOARD: AB CD EF\n"_s;
    // List items are joined by one space, so "b c" can no longer be told from two items. The
    // plugboard's own outer spaces stay, hence two spaces after its colon.
    QTest::addRow("neither validated nor normalised")
        << QDate(2025, 1, 2) << QStringList { u"iv"_s, u"x"_s } << QStringList { u"ą"_s, u"b c"_s, u"d"_s, u"e"_s }
        << u" ab\tcd "_s << u"DATA: 2025-01-02\nROTORy: iv x\nPOZYCJE: ą b c d e\nPLUGBOARD:  ab\tcd \n"_s;
}

void KeyTextTest::writes_exact_text()
{
    QFETCH(QDate, date);
    QFETCH(QStringList, rotor_order);
    QFETCH(QStringList, positions);
    QFETCH(QString, plugboard_str);
    QFETCH(QString, expected);

    QCOMPARE(key_to_text(date, { rotor_order, positions, plugboard_str }), expected);
}

void KeyTextTest::reads_setting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<RawKey>("expected");

    const RawKey full = raw_key(DEFAULT_ROTORS, QStringList { u"B"_s, u"C"_s, u"D"_s }, u"AB CD"_s);
    const QString lines[]
        = { u"DATA: 2024-03-07"_s, u"ROTORy: I II III"_s, u"POZYCJE: B C D"_s, u"PLUGBOARD: AB CD"_s };
    const auto joined
        = [&lines](const QString &end) { return lines[0] + end + lines[1] + end + lines[2] + end + lines[3] + end; };

    QTest::addRow("default key text") << u"DATA: 2024-03-07\nROTORy: I II III\nPOZYCJE: A A A\nPLUGBOARD: \n"_s
                                      << raw_key(DEFAULT_ROTORS, DEFAULT_POSITIONS, QString());
    QTest::addRow("no recognised line") << u"DATA: 2024-03-07\nnotatka\n\n"_s
                                        << raw_key(std::nullopt, std::nullopt, QString());

    const struct
    {
        // A plain C string, because addRow formats it through %s.
        const char *name;
        QString end;
    } line_ends[] = { { "LF", u"\n"_s }, { "CR LF", u"\r\n"_s }, { "lone CR", u"\r"_s }, { "VT", u"\v"_s },
        { "FF", u"\f"_s }, { "FS", u"\u001C"_s }, { "GS", u"\u001D"_s }, { "RS", u"\u001E"_s }, { "NEL", u"\u0085"_s },
        { "LS", u"\u2028"_s }, { "PS", u"\u2029"_s } };
    for (const auto &line_end : line_ends)
        QTest::addRow("line end %s", line_end.name) << joined(line_end.end) << full;
    // The last line has no line end and must still be read.
    QTest::addRow("mixed line ends") << lines[0] + u"\r\n"_s + lines[1] + u"\r"_s + lines[2] + u"\n"_s + lines[3]
                                     << full;
    // U+001F separates words, so "POZYCJE:" becomes the third rotor word and positions stay unset.
    QTest::addRow("unit separator is white space, not a line end")
        << u"ROTORy: I II\u001FPOZYCJE: A\n"_s
        << raw_key(QStringList { u"I"_s, u"II"_s, u"POZYCJE:"_s, u"A"_s }, std::nullopt, QString());

    QTest::addRow("bare plugboard label")
        << u"ROTORy: I II III\nPLUGBOARD: \n"_s << raw_key(DEFAULT_ROTORS, std::nullopt, QString());
    // Nothing but white space after the colon gives a list of no items, neither nullopt nor a list
    // with one empty string.
    QTest::addRow("empty rotor line gives an empty list")
        << u"ROTORy:\nPOZYCJE: \t \n"_s << raw_key(QStringList(), QStringList(), QString());
    QTest::addRow("later lines replace earlier ones, also when empty")
        << u"ROTORy: I II III\nPOZYCJE: A B C\nPLUGBOARD: AB\nROTORy: \nPOZYCJE: X\nPLUGBOARD:\n"_s
        << raw_key(QStringList(), QStringList { u"X"_s }, QString());

    QTest::addRow("lower-case keywords, values keep their case")
        << u"rotory: iv ii i\npozycje: a b ż\nplugboard: ab cd\n"_s
        << raw_key(QStringList { u"iv"_s, u"ii"_s, u"i"_s }, QStringList { u"a"_s, u"b"_s, u"ż"_s }, u"ab cd"_s);
    // A keyword only has to start the line; the rest up to the colon is dropped, so "RoToR
    // lewy/środek/prawy: V" yields V.
    QTest::addRow("mixed-case keywords, anything up to the colon")
        << u"RoToR lewy/środek/prawy: V\nPozycjE startowe: Q\nplugBOARD=: EF\n"_s
        << raw_key(QStringList { u"V"_s }, QStringList { u"Q"_s }, u"EF"_s);
    QTest::addRow("keyword shorter than required")
        << u"ROTO: I\nPOZYCJ: A\nPLUGBOAR: AB\n"_s << raw_key(std::nullopt, std::nullopt, QString());

    // Rotors and positions are split at runs of white space, but the plugboard is only trimmed at
    // its ends, so the inner " \t " survives.
    QTest::addRow("white space around keyword and colon, runs between values")
        << u" \t ROTORy \t:  I \t II   III  \n\u00A0\u3000POZYCJE :B\u2003C  D\n\u001FPLUGBOARD:  AB \t CD  \n"_s
        << raw_key(DEFAULT_ROTORS, QStringList { u"B"_s, u"C"_s, u"D"_s }, u"AB \t CD"_s);
    // Only the first colon divides label from value: "ROTORy:: I:II" leaves ": I:II", thus the
    // words ":" and "I:II".
    QTest::addRow("colon inside a value")
        << u"ROTORy:: I:II\nPOZYCJE: A\nPLUGBOARD: A:B C:D\n"_s
        << raw_key(QStringList { u":"_s, u"I:II"_s }, QStringList { u"A"_s }, u"A:B C:D"_s);
    QTest::addRow("more and fewer than three words")
        << u"ROTORy: I II III IV V\nPOZYCJE: A\n"_s
        << raw_key(QStringList { u"I"_s, u"II"_s, u"III"_s, u"IV"_s, u"V"_s }, QStringList { u"A"_s }, QString());

    // The mark spoils only the date line, which contributes nothing to the result.
    QTest::addRow("byte-order mark before the date line") << u"\uFEFF"_s + joined(u"\r\n"_s) << full;
    // The mark is not skipped as white space, so the line no longer starts with its keyword and
    // the rotors stay unset.
    QTest::addRow("byte-order mark before a rotor line")
        << u"\uFEFFROTORy: I II III\nPOZYCJE: B C D\n"_s
        << raw_key(std::nullopt, QStringList { u"B"_s, u"C"_s, u"D"_s }, QString());
    QTest::addRow("other order, no date line, further lines")
        << u"uwaga: klucz zapasowy\nPLUGBOARD: AB CD\n\nPOZYCJE: B C D\nDATA: 2024-03-07\nROTORy: I II III\nkoniec"_s
        << full;

    // Such lines neither replace nor clear the values read before them.
    QTest::addRow("recognised lines without a colon are skipped")
        << u"ROTORy: I II III\nPOZYCJE: B C D\nPLUGBOARD: AB CD\nROTORy V IV\nPOZYCJE\nPLUGBOARD EF\n"_s << full;
    QTest::addRow("a lone line without a colon gives no value")
        << u"ROTORy I II III\nPOZYCJE A A A\n"_s << raw_key(std::nullopt, std::nullopt, QString());
}

void KeyTextTest::reads_setting()
{
    QFETCH(QString, text);
    QFETCH(RawKey, expected);

    const RawKey actual = key_from_text(text);
    // A failed QCOMPARE leaves the slot, so the dereference below is reached only when both sides
    // hold a value.
    QCOMPARE(actual.rotor_order.has_value(), expected.rotor_order.has_value());
    if (expected.rotor_order)
        QCOMPARE(*actual.rotor_order, *expected.rotor_order);
    QCOMPARE(actual.positions.has_value(), expected.positions.has_value());
    if (expected.positions)
        QCOMPARE(*actual.positions, *expected.positions);
    // QString equality treats null and empty alike, so either matches a QString() in the rows.
    QCOMPARE(actual.plugboard_str, expected.plugboard_str);
}

void KeyTextTest::round_trip_data()
{
    QTest::addColumn<QStringList>("rotor_order");
    QTest::addColumn<QStringList>("positions");
    QTest::addColumn<QString>("plugboard_str");

    QTest::addRow("default setting") << DEFAULT_ROTORS << DEFAULT_POSITIONS << QString();
    QTest::addRow("six pairs") << QStringList { u"IV"_s, u"II"_s, u"V"_s } << QStringList { u"Z"_s, u"Z"_s, u"M"_s }
                               << u"QW ER TY UI OP AS"_s;
    // Survives the trip because no list item contains white space and the plugboard has none at
    // its ends. "ROTOR:" is kept as a word since it follows the line's first colon.
    QTest::addRow("unchecked words, inner white space in plugboard")
        << QStringList { u"iv"_s, u"ROTOR:"_s } << QStringList { u"ą"_s, u"b"_s, u"c"_s, u"d"_s }
        << u"ab\t\u00A0CD  12"_s;
}

void KeyTextTest::round_trip()
{
    QFETCH(QStringList, rotor_order);
    QFETCH(QStringList, positions);
    QFETCH(QString, plugboard_str);

    // The date is needed only for writing; nothing compares it afterwards.
    const RawKey key = key_from_text(key_to_text(QDate(2024, 2, 29), { rotor_order, positions, plugboard_str }));
    QVERIFY(key.rotor_order.has_value());
    QCOMPARE(*key.rotor_order, rotor_order);
    QVERIFY(key.positions.has_value());
    QCOMPARE(*key.positions, positions);
    QCOMPARE(key.plugboard_str, plugboard_str);
}

// Runs without a GUI application. The moc output is included below because the Q_OBJECT class is
// defined in this source file, not in a header.
QTEST_GUILESS_MAIN(KeyTextTest)
#include "key_text_test.moc"
