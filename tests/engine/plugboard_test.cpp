/*
 * Gives texts to parse_plugboard and compares the whole map it returns with the pairs expected.
 * Each row of parse_data holds a text and its pairs, which pairs_of cuts from a plain run of
 * characters; parse then builds the expected map from them. The rows fix which groups count as a
 * pair, what separates them, and that an earlier pair wins over a later one sharing a character.
 */
#include "engine/plugboard.h"

#include <QTest>

using Pairs = QList<QPair<uint, uint>>;
Q_DECLARE_METATYPE(Pairs)

class PlugboardTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

namespace {

// The pairs of a text such as "ABCD" (A<->B, C<->D), read in code points.
[[nodiscard]] Pairs pairs_of(const QString &s)
{
    // In UTF-16 two emoji would be four units and give two wrong pairs.
    const auto cs = s.toUcs4();
    Pairs pairs;
    // A last character without a partner is left out, and an empty text gives no pairs.
    for (qsizetype i = 0; i + 1 < cs.size(); i += 2)
        pairs.append({ cs.at(i), cs.at(i + 1) });
    return pairs;
}

} // namespace

void PlugboardTest::parse_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<Pairs>("expected");

    QTest::addRow("three pairs") << QStringLiteral("AB CD EF") << pairs_of("ABCDEF");
    QTest::addRow("lower case") << QStringLiteral("ab cd ef") << pairs_of("ABCDEF");
    QTest::addRow("empty") << QString() << Pairs();
    QTest::addRow("blanks only") << QStringLiteral("   ") << Pairs();
    QTest::addRow("runs of blanks") << QStringLiteral("  AB   CD  ") << pairs_of("ABCD");
    QTest::addRow("tab") << QStringLiteral("AB\tCD") << pairs_of("ABCD");
    QTest::addRow("no-break space") << QStringLiteral("AB\u00A0CD") << pairs_of("ABCD");
    QTest::addRow("U+001C") << QStringLiteral("AB\u001CCD") << pairs_of("ABCD");
    // B is taken by the first pair, so BC is dropped whole and C stays unjoined.
    QTest::addRow("later pair shares second") << QStringLiteral("AB BC") << pairs_of("AB");
    QTest::addRow("later pair shares first") << QStringLiteral("AB CA") << pairs_of("AB");
    QTest::addRow("same pair twice") << QStringLiteral("AB AB") << pairs_of("AB");
    QTest::addRow("letter with itself") << QStringLiteral("AA BC") << pairs_of("BC");
    QTest::addRow("three letters") << QStringLiteral("ABC DE") << pairs_of("DE");
    QTest::addRow("single letters") << QStringLiteral("A B") << Pairs();
    // In capitals this one character is two, but both are S, a letter with itself; the ligature
    // below becomes F and I, a proper pair.
    QTest::addRow("sharp s is SS") << QStringLiteral("ß") << Pairs();
    QTest::addRow("fi ligature is FI") << QStringLiteral("\uFB01") << pairs_of("FI");
    QTest::addRow("two digits") << QStringLiteral("12") << pairs_of("12");
    QTest::addRow("two Polish capitals") << QStringLiteral("ąę") << pairs_of("ĄĘ");
    QTest::addRow("pair outside the BMP") << QStringLiteral("\U0001F600\U0001F601") << pairs_of("\U0001F600\U0001F601");
    // A letter may only be joined to a letter: the rotors carry nothing else.
    QTest::addRow("letter with digit") << QStringLiteral("A1 CD") << pairs_of("CD");
    QTest::addRow("digit with letter") << QStringLiteral("1A") << Pairs();
    QTest::addRow("letter with Polish capital") << QStringLiteral("AĄ") << Pairs();
    QTest::addRow("letter with emoji") << QStringLiteral("A\U0001F600") << Pairs();
    QTest::addRow("skipped pair frees its letter") << QStringLiteral("A1 AB") << pairs_of("AB");
}

void PlugboardTest::parse()
{
    QFETCH(QString, input);
    QFETCH(Pairs, expected);

    PlugboardMap want;
    // Each pair is entered in both directions: AB gives A to B and B to A, so three pairs make six
    // entries.
    for (const auto &[a, b] : expected) {
        want[a] = b;
        want[b] = a;
    }
    const PlugboardMap got = parse_plugboard(input);
    // Compared first because a failure here prints both sizes, while the comparison of the maps
    // only says that they differ.
    QCOMPARE(got.size(), want.size());
    QVERIFY(got == want);
}

QTEST_APPLESS_MAIN(PlugboardTest)
#include "plugboard_test.moc"
