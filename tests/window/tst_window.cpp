/*
 * Drives the cipher window as a user would: sets its fields and text areas, clicks its buttons and
 * compares what the fields, areas, dialogs and files hold afterwards. Each test builds its own
 * TarvikGUI on a plain QWidget, so no setting passes from one test to the next. A click that opens
 * a modal box returns only once the box is closed, so the ModalAnswerer with the expected steps is
 * made before the click and its problems() are read after it. Expected key files and cipher texts
 * come from key_to_text and Tarvik called directly, or are written out in the rows. After each
 * test function or row, cleanup() checks that no top-level window is left.
 */
#include "modal_answerer.h"
#include "tests/file_bytes.h"

#include "engine/tarvik.h"
#include "engine/text.h"
#include "keys/key_text.h"
#include "window/linear_wrap_layout.h"
#include "window/tarvik_gui.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <utility>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// The titles and texts of the boxes are written out again here, so a changed wording in the window
// fails these tests until it is changed here too.
const QString CONFIG_ERROR = QStringLiteral("Błąd konfiguracji");
const QString BAD_ROTORS = QStringLiteral("Nieprawidłowe rotory.");
const QString BAD_POSITIONS = QStringLiteral("Pozycje muszą być w formacie: A B C");
const QString BAD_PLUGBOARD = QStringLiteral("Plugboard może łączyć litery A–Z tylko z innymi literami A–Z.");
const QString KEY_ERROR = QStringLiteral("Błąd klucza");
const QString KEY_UNREADABLE = QStringLiteral("Nie udało się odczytać klucza.");
const QString READ_ERROR = QStringLiteral("Błąd odczytu");
const QString WRITE_ERROR = QStringLiteral("Błąd zapisu");

#ifdef Q_OS_WIN
// key_file_bytes() puts this in place of each line feed of key_to_text, so the exported file is
// expected to have CR LF on Windows.
const QByteArray LINE_END = "\r\n";
#else
const QByteArray LINE_END = "\n";
#endif

// The five setting fields: rotor1, rotor2, rotor3, positions, plugboard.
QStringList fields(const TarvikGUI &gui)
{
    // The order is the same as in set_fields(), so a list put in there can be compared directly
    // with the one read here. The combo boxes are editable, and their current text is what stands
    // in the edit line, also when it is not one of the choices.
    return {gui.rotor1->currentText(), gui.rotor2->currentText(), gui.rotor3->currentText(),
            gui.entry_positions->text(), gui.entry_plugboard->text()};
}

// Needs five values in the order of fields(). Since the combo boxes are editable, setCurrentText
// puts any text into the edit line; that is how the rows get "VI", an empty name or a blank into a
// rotor field. In a box that is not editable, a text outside the list would be ignored.
void set_fields(TarvikGUI &gui, const QStringList &values)
{
    gui.rotor1->setCurrentText(values.at(0));
    gui.rotor2->setCurrentText(values.at(1));
    gui.rotor3->setCurrentText(values.at(2));
    gui.entry_positions->setText(values.at(3));
    gui.entry_plugboard->setText(values.at(4));
}

