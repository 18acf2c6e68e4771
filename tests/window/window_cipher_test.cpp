// The cipher window's setting and encryption as a user drives them: settings refused
// with their message by the encrypt and the export, settings accepted, examples of
// encryption, and text that passes exactly.
#include "support/cipher_window.h"
#include "support/modal_answerer.h"
#include "support/no_window_left.h"
#include "support/window_texts.h"

#include "common/area_text.h"
#include "engine/tarvik.h"
#include "engine/text.h"
#include "window/tarvik_gui.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>

// Drives a real CipherWindow in each test: fills the fields or the input area, presses a button,
// then compares the areas, the fields and any message box with what is expected. Qt Test runs a
// slot once for each row of the slot with the same name and the ending _data. Where a row does not
// spell out the output, a Tarvik object given the same setting computes it beside the window. Each
// test function builds its own window, so no text or setting passes from one row to the next.
class WindowCipherTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each row, when the row's window, a local variable, is already destroyed.
    void cleanup() { check_no_window_left(); }

    void refused_settings_data();
    void refused_settings();
    // Borrows the rows of the encrypt test, so a row added there must be refused with the same
    // message by both buttons.
    void export_refuses_settings_data() { refused_settings_data(); }
    void export_refuses_settings();
    void accepted_settings_data();
    void accepted_settings();
    void encrypt_examples_data();
    void encrypt_examples();
    void encrypt_is_repeatable_and_reciprocal();
    void text_passes_exactly_data();
    void text_passes_exactly();
};

// The check itself is tested row by row in setting_test; here one row of each message
// goes through the window.
void WindowCipherTest::refused_settings_data()
{
    QTest::addColumn<QStringList>("setting");
    QTest::addColumn<QString>("message");
    // The strings are the three rotors, the positions and the plugboard. Rotor names are
    // case-sensitive, unlike positions, which pass as "a b c" in accepted_settings.
    QTest::addRow("lower-case rotor") << QStringList { "i", "II", "III", "A A A", "" } << BAD_ROTORS;
    // Three pieces, so the count is right; only the length of "AB" is wrong.
    QTest::addRow("two-letter piece") << QStringList { "I", "II", "III", "AB C D", "" } << BAD_POSITIONS;
    QTest::addRow("letter with digit") << QStringList { "I", "II", "III", "A A A", "AB a1" } << BAD_PLUGBOARD;
}

void WindowCipherTest::refused_settings()
{
    QFETCH(QStringList, setting);
    QFETCH(QString, message);
    CipherWindow window;
    window.set_fields(setting);
    window.gui.text_in->setPlainText(QStringLiteral("abc"));
    // Text that a wrongly run encryption would overwrite; it must still be there after the
    // refusal.
    window.gui.text_out->setPlainText(QStringLiteral("earlier output"));
    // The :: is needed because the fetched column `message` hides the function of that name. An
    // empty list means that the box came as expected and nothing else happened.
    QCOMPARE(press_and_answer(window.gui.btn_encrypt, { ::message(CONFIG_ERROR, message) }), QStringList());
    QCOMPARE(window.fields(), setting);
    QCOMPARE(window.gui.text_in->toPlainText(), QStringLiteral("abc"));
    QCOMPARE(window.gui.text_out->toPlainText(), QStringLiteral("earlier output"));
    const SettingCheck check = window.gui.get_config();
    QVERIFY(!check.ok);
    QCOMPARE(check.error, message);
    QCOMPARE(window.fields(), setting);
}

void WindowCipherTest::export_refuses_settings()
{
    QFETCH(QStringList, setting);
    QFETCH(QString, message);
    CipherWindow window;
    window.set_fields(setting);
    // No file dialog may open: the answerer would report it as unexpected.
    QCOMPARE(press_and_answer(window.gui.btn_export, { ::message(CONFIG_ERROR, message) }), QStringList());
    QCOMPARE(window.fields(), setting);
}

