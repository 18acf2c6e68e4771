// The cipher window as a user drives it: its fields and buttons, its real message
// boxes and file dialogs, and the faults a user meets with key files, each of which
// must end in its own box, damage no file and leave the window working.
#include "support/cipher_window.h"
#include "support/file_bytes.h"
#include "support/modal_answerer.h"
#include "support/no_window_left.h"
#include "support/small_disk.h"
#include "support/system_error_text.h"
#include "support/unshared_file.h"
#include "support/window_texts.h"
#include "support/work_folder.h"

#include "engine/tarvik.h"
#include "engine/text.h"
#include "keys/key_text.h"
#include "window/tarvik_gui.h"
#include "window/text_area.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// message() runs here during static initialisation, before main() has made the QApplication, so
// these steps must not need one.
const ModalStep KEY_SAVED = message(QStringLiteral("Eksport"), QStringLiteral("Klucz zapisany."));
const ModalStep KEY_LOADED = message(QStringLiteral("Import"), QStringLiteral("Klucz załadowany."));
// A complete key that the window can import. Its date and setting differ from every key that a
// test exports over it, so a replaced file cannot compare equal by chance.
const QByteArray OLD_KEY = "DATA: 2020-02-02\nROTORy: I I I\nPOZYCJE: A A A\nPLUGBOARD: \n";

// What the document of a text area holds, read independently of the window's own helper.
QString document_text(const QPlainTextEdit *area)
{
    // toPlainText() would turn no-break spaces into plain ones and U+2028 into a line feed. The
    // raw text keeps both and marks the end of a paragraph with U+2029, which is the one character
    // replaced here.
    return area->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// The key file that the export writes for a checked setting, with the platform's line ends.
QByteArray key_file_bytes(const QStringList &rotors, const QStringList &positions, const QString &plugboard)
{
    // The expectation comes from key_to_text(), so a comparison with it shows which setting
    // reached the file. It does not prove the layout that key_to_text() gives.
    return text_file_bytes(key_to_text(QDate::currentDate(), { rotors, positions, plugboard }));
}

// Searches the whole widget tree below the root and gives the first box whose title matches
// exactly, or nullptr when there is none.
QGroupBox *group(const QWidget &root, const QString &title)
{
    for (QGroupBox *box : root.findChildren<QGroupBox *>()) {
        if (box->title() == title)
            return box;
    }
    return nullptr;
}

// QLabel::text() returns the string as it was set, with any mnemonic ampersand, so the match is on
// that exact string. The result is nullptr when no label has it.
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
    int lines = 0;
    // A block is one paragraph, and its layout counts the lines it is wrapped into. One paragraph
    // of 41 zeros in an area 40 characters wide therefore adds 2.
    for (QTextBlock block = area->document()->begin(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    return lines;
}

bool height_fits(const QPlainTextEdit *area)
{
    // The last block's rectangle already holds the margin below the text.
    qreal height = area->document()->documentMargin();
    for (QTextBlock block = area->document()->begin(); block.isValid(); block = block.next())
        height += area->document()->documentLayout()->blockBoundingRect(block).height();
    // An exact fit counts as fitting. The viewport is measured, not the whole widget, because the
    // frame around it shows no text.
    return height <= area->viewport()->height();
}

// One character to a line, so that nothing wraps, and no line feed at the end, which would add an
// empty block. For 3 lines the text is "0\n0\n0", which makes three blocks.
QString lines_of_zeros(int lines)
{
    QStringList all;
    for (int i = 0; i < lines; ++i)
        all.append(QStringLiteral("0"));
    return all.join(u'\n');
}

// One of the text areas: the function opens its window first where that is needed.
using OpenArea = QPlainTextEdit *(*)(TarvikGUI &gui);

// A key file for the import, and what the window does with it.
struct KeyImport
{
    // Raw bytes and not a string, because the rows differ in line ends, byte-order marks and bytes
    // that are not valid UTF-8.
    QByteArray file;
    QStringList after; // the fields after the import; empty when it refuses the file
    ModalStep box; // the box that ends the import
    QString encrypt_message; // what a following encrypt shows, if anything
};

// A key file whose setting the import puts into the fields as `after`; a following
// encrypt refuses that setting with `encrypt_message`, or encrypts when there is none.
KeyImport accepted(const QByteArray &file, const QStringList &after, const QString &encrypt_message = QString())
{
    return { file, after, KEY_LOADED, encrypt_message };
}

// A key file that the import refuses in a box of the title and text; the fields keep
// their setting.
KeyImport refused(const QByteArray &file, const QString &title, const QString &text)
{
    // The empty list stands for "fields as before the import". The encrypt message is empty too,
    // so import_key_files() goes on to check that the window still encrypts with the setting it
    // kept.
    return { file, {}, message(title, text), {} };
}

// Encrypting gives, without any box, what a machine of the window's own checked
// setting gives.
void check_encrypts(CipherWindow &window)
{
    // The checks below return from this helper alone when they fail. A caller that goes on to
    // further steps has to ask QTest::currentTestFailed() itself.
    const QString text = QStringLiteral("Ala ma kota, 2024!");
    window.gui.text_in->setPlainText(text);
    // A leftover text in the output area, so that a press that does nothing cannot pass.
    window.gui.text_out->setPlainText(QStringLiteral("stare"));
    QCOMPARE(press_and_answer(window.gui.btn_encrypt), QStringList());
    // The expected text is built from whatever the fields now hold. This shows that encryption
    // follows the fields, not that the fields are right, so callers compare those first.
    const MachineSetting setting = window.gui.get_config().setting;
    QCOMPARE(window.gui.text_out->toPlainText(),
        Tarvik(setting.rotor_order, setting.positions, QStringLiteral("B"), setting.plugboard_str).encrypt(text));
}

} // namespace

// QTest::addColumn and QFETCH carry values as meta types. The declarations must stand outside the
// unnamed namespace, at global scope, and behind the full definition of both types.
Q_DECLARE_METATYPE(OpenArea)
Q_DECLARE_METATYPE(KeyImport)

class WindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot of this name after each test function and each data row, also after a
    // failed one, so whatever the check finds is charged to the row that caused it.
    void cleanup() { check_no_window_left(); }

    void initial_state();
    void fields_are_named_by_their_labels_data();
    void fields_are_named_by_their_labels();
    void tab_leaves_the_text_areas();
    void enter_presses_the_focused_button_data();
    void enter_presses_the_focused_button();
    void layout_gives_extra_height_to_text_frame();
    void text_areas_measure_in_characters_data();
    void text_areas_measure_in_characters();

    void refused_settings_data();
    void refused_settings();
    // Qt Test finds the rows by the test's own name with "_data" added, so sharing them takes this
    // forwarding slot. Export and encrypt thereby have to refuse the same settings with the same
    // messages.
    void export_refuses_settings_data() { refused_settings_data(); }
    void export_refuses_settings();
    void accepted_settings_data();
    void accepted_settings();
    void encrypt_examples_data();
    void encrypt_examples();
    void encrypt_is_repeatable_and_reciprocal();
    void text_passes_exactly_data();
    void text_passes_exactly();

    void export_then_import_data();
    void export_then_import();
    void import_key_files_data();
    void import_key_files();
    void cancelled_dialogs_do_nothing_data();
    void cancelled_dialogs_do_nothing();
    void dialogs_open_outside_the_program_data();
    void dialogs_open_outside_the_program();
    void all_files_lists_a_name_without_dot();
    void typed_name_gets_txt_extension();
    void replacing_a_file_asks_first();
    void failed_export_keeps_the_key_file();
#ifdef Q_OS_UNIX
    void export_leaves_a_named_pipe_alone();
#endif
#ifdef Q_OS_LINUX
    void large_file_under_a_memory_limit();
#endif
};