// What the document of a text area holds, read independently of the window's own helper.
QString document_text(const QPlainTextEdit *area)
{
    // toPlainText would turn no-break spaces into plain spaces and U+2028 into a line feed, which
    // would hide exactly the changes text_passes_exactly() looks for. The raw text keeps both, so
    // only the paragraph separator between blocks has to be replaced.
    return area->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// The key file that the export writes for a checked setting, with the platform's line ends.
QByteArray key_file_bytes(const QStringList &rotors, const QStringList &positions, const QString &plugboard)
{
    // Takes values that are already checked, such as "AB CD" and not " ab cd ". The date is that
    // of the moment of the comparison, so the bytes match an export made on the same day.
    return key_to_text(QDate::currentDate(), rotors, positions, plugboard).toUtf8().replace("\n", LINE_END);
}

// Searches all levels below root, because findChildren is recursive, and returns the first box
// whose title matches exactly, or nullptr when there is none.
QGroupBox *group(const QWidget &root, const QString &title)
{
    for (QGroupBox *box : root.findChildren<QGroupBox *>()) {
        if (box->title() == title)
            return box;
    }
    return nullptr;
}

// The text must match in full, with its colon: "Wejście" would not find the label "Wejście:".
// Returns nullptr when no label matches.
QLabel *label(const QWidget &root, const QString &text)
{
    for (QLabel *candidate : root.findChildren<QLabel *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

// How many lines the text takes in the area, and whether that height fits its viewport.
int line_count(const QPlainTextEdit *area)
{
    // Counts laid-out lines and not blocks: a single block of 41 zeros in an area 40 zeros wide
    // counts as two.
    int lines = 0;
    for (QTextBlock block = area->document()->begin(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    return lines;
}

// Adds the upper document margin and the laid-out height of each block and compares the sum with
// the viewport, which is the part of the area left for text inside its frame.
bool height_fits(const QPlainTextEdit *area)
{
    // The last block's rectangle already holds the margin below the text.
    qreal height = area->document()->documentMargin();
    for (QTextBlock block = area->document()->begin(); block.isValid(); block = block.next())
        height += area->document()->documentLayout()->blockBoundingRect(block).height();
    return height <= area->viewport()->height();
}

// Joined without a line feed at the end, because that would add one more, empty block: 3 gives
// "0\n0\n0", which is three blocks.
QString lines_of_zeros(int lines)
{
    QStringList all;
    for (int i = 0; i < lines; ++i)
        all.append(QStringLiteral("0"));
    return all.join(u'\n');
}

// Capital letters without a space, as a cipher text looks.
QString cipher_run(int length)
{
    // Each step moves seven letters on, and after 26 letters the start shifts by one: the run
    // begins A, H, O, V, C, and letter 26 is (182 + 1) % 26 = 1, a B. The text is the same at each
    // call, so line breaks can be compared between areas and runs.
    QString run;
    for (int i = 0; i < length; ++i)
        run.append(QChar(char16_t(u'A' + (i * 7 + i / 26) % 26)));
    return run;
}

// The input area, the output area and the area of the daily key window, which opens.
QList<QPlainTextEdit *> all_text_areas(TarvikGUI &gui)
{
    // The click has to come first: gui.key_window is null until the button is pressed. It also
    // puts a newly drawn key into the setting fields, so a test that needs a setting of its own
    // must set it after this call.
    gui.btn_key->click();
    return { gui.text_in, gui.text_out, gui.key_window->findChild<QPlainTextEdit *>() };
}

// Where the area breaks its text into lines and where it puts each line, block by block.
QStringList line_geometry(const QPlainTextEdit *area)
{
    // Written as text so that a failed QCOMPARE of two lists shows the first differing line with
    // its numbers, and not just that two layouts differ.
    const QAbstractTextDocumentLayout *layout = area->document()->documentLayout();
    // Twelve significant digits show any difference in position that matters, while the last bits
    // of a double, which may differ by the order of additions, drop out.
    const auto number = [](qreal value) { return QString::number(value, 'g', 12); };
    QStringList lines;
    for (QTextBlock block = area->document()->begin(); block.isValid(); block = block.next()) {
        // Asked for before the lines are counted, because a block that has no lines yet is laid
        // out when its rectangle is requested. Counting first could find none.
        const QRectF bounds = layout->blockBoundingRect(block);
        lines.append(QStringLiteral("block %1: %2 x %3")
                         .arg(block.blockNumber())
                         .arg(number(bounds.width()), number(bounds.height())));
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            // The natural rectangle ends where the text ends, whereas the line's own rectangle has
            // the full width it was given, which would hide a difference in the text's width.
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

// QTest runs the private slots in the order of their declaration and takes the rows of a test from
// the slot of the same name with _data at its end. The class has no members, so tests share
// nothing through it.
class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this after each test function and after each row of a table, also after a failed
    // one.
    void cleanup();

    void initial_state();
    void layout_gives_extra_height_to_text_frame();
    void text_areas_measure_in_characters_data();
    void text_areas_measure_in_characters();
    void lines_break_as_with_qt_default_wrap_data();
    void lines_break_as_with_qt_default_wrap();
    void long_run_is_broken_without_word_passes();

    void refused_settings_data();
    void refused_settings();
    // Hands the rows of refused_settings() to the export test, so encrypting and exporting are
    // held to the same refusals. A new row there is tried with both.
    void export_refuses_settings_data() { refused_settings_data(); }
    void export_refuses_settings();
    void accepted_settings_data();
    void accepted_settings();
    void encrypt_examples_data();
    void encrypt_examples();
    void encrypt_is_repeatable_and_reciprocal();
    void text_passes_exactly_data();
    void text_passes_exactly();

    void daily_key_window();
    void daily_key_window_after_close();

    void export_then_import_data();
    void export_then_import();
    void import_key_files_data();
    void import_key_files();
    void import_refuses_what_is_not_a_regular_file_data();
    void import_refuses_what_is_not_a_regular_file();
    void import_reads_a_large_file();
    void cancelled_dialogs_do_nothing_data();
    void cancelled_dialogs_do_nothing();
    void typed_name_gets_txt_extension();
    void failed_save_data();
    void failed_save();
    void replacing_a_file_asks_first();
    void key_window_keeps_its_text_through_export_and_import();
    void closing_cipher_window_ends_program();
};

void TestWindow::cleanup()
{
    // A window closed by a test may still be waiting for its deferred deletion, which normally
    // happens in an event loop. Sending these events here deletes it now, and QTRY_VERIFY2 gives
    // the rest some time before it counts a window as left behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY2(QApplication::topLevelWidgets().isEmpty(), "a top-level window was left behind");
}

void TestWindow::initial_state()
{
    // root is declared before gui in the tests and so is destroyed after it, because gui keeps a
    // pointer to it. The key window is a child of root and goes with it.
    QWidget root;
    TarvikGUI gui(&root);
    QCOMPARE(gui.root, &root);
    QCOMPARE(root.windowTitle(), QStringLiteral("Tarvik – koder/dekoder"));
    QCOMPARE(fields(gui), (QStringList{"I", "II", "III", "A A A", ""}));
    // The choices are read with their order, so a rotor added, dropped or moved in one of the
    // three boxes fails the comparison.
    for (QComboBox *combo : {gui.rotor1, gui.rotor2, gui.rotor3}) {
        QVERIFY(combo->isEditable());
        QStringList choices;
        for (int i = 0; i < combo->count(); ++i)
            choices.append(combo->itemText(i));
        QCOMPARE(choices, (QStringList{"I", "II", "III", "IV", "V"}));
    }
    for (QPlainTextEdit *area : {gui.text_in, gui.text_out}) {
        QVERIFY(area->document()->isEmpty());
        QVERIFY(!area->isReadOnly());
    }
    const QList<QPushButton *> buttons = {gui.btn_encrypt, gui.btn_key, gui.btn_export, gui.btn_import};
    QStringList labels;
    for (QPushButton *button : buttons)
        labels.append(button->text());
    QCOMPARE(labels, (QStringList{"Szyfruj / Odszyfruj", "Generuj klucz dzienny", "Eksport klucza", "Import klucza"}));
    QVERIFY(gui.key_window.isNull());

    // Typed text is neither completed, nor corrected to a choice, nor added to the list.
    for (const QString &typed : {QStringLiteral("ii"), QStringLiteral("vi")}) {
        // Selecting all lets the typed keys replace the old text. "ii" differs from the choice II
        // in case alone, which the default completer of an editable box ignores; "vi" is no choice
        // at all, and the default insert policy would add it to the list on Return.
        gui.rotor1->lineEdit()->selectAll();
        QTest::keyClicks(gui.rotor1->lineEdit(), typed);
        QCOMPARE(gui.rotor1->currentText(), typed);
        QTest::keyClick(gui.rotor1->lineEdit(), Qt::Key_Return);
        QCOMPARE(gui.rotor1->currentText(), typed);
    }
    // Still five after Return was pressed on both texts, so neither was inserted.
    QCOMPARE(gui.rotor1->count(), 5);
}

void TestWindow::layout_gives_extra_height_to_text_frame()
{
    QWidget root;
    TarvikGUI gui(&root);
    root.show();
    // Geometry is final only after the layout has run for the shown window, so the measuring waits
    // for it.
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    QGroupBox *cfg = group(root, QStringLiteral("Konfiguracja"));
    QGroupBox *text = group(root, QStringLiteral("Tekst"));
    QVERIFY(cfg && text);
    // The button frame is reached through one of its buttons, since it is not found by a title
    // like the other two.
    QWidget *buttons = gui.btn_encrypt->parentWidget();

    // 10 px at the sides, 5 px above the first and below the last frame, 10 px between.
    QCOMPARE(cfg->geometry().topLeft(), QPoint(10, 5));
    // QRect::bottom() is y + height - 1, so 1 is added to get the first pixel below the frame. A
    // frame at y 5 with height 100 has its bottom at 104, and the next one is expected at 104 + 1
    // + 10 = 115. The same holds for right() further down.
    QCOMPARE(text->y(), cfg->geometry().bottom() + 1 + 10);
    QCOMPARE(buttons->y(), text->geometry().bottom() + 1 + 10);
    QCOMPARE(root.height(), buttons->geometry().bottom() + 1 + 5);
    // The casts give the braced list one element type, as the frames are of different classes.
    for (QWidget *frame : {static_cast<QWidget *>(cfg), static_cast<QWidget *>(text), buttons})
        QCOMPARE(frame->geometry().right() + 1 + 10, root.width());

    // Buttons from the left, 5 px before the first and 10 px between neighbours.
    QCOMPARE(gui.btn_encrypt->x(), 5);
    QCOMPARE(gui.btn_key->x(), gui.btn_encrypt->geometry().right() + 1 + 10);
    QCOMPARE(gui.btn_export->x(), gui.btn_key->geometry().right() + 1 + 10);
    QCOMPARE(gui.btn_import->x(), gui.btn_export->geometry().right() + 1 + 10);

    // Text areas 5 px inside their cells; labels at the left edges of theirs.
    const QLabel *in_label = label(root, QStringLiteral("Wejście:"));
    const QLabel *out_label = label(root, QStringLiteral("Wyjście:"));
    QVERIFY(in_label && out_label);
    QCOMPARE(gui.text_in->pos(), QPoint(in_label->x() + 5, in_label->geometry().bottom() + 1 + 5));
    // The input area is followed by 5 px of its own cell, and the label of the output area starts
    // at the left edge of the next cell.
    QCOMPARE(out_label->x(), gui.text_in->geometry().right() + 1 + 5);
    QCOMPARE(gui.text_out->pos(), QPoint(out_label->x() + 5, gui.text_in->y()));
    const QLabel *rotor_label = label(root, QStringLiteral("Rotor 1 (lewy):"));
    QVERIFY(rotor_label);
    // Both labels start in column 0, so equal x values show that they are aligned to the left
    // although their widths differ.
    QCOMPARE(label(root, QStringLiteral("Plugboard (np. AB CD EF):"))->x(), rotor_label->x());
    // The rotor fields and the positions field share the centre of column 1, which the
    // plugboard field starts and spans.
    for (QWidget *field : {static_cast<QWidget *>(gui.rotor1), static_cast<QWidget *>(gui.rotor3)})
        QVERIFY(qAbs(field->geometry().center().x() - gui.entry_positions->geometry().center().x()) <= 1);
    // The plugboard field spans columns, so it may start left of the centred rotor fields, but it
    // must still begin to the right of the labels. The centres compared above may be 1 px apart,
    // as centring an odd width in an even one rounds.
    QVERIFY(gui.entry_plugboard->x() <= gui.rotor1->x());
    QVERIFY(gui.entry_plugboard->x() > rotor_label->geometry().right());

    // The sizes before the resize, from which the expected growth of 200 by 150 is counted.
    const QSize cfg_size = cfg->size();
    const QSize text_size = text->size();
    const QSize buttons_size = buttons->size();
    const QSize area_size = gui.text_in->size();
    const QRect plugboard = gui.entry_plugboard->geometry();
    root.resize(root.width() + 200, root.height() + 150);
    // Only this comparison waits: the layout follows the resize through events. Once the text
    // frame has its new height, the others can be read at once.
    QTRY_COMPARE(text->height(), text_size.height() + 150);
    QCOMPARE(cfg->size(), cfg_size + QSize(200, 0));
    QCOMPARE(buttons->size(), buttons_size + QSize(200, 0));
    QCOMPARE(text->width(), text_size.width() + 200);
    // The extra space goes to the frame around the areas and not into the areas, whose size is
    // measured in characters. Otherwise the widths that text_areas_measure_in_characters() checks
    // would hold only until the window is resized.
    QCOMPARE(gui.text_in->size(), area_size);
    QCOMPARE(gui.text_out->size(), area_size);
    QCOMPARE(gui.entry_plugboard->geometry(), plugboard);
    QCOMPARE(gui.btn_encrypt->x(), 5);
}

void TestWindow::text_areas_measure_in_characters_data()
{
    QTest::addColumn<QString>("area_name");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("lines");
    // The numbers are whole characters and whole lines that must just fit; the test also tries one
    // more of each, which must not.
    QTest::addRow("input area") << "text_in" << 40 << 10;
    QTest::addRow("output area") << "text_out" << 40 << 10;
    QTest::addRow("daily key window") << "key" << 50 << 10;
}

void TestWindow::text_areas_measure_in_characters()
{
    QFETCH(QString, area_name);
    QFETCH(int, columns);
    QFETCH(int, lines);
    QWidget root;
    TarvikGUI gui(&root);
    root.show();
    QPlainTextEdit *area = area_name == u"text_in" ? gui.text_in : gui.text_out;
    if (area_name == u"key") {
        gui.btn_key->click();
        area = gui.key_window->findChild<QPlainTextEdit *>();
        QVERIFY(QTest::qWaitForWindowExposed(gui.key_window));
    }
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    // Every character counts: as wide as the digit zero of the area's own font.
    area->setPlainText(QString(columns, u'0'));
    // One column more must wrap, so the two counts together pin the width: 40 zeros take one line,
    // 41 take two.
    QCOMPARE(line_count(area), 1);
    area->setPlainText(QString(columns + 1, u'0'));
    QCOMPARE(line_count(area), 2);
    area->setPlainText(lines_of_zeros(lines));
    // The same for the height: ten lines fit and eleven do not, so the viewport has less than one
    // line to spare.
    QVERIFY(height_fits(area));
    area->setPlainText(lines_of_zeros(lines + 1));
    QVERIFY(!height_fits(area));
}

void TestWindow::lines_break_as_with_qt_default_wrap_data()
{
    QTest::addColumn<QString>("text");
    // 49 characters with many places to break, twelve times over, which makes 588 characters in
    // one block.
    const QString words = QStringLiteral("Zażółć gęślą jaźń, a potem idź dalej przez pole. ").repeated(12);
    const QString run = cipher_run(3000);
    QTest::addRow("words") << words;
    QTest::addRow("long run alone") << run;
    QTest::addRow("long runs among words") << words + run + QStringLiteral(" i ") + run.left(700) + u' ' + words;
    // The two line feeds in a row leave an empty block between the runs, so the row has five
    // blocks, and a wrong height for the empty one shows in the geometry.
    QTest::addRow("blocks of words and runs")
        << words + u'\n' + run + QStringLiteral("\n\n") + run.left(900) + QStringLiteral(" koniec\n") + words;
    // The width of a tab depends on where in the line it starts, so a line cannot be measured by
    // adding up fixed character widths.
    QTest::addRow("tabs") << QStringLiteral("kolumna\tdruga\ttrzecia ").repeated(10) + u'\t' + run
            + QStringLiteral("\tpo\tnim");
    QTest::addRow("run of letters, digits and signs")
        << QStringLiteral("ĄĘŁ123ŻŹ.ść,x;Ó'ą\"9").repeated(150) + QStringLiteral(" ala ma kota");
    // A line may break after the hyphen but not at the no-break space, so each piece of 902
    // characters mixes an allowed break with a blank that looks like one.
    QTest::addRow("run with hyphens and no-break spaces")
        << (run.left(300) + u'-' + run.left(200) + QChar(0x00A0) + run.left(400)).repeated(3);
    // A glyph of a higher font after a change of script: Qt gives every line of the run
    // the height of that glyph's line.
    QTest::addRow("run across scripts with a higher glyph")
        << run.left(1200) + QStringLiteral("ΑΒΓΔΕ") + QString::fromUcs4(U"\U0001D400") + QStringLiteral(" dalej");
}

void TestWindow::lines_break_as_with_qt_default_wrap()
{
    QFETCH(QString, text);
    QWidget root;
    TarvikGUI gui(&root);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    for (QPlainTextEdit *area : all_text_areas(gui)) {
        // A bare area of the same size, laid out by Qt's own plain text layout.
        QPlainTextEdit reference;
        // Without scroll bars the viewport width follows from the size of the widget alone. A bar
        // would take some of it and move the breaks for a reason that has nothing to do with the
        // layout.
        reference.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        reference.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        reference.setFont(area->font());
        reference.setFixedSize(area->size());
        reference.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reference));
        // Lines can be compared only between viewports of the same width, so this is checked
        // before the texts go in.
        QCOMPARE(reference.viewport()->width(), area->viewport()->width());

        area->setPlainText(text);
        reference.setPlainText(text);
        QCOMPARE(line_geometry(area), line_geometry(&reference));
        // The layout must decide only where lines break: the text itself has to stay as it was
        // set.
        QCOMPARE(document_text(area), text);
        // Typing changes one block at a time: letters into the middle, then a word.
        for (const auto &[at, typed] : { std::pair { text.size() / 2, QStringLiteral("XYZ") },
                 std::pair { text.size() / 3, QStringLiteral(" i ") } }) {
            // The offsets come from the length of the original text. The second insertion lies
            // before the first, so it is not moved by it: in the run of 3000 letters they go to
            // 1500 and then to 1000.
            for (QPlainTextEdit *edited : { area, &reference }) {
                // The text is inserted through a cursor on the document and not by key presses,
                // because the area of the key window is read-only and would ignore keys.
                QTextCursor cursor(edited->document());
                cursor.setPosition(int(at));
                cursor.insertText(typed);
            }
            QCOMPARE(line_geometry(area), line_geometry(&reference));
        }
    }
}

void TestWindow::long_run_is_broken_without_word_passes()
{
    QWidget root;
    TarvikGUI gui(&root);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    const QString run = cipher_run(20000);
    for (QPlainTextEdit *area : all_text_areas(gui)) {
        area->setPlainText(run);
        QCOMPARE(document_text(area), run);
        // Gives nullptr when the document has a different layout, so the check below tells a
        // layout that is not installed from one that is installed but takes the slow way.
        const auto *layout = qobject_cast<const LinearWrapLayout *>(area->document()->documentLayout());
        QVERIFY2(layout, "the area is laid out by Qt's plain text layout alone");
        const QTextBlock block = area->document()->firstBlock();
        // The rectangle is not used. Asking for it makes sure that the block is laid out before
        // its lines and the counter are read.
        layout->blockBoundingRect(block);
        // Qt's word pass would measure the rest of the run again for each of these lines.
        const int lines = block.layout()->lineCount();
        // 20000 letters over more than 300 lines is fewer than 67 letters a line. The check makes
        // sure that the text really was wrapped, so the share tested next is taken from a large
        // number.
        QVERIFY(lines > 300);
        // More than nine lines in ten must have been broken this way: of 500 lines at least 451.
        // The tenth leaves room for lines that the layout handles otherwise.
        QVERIFY2(layout->lines_broken_anywhere > lines * 9 / 10,
            qPrintable(QStringLiteral("%1 of %2 lines").arg(layout->lines_broken_anywhere).arg(lines)));
    }
}

// Each row has at least one field the check must refuse, with the message it must give. The same
// message is expected in the box and in the exception.
void TestWindow::refused_settings_data()
{
    QTest::addColumn<QStringList>("setting");
    QTest::addColumn<QString>("message");
    QTest::addRow("lower-case rotor") << QStringList{"i", "II", "III", "A A A", ""} << BAD_ROTORS;
    QTest::addRow("empty rotor") << QStringList{"I", "", "III", "A A A", ""} << BAD_ROTORS;
    // Blanks around a name are dropped, as accepted_settings_data() shows, so this field is the
    // same as an empty one.
    QTest::addRow("blank rotor") << QStringList{"I", "II", " \t", "A A A", ""} << BAD_ROTORS;
    QTest::addRow("unknown rotor") << QStringList{"I", "II", "VI", "A A A", ""} << BAD_ROTORS;
    // Blanks are dropped only at the ends: "I I" is not read as I.
    QTest::addRow("rotor with inner blank") << QStringList{"I I", "II", "III", "A A A", ""} << BAD_ROTORS;
    QTest::addRow("positions empty") << QStringList{"I", "II", "III", "", ""} << BAD_POSITIONS;
    QTest::addRow("positions together") << QStringList{"I", "II", "III", "ABC", ""} << BAD_POSITIONS;
    QTest::addRow("two positions") << QStringList{"I", "II", "III", "A B", ""} << BAD_POSITIONS;
    QTest::addRow("four positions") << QStringList{"I", "II", "III", "A B C D", ""} << BAD_POSITIONS;
    QTest::addRow("two-letter piece") << QStringList{"I", "II", "III", "AB C D", ""} << BAD_POSITIONS;
    QTest::addRow("digit piece") << QStringList{"I", "II", "III", "A 1 C", ""} << BAD_POSITIONS;
    QTest::addRow("Polish capital piece") << QStringList{"I", "II", "III", "A Ł C", ""} << BAD_POSITIONS;
    // In capitals ß becomes SS, two characters, so it is no single letter A–Z.
    QTest::addRow("sharp s piece") << QStringList{"I", "II", "III", "A ß C", ""} << BAD_POSITIONS;
    // Fixes the order of the checks. All three parts are wrong here and the rotors are reported;
    // in the next row positions and plugboard are wrong and the positions are reported.
    QTest::addRow("both wrong") << QStringList{"X", "II", "III", "AB", "A1"} << BAD_ROTORS;
    QTest::addRow("positions before plugboard") << QStringList{"I", "II", "III", "A", "A1"} << BAD_POSITIONS;
    QTest::addRow("letter with digit") << QStringList{"I", "II", "III", "A A A", "AB a1"} << BAD_PLUGBOARD;
    QTest::addRow("digit with letter") << QStringList{"I", "II", "III", "A A A", "1A"} << BAD_PLUGBOARD;
    // ą is a letter but not one of A–Z, so it counts like the digit in the rows above.
    QTest::addRow("letter with Polish letter") << QStringList{"I", "II", "III", "A A A", "Aą"} << BAD_PLUGBOARD;
    // The emoji takes two UTF-16 units, so this token is three units long. It must still be
    // refused as a pair, while the three letters of "abc" pass in accepted_settings_data().
    QTest::addRow("letter with emoji") << QStringList{"I", "II", "III", "A A A", "A😀"} << BAD_PLUGBOARD;
}

void TestWindow::refused_settings()
{
    QFETCH(QStringList, setting);
    QFETCH(QString, message);
    QWidget root;
    TarvikGUI gui(&root);
    set_fields(gui, setting);
    gui.text_in->setPlainText(QStringLiteral("abc"));
    // Something recognisable stands in the output, so a refused press that clears or overwrites it
    // would be noticed.
    gui.text_out->setPlainText(QStringLiteral("earlier output"));
    {
        // The :: is needed because QFETCH has made a local variable named message, which hides the
        // function.
        ModalAnswerer answers{::message(CONFIG_ERROR, message)};
        gui.btn_encrypt->click();
        QCOMPARE(answers.problems(), QStringList());
    }
    QCOMPARE(fields(gui), setting);
    QCOMPARE(gui.text_in->toPlainText(), QStringLiteral("abc"));
    QCOMPARE(gui.text_out->toPlainText(), QStringLiteral("earlier output"));
    // get_config() is the check behind the button, called here without a box. It reports a refusal
    // by throwing; an exception of another type is not caught and fails the test too.
    try {
        (void)gui.get_config();
        QFAIL("get_config accepted the setting");
    } catch (const std::invalid_argument &error) {
        // what() holds bytes in UTF-8, and the messages contain Polish letters, so they are
        // decoded before the comparison.
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
}

void TestWindow::export_refuses_settings()
{
    QFETCH(QStringList, setting);
    QFETCH(QString, message);
    QWidget root;
    TarvikGUI gui(&root);
    set_fields(gui, setting);
    // No file dialog may open: the answerer would report it as unexpected.
    ModalAnswerer answers{::message(CONFIG_ERROR, message)};
    gui.btn_export->click();
    QCOMPARE(answers.problems(), QStringList());
    // A refused export must leave the fields as typed, also where the check would have changed
    // case or blanks in them.
    QCOMPARE(fields(gui), setting);
}

void TestWindow::accepted_settings_data()
{
    QTest::addColumn<QStringList>("setting");
    QTest::addColumn<QStringList>("rotors");
    QTest::addColumn<QStringList>("positions");
    QTest::addColumn<QString>("plugboard");
    // The no-break space counts as a blank at the ends just like the tab and the space.
    QTest::addRow("rotor with blanks around") << QStringList{"I", " II ", "\tIII\u00A0", "A A A", ""}
                                              << QStringList{"I", "II", "III"} << QStringList{"A", "A", "A"} << "";
    // The three rotors need not differ.
    QTest::addRow("one rotor three times") << QStringList{"I", "I", "I", "A A A", ""} << QStringList{"I", "I", "I"}
                                           << QStringList{"A", "A", "A"} << "";
    QTest::addRow("lower-case positions") << QStringList{"V", "IV", "I", "a b c", ""} << QStringList{"V", "IV", "I"}
                                          << QStringList{"A", "B", "C"} << "";
    // Tabs and the wide space U+3000 separate positions too, and several blanks in a row count as
    // one separator.
    QTest::addRow("positions with runs and tabs") << QStringList{"I", "II", "III", "  Q \t\tW\u3000E  ", ""}
                                                  << QStringList{"I", "II", "III"} << QStringList{"Q", "W", "E"} << "";
    QTest::addRow("lower-case plugboard") << QStringList{"I", "II", "III", "A A A", " ab cd ef "}
                                          << QStringList{"I", "II", "III"} << QStringList{"A", "A", "A"}
                                          << "AB CD EF";
    // Digits joined with digits pass, while "1A" is refused: the check objects only to a token
    // that joins a letter A–Z with something else.
    QTest::addRow("pair of digits") << QStringList{"I", "II", "III", "A A A", "12"} << QStringList{"I", "II", "III"}
                                    << QStringList{"A", "A", "A"} << "12";
    // Tokens that are no pairs, ABC and A, pass the check and stay in the plugboard text; ß
    // becomes SS by the change to capitals.
    QTest::addRow("unusable tokens") << QStringList{"I", "II", "III", "A A A", "abc a ß"}
                                     << QStringList{"I", "II", "III"} << QStringList{"A", "A", "A"} << "ABC A SS";
}

void TestWindow::accepted_settings()
{
    QFETCH(QStringList, setting);
    QFETCH(QStringList, rotors);
    QFETCH(QStringList, positions);
    QFETCH(QString, plugboard);
    QWidget root;
    TarvikGUI gui(&root);
    set_fields(gui, setting);
    // The returned setting is the tidied one: capitals, no blanks around names, positions as
    // separate letters. The fields keep what was typed, which the last line of the test checks.
    const MachineSetting checked = gui.get_config();
    QCOMPARE(checked.rotor_order, rotors);
    QCOMPARE(checked.positions, positions);
    QCOMPARE(checked.plugboard_str, plugboard);

    const QString input = QStringLiteral("Ala ma kota, a kot ma Alę.\nZAŻÓŁĆ");
    gui.text_in->setPlainText(input);
    {
        // An empty script: a box that opens in spite of the accepted setting is a problem.
        ModalAnswerer answers{};
        gui.btn_encrypt->click();
        QCOMPARE(answers.problems(), QStringList());
    }
    // A second machine, built from the expected values of the row and not from the returned
    // setting, so an error in the check cannot cancel itself out in the comparison.
    Tarvik machine(rotors, positions, QStringLiteral("B"), plugboard);
    QCOMPARE(gui.text_out->toPlainText(), machine.encrypt(input));
    QCOMPARE(fields(gui), setting);
}

// All rows use the setting the window starts with: rotors I II III, positions A A A, no plugboard.
// The letters are written out and so also pin the machine's wiring and stepping.
void TestWindow::encrypt_examples_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    // The letters come out in capitals, the spaces stay where they are and both line feeds at the
    // end are dropped.
    QTest::addRow("trailing line feeds dropped") << "a b c\n\n" << "Z Y R";
    QTest::addRow("back again") << "Z Y R" << "A B C";
    // Only line feeds at the very end go. The space stops the removal, so the first line feed
    // stays.
    QTest::addRow("line feed behind a space stays") << "A B C\n \n" << "Z Y R\n ";
    QTest::addRow("trailing tab stays") << "A\t" << "Z\t";
    // C is the third letter here and in "a b c" above and gives R both times, so neither the
    // spaces nor the line feed move the rotors.
    QTest::addRow("two lines") << "ab\ncd" << "ZY\nRG";
    // Letters outside A–Z are only turned into capitals: Z and A become A and P, then ŻÓŁĆ follows
    // unchanged. The digits stay too.
    QTest::addRow("Polish letters and digits") << "Zażółć 12 gęślą jaźń" << "APŻÓŁĆ 12 AĘŚTĄ VTŹŃ";
    // One character gives two: ß becomes SS before it is encrypted, and the same letter gives N
    // and then T because the rotors move in between.
    QTest::addRow("sharp s") << "ß" << "NT";
    QTest::addRow("only line feeds") << "\n\n\n" << "";
    QTest::addRow("empty input") << "" << "";
}

void TestWindow::encrypt_examples()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QWidget root;
    TarvikGUI gui(&root);
    gui.text_in->setPlainText(input);
    // Old text with a line feed of its own shows whether the result replaces what the area held or
    // is added to it.
    gui.text_out->setPlainText(QStringLiteral("earlier output\n"));
    gui.btn_encrypt->click();
    QCOMPARE(gui.text_out->toPlainText(), output);
    QCOMPARE(gui.text_in->toPlainText(), input);
}

void TestWindow::encrypt_is_repeatable_and_reciprocal()
{
    QWidget root;
    TarvikGUI gui(&root);
    // Lower case and a plugboard are used on purpose, so repeating and reversing are tried with a
    // setting that has to be tidied first.
    set_fields(gui, {"IV", "II", "V", "x q m", "ab yz"});
    const QString input = QStringLiteral("Tajna wiadomość,\nnumer 7.\n\n");
    gui.text_in->setPlainText(input);
    gui.btn_encrypt->click();
    const QString first = gui.text_out->toPlainText();
    // Each press starts again from the positions in the field. If the machine went on from where
    // the last press left it, the second result would differ.
    gui.btn_encrypt->click();
    QCOMPARE(gui.text_out->toPlainText(), first);
    QCOMPARE(gui.entry_positions->text(), QStringLiteral("x q m"));

    // The same setting turns the cipher text back. What comes out is in capitals and without the
    // two line feeds at the end, as both were lost on the first pass.
    gui.text_in->setPlainText(first);
    gui.btn_encrypt->click();
    QCOMPARE(gui.text_out->toPlainText(), QStringLiteral("TAJNA WIADOMOŚĆ,\nNUMER 7."));
}

void TestWindow::text_passes_exactly_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("held");
    // `held` is what the input area's document keeps of the input: it cannot hold a
    // carriage return, and takes CR, CR LF, U+2029, U+FDD0 and U+FDD1 as line breaks.
    const QString mixed = QStringLiteral("ab\u00A0cd\tef 😀 zażółć\u00A0gęślą\u2028xy\u202Fz\u3000q\uFEFF!\u0000k");
    // The text also holds a NUL character, which must not end it: QStringLiteral knows its length
    // and keeps what follows.
    QTest::addRow("no-break spaces, tabs, emoji, Polish") << mixed << mixed;
    // Removing line feeds at the end must not take the blanks before them along.
    QTest::addRow("spaces before a trailing line feed") << QStringLiteral("ab \u00A0\n") << QStringLiteral("ab \u00A0\n");
    // U+2028 breaks a line but is no line feed, so it is neither converted nor removed at the end.
    QTest::addRow("line separator at the end stays") << QStringLiteral("ab\u2028") << QStringLiteral("ab\u2028");
    // CR LF counts as one break and not as two, so the six letters end up in six lines.
    QTest::addRow("carriage returns become line feeds")
        << QStringLiteral("a\r\nb\rc\u2029d\uFDD0e\uFDD1f") << QStringLiteral("a\nb\nc\nd\ne\nf");
    // Half of a surrogate pair is not valid UTF-16, and a detour through UTF-8 would replace it.
    // That it stays shows that the text is passed on unit by unit.
    QTest::addRow("lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("a") << QString(QChar(0xD800)) + QStringLiteral("a");
}

void TestWindow::text_passes_exactly()
{
    QFETCH(QString, input);
    QFETCH(QString, held);
    QWidget root;
    TarvikGUI gui(&root);
    gui.text_in->setPlainText(input);
    // The independent reading is checked first, then area_text(), so a failure tells whether the
    // document or the window's helper changed the text.
    QCOMPARE(document_text(gui.text_in), held);
    QCOMPARE(area_text(gui.text_in), held);
    gui.btn_encrypt->click();

    QString trimmed = held;
    while (trimmed.endsWith(u'\n'))
        trimmed.chop(1);
    // Capitals are made before the comparison by index, since they can be longer than the
    // original, as with ß.
    const QString upper = upper_text(trimmed);
    const QString out = document_text(gui.text_out);
    // The lengths must be equal before the loop uses one index for both texts.
    QCOMPARE(out.size(), upper.size());
    // At each place a letter A–Z must become a different letter A–Z, and anything else must stay
    // the same. The comparison goes by UTF-16 units, so both halves of an emoji are checked.
    for (qsizetype i = 0; i < upper.size(); ++i) {
        const bool letter = upper.at(i) >= u'A' && upper.at(i) <= u'Z';
        if (letter)
            QVERIFY2(out.at(i) >= u'A' && out.at(i) <= u'Z' && out.at(i) != upper.at(i), qPrintable(QString::number(i)));
        else
            QCOMPARE(out.at(i), upper.at(i));
    }
    // The window was left at its starting setting, which therefore has to agree with that of a
    // machine made without arguments.
    QCOMPARE(out, Tarvik().encrypt(trimmed));
}

void TestWindow::daily_key_window()
{
    QWidget root;
    TarvikGUI gui(&root);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    gui.text_in->setPlainText(QStringLiteral("wejście"));
    gui.text_out->setPlainText(QStringLiteral("wyjście"));

    // A failed check inside the lambda returns from the lambda only. The test would go on with a
    // window that may be missing, so it asks currentTestFailed() after each call.
    const auto check_window_shows_fields = [&] {
        QVERIFY(!gui.key_window.isNull());
        QVERIFY(gui.key_window->isVisible());
        QCOMPARE(gui.key_window->windowTitle(), QStringLiteral("Klucz dzienny"));
        QCOMPARE(gui.key_window->parentWidget(), &root);
        QVERIFY(gui.key_window->isWindow());
        const QList<QPlainTextEdit *> areas = gui.key_window->findChildren<QPlainTextEdit *>();
        QCOMPARE(areas.size(), 1);
        QVERIFY(areas.front()->isReadOnly());
        const QStringList f = fields(gui);
        // The expected text is built from the setting fields, which shows that the key in the
        // window and the key in the fields are the same one.
        QCOMPARE(document_text(areas.front()),
                 key_to_text(QDate::currentDate(), f.mid(0, 3), split_text(f.at(3)), f.at(4)));
        QCOMPARE(f.at(4).size(), 17);
    };

    gui.btn_key->click();
    check_window_shows_fields();
    if (QTest::currentTestFailed())
        return;
    // A QPointer, so it turns null when the window is deleted; this tells a refilled window from
    // one that was deleted and made anew.
    QPointer<QWidget> first = gui.key_window;
    QPlainTextEdit *area = first->findChild<QPlainTextEdit *>();
    const QString first_text = document_text(area);
    // The keys go to the read-only area, which must not take them.
    QTest::keyClicks(area, QStringLiteral("xyz"));
    QCOMPARE(document_text(area), first_text);
    QCOMPARE(gui.text_in->toPlainText(), QStringLiteral("wejście"));
    QCOMPARE(gui.text_out->toPlainText(), QStringLiteral("wyjście"));

    // The drawn setting always passes the check.
    {
        ModalAnswerer answers{};
        gui.btn_encrypt->click();
        QCOMPARE(answers.problems(), QStringList());
    }
    const MachineSetting drawn = gui.get_config();
    QCOMPARE(gui.text_out->toPlainText(),
             Tarvik(drawn.rotor_order, drawn.positions, QStringLiteral("B"), drawn.plugboard_str).encrypt(QStringLiteral("wejście")));

    // A second press refills the same window and leaves the cipher window in front.
    root.activateWindow();
    // The window system reports activation through events, so the test waits for it before it
    // presses the button again.
    QTRY_COMPARE(QApplication::activeWindow(), &root);
    const QRect geometry = first->geometry();
    gui.btn_key->click();
    check_window_shows_fields();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(gui.key_window.data(), first.data());
    QCOMPARE(first->geometry(), geometry);
    QCOMPARE(QApplication::activeWindow(), &root);
    // The input area, the output area and the one area of the key window, which is a child of
    // root. A second key window kept alive would make it four.
    QCOMPARE(root.findChildren<QPlainTextEdit *>().size(), 3);

}

void TestWindow::daily_key_window_after_close()
{
    QWidget root;
    TarvikGUI gui(&root);
    root.show();
    gui.btn_key->click();
    QPointer<QWidget> first = gui.key_window;
    QVERIFY(first->close());
    // close() only hides the window and asks for its deletion, which happens later in the event
    // loop.
    QTRY_VERIFY(first.isNull());
    // The window's own pointer must turn null as well, since the next press decides by it whether
    // a new window is needed.
    QVERIFY(gui.key_window.isNull());
    gui.btn_key->click();
    QVERIFY(!gui.key_window.isNull());
    QVERIFY(gui.key_window->isVisible());

    // A press between the close and the deletion that follows it opens a new window too.
    QPointer<QWidget> second = gui.key_window;
    QVERIFY(second->close());
    gui.btn_key->click();
    QVERIFY(gui.key_window.data() != second.data());
    QVERIFY(gui.key_window->isVisible());
    // The closed window must still go away, although gui.key_window already points to the new one.
    QTRY_VERIFY(second.isNull());
    QCOMPARE(root.findChildren<QPlainTextEdit *>().size(), 3);
}

void TestWindow::export_then_import_data()
{
    QTest::addColumn<QStringList>("setting");
    QTest::addColumn<QStringList>("checked");
    QTest::addRow("default setting") << QStringList{"I", "II", "III", "A A A", ""}
                                     << QStringList{"I", "II", "III", "A A A", ""};
    // The positions are written with one space between them, whatever stood between them in the
    // field.
    QTest::addRow("untidy setting") << QStringList{" V", "I\t", "I", "  x\u00A0 y\tz ", " ab cd ef "}
                                    << QStringList{"V", "I", "I", "X Y Z", "AB CD EF"};
    // In the plugboard text, unlike in the positions, the two spaces between the tokens are kept:
    // "abc  d ß" becomes "ABC  D SS".
    QTest::addRow("unusable plugboard") << QStringList{"II", "IV", "III", "A B C", "abc  d ß"}
                                        << QStringList{"II", "IV", "III", "A B C", "ABC  D SS"};
}

void TestWindow::export_then_import()
{
    QFETCH(QStringList, setting);
    QFETCH(QStringList, checked);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("klucz.txt"));
    QWidget root;
    TarvikGUI gui(&root);
    set_fields(gui, setting);
    {
        // The steps are listed in the order in which the dialogs open: first the choice of the
        // file, then the message that the key was saved.
        ModalAnswerer answers{choose_file(path), ::message(QStringLiteral("Eksport"), QStringLiteral("Klucz zapisany."))};
        gui.btn_export->click();
        QCOMPARE(answers.problems(), QStringList());
    }
    // The export writes the tidied setting into the file but leaves the fields as they were typed.
    QCOMPARE(fields(gui), setting);
    QCOMPARE(read_bytes(path), key_file_bytes(checked.mid(0, 3), split_text(checked.at(3)), checked.at(4)));

    // The setting is overwritten, so what the fields show after the import has come from the file.
    set_fields(gui, {"IV", "IV", "IV", "Q Q Q", "QW"});
    {
        ModalAnswerer answers{choose_file(path), ::message(QStringLiteral("Import"), QStringLiteral("Klucz załadowany."))};
        gui.btn_import->click();
        QCOMPARE(answers.problems(), QStringList());
    }
    QCOMPARE(fields(gui), checked);
}

void TestWindow::import_key_files_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("after");       // the fields after the import; empty when refused
    QTest::addColumn<QString>("refusal_title");   // the refusing box, if any
    QTest::addColumn<QString>("refusal_text");    // its text, or a part of it for read errors
    QTest::addColumn<QString>("encrypt_message"); // what a following encrypt shows, if anything

    const QByteArray key = "DATA: 2024-01-02\nROTORy: V IV III\nPOZYCJE: K E Y\nPLUGBOARD: QA ZX\n";
    const QStringList key_fields{"V", "IV", "III", "K E Y", "QA ZX"};
    QTest::addRow("LF") << key << key_fields << "" << "" << "";
    // Works on a copy, as replace() changes the array it is called on. All three kinds of line end
    // must give the same fields.
    QTest::addRow("CR LF") << QByteArray(key).replace("\n", "\r\n") << key_fields << "" << "" << "";
    QTest::addRow("CR") << QByteArray(key).replace("\n", "\r") << key_fields << "" << "" << "";
    QTest::addRow("byte-order mark before the date") << "\xEF\xBB\xBF" + key << key_fields << "" << "" << "";
    // The plugboard held "XY" before, so the empty field shows that a missing line clears it.
    QTest::addRow("no plugboard line") << QByteArray("ROTORy: I II III\nPOZYCJE: A B C\n")
                                       << QStringList{"I", "II", "III", "A B C", ""} << "" << "" << "";
    // The labels are found in any case, but the names go into the fields as they stand in the
    // file. The import succeeds, and only the following encrypt refuses the names.
    QTest::addRow("lower-case rotor names") << QByteArray("rotory: i ii iii\npozycje: a b c\n")
                                            << QStringList{"i", "ii", "iii", "a b c", ""} << "" << "" << BAD_ROTORS;
    QTest::addRow("lower-case start letters") << QByteArray("ROTORy: I II III\nPOZYCJE: a b c\n")
                                              << QStringList{"I", "II", "III", "a b c", ""} << "" << "" << "";
    // A fourth rotor name has no field and is dropped, whereas the fourth start letter in the next
    // row stays in the positions field and is refused when encrypting.
    QTest::addRow("four rotor names") << QByteArray("ROTORy: I II III IV\nPOZYCJE: A B C\n")
                                      << QStringList{"I", "II", "III", "A B C", ""} << "" << "" << "";
    QTest::addRow("four start letters") << QByteArray("ROTORy: I II III\nPOZYCJE: A  B C\tD\n")
                                        << QStringList{"I", "II", "III", "A B C D", ""} << "" << "" << BAD_POSITIONS;
    QTest::addRow("one start letter") << QByteArray("ROTORy: I II III\nPOZYCJE: A\n")
                                      << QStringList{"I", "II", "III", "A", ""} << "" << "" << BAD_POSITIONS;
    // The import does not check the plugboard either; the text reaches the field and the encrypt
    // refuses it.
    QTest::addRow("plugboard joining letter and digit") << QByteArray("ROTORy: I II III\nPOZYCJE: A B C\nPLUGBOARD: a1\n")
                                                        << QStringList{"I", "II", "III", "A B C", "a1"} << "" << ""
                                                        << BAD_PLUGBOARD;

    // Stays empty: the test reads an empty list as "the fields are as before".
    const QStringList refused;
    QTest::addRow("empty rotor line") << QByteArray("ROTORy: \nPOZYCJE: A B C\n") << refused << KEY_ERROR
                                      << KEY_UNREADABLE << "";
    QTest::addRow("no rotor line") << QByteArray("POZYCJE: A B C\n") << refused << KEY_ERROR << KEY_UNREADABLE << "";
    QTest::addRow("no positions line") << QByteArray("ROTORy: I II III\nPLUGBOARD: AB\n") << refused << KEY_ERROR
                                       << KEY_UNREADABLE << "";
    QTest::addRow("empty positions line") << QByteArray("ROTORy: I II III\nPOZYCJE:\n") << refused << KEY_ERROR
                                          << KEY_UNREADABLE << "";
    // Fewer than three names cannot fill the rotor fields, so the file is refused as a whole and
    // no field changes.
    QTest::addRow("one rotor name") << QByteArray("ROTORy: I\nPOZYCJE: A B C\n") << refused << KEY_ERROR
                                    << KEY_UNREADABLE << "";
    QTest::addRow("two rotor names") << QByteArray("ROTORy: I II\nPOZYCJE: A B C\n") << refused << KEY_ERROR
                                     << KEY_UNREADABLE << "";
    QTest::addRow("empty file") << QByteArray() << refused << KEY_ERROR << KEY_UNREADABLE << "";
    // "ROTORy: I II\n" is 13 bytes, so the bad byte stands at offset 13.
    QTest::addRow("invalid byte") << QByteArray("ROTORy: I II\n\xFFPOZYCJE: A B C\n") << refused << READ_ERROR
                                  << "UTF-8: pierwszy błędny bajt na pozycji 13 " << "";
    // Counts bytes and not characters: the first line takes 13 bytes, as four of its letters take
    // two each, and "ROTORy: " takes 8, so the bad byte is at 21. Counted in characters it would
    // be 17. The space after the number keeps 21 from matching 210.
    QTest::addRow("invalid byte after Polish letters")
        << QByteArray("# zażółć\nROTORy: \xC0\xAF\n") << refused << READ_ERROR << "na pozycji 21 " << "";
    // 0xC5 begins a sequence of two bytes and nothing follows, so the error is at its own place,
    // right behind the key.
    QTest::addRow("sequence cut off at the end") << key + "\xC5" << refused << READ_ERROR
                                                 << QStringLiteral("na pozycji %1 ").arg(key.size()) << "";
    // "ROTORy: I II III" is 16 bytes long. The three bytes after it would be U+D800, and UTF-8
    // does not allow surrogates.
    QTest::addRow("encoded surrogate") << QByteArray("ROTORy: I II III\xED\xA0\x80\n") << refused << READ_ERROR
                                       << "na pozycji 16 " << "";
}

void TestWindow::import_key_files()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, after);
    QFETCH(QString, refusal_title);
    QFETCH(QString, refusal_text);
    QFETCH(QString, encrypt_message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("klucz.txt"));
    QVERIFY(write_bytes(path, file));
    QWidget root;
    TarvikGUI gui(&root);
    const QStringList before{"II", "V", "I", "M N O", "XY"};
    set_fields(gui, before);
    {
        // Three cases: no title means the key is loaded; a read error is matched by a part of its
        // text, since the rest is not given in the row; other refusals are matched in full.
        const ModalStep box = refusal_title.isEmpty()
            ? ::message(QStringLiteral("Import"), QStringLiteral("Klucz załadowany."))
            : refusal_title == READ_ERROR ? message_containing(refusal_title, refusal_text)
                                          : ::message(refusal_title, refusal_text);
        ModalAnswerer answers{choose_file(path), box};
        gui.btn_import->click();
        QCOMPARE(answers.problems(), QStringList());
    }
    // A refused file must leave all five fields as they were, also when some of its lines could be
    // read.
    QCOMPARE(fields(gui), after.isEmpty() ? before : after);

    gui.text_in->setPlainText(QStringLiteral("abc"));
    // Encrypts with what the import left in the fields, which shows where a file is accepted
    // although its setting is not. After a refused file the earlier, valid setting is used and
    // must work.
    if (encrypt_message.isEmpty()) {
        ModalAnswerer answers{};
        gui.btn_encrypt->click();
        QCOMPARE(answers.problems(), QStringList());
        QVERIFY(!gui.text_out->document()->isEmpty());
    } else {
        ModalAnswerer answers{::message(CONFIG_ERROR, encrypt_message)};
        gui.btn_encrypt->click();
        QCOMPARE(answers.problems(), QStringList());
    }
}