// The check itself is tested row by row in setting_test; here one row goes through
// the window.
void WindowCipherTest::accepted_settings_data()
{
    QTest::addColumn<QStringList>("setting");
    QTest::addColumn<QStringList>("rotors");
    QTest::addColumn<QStringList>("positions");
    QTest::addColumn<QString>("plugboard");
    // The check gives the positions in upper case, "a b c" as A, B, C, while the field keeps what
    // was typed.
    QTest::addRow("lower-case positions") << QStringList { "V", "IV", "I", "a b c", "" }
                                          << QStringList { "V", "IV", "I" } << QStringList { "A", "B", "C" } << "";
}

void WindowCipherTest::accepted_settings()
{
    QFETCH(QStringList, setting);
    QFETCH(QStringList, rotors);
    QFETCH(QStringList, positions);
    QFETCH(QString, plugboard);
    CipherWindow window;
    window.set_fields(setting);
    const SettingCheck checked = window.gui.get_config();
    QVERIFY(checked.ok);
    QCOMPARE(checked.setting.rotor_order, rotors);
    QCOMPARE(checked.setting.positions, positions);
    QCOMPARE(checked.setting.plugboard_str, plugboard);

    const QString input = QStringLiteral("Ala ma kota, a kot ma Alę.\nZAŻÓŁĆ");
    window.gui.text_in->setPlainText(input);
    // No steps are given: a message box here would be reported as a problem.
    QCOMPARE(press_and_answer(window.gui.btn_encrypt), QStringList());
    // Built from the row's expected values, not from the fields, so the window must encrypt with
    // the upper-case positions.
    Tarvik machine(rotors, positions, QStringLiteral("B"), plugboard);
    QCOMPARE(window.gui.text_out->toPlainText(), machine.encrypt(input));
    QCOMPARE(window.fields(), setting);
}

void WindowCipherTest::encrypt_examples_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    // Spaces pass through and do not move the rotors: the third letter gives R here and also in
    // "ab\ncd" below.
    QTest::addRow("trailing line feeds dropped") << "a b c\n\n"
                                                 << "Z Y R";
    QTest::addRow("back again") << "Z Y R"
                                << "A B C";
    // Only the last line feed goes; the space before it ends the trimming, so the inner line feed
    // stays.
    QTest::addRow("line feed behind a space stays") << "A B C\n \n"
                                                    << "Z Y R\n ";
    QTest::addRow("trailing tab stays") << "A\t"
                                        << "Z\t";
    QTest::addRow("two lines") << "ab\ncd"
                               << "ZY\nRG";
    // Only A to Z is encrypted: in "Zażółć" Z and a become A and P, and the rest is merely put in
    // upper case.
    QTest::addRow("Polish letters and digits") << "Zażółć 12 gęślą jaźń"
                                               << "APŻÓŁĆ 12 AĘŚTĄ VTŹŃ";
    // Upper case turns the one character into SS, so the output is longer than the input.
    QTest::addRow("sharp s") << "ß"
                             << "NT";
    QTest::addRow("only line feeds") << "\n\n\n"
                                     << "";
    QTest::addRow("empty input") << ""
                                 << "";
}

void WindowCipherTest::encrypt_examples()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    // The fields are left as the window opens with them, so the expected outputs of all rows hang
    // on that initial setting.
    CipherWindow window;
    window.gui.text_in->setPlainText(input);
    // Makes the rows with empty output meaningful: a press that did nothing would leave this text
    // behind.
    window.gui.text_out->setPlainText(QStringLiteral("earlier output\n"));
    window.gui.btn_encrypt->click();
    QCOMPARE(window.gui.text_out->toPlainText(), output);
    QCOMPARE(window.gui.text_in->toPlainText(), input);
}

