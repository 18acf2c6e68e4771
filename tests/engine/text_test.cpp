/*
 * Checks the text helpers for white space, trimming, splitting, upper-casing and counting code
 * points. Most tests are tables of an input and its expected result, chosen around characters
 * where a simple per-unit treatment would go wrong, such as surrogate pairs and letters that grow.
 * Upper-casing is also compared with Qt's own result for nearly the whole BMP.
 */
#include "engine/text.h"

#include <QTest>

class TextTest : public QObject
{
    Q_OBJECT

private slots:
    void white_space_set_data();
    void white_space_set();
    void trim_text_ends_data();
    void trim_text_ends();
    void split_text_pieces_data();
    void split_text_pieces();
    void upper_text_full_mapping_data();
    void upper_text_full_mapping();
    void upper_text_matches_qt_for_every_character();
    void code_point_count_counts_data();
    void code_point_count_counts();
};

void TextTest::white_space_set_data()
{
    QTest::addColumn<uint>("code_point");
    QTest::addColumn<bool>("white");

    // U+001C to U+001F belong to this set although QChar::isSpace rejects them, so Qt's trimmed()
    // or simplified() cannot stand in for these helpers.
    const uint white[]
        = { 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x2001, 0x2002,
              0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000 };
    for (const uint c : white)
        QTest::addRow("U+%04X in", c) << c << true;
    // The neighbours of each range, and characters often taken for spaces.
    const uint other[] = { 0x08, 0x0E, 0x1B, 0x21, 0x84, 0x86, 0x9F, 0xA1, 0x167F, 0x1681, 0x180E, 0x1FFF, 0x200B,
        0x2027, 0x202A, 0x202E, 0x2030, 0x205E, 0x2060, 0x2FFF, 0x3001, 0xFEFF, 0x1F600, 'A', '0' };
    // U+1F600 lies above 0xFFFF, so the function has to take a whole code point, not a UTF-16
    // unit.
    for (const uint c : other)
        QTest::addRow("U+%04X out", c) << c << false;
}

void TextTest::white_space_set()
{
    QFETCH(uint, code_point);
    QFETCH(bool, white);
    QCOMPARE(is_white_space(code_point), white);
}

void TextTest::trim_text_ends_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::addRow("empty") << QString() << QString();
    // The expected value is a null string; QString treats null and empty as equal, so either
    // result passes.
    QTest::addRow("all white") << QStringLiteral(" \t\n\u3000") << QString();
    QTest::addRow("both ends, inner kept") << QStringLiteral("  ab  c\r\n") << QStringLiteral("ab  c");
    QTest::addRow("separators U+001C..U+001F") << QStringLiteral("\u001C\u001Fab\u001D\u001E") << QStringLiteral("ab");
    QTest::addRow("no-break spaces") << QStringLiteral("\u00A0ab\u202F") << QStringLiteral("ab");
    QTest::addRow("zero width space is kept") << QStringLiteral("\u200Bab\uFEFF") << QStringLiteral("\u200Bab\uFEFF");
    // The low half of the pair is the last unit kept; trimming must neither drop it nor mistake it
    // for white space.
    QTest::addRow("surrogate pair at the end") << QStringLiteral(" \U0001F600 ") << QStringLiteral("\U0001F600");
}

void TextTest::trim_text_ends()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(trim_text(input), expected);
}

void TextTest::split_text_pieces_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("expected");

    QTest::addRow("empty") << QString() << QStringList();
    QTest::addRow("all white") << QStringLiteral("  \t ") << QStringList();
    // Leading, trailing and repeated white space must produce no empty pieces, unlike a plain
    // QString::split on a blank.
    QTest::addRow("runs separate once") << QStringLiteral("  AB   CD  ") << QStringList { "AB", "CD" };
    QTest::addRow("mixed white space") << QStringLiteral("a\tb\u00A0c\u001Cd\u2028e")
                                       << QStringList { "a", "b", "c", "d", "e" };
    QTest::addRow("U+200B does not separate") << QStringLiteral("a\u200Bb c") << QStringList { "a\u200Bb", "c" };
    QTest::addRow("surrogate pairs kept whole")
        << QStringLiteral("\U0001F600 x\U0001F600") << QStringList { "\U0001F600", "x\U0001F600" };
}

void TextTest::split_text_pieces()
{
    QFETCH(QString, input);
    QFETCH(QStringList, expected);
    QCOMPARE(split_text(input), expected);
}

void TextTest::upper_text_full_mapping_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // The result can be longer than the input, so upper-casing cannot simply overwrite unit by
    // unit.
    QTest::addRow("sharp s grows") << QStringLiteral("ß") << QStringLiteral("SS");
    QTest::addRow("fi ligature grows") << QStringLiteral("\uFB01") << QStringLiteral("FI");
    QTest::addRow("Polish") << QStringLiteral("zażółć gęślą jaźń") << QStringLiteral("ZAŻÓŁĆ GĘŚLĄ JAŹŃ");
    QTest::addRow("outside the BMP") << QStringLiteral("\U00010428x") << QStringLiteral("\U00010400X");
}

void TextTest::upper_text_full_mapping()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(upper_text(input), expected);
}

// upper_text takes shortcuts for characters that stay one character; every BMP
// character, alone and inside a text, must still come out as Qt's full mapping.
void TextTest::upper_text_matches_qt_for_every_character()
{
    QString all;
    // The counter is wider than 16 bits because a char16_t could never exceed 0xFFFF and the loop
    // would not end. Surrogates are skipped, as they are not characters by themselves.
    for (char32_t c = 1; c <= 0xFFFF; ++c) {
        if (QChar::isSurrogate(c))
            continue;
        const QString one(QChar(static_cast<char16_t>(c)));
        QCOMPARE(upper_text(one), one.toUpper());
        // With a letter on each side, a character that grows must push the following é along
        // without losing or overwriting it.
        const QString inside = QStringLiteral("a") + one + QStringLiteral("\u00e9");
        QCOMPARE(upper_text(inside), inside.toUpper());
        all += one;
    }
    // One long text containing all of them tests many growing characters in a single call, where
    // an error in position would add up.
    QCOMPARE(upper_text(all), all.toUpper());
    const QString with_pair = QStringLiteral("ą\U00010428ß");
    QCOMPARE(upper_text(with_pair), with_pair.toUpper());
}

void TextTest::code_point_count_counts_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<qsizetype>("expected");

    QTest::addRow("empty") << QString() << qsizetype(0);
    QTest::addRow("Polish letters") << QStringLiteral("ĄĘ") << qsizetype(2);
    QTest::addRow("surrogate pair counts once") << QStringLiteral("A\U0001F600") << qsizetype(2);
    QTest::addRow("two pairs in a row") << QStringLiteral("\U0001F600\U0001F601") << qsizetype(2);
    // The first two units form a pair and count once; the third is a high surrogate with nothing
    // after it and counts by itself, so three units give 2.
    QTest::addRow("lone surrogates count each")
        << QString(QChar(0xD83D)) + QChar(0xDE00).unicode() + QChar(0xD83D) << qsizetype(2);
}

void TextTest::code_point_count_counts()
{
    QFETCH(QString, input);
    QFETCH(qsizetype, expected);
    QCOMPARE(code_point_count(input), expected);
}

// The helpers need no application object, so none is created. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TextTest)
#include "text_test.moc"