void TestWindow::import_refuses_what_is_not_a_regular_file_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addRow("folder") << "folder";
#ifdef Q_OS_UNIX
    // Opening a pipe that nobody writes to blocks, and reading the device never comes to an end,
    // so both must be refused before any reading starts. Otherwise the test would hang.
    QTest::addRow("named pipe") << "fifo";
    QTest::addRow("endless device") << "/dev/zero";
#endif
}

void TestWindow::import_refuses_what_is_not_a_regular_file()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    // The device is an absolute path and is used as it is; the other kinds are names made in the
    // temporary folder.
    const QString path = kind.startsWith(u'/') ? kind : dir.filePath(kind);
    if (kind == u"folder") {
        QVERIFY(QDir(dir.path()).mkdir(kind));
        // The folder holds a valid key, so an import that went into the folder and took the file
        // would change the fields.
        QVERIFY(write_bytes(dir.filePath(QStringLiteral("folder/klucz.txt")), "ROTORy: I II III\nPOZYCJE: A B C\n"));
    }
#ifdef Q_OS_UNIX
    if (kind == u"fifo")
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    QWidget root;
    TarvikGUI gui(&root);
    const QStringList before = fields(gui);
    ModalAnswerer answers{force_file(path), message_containing(READ_ERROR, QStringLiteral("nie jest zwykłym plikiem"))};
    gui.btn_import->click();
    QCOMPARE(answers.problems(), QStringList());
    QCOMPARE(fields(gui), before);
}