void WindowCipherTest::encrypt_is_repeatable_and_reciprocal()
{
    CipherWindow window;
    window.set_fields({ "IV", "II", "V", "x q m", "ab yz" });
    const QString input = QStringLiteral("Tajna wiadomość,\nnumer 7.\n\n");
    window.gui.text_in->setPlainText(input);
    window.gui.btn_encrypt->click();
    const QString first = window.gui.text_out->toPlainText();
    // A second press gives the same text because the machine starts again from the positions in
    // the field, which encryption does not advance.
    window.gui.btn_encrypt->click();
    QCOMPARE(window.gui.text_out->toPlainText(), first);
    QCOMPARE(window.gui.entry_positions->text(), QStringLiteral("x q m"));

    window.gui.text_in->setPlainText(first);
    window.gui.btn_encrypt->click();
    // The way back restores the letters but not their case, nor the two line feeds dropped from
    // the end of the input.
    QCOMPARE(window.gui.text_out->toPlainText(), QStringLiteral("TAJNA WIADOMOŚĆ,\nNUMER 7."));
}

void WindowCipherTest::text_passes_exactly_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("held");
    // `held` is what the input area's document keeps of the input: it cannot hold a
    // carriage return, and takes CR, CR LF, U+2029, U+FDD0 and U+FDD1 as line breaks.
    const QString mixed = QStringLiteral("ab\u00A0cd\tef 😀 zażółć\u00A0gęślą\u2028xy\u202Fz\u3000q\uFEFF!\u0000k");
    // The null character sits before the last letter, so text cut off at it would lose the k.
    QTest::addRow("no-break spaces, tabs, emoji, Polish") << mixed << mixed;
    QTest::addRow("spaces before a trailing line feed")
        << QStringLiteral("ab \u00A0\n") << QStringLiteral("ab \u00A0\n");
    QTest::addRow("line separator at the end stays") << QStringLiteral("ab\u2028") << QStringLiteral("ab\u2028");
    // CR LF counts as one break, so six letters come out with five line feeds between them.
    QTest::addRow("carriage returns become line feeds")
        << QStringLiteral("a\r\nb\rc\u2029d\uFDD0e\uFDD1f") << QStringLiteral("a\nb\nc\nd\ne\nf");
    QTest::addRow("lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("a")
                                    << QString(QChar(0xD800)) + QStringLiteral("a");
}

void WindowCipherTest::text_passes_exactly()
{
    QFETCH(QString, input);
    QFETCH(QString, held);
    CipherWindow window;
    window.gui.text_in->setPlainText(input);
    // toPlainText() would not do here: it returns a no-break space as a plain space and U+2028 as
    // a line feed.
    QCOMPARE(document_text(window.gui.text_in), held);
    QCOMPARE(area_text(window.gui.text_in), held);
    window.gui.btn_encrypt->click();

    QString trimmed = held;
    while (trimmed.endsWith(u'\n'))
        trimmed.chop(1);
    // Lengths and characters are compared with the upper-case text, since changing the case can
    // change the length.
    const QString upper = upper_text(trimmed);
    const QString out = document_text(window.gui.text_out);
    // Ends the test on a difference, which keeps out.at(i) in range in the loop below.
    QCOMPARE(out.size(), upper.size());
    for (qsizetype i = 0; i < upper.size(); ++i) {
        const bool letter = upper.at(i) >= u'A' && upper.at(i) <= u'Z';
        // A letter must become another letter, never itself; whatever is not A to Z must come out
        // unchanged.
        if (letter)
            QVERIFY2(
                out.at(i) >= u'A' && out.at(i) <= u'Z' && out.at(i) != upper.at(i), qPrintable(QString::number(i)));
        else
            QCOMPARE(out.at(i), upper.at(i));
    }
    // The loop would accept any wrong letter; this pins the exact text, and needs the window's
    // initial setting to equal that of a default Tarvik.
    QCOMPARE(out, Tarvik().encrypt(trimmed));
}

int main(int argc, char *argv[])
{
    // Must exist before the tests create any widget.
    QApplication app(argc, argv);
    WindowCipherTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_cipher_test.moc"