void WindowTest::initial_state()
{
    CipherWindow window;
    QCOMPARE(window.gui.root, &window.root);
    QCOMPARE(window.root.windowTitle(), QStringLiteral("Tarvik – koder/dekoder"));
    // fields() lists the three rotors, then the positions, then the plugboard. The settings
    // throughout these tests use that order.
    QCOMPARE(window.fields(), (QStringList { "I", "II", "III", "A A A", "" }));
    for (QComboBox *combo : { window.gui.rotor1, window.gui.rotor2, window.gui.rotor3 }) {
        QVERIFY(combo->isEditable());
        QStringList choices;
        for (int i = 0; i < combo->count(); ++i)
            choices.append(combo->itemText(i));
        QCOMPARE(choices, (QStringList { "I", "II", "III", "IV", "V" }));
    }
    for (QPlainTextEdit *area : { window.gui.text_in, window.gui.text_out }) {
        QVERIFY(area->document()->isEmpty());
        QVERIFY(!area->isReadOnly());
    }
    const QList<QPushButton *> buttons
        = { window.gui.btn_encrypt, window.gui.btn_key, window.gui.btn_export, window.gui.btn_import };
    QStringList labels;
    for (QPushButton *button : buttons)
        labels.append(button->text());
    QCOMPARE(
        labels, (QStringList { "Szyfruj / Odszyfruj", "Generuj klucz dzienny", "Eksport klucza", "Import klucza" }));
    // The window for the daily key does not exist until its button is pressed, which
    // text_areas_measure_in_characters_data() relies on when it clicks first and searches
    // afterwards.
    QVERIFY(window.gui.key_window.isNull());

    // Typed text is neither completed, nor corrected to a choice, nor added to the list.
    for (const QString &typed : { QStringLiteral("ii"), QStringLiteral("vi") }) {
        // Selecting everything first makes the typed text replace the old one. "ii" differs from a
        // choice by case alone, which a case-insensitive completer would correct to "II". "vi" is
        // no choice at all, and the default insert policy of a combo box would add it on Return.
        window.gui.rotor1->lineEdit()->selectAll();
        QTest::keyClicks(window.gui.rotor1->lineEdit(), typed);
        QCOMPARE(window.gui.rotor1->currentText(), typed);
        QTest::keyClick(window.gui.rotor1->lineEdit(), Qt::Key_Return);
        QCOMPARE(window.gui.rotor1->currentText(), typed);
    }
    // Still the five choices of the start: a sixth would be one of the typed texts, added on
    // Return.
    QCOMPARE(window.gui.rotor1->count(), 5);
}

void WindowTest::fields_are_named_by_their_labels_data()
{
    // Each row is named after its field.
    QTest::addColumn<QString>("name");
    QTest::addRow("rotor1") << "Rotor 1 (lewy):";
    QTest::addRow("rotor2") << "Rotor 2 (środkowy):";
    QTest::addRow("rotor3") << "Rotor 3 (prawy):";
    QTest::addRow("entry_positions") << "Pozycje (np. A B C):";
    QTest::addRow("entry_plugboard") << "Plugboard (np. AB CD EF):";
    QTest::addRow("text_in") << "Wejście:";
    QTest::addRow("text_out") << "Wyjście:";
}

void WindowTest::fields_are_named_by_their_labels()
{
    QFETCH(QString, name);
    CipherWindow window;
    // The rows are built before any window exists, so they cannot hold widgets. The row's tag is
    // looked up here instead, and a tag missing from this table gives a null pointer that ends the
    // row below.
    const QHash<QString, QWidget *> by_tag = {
        { "rotor1", window.gui.rotor1 },
        { "rotor2", window.gui.rotor2 },
        { "rotor3", window.gui.rotor3 },
        { "entry_positions", window.gui.entry_positions },
        { "entry_plugboard", window.gui.entry_plugboard },
        { "text_in", window.gui.text_in },
        { "text_out", window.gui.text_out },
    };
    QWidget *widget = by_tag.value(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget);
    window.root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.root));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    // A name could also be set on the field directly. This check ties it to the visible label,
    // whose buddy the field has to be.
    QCOMPARE(label(window.root, name)->buddy(), widget);

    // A rotor field is still a combo box whose value is its text and whose list opens.
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        QCOMPARE(accessible->role(), QAccessible::ComboBox);
        // Changing the value must show up as the value alone. The name is compared again below
        // because an editable combo box must not start to announce its text in place of its label.
        combo->setCurrentText(QStringLiteral("IV"));
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("IV"));
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QAccessibleActionInterface *actions = accessible->actionInterface();
        QVERIFY(actions && actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
        actions->doAction(QAccessibleActionInterface::showMenuAction());
        // The list may need some turns of the event loop to appear, so the check is repeated until
        // it holds or times out. It is closed again below, because an open popup is a window that
        // would outlast the row.
        QTRY_VERIFY(combo->view()->isVisible());
        combo->hidePopup();
    }
}