void TestWindow::import_reads_a_large_file()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("duży.txt"));
    QByteArray bytes = "DATA: 2024-01-02\n";
    // The comment line of 30 million bytes stands before the rotor line, so a read that stops
    // early finds no key at all.
    bytes += "# " + QByteArray(30 * 1000 * 1000, 'x') + "\n";
    bytes += "ROTORy: III II I\nPOZYCJE: Z Y X\nPLUGBOARD: AB\n";
    QVERIFY(write_bytes(path, bytes));
    QWidget root;
    TarvikGUI gui(&root);
    ModalAnswerer answers{choose_file(path), ::message(QStringLiteral("Import"), QStringLiteral("Klucz załadowany."))};
    gui.btn_import->click();
    QCOMPARE(answers.problems(), QStringList());
    QCOMPARE(fields(gui), (QStringList{"III", "II", "I", "Z Y X", "AB"}));
}

void TestWindow::cancelled_dialogs_do_nothing_data()
{
    QTest::addColumn<bool>("saving");
    QTest::addRow("save dialog") << true;
    QTest::addRow("open dialog") << false;
}

void TestWindow::cancelled_dialogs_do_nothing()
{
    QFETCH(bool, saving);
    QTemporaryDir dir;
    QWidget root;
    TarvikGUI gui(&root);
    set_fields(gui, {"I", "V", "III", "a b c", "xy"});
    gui.text_in->setPlainText(QStringLiteral("in"));
    gui.text_out->setPlainText(QStringLiteral("out"));
    {
        // Nothing may follow the cancelled dialog, neither a message nor a second dialog, because
        // the script has just this one step.
        ModalAnswerer answers{cancel_dialog()};
        (saving ? gui.btn_export : gui.btn_import)->click();
        QCOMPARE(answers.problems(), QStringList());
    }
    QCOMPARE(fields(gui), (QStringList{"I", "V", "III", "a b c", "xy"}));
    QCOMPARE(gui.text_in->toPlainText(), QStringLiteral("in"));
    QCOMPARE(gui.text_out->toPlainText(), QStringLiteral("out"));
}

