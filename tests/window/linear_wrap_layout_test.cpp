// The text areas' own line layout: the lines of Qt's default wrap, also after typing,
// in every text area of the program, and a long run without a break opportunity
// broken at any character without Qt's word passes.
#include "support/cipher_window.h"
#include "support/no_window_left.h"

#include "window/linear_wrap_layout.h"
#include "window/tarvik_gui.h"

#include <QAbstractTextDocumentLayout>
#include <QChar>
#include <QList>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <utility>

namespace {

// Capital letters without a space, as a cipher text looks.
QString cipher_run(int length)
{
    QString run;
    for (int i = 0; i < length; ++i)
        run.append(QChar(char16_t(u'A' + (i * 7 + i / 26) % 26)));
    return run;
}

// The input area, the output area and the area of the daily key window, which opens.
QList<QPlainTextEdit *> all_text_areas(TarvikGUI &gui)
{
    gui.btn_key->click();
    return { gui.text_in, gui.text_out, gui.key_window->findChild<QPlainTextEdit *>() };
}

// Where the area breaks its text into lines and where it puts each line, block by block.
QStringList line_geometry(const QPlainTextEdit *area)
{
    const QAbstractTextDocumentLayout *layout = area->document()->documentLayout();
    const auto number = [](qreal value) { return QString::number(value, 'g', 12); };
    QStringList lines;
    for (QTextBlock block = area->document()->begin(); block.isValid(); block = block.next()) {
        const QRectF bounds = layout->blockBoundingRect(block);
        lines.append(QStringLiteral("block %1: %2 x %3")
                         .arg(block.blockNumber())
                         .arg(number(bounds.width()), number(bounds.height())));
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            const QRectF rect = line.naturalTextRect();
            lines.append(QStringLiteral("block %1 line %2: from %3, %4 characters, at %5, %6, %7 x %8")
                             .arg(block.blockNumber())
                             .arg(i)
                             .arg(line.textStart())
                             .arg(line.textLength())
                             .arg(number(rect.x()), number(rect.y()), number(rect.width()), number(rect.height())));
        }
    }
    return lines;
}

} // namespace

class LinearWrapLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { check_no_window_left(); }

    void lines_break_as_with_qt_default_wrap_data();
    void lines_break_as_with_qt_default_wrap();
    void long_run_is_broken_without_word_passes();
};

void LinearWrapLayoutTest::lines_break_as_with_qt_default_wrap_data()
{
    QTest::addColumn<QString>("text");
    const QString words = QStringLiteral("Zażółć gęślą jaźń, a potem idź dalej przez pole. ").repeated(12);
    const QString run = cipher_run(3000);
    QTest::addRow("words") << words;
    QTest::addRow("long run alone") << run;
    QTest::addRow("long runs among words") << words + run + QStringLiteral(" i ") + run.left(700) + u' ' + words;
    QTest::addRow("blocks of words and runs")
        << words + u'\n' + run + QStringLiteral("\n\n") + run.left(900) + QStringLiteral(" koniec\n") + words;
    QTest::addRow("tabs") << QStringLiteral("kolumna\tdruga\ttrzecia ").repeated(10) + u'\t' + run
            + QStringLiteral("\tpo\tnim");
    QTest::addRow("run of letters, digits and signs")
        << QStringLiteral("ĄĘŁ123ŻŹ.ść,x;Ó'ą\"9").repeated(150) + QStringLiteral(" ala ma kota");
    QTest::addRow("run with hyphens and no-break spaces")
        << (run.left(300) + u'-' + run.left(200) + QChar(0x00A0) + run.left(400)).repeated(3);
    // A glyph of a higher font after a change of script: Qt gives every line of the run
    // the height of that glyph's line.
    QTest::addRow("run across scripts with a higher glyph")
        << run.left(1200) + QStringLiteral("ΑΒΓΔΕ") + QString::fromUcs4(U"\U0001D400") + QStringLiteral(" dalej");
}

void LinearWrapLayoutTest::lines_break_as_with_qt_default_wrap()
{
    QFETCH(QString, text);
    CipherWindow window;
    window.root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.root));
    for (QPlainTextEdit *area : all_text_areas(window.gui)) {
        // A bare area of the same size, laid out by Qt's own plain text layout.
        QPlainTextEdit reference;
        reference.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        reference.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        reference.setFont(area->font());
        reference.setFixedSize(area->size());
        reference.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reference));
        QCOMPARE(reference.viewport()->width(), area->viewport()->width());

        area->setPlainText(text);
        reference.setPlainText(text);
        QCOMPARE(line_geometry(area), line_geometry(&reference));
        QCOMPARE(document_text(area), text);
        // Typing changes one block at a time: letters into the middle, then a word.
        for (const auto &[at, typed] : { std::pair { text.size() / 2, QStringLiteral("XYZ") },
                 std::pair { text.size() / 3, QStringLiteral(" i ") } }) {
            for (QPlainTextEdit *edited : { area, &reference }) {
                QTextCursor cursor(edited->document());
                cursor.setPosition(int(at));
                cursor.insertText(typed);
            }
            QCOMPARE(line_geometry(area), line_geometry(&reference));
        }
    }
}

void LinearWrapLayoutTest::long_run_is_broken_without_word_passes()
{
    CipherWindow window;
    window.root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.root));
    const QString run = cipher_run(20000);
    for (QPlainTextEdit *area : all_text_areas(window.gui)) {
        area->setPlainText(run);
        QCOMPARE(document_text(area), run);
        const auto *layout = qobject_cast<const LinearWrapLayout *>(area->document()->documentLayout());
        QVERIFY2(layout, "the area is laid out by Qt's plain text layout alone");
        const QTextBlock block = area->document()->firstBlock();
        layout->blockBoundingRect(block);
        // Qt's word pass would measure the rest of the run again for each of these lines.
        const int lines = block.layout()->lineCount();
        QVERIFY(lines > 300);
        QVERIFY2(layout->lines_broken_anywhere > lines * 9 / 10,
            qPrintable(QStringLiteral("%1 of %2 lines").arg(layout->lines_broken_anywhere).arg(lines)));
    }
}

QTEST_MAIN(LinearWrapLayoutTest)
#include "linear_wrap_layout_test.moc"