void WindowTest::tab_leaves_the_text_areas()
{
    CipherWindow window;
    window.root.show();
    // Keyboard focus is given to widgets of the active window, so being exposed is not enough for
    // this test.
    QVERIFY(QTest::qWaitForWindowActive(&window.root));
    window.gui.text_in->setPlainText(QStringLiteral("ab"));
    window.gui.text_out->setPlainText(QStringLiteral("cd"));
    const QList<QWidget *> forward = { window.gui.text_in, window.gui.text_out, window.gui.btn_encrypt,
        window.gui.btn_key, window.gui.btn_export, window.gui.btn_import };
    window.gui.text_in->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), window.gui.text_in);
    for (qsizetype i = 1; i < forward.size(); ++i) {
        // The key goes to whichever widget has the focus, not to a fixed one. A text area that
        // took Tab as input would keep the focus and fail the next comparison.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), forward.at(i));
    }
    // The forward walk ended on the last of six widgets, index 5, so the way back expects index 4
    // first and index 0 last. The index is signed, which lets it drop to -1 and end the loop.
    for (qsizetype i = forward.size() - 2; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), forward.at(i));
    }
    // Neither direction may have typed a tab into an area or replaced its text.
    QCOMPARE(document_text(window.gui.text_in), QStringLiteral("ab"));
    QCOMPARE(document_text(window.gui.text_out), QStringLiteral("cd"));

    // A pasted tab stays in the text and passes the encryption unchanged.
    QApplication::clipboard()->setText(QStringLiteral("x\ty"));
    // setPlainText() leaves the cursor at the start, so it is moved to the end before pasting.
    // Otherwise the result would be "x\tyab".
    QTest::keyClick(window.gui.text_in, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(window.gui.text_in, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(document_text(window.gui.text_in), QStringLiteral("abx\ty"));
    window.gui.btn_encrypt->click();
    const QString out = document_text(window.gui.text_out);
    QCOMPARE(out, Tarvik().encrypt(QStringLiteral("abx\ty")));
    // In "abx\ty" the tab has index 3, and it keeps that place because each character before it
    // gives exactly one character.
    QCOMPARE(out.at(3), u'\t');
}

void WindowTest::enter_presses_the_focused_button_data()
{
    QTest::addColumn<int>("key");
    // A row's values must have exactly the types of the columns, so the enumerators are wrapped in
    // int() and Qt::KeyboardModifiers() below. The test casts the key back to Qt::Key.
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("opens_dialog");
    QTest::addRow("Return on encrypt") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false;
    QTest::addRow("keypad Enter on encrypt")
        << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false;
    QTest::addRow("Return on import") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
    QTest::addRow("keypad Enter on import") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
}

void WindowTest::enter_presses_the_focused_button()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, opens_dialog);
    CipherWindow window;
    window.root.show();
    QVERIFY(QTest::qWaitForWindowActive(&window.root));
    window.gui.text_in->setPlainText(QStringLiteral("abc"));
    QPushButton *button = opens_dialog ? window.gui.btn_import : window.gui.btn_encrypt;
    button->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), button);
    // On the import button the key click does not return until the file dialog has closed, so it
    // is handed over as a function that runs while the dialog is being answered. For the encrypt
    // button the list of steps is empty, and a box would be an error.
    QCOMPARE(run_and_answer([&] { QTest::keyClick(button, Qt::Key(key), modifiers); },
                 opens_dialog ? QList { cancel_dialog() } : QList<ModalStep> {}),
        QStringList());
    // A cancelled import leaves the output empty. An encrypt fills it with what a default machine
    // gives, since the fields were not touched.
    QCOMPARE(document_text(window.gui.text_out), opens_dialog ? QString() : Tarvik().encrypt(QStringLiteral("abc")));
    // Not made a default button, which would draw a default frame on the focused
    // button and, in some styles, make every button larger.
    QVERIFY(!button->autoDefault());
    QVERIFY(!button->isDefault());
}

void WindowTest::layout_gives_extra_height_to_text_frame()
{
    CipherWindow window;
    window.root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.root));
    QGroupBox *cfg = group(window.root, QStringLiteral("Konfiguracja"));
    QGroupBox *text = group(window.root, QStringLiteral("Tekst"));
    QVERIFY(cfg && text);
    // The frame around the buttons has no title to search for, so it is reached through one of its
    // buttons.
    QWidget *buttons = window.gui.btn_encrypt->parentWidget();

    // 10 px at the sides, 5 px above the first and below the last frame, 10 px between.
    QCOMPARE(cfg->geometry().topLeft(), QPoint(10, 5));
    // QRect::bottom() and right() name the last pixel inside, so 1 is added to get the first one
    // behind. A frame at y 5 with a height of 100 has its bottom at 104, and the next frame 10 px
    // below starts at 115.
    QCOMPARE(text->y(), cfg->geometry().bottom() + 1 + 10);
    QCOMPARE(buttons->y(), text->geometry().bottom() + 1 + 10);
    // The shown window has exactly the height its frames need. The resize further down starts from
    // this, so that all added height is extra.
    QCOMPARE(window.root.height(), buttons->geometry().bottom() + 1 + 5);
    for (QWidget *frame : { static_cast<QWidget *>(cfg), static_cast<QWidget *>(text), buttons })
        QCOMPARE(frame->geometry().right() + 1 + 10, window.root.width());

    // Buttons from the left, 5 px before the first and 10 px between neighbours.
    QCOMPARE(window.gui.btn_encrypt->x(), 5);
    QCOMPARE(window.gui.btn_key->x(), window.gui.btn_encrypt->geometry().right() + 1 + 10);
    QCOMPARE(window.gui.btn_export->x(), window.gui.btn_key->geometry().right() + 1 + 10);
    QCOMPARE(window.gui.btn_import->x(), window.gui.btn_export->geometry().right() + 1 + 10);

    // Text areas 5 px inside their cells; labels at the left edges of theirs.
    const QLabel *in_label = label(window.root, QStringLiteral("Wejście:"));
    const QLabel *out_label = label(window.root, QStringLiteral("Wyjście:"));
    QVERIFY(in_label && out_label);
    // Label and area are measured in the same parent. The label stands at the left edge of its
    // cell, so its x serves as the edge from which the 5 px are counted.
    QCOMPARE(window.gui.text_in->pos(), QPoint(in_label->x() + 5, in_label->geometry().bottom() + 1 + 5));
    // The 5 px behind the input area still belong to its cell, and the output label begins where
    // the next cell does.
    QCOMPARE(out_label->x(), window.gui.text_in->geometry().right() + 1 + 5);
    QCOMPARE(window.gui.text_out->pos(), QPoint(out_label->x() + 5, window.gui.text_in->y()));
    const QLabel *rotor_label = label(window.root, QStringLiteral("Rotor 1 (lewy):"));
    QVERIFY(rotor_label);
    QCOMPARE(label(window.root, QStringLiteral("Plugboard (np. AB CD EF):"))->x(), rotor_label->x());
    // The rotor fields and the positions field share the centre of column 1, which the
    // plugboard field starts and spans.
    for (QWidget *field : { static_cast<QWidget *>(window.gui.rotor1), static_cast<QWidget *>(window.gui.rotor3) })
        QVERIFY(qAbs(field->geometry().center().x() - window.gui.entry_positions->geometry().center().x()) <= 1);
    // The plugboard field starts at the left edge of its column and the narrower rotor fields are
    // centred in it, so they cannot begin further left. The label column has to end before it.
    QVERIFY(window.gui.entry_plugboard->x() <= window.gui.rotor1->x());
    QVERIFY(window.gui.entry_plugboard->x() > rotor_label->geometry().right());

    // All sizes are noted before the resize, since the checks after it compare growth and not
    // absolute sizes, which depend on font and style.
    const QSize cfg_size = cfg->size();
    const QSize text_size = text->size();
    const QSize buttons_size = buttons->size();
    const QSize area_size = window.gui.text_in->size();
    const QRect plugboard = window.gui.entry_plugboard->geometry();
    window.root.resize(window.root.width() + 200, window.root.height() + 150);
    // The resize reaches the layout through events, hence the waiting check. The frames are placed
    // in the same pass, so plain comparisons are enough once the text frame has grown. It takes
    // all 150 px, while each frame takes the 200 px of width.
    QTRY_COMPARE(text->height(), text_size.height() + 150);
    QCOMPARE(cfg->size(), cfg_size + QSize(200, 0));
    QCOMPARE(buttons->size(), buttons_size + QSize(200, 0));
    QCOMPARE(text->width(), text_size.width() + 200);
    // The areas keep their size in characters when the window grows. The added room stays empty
    // around them.
    QCOMPARE(window.gui.text_in->size(), area_size);
    QCOMPARE(window.gui.text_out->size(), area_size);
    QCOMPARE(window.gui.entry_plugboard->geometry(), plugboard);
    QCOMPARE(window.gui.btn_encrypt->x(), 5);
}