void TestWindow::typed_name_gets_txt_extension()
{
    QTemporaryDir dir;
    QWidget root;
    TarvikGUI gui(&root);
    ModalAnswerer answers{choose_file(dir.filePath(QStringLiteral("klucz"))),
                          ::message(QStringLiteral("Eksport"), QStringLiteral("Klucz zapisany."))};
    gui.btn_export->click();
    QCOMPARE(answers.problems(), QStringList());
    // The list must hold exactly this name: a file "klucz" without the extension, written as well
    // or instead, would fail it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"klucz.txt"});
    QCOMPARE(read_bytes(dir.filePath(QStringLiteral("klucz.txt"))),
             key_file_bytes({"I", "II", "III"}, {"A", "A", "A"}, QString()));
}

void TestWindow::failed_save_data()
{
    QTest::addColumn<QString>("path");
    // Under /proc/sys, whose listing the dialog can read without blocking (listing
    // /proc itself as root would read /proc/kmsg, which blocks).
    QTest::addRow("missing folder under /proc/sys") << "/proc/sys/tarvik-test/key.txt";
    // Here the folder exists, but the system lets no new file be made in it, even for root, so
    // this row fails at another point than a missing folder does.
    QTest::addRow("file in /proc/sys") << "/proc/sys/tarvik-key.txt";
    QTest::addRow("missing folder") << "missing/key.txt";
}