void WindowTest::text_areas_measure_in_characters_data()
{
    QTest::addColumn<OpenArea>("open_area");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("lines");
    QTest::addRow("input area") << OpenArea([](TarvikGUI &gui) { return gui.text_in; }) << 40 << 10;
    // The cast turns a lambda without captures into the plain function pointer that the column
    // holds. Without it the row would carry the lambda's own type.
    QTest::addRow("output area") << OpenArea([](TarvikGUI &gui) { return gui.text_out; }) << 40 << 10;
    // Clicking creates the key window, so it has to come before the search for the area inside it.
    QTest::addRow("daily key window") << OpenArea([](TarvikGUI &gui) {
        gui.btn_key->click();
        return gui.key_window->findChild<QPlainTextEdit *>();
    }) << 50 << 10;
}

void WindowTest::text_areas_measure_in_characters()
{
    QFETCH(OpenArea, open_area);
    QFETCH(int, columns);
    QFETCH(int, lines);
    CipherWindow window;
    window.root.show();
    // The function may open a second window, so it runs before the wait for the area's own window.
    // Line wrapping is meaningful once that window has its real size.
    QPlainTextEdit *area = open_area(window.gui);
    QVERIFY(QTest::qWaitForWindowExposed(area->window()));
    QVERIFY(QTest::qWaitForWindowExposed(&window.root));
    // Every character counts: as wide as the digit zero of the area's own font.
    area->setPlainText(QString(columns, u'0'));
    // The width is pinned from both sides: 40 zeros must stay on one line and 41 must take two, so
    // that an area one character too wide or too narrow fails. The height is tested in the same
    // way below.
    QCOMPARE(line_count(area), 1);
    area->setPlainText(QString(columns + 1, u'0'));
    QCOMPARE(line_count(area), 2);
    area->setPlainText(lines_of_zeros(lines));
    QVERIFY(height_fits(area));
    area->setPlainText(lines_of_zeros(lines + 1));
    QVERIFY(!height_fits(area));
}

// The check itself is tested row by row in setting_test; here one row of each message
// goes through the window.
void WindowTest::refused_settings_data()
{
    QTest::addColumn<QStringList>("setting");
    QTest::addColumn<QString>("message");
    // Each row spoils one field and leaves the others valid, so the expected message can come from
    // that field alone. "AB C D" has the right number of pieces, and is refused for the piece of
    // two letters.
    QTest::addRow("lower-case rotor") << QStringList { "i", "II", "III", "A A A", "" } << BAD_ROTORS;
    QTest::addRow("two-letter piece") << QStringList { "I", "II", "III", "AB C D", "" } << BAD_POSITIONS;
    QTest::addRow("letter with digit") << QStringList { "I", "II", "III", "A A A", "AB a1" } << BAD_PLUGBOARD;
}

void WindowTest::refused_settings()
{
    QFETCH(QStringList, setting);
    QFETCH(QString, message);
    CipherWindow window;
    window.set_fields(setting);
    window.gui.text_in->setPlainText(QStringLiteral("abc"));
    window.gui.text_out->setPlainText(QStringLiteral("earlier output"));
    // QFETCH has declared a local variable called message, which hides the function of that name.
    // The leading :: reaches the function.
    QCOMPARE(press_and_answer(window.gui.btn_encrypt, { ::message(CONFIG_ERROR, message) }), QStringList());
    QCOMPARE(window.fields(), setting);
    QCOMPARE(window.gui.text_in->toPlainText(), QStringLiteral("abc"));
    QCOMPARE(window.gui.text_out->toPlainText(), QStringLiteral("earlier output"));
    // The check is also called directly. It must give the same text that the box showed, and
    // reading the setting must not rewrite the fields.
    const SettingCheck check = window.gui.get_config();
    QVERIFY(!check.ok);
    QCOMPARE(check.error, message);
    QCOMPARE(window.fields(), setting);
}

void WindowTest::export_refuses_settings()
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
void WindowTest::accepted_settings_data()
{
    QTest::addColumn<QStringList>("setting");
    QTest::addColumn<QStringList>("rotors");
    QTest::addColumn<QStringList>("positions");
    QTest::addColumn<QString>("plugboard");
    QTest::addRow("lower-case positions") << QStringList { "V", "IV", "I", "a b c", "" }
                                          << QStringList { "V", "IV", "I" } << QStringList { "A", "B", "C" } << "";
}

void WindowTest::accepted_settings()
{
    QFETCH(QStringList, setting);
    QFETCH(QStringList, rotors);
    QFETCH(QStringList, positions);
    QFETCH(QString, plugboard);
    CipherWindow window;
    window.set_fields(setting);
    // The checked setting has its letters in upper case, while the field keeps "a b c" as typed.
    // The last comparison of this test sees to the second part.
    const SettingCheck checked = window.gui.get_config();
    QVERIFY(checked.ok);
    QCOMPARE(checked.setting.rotor_order, rotors);
    QCOMPARE(checked.setting.positions, positions);
    QCOMPARE(checked.setting.plugboard_str, plugboard);

    const QString input = QStringLiteral("Ala ma kota, a kot ma Alę.\nZAŻÓŁĆ");
    window.gui.text_in->setPlainText(input);
    QCOMPARE(press_and_answer(window.gui.btn_encrypt), QStringList());
    // Built from the row's expected columns and not from the checked setting, so an error in the
    // check cannot hide in both sides of the comparison.
    Tarvik machine(rotors, positions, QStringLiteral("B"), plugboard);
    QCOMPARE(window.gui.text_out->toPlainText(), machine.encrypt(input));
    QCOMPARE(window.fields(), setting);
}

void WindowTest::encrypt_examples_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    // These rows use the setting of a new window: rotors I II III, positions A A A, no plugboard.
    // Two of them show that letters give upper-case output and that encrypting the output gives
    // the input back, in capitals.
    QTest::addRow("trailing line feeds dropped") << "a b c\n\n"
                                                 << "Z Y R";
    QTest::addRow("back again") << "Z Y R"
                                << "A B C";
    // Dropping line feeds stops at the first other character from the end. In "\n \n" the last one
    // goes, the space ends it, and "\n " remains.
    QTest::addRow("line feed behind a space stays") << "A B C\n \n"
                                                    << "Z Y R\n ";
    QTest::addRow("trailing tab stays") << "A\t"
                                        << "Z\t";
    // The letters a, b, c give Z, Y, R here with a line break between b and c, and the same in the
    // first row with spaces between them. Characters that are not encrypted therefore do not move
    // the rotors.
    QTest::addRow("two lines") << "ab\ncd"
                               << "ZY\nRG";
    // Letters outside A to Z are put into upper case but not encrypted, and digits pass as they
    // are. "Zażółć" gives "APŻÓŁĆ": Z and a are encrypted, the other four are not.
    QTest::addRow("Polish letters and digits") << "Zażółć 12 gęślą jaźń"
                                               << "APŻÓŁĆ 12 AĘŚTĄ VTŹŃ";
    // Upper case comes before encryption and turns ß into SS, so one character gives two. Both are
    // S, but the machine has moved between them, and they come out as N and T.
    QTest::addRow("sharp s") << "ß"
                             << "NT";
    QTest::addRow("only line feeds") << "\n\n\n"
                                     << "";
    QTest::addRow("empty input") << ""
                                 << "";
}

void WindowTest::encrypt_examples()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    CipherWindow window;
    window.gui.text_in->setPlainText(input);
    // The earlier output ends in a line feed, so that an encrypt which adds to the old text, or
    // leaves its last line behind, is noticed.
    window.gui.text_out->setPlainText(QStringLiteral("earlier output\n"));
    window.gui.btn_encrypt->click();
    QCOMPARE(window.gui.text_out->toPlainText(), output);
    QCOMPARE(window.gui.text_in->toPlainText(), input);
}

void WindowTest::encrypt_is_repeatable_and_reciprocal()
{
    CipherWindow window;
    window.set_fields({ "IV", "II", "V", "x q m", "ab yz" });
    const QString input = QStringLiteral("Tajna wiadomość,\nnumer 7.\n\n");
    window.gui.text_in->setPlainText(input);
    window.gui.btn_encrypt->click();
    const QString first = window.gui.text_out->toPlainText();
    // A second press with the same input must not continue where the first one stopped. It starts
    // again from the positions field, which therefore has to stay as typed.
    window.gui.btn_encrypt->click();
    QCOMPARE(window.gui.text_out->toPlainText(), first);
    QCOMPARE(window.gui.entry_positions->text(), QStringLiteral("x q m"));

    window.gui.text_in->setPlainText(first);
    window.gui.btn_encrypt->click();
    // Two things are lost on the way and do not come back: the lower case, and the line feeds at
    // the end of the input.
    QCOMPARE(window.gui.text_out->toPlainText(), QStringLiteral("TAJNA WIADOMOŚĆ,\nNUMER 7."));
}

void WindowTest::text_passes_exactly_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("held");
    // `held` is what the input area's document keeps of the input: it cannot hold a
    // carriage return, and takes CR, CR LF, U+2029, U+FDD0 and U+FDD1 as line breaks.
    const QString mixed = QStringLiteral("ab\u00A0cd\tef 😀 zażółć\u00A0gęślą\u2028xy\u202Fz\u3000q\uFEFF!\u0000k");
    QTest::addRow("no-break spaces, tabs, emoji, Polish") << mixed << mixed;
    QTest::addRow("spaces before a trailing line feed")
        << QStringLiteral("ab \u00A0\n") << QStringLiteral("ab \u00A0\n");
    QTest::addRow("line separator at the end stays") << QStringLiteral("ab\u2028") << QStringLiteral("ab\u2028");
    QTest::addRow("carriage returns become line feeds")
        << QStringLiteral("a\r\nb\rc\u2029d\uFDD0e\uFDD1f") << QStringLiteral("a\nb\nc\nd\ne\nf");
    // Half of a surrogate pair is not valid text, so it is built from its code unit. It has to
    // pass through the area and the machine without being replaced.
    QTest::addRow("lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("a")
                                    << QString(QChar(0xD800)) + QStringLiteral("a");
}

void WindowTest::text_passes_exactly()
{
    QFETCH(QString, input);
    QFETCH(QString, held);
    CipherWindow window;
    window.gui.text_in->setPlainText(input);
    QCOMPARE(document_text(window.gui.text_in), held);
    // The line above shows what the document keeps. This one shows that the window's own helper
    // reads it without loss.
    QCOMPARE(area_text(window.gui.text_in), held);
    window.gui.btn_encrypt->click();

    QString trimmed = held;
    while (trimmed.endsWith(u'\n'))
        trimmed.chop(1);
    // What the machine receives in effect: line feeds cut from the end, then upper case, which may
    // change the length. Equal sizes are checked first so that each index below is valid in both
    // texts.
    const QString upper = upper_text(trimmed);
    const QString out = document_text(window.gui.text_out);
    QCOMPARE(out.size(), upper.size());
    for (qsizetype i = 0; i < upper.size(); ++i) {
        // Just A to Z are encrypted. The reflector joins different letters, so a letter cannot
        // come out as itself, and every other character has to come out unchanged.
        const bool letter = upper.at(i) >= u'A' && upper.at(i) <= u'Z';
        if (letter)
            QVERIFY2(
                out.at(i) >= u'A' && out.at(i) <= u'Z' && out.at(i) != upper.at(i), qPrintable(QString::number(i)));
        else
            QCOMPARE(out.at(i), upper.at(i));
    }
    QCOMPARE(out, Tarvik().encrypt(trimmed));
}

void WindowTest::export_then_import_data()
{
    QTest::addColumn<QStringList>("setting");
    QTest::addColumn<QStringList>("checked");
    QTest::addRow("default setting") << QStringList { "I", "II", "III", "A A A", "" }
                                     << QStringList { "I", "II", "III", "A A A", "" };
    QTest::addRow("untidy setting") << QStringList { " V", "I\t", "I", "  x\u00A0 y\tz ", " ab cd ef " }
                                    << QStringList { "V", "I", "I", "X Y Z", "AB CD EF" };
    // The check is not a test for proper pairs. "abc  d ß" passes it, keeps its double space, and
    // becomes "ABC  D SS" because ß has two letters in upper case.
    QTest::addRow("unusable plugboard") << QStringList { "II", "IV", "III", "A B C", "abc  d ß" }
                                        << QStringList { "II", "IV", "III", "A B C", "ABC  D SS" };
}