void TestWindow::failed_save()
{
    QFETCH(QString, path);
    QTemporaryDir dir;
    // The relative path is placed in the temporary folder; the absolute ones are used unchanged.
    if (!path.startsWith(u'/'))
        path = dir.filePath(path);
    // A file that has nothing to do with the export, placed beside the one in the relative row, to
    // show that a failed save does not touch its neighbours.
    const QString existing = dir.filePath(QStringLiteral("stary.txt"));
    const QByteArray old_key = "DATA: 2020-02-02\nROTORy: I I I\nPOZYCJE: A A A\nPLUGBOARD: \n";
    QVERIFY(write_bytes(existing, old_key));
    QWidget root;
    TarvikGUI gui(&root);
    ModalAnswerer answers{choose_file(path), message_containing(WRITE_ERROR, QString())};
    gui.btn_export->click();
    QCOMPARE(answers.problems(), QStringList());
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(read_bytes(existing), old_key);
    // Hidden files are listed too, so a temporary file left behind by the failed save would be
    // seen.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"stary.txt"});
}

void TestWindow::replacing_a_file_asks_first()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("klucz.txt"));
    const QByteArray old_key = "DATA: 2020-02-02\nROTORy: I I I\nPOZYCJE: A A A\nPLUGBOARD: \n";
    QVERIFY(write_bytes(path, old_key));
    QWidget root;
    TarvikGUI gui(&root);
    set_fields(gui, {"V", "V", "V", "B B B", ""});
    {
        // After No the file dialog opens again instead of the export ending, so the script needs a
        // third step to cancel it.
        ModalAnswerer answers{choose_file(path), message_containing(QString(), QStringLiteral("klucz.txt"), QMessageBox::No),
                              cancel_dialog()};
        gui.btn_export->click();
        QCOMPARE(answers.problems(), QStringList());
    }
    // The old bytes must still be there: the file may not be opened for writing before the
    // question is answered.
    QCOMPARE(read_bytes(path), old_key);
    {
        ModalAnswerer answers{choose_file(path), message_containing(QString(), QStringLiteral("klucz.txt"), QMessageBox::Yes),
                              ::message(QStringLiteral("Eksport"), QStringLiteral("Klucz zapisany."))};
        gui.btn_export->click();
        QCOMPARE(answers.problems(), QStringList());
    }
    QCOMPARE(read_bytes(path), key_file_bytes({"V", "V", "V"}, {"B", "B", "B"}, QString()));
}