void WindowTest::export_then_import()
{
    QFETCH(QStringList, setting);
    QFETCH(QStringList, checked);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("klucz.txt"));
    CipherWindow window;
    window.set_fields(setting);
    QCOMPARE(press_and_answer(window.gui.btn_export, { choose_file(path), KEY_SAVED }), QStringList());
    // The export writes the checked form to the file but leaves the untidy text in the fields.
    QCOMPARE(window.fields(), setting);
    QCOMPARE(read_bytes(path), key_file_bytes(checked.mid(0, 3), split_text(checked.at(3)), checked.at(4)));

    // A setting unlike any row's, so that the fields compared below can have come from the file
    // alone.
    window.set_fields({ "IV", "IV", "IV", "Q Q Q", "QW" });
    QCOMPARE(press_and_answer(window.gui.btn_import, { choose_file(path), KEY_LOADED }), QStringList());
    // Compared with the checked form and not with what was typed, because that is what the file
    // holds.
    QCOMPARE(window.fields(), checked);
}

void WindowTest::import_key_files_data()
{
    QTest::addColumn<KeyImport>("key_file");

    const QByteArray key = "DATA: 2024-01-02\nROTORy: V IV III\nPOZYCJE: K E Y\nPLUGBOARD: QA ZX\n";
    const QStringList key_fields { "V", "IV", "III", "K E Y", "QA ZX" };
    QTest::addRow("LF") << accepted(key, key_fields);
    QTest::addRow("CR LF") << accepted(QByteArray(key).replace("\n", "\r\n"), key_fields);
    QTest::addRow("CR") << accepted(QByteArray(key).replace("\n", "\r"), key_fields);
    // An editor's byte-order mark hides no line, whichever line comes first.
    QList<QByteArray> lines = key.trimmed().split('\n');
    // std::next_permutation reaches every order only when it starts from the sorted one. Four
    // lines give 24 orders, and with or without a mark and with two kinds of line ends that makes
    // 96 rows.
    std::sort(lines.begin(), lines.end());
    do {
        QByteArrayList keywords;
        for (const QByteArray &line : std::as_const(lines))
            keywords.append(line.first(line.indexOf(':')));
        for (const bool marked : { false, true }) {
            for (const QByteArray &end : { QByteArray("\n"), QByteArray("\r\n") }) {
                // The name is put together from the order, the mark and the line ends, so that
                // each of these rows has its own and can be run alone.
                QTest::addRow("%s, %s%s", keywords.join(", ").constData(), marked ? "byte-order mark, " : "",
                    end.size() == 1 ? "LF" : "CR LF")
                    << accepted((marked ? "\xEF\xBB\xBF" : "") + lines.join(end) + end, key_fields);
            }
        }
    } while (std::next_permutation(lines.begin(), lines.end()));
    // The window holds the plugboard "XY" before the import. A key without that line has to empty
    // the field, not leave the old pairs beside the new rotors.
    QTest::addRow("no plugboard line") << accepted(
        "ROTORy: I II III\nPOZYCJE: A B C\n", { "I", "II", "III", "A B C", "" });
    // The keywords are found in any case, but the names are loaded as they stand. The import
    // checks that a key is there, not that it can be used, so it is the following encrypt that
    // refuses it.
    QTest::addRow("lower-case rotor names")
        << accepted("rotory: i ii iii\npozycje: a b c\n", { "i", "ii", "iii", "a b c", "" }, BAD_ROTORS);
    QTest::addRow("lower-case start letters")
        << accepted("ROTORy: I II III\nPOZYCJE: a b c\n", { "I", "II", "III", "a b c", "" });
    // A fourth rotor name is dropped, since there are three fields for them. The next row differs:
    // the positions share one field, so all four letters are loaded, and encrypt refuses them.
    QTest::addRow("four rotor names") << accepted(
        "ROTORy: I II III IV\nPOZYCJE: A B C\n", { "I", "II", "III", "A B C", "" });
    QTest::addRow("four start letters") << accepted(
        "ROTORy: I II III\nPOZYCJE: A  B C\tD\n", { "I", "II", "III", "A B C D", "" }, BAD_POSITIONS);
    QTest::addRow("one start letter") << accepted(
        "ROTORy: I II III\nPOZYCJE: A\n", { "I", "II", "III", "A", "" }, BAD_POSITIONS);
    QTest::addRow("plugboard joining letter and digit") << accepted(
        "ROTORy: I II III\nPOZYCJE: A B C\nPLUGBOARD: a1\n", { "I", "II", "III", "A B C", "a1" }, BAD_PLUGBOARD);

    // The rows from here on show the least that a key needs: a line with three rotor names and a
    // line with at least one start letter. Anything less is refused as a whole.
    QTest::addRow("empty rotor line") << refused("ROTORy: \nPOZYCJE: A B C\n", KEY_ERROR, KEY_UNREADABLE);
    QTest::addRow("no rotor line") << refused("POZYCJE: A B C\n", KEY_ERROR, KEY_UNREADABLE);
    QTest::addRow("no positions line") << refused("ROTORy: I II III\nPLUGBOARD: AB\n", KEY_ERROR, KEY_UNREADABLE);
    QTest::addRow("empty positions line") << refused("ROTORy: I II III\nPOZYCJE:\n", KEY_ERROR, KEY_UNREADABLE);
    QTest::addRow("one rotor name") << refused("ROTORy: I\nPOZYCJE: A B C\n", KEY_ERROR, KEY_UNREADABLE);
    QTest::addRow("two rotor names") << refused("ROTORy: I II\nPOZYCJE: A B C\n", KEY_ERROR, KEY_UNREADABLE);
    QTest::addRow("empty file") << refused(QByteArray(), KEY_ERROR, KEY_UNREADABLE);
    // Only the first mark is the file's: the second hides the rotor line.
    QTest::addRow("two byte-order marks before the rotor line")
        << refused("\xEF\xBB\xBF\xEF\xBB\xBF" + key.sliced(key.indexOf("ROTORy")), KEY_ERROR, KEY_UNREADABLE);
    QTest::addRow("text without a key") << refused("Lista zakupów:\nchleb, mleko\n", KEY_ERROR, KEY_UNREADABLE);
    // "ROTORy: I II\n" is 13 bytes, so the bad byte stands at offset 13.
    QTest::addRow("invalid byte") << refused("ROTORy: I II\n\xFFPOZYCJE: A B C\n", READ_ERROR, not_utf8(13));
}

void WindowTest::import_key_files()
{
    QFETCH(KeyImport, key_file);
    QTemporaryDir dir;
    const QString path = key_file_with(dir, key_file.file);
    QVERIFY(!path.isEmpty());
    // Unlike the result of every row, so that fields which stayed and fields which were loaded can
    // be told apart.
    const QStringList before { "II", "V", "I", "M N O", "XY" };
    CipherWindow window(before);
    QCOMPARE(press_and_answer(window.gui.btn_import, { choose_file(path), key_file.box }), QStringList());
    QCOMPARE(window.fields(), key_file.after.isEmpty() ? before : key_file.after);
    // An import reads and must leave the file byte for byte as it was, whether it accepts the key
    // or not.
    QCOMPARE(read_bytes(path), key_file.file);

    // Either way the window has to go on working. A usable setting encrypts, and an unusable one
    // gives its own box and leaves the old output in place.
    if (key_file.encrypt_message.isEmpty()) {
        check_encrypts(window);
    } else {
        window.gui.text_in->setPlainText(QStringLiteral("abc"));
        window.gui.text_out->setPlainText(QStringLiteral("stare"));
        QCOMPARE(press_and_answer(window.gui.btn_encrypt, { ::message(CONFIG_ERROR, key_file.encrypt_message) }),
            QStringList());
        QCOMPARE(window.gui.text_out->toPlainText(), QStringLiteral("stare"));
    }
}

void WindowTest::cancelled_dialogs_do_nothing_data()
{
    QTest::addColumn<bool>("saving");
    QTest::addRow("save dialog") << true;
    QTest::addRow("open dialog") << false;
}

void WindowTest::cancelled_dialogs_do_nothing()
{
    QFETCH(bool, saving);
    QTemporaryDir dir;
    CipherWindow window;
    // Lower-case fields, so that a cancelled export which had already written the checked form
    // back would show.
    window.set_fields({ "I", "V", "III", "a b c", "xy" });
    window.gui.text_in->setPlainText(QStringLiteral("in"));
    window.gui.text_out->setPlainText(QStringLiteral("out"));
    QCOMPARE(
        press_and_answer(saving ? window.gui.btn_export : window.gui.btn_import, { cancel_dialog() }), QStringList());
    QCOMPARE(window.fields(), (QStringList { "I", "V", "III", "a b c", "xy" }));
    QCOMPARE(window.gui.text_in->toPlainText(), QStringLiteral("in"));
    QCOMPARE(window.gui.text_out->toPlainText(), QStringLiteral("out"));
}

void WindowTest::dialogs_open_outside_the_program_data()
{
    QTest::addColumn<bool>("saving");
    QTest::addColumn<bool>("from_program_folder"); // started in its own folder, or in another
    QTest::addRow("save dialog, working folder") << true << false;
    QTest::addRow("open dialog, working folder") << false << false;
    QTest::addRow("save dialog, started in the program's folder") << true << true;
    QTest::addRow("open dialog, started in the program's folder") << false << true;
}

void WindowTest::dialogs_open_outside_the_program()
{
    QFETCH(bool, saving);
    QFETCH(bool, from_program_folder);
    const WorkFolder work(WorkFolder::without_data);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The folder that a dialog should fall back to: the documents folder if it exists, otherwise
    // the home folder.
    const QString users_folder = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    // The working folder is changed before the window is built, so that it holds both for what is
    // read at construction and for what is read at the press.
    if (from_program_folder)
        QVERIFY(QDir::setCurrent(QCoreApplication::applicationDirPath()));
    CipherWindow window;
    // A key loaded from elsewhere first: the next dialog does not open there.
    QTemporaryDir elsewhere;
    const QString path = key_file_with(elsewhere, OLD_KEY);
    QCOMPARE(
        press_and_answer(window.gui.btn_import, { pick_listed(path, QStringLiteral("Pliki tekstowe")), KEY_LOADED }),
        QStringList());

    // Started in the program's folder, the dialog must open in the user's folder instead. Started
    // elsewhere, it opens in that working folder. Neither is the folder of the key just loaded.
    const ModalStep dialog = opening_in(cancel_dialog(), from_program_folder ? users_folder : work.dir.path());
    QCOMPARE(press_and_answer(saving ? window.gui.btn_export : window.gui.btn_import, { dialog }), QStringList());
}

void WindowTest::all_files_lists_a_name_without_dot()
{
    QTemporaryDir dir;
    // The filter for all files must list this name too. A pattern that asks for a dot would hide
    // it.
    const QString path = dir.filePath(QStringLiteral("klucz"));
    QVERIFY(write_bytes(path, "ROTORy: III IV V\nPOZYCJE: K L M\nPLUGBOARD: QW\n"));
    CipherWindow window;
    QCOMPARE(
        press_and_answer(window.gui.btn_import, { pick_listed(path, QStringLiteral("Wszystkie pliki")), KEY_LOADED }),
        QStringList());
    QCOMPARE(window.fields(), (QStringList { "III", "IV", "V", "K L M", "QW" }));
}

void WindowTest::typed_name_gets_txt_extension()
{
    QTemporaryDir dir;
    CipherWindow window;
    QCOMPARE(press_and_answer(window.gui.btn_export, { choose_file(dir.filePath(QStringLiteral("klucz"))), KEY_SAVED }),
        QStringList());
    // The exact list shows two things at once: the extension was added, and no second file "klucz"
    // was written beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "klucz.txt" });
    QCOMPARE(read_bytes(dir.filePath(QStringLiteral("klucz.txt"))),
        key_file_bytes({ "I", "II", "III" }, { "A", "A", "A" }, QString()));
}

void WindowTest::replacing_a_file_asks_first()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("klucz.txt"));
    QVERIFY(write_bytes(path, OLD_KEY));
    CipherWindow window;
    window.set_fields({ "V", "V", "V", "B B B", "" });
    // Answering No leads back to the file dialog, which is still open, so a third step has to
    // cancel it. Without that step the press would not return.
    QCOMPARE(press_and_answer(window.gui.btn_export,
                 { choose_file(path), message_containing(QString(), QStringLiteral("klucz.txt"), QMessageBox::No),
                     cancel_dialog() }),
        QStringList());
    QCOMPARE(read_bytes(path), OLD_KEY);
    QCOMPARE(press_and_answer(window.gui.btn_export,
                 { choose_file(path), message_containing(QString(), QStringLiteral("klucz.txt"), QMessageBox::Yes),
                     KEY_SAVED }),
        QStringList());
    QCOMPARE(read_bytes(path), key_file_bytes({ "V", "V", "V" }, { "B", "B", "B" }, QString()));
}