void TestWindow::key_window_keeps_its_text_through_export_and_import()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("klucz.txt"));
    QWidget root;
    TarvikGUI gui(&root);
    gui.btn_key->click();
    QPlainTextEdit *area = gui.key_window->findChild<QPlainTextEdit *>();
    // The text of the drawn key, kept so that it can be compared after the fields have changed
    // twice.
    const QString shown = document_text(area);
    set_fields(gui, {"I", "II", "III", "A A A", ""});
    {
        ModalAnswerer answers{choose_file(path), ::message(QStringLiteral("Eksport"), QStringLiteral("Klucz zapisany."))};
        gui.btn_export->click();
        QCOMPARE(answers.problems(), QStringList());
    }
    // Replaces the exported file with another key, so the import brings values that are neither in
    // the fields nor in the key window. It has no plugboard line, so that field ends up empty.
    QVERIFY(write_bytes(path, "ROTORy: IV V I\nPOZYCJE: C C C\n"));
    {
        ModalAnswerer answers{choose_file(path), ::message(QStringLiteral("Import"), QStringLiteral("Klucz załadowany."))};
        gui.btn_import->click();
        QCOMPARE(answers.problems(), QStringList());
    }
    QCOMPARE(fields(gui), (QStringList{"IV", "V", "I", "C C C", ""}));
    QCOMPARE(document_text(area), shown);
    QVERIFY(gui.key_window->isVisible());
}

void TestWindow::closing_cipher_window_ends_program()
{
    QWidget root;
    TarvikGUI gui(&root);
    root.show();
    gui.btn_key->click();
    QVERIFY(gui.key_window->isVisible());
    // The event loop of the program itself: it must end when the cipher window closes,
    // though the daily key window is still open. The second timer only bounds a failure.
    QTimer::singleShot(0, &root, [&root] { root.close(); });
    // Declared in the test, so it is destroyed with it and cannot end a later event loop.
    QTimer bound;
    bound.setSingleShot(true);
    // Ends the loop with 1, so a program that does not quit by itself fails the comparison below
    // instead of hanging.
    QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    bound.start(10000);
    // Qt ends the loop when the last visible window without a parent is closed. The key window has
    // root as its parent and therefore does not keep the program running.
    QCOMPARE(QApplication::exec(), 0);
}

int main(int argc, char *argv[])
{
    // File dialogs remember their folders in the user's Qt settings: keep them in a
    // folder of this run, so no run inherits another's or touches the user's.
    QTemporaryDir config;
    // Set before the application and any dialog exist, so that no settings are read from the
    // user's folder first. The temporary folder is declared before app and is removed only after
    // app is gone.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    TestWindow test;
    // The return value is the number of failed tests, so the process ends with 0 only when none
    // failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window.moc"