// A save that fails, in the way that each system lets a test make it fail: the key
// file that the user agreed to replace must survive it. On Linux the disk is full,
// which fails the write only when the last bytes are pushed out; on Windows another
// program holds the key file open, so that the new one cannot take its place.
void WindowTest::failed_export_keeps_the_key_file()
{
#ifdef Q_OS_LINUX
    // The order matters here: the old key is written while the small disk has room, and the disk
    // is filled afterwards. Where such a disk cannot be made, the test is skipped.
    const SmallDisk disk(64 * 1024);
    if (!disk.error.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no full disk for this test: ") + disk.error));
    const QString folder = disk.path();
#else
    const QTemporaryDir scratch;
    const QString folder = scratch.path();
#endif
    const QString path = folder + QStringLiteral("/klucz.txt");
    QVERIFY(write_bytes(path, OLD_KEY));
#ifdef Q_OS_LINUX
    const QString filled = disk.fill();
    QVERIFY2(filled.isEmpty(), qPrintable(filled));
    const QString reason = errno_text(ENOSPC);
#elif defined(Q_OS_WIN)
    // Held in an optional so that it can be released in the middle of the test. The key file is
    // read back after that, since an open that shares nothing would keep the test itself out as
    // well.
    std::optional<UnsharedFile> holder(std::in_place, path);
    QVERIFY(holder->is_open());
    const QString reason = windows_error_text(ERROR_ACCESS_DENIED);
#else
    const QString reason;
    QSKIP("no way to fail a save on this system");
#endif
    // Hidden entries are listed too, because a temporary file left behind by the failed save may
    // be one. The list is taken before and after the save, so whatever fills the disk counts on
    // both sides.
    const auto entries
        = [&folder] { return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
    const QStringList entries_before = entries();

    const QStringList setting { "III", "I", "V", "B C D", "MN" };
    CipherWindow window(setting);
    // The user has already agreed to the replacement when the save fails. The agreement alone must
    // not have touched the old file, which is compared below.
    QCOMPARE(press_and_answer(window.gui.btn_export,
                 { choose_file(path), message_containing(QString(), QStringLiteral("klucz.txt"), QMessageBox::Yes),
                     ::message(WRITE_ERROR, reason) }),
        QStringList());
#ifdef Q_OS_WIN
    holder.reset();
#endif
    QCOMPARE(read_bytes(path), OLD_KEY);
    QCOMPARE(entries(), entries_before);
    QCOMPARE(window.fields(), setting);
    check_encrypts(window);
    // A failed check inside check_encrypts() returns from that helper and not from this test, so
    // the test stops here itself.
    if (QTest::currentTestFailed())
        return;

    // Nothing of the failure stays with the window: the next export elsewhere succeeds.
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("nowy.txt"));
    QCOMPARE(press_and_answer(window.gui.btn_export, { choose_file(good), KEY_SAVED }), QStringList());
    // The setting is already tidy, so its own parts serve as the expected checked form.
    QCOMPARE(read_bytes(good), key_file_bytes(setting.mid(0, 3), split_text(setting.at(3)), setting.at(4)));
}

#ifdef Q_OS_UNIX
// A named pipe chosen in the save dialog stays a named pipe, with its mode.
void WindowTest::export_leaves_a_named_pipe_alone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kolejka.txt"));
    // The process's umask is taken off this mode. The usual 022 removes none of the bits in 0644,
    // which is why 644 is expected below.
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    const QStringList setting { "III", "I", "V", "B C D", "MN" };
    CipherWindow window(setting);
    // A pipe without a reader blocks a plain open for writing. The export must therefore see what
    // kind of file it has before it opens it, or this press would hang.
    QCOMPARE(press_and_answer(window.gui.btn_export, { force_file(path), ::message(WRITE_ERROR, not_regular(path)) }),
        QStringList());
    struct stat status
    {
    };
    // lstat() looks at the entry itself and does not follow a link, so a link put in place of the
    // pipe would be noticed.
    QCOMPARE(lstat(QFile::encodeName(path).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
    QCOMPARE(QString::number(status.st_mode & 07777, 8), QStringLiteral("644"));
    QCOMPARE(window.fields(), setting);
}
#endif

#ifdef Q_OS_LINUX
// A file of 2 GiB, sparse so that it takes no disk, imported by a window that may map
// only 512 MiB more than it has: a program that read the file whole would end on
// std::bad_alloc and lose the user's unsaved text. The test runs itself again for
// this, as a child under the limit that the variable below names the file to.
void WindowTest::large_file_under_a_memory_limit()
{
    // The variable is set for the child alone, and it decides which half of the test runs. The
    // first half must return before the second, or each child would start another.
    const QString child_file = qEnvironmentVariable("TARVIK_LARGE_KEY_FILE");
    if (!child_file.isEmpty()) {
        QFile statm(QStringLiteral("/proc/self/statm"));
        QVERIFY(statm.open(QIODevice::ReadOnly));
        // The first number in statm is the size of the whole address space in pages. With pages of
        // 4096 bytes, 50000 pages are 204,800,000 bytes.
        const rlim_t mapped = statm.readAll().split(' ').constFirst().toULongLong() * rlim_t(sysconf(_SC_PAGESIZE));
        rlimit limit {};
        QCOMPARE(getrlimit(RLIMIT_AS, &limit), 0);
        // The limit counts from what is mapped already, so that a large set of libraries does not
        // use it up. The 512 MiB on top are enough for the window and its boxes but not for 2 GiB.
        // It binds the whole process, which is why a child takes it.
        limit.rlim_cur = mapped + rlim_t(512) * 1024 * 1024;
        QCOMPARE(setrlimit(RLIMIT_AS, &limit), 0);

        const QStringList setting { "II", "V", "I", "M N O", "XY" };
        CipherWindow window(setting);
        window.gui.text_in->setPlainText(QStringLiteral("Niezapisany tekst"));
        QCOMPARE(press_and_answer(window.gui.btn_import,
                     { choose_file(child_file),
                         ::message(READ_ERROR, too_large(child_file, QFileInfo(child_file).size())) }),
            QStringList());
        QCOMPARE(window.fields(), setting);
        QCOMPARE(window.gui.text_in->toPlainText(), QStringLiteral("Niezapisany tekst"));
        // After the refusal the window must still have memory to work with, under the same limit.
        check_encrypts(window);
        return;
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("obraz.txt"));
    {
        // The inner block closes the file before the child opens it. Growing a file with resize()
        // writes no data, so a file system that supports holes stores next to nothing.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(qint64(2) * 1024 * 1024 * 1024));
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TARVIK_LARGE_KEY_FILE"), path);
    // A child that ends on an exception then reports without attaching a debugger.
    environment.insert(QStringLiteral("QTEST_DISABLE_STACKTRACE"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The name of the running test is passed as the argument, so the child runs this one function
    // and not the whole program again.
    child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(QTest::currentTestFunction()) });
    QVERIFY(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    // Qt Test exits with the number of failures, so zero means none. The child's output is shown
    // as the reason when this check fails.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    // The child ran the test, and it passed.
    QVERIFY2(output.contains("PASS   : WindowTest::large_file_under_a_memory_limit()"), output.constData());
}
#endif

// Written out instead of using one of Qt Test's main macros, because two steps have to come before
// the QApplication is made.
int main(int argc, char *argv[])
{
    // Before any thread starts: the full disk of these tests is seen by no other process.
    const QString isolated = isolate_mounts();
    // File dialogs remember their folders in Qt's settings, which Qt's test mode keeps
    // apart from the user's but shares between runs: here in a folder of this run, so
    // that no run inherits another's.
    QTemporaryDir config;
    // setPath() has no effect on QSettings objects that exist already, so it runs before the
    // application and its dialogs. The folder is declared before the application and so is removed
    // after it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    QApplication app(argc, argv);
    // Not a reason to stop: the tests that need no disk of their own run all the same, and the
    // message explains a skipped one.
    if (!isolated.isEmpty())
        qInfo("Mounts are not isolated: %s", qPrintable(isolated));
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
