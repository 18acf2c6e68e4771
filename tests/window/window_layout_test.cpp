// The cipher window's layout and keyboard as a user meets them: its fields and
// buttons at the start, each field named by its label, Tab and Enter, where the extra
// height goes, and text areas measured in characters.
#include "support/cipher_window.h"
#include "support/modal_answerer.h"
#include "support/no_window_left.h"

#include "engine/tarvik.h"
#include "window/tarvik_gui.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWindow>

namespace {

// Searches the whole tree below the root, not just its direct children, and compares the title
// exactly. When nothing matches it gives null, so a caller has to check the result before using
// it, as the layout test does with its two frames.
QGroupBox *group(const QWidget &root, const QString &title)
{
    for (QGroupBox *box : root.findChildren<QGroupBox *>()) {
        if (box->title() == title)
            return box;
    }
    return nullptr;
}

// The whole text has to match, the colon at its end included: "Wejście" alone would not find the
// label "Wejście:". The first match wins, and null means that no label bears the text.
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
    // A block is one paragraph, and its layout holds as many lines as wrapping has made of it. In
    // an area 40 zeros wide, a text of 41 zeros is therefore one block but counts as two lines.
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
    // Compared with the viewport and not with the area itself, whose height also includes its
    // frame. A text exactly as high as the viewport still fits.
    return height <= area->viewport()->height();
}

// The separator goes between the zeros and not after the last one. A line end there would open one
// more, empty block, and a text of 10 lines would measure as 11.
QString lines_of_zeros(int lines)
{
    QStringList all;
    for (int i = 0; i < lines; ++i)
        all.append(QStringLiteral("0"));
    return all.join(u'\n');
}

// One of the text areas: the function opens its window first where that is needed.
using OpenArea = QPlainTextEdit *(*)(TarvikGUI &gui);

} // namespace

// Lets the function pointer serve as a column type in a test's data table, from which QFETCH reads
// it back.
Q_DECLARE_METATYPE(OpenArea)

class WindowLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function, and after each row of one that has a data
    // table, so a window left behind is charged to the row that left it and not to a later one.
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
};

void WindowLayoutTest::initial_state()
{
    CipherWindow window;
    QCOMPARE(window.gui.root, &window.root);
    QCOMPARE(window.root.windowTitle(), QStringLiteral("Tarvik – koder/dekoder"));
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
    QVERIFY(window.gui.key_window.isNull());

    // Typed text is neither completed, nor corrected to a choice, nor added to the list.
    for (const QString &typed : { QStringLiteral("ii"), QStringLiteral("vi") }) {
        // With the old text selected, the first typed key replaces it. Otherwise "ii" would be
        // added to the "I" that already stands in the field.
        window.gui.rotor1->lineEdit()->selectAll();
        QTest::keyClicks(window.gui.rotor1->lineEdit(), typed);
        QCOMPARE(window.gui.rotor1->currentText(), typed);
        // Return is the key on which an editable combo box by default adds its text to the list.
        // The two texts test different things: "ii" differs from the choice "II" only in case,
        // which a completer could correct, and "vi" is no choice at all. The count of 5 after the
        // loop shows that neither was added.
        QTest::keyClick(window.gui.rotor1->lineEdit(), Qt::Key_Return);
        QCOMPARE(window.gui.rotor1->currentText(), typed);
    }
    QCOMPARE(window.gui.rotor1->count(), 5);
}

void WindowLayoutTest::fields_are_named_by_their_labels_data()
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

void WindowLayoutTest::fields_are_named_by_their_labels()
{
    QFETCH(QString, name);
    CipherWindow window;
    // The keys have to equal the row names of the data function. A row without an entry here gets
    // a null widget, and the check after the lookup ends the test.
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
    // This is the name that a screen reader receives. The buddy link is checked separately below,
    // because a name could also be set on the field directly, without any tie to its label.
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(label(window.root, name)->buddy(), widget);

    // A rotor field is still a combo box whose value is its text and whose list opens.
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        QCOMPARE(accessible->role(), QAccessible::ComboBox);
        // A text other than the initial one keeps value and name apart: the value must follow the
        // change while the name remains the label's.
        combo->setCurrentText(QStringLiteral("IV"));
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("IV"));
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QAccessibleActionInterface *actions = accessible->actionInterface();
        QVERIFY(actions && actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
        actions->doAction(QAccessibleActionInterface::showMenuAction());
        // Waits, since the list may become visible only after further events have been handled.
        QTRY_VERIFY(combo->view()->isVisible());
        combo->hidePopup();
    }
}

void WindowLayoutTest::tab_leaves_the_text_areas()
{
    CipherWindow window;
    window.root.show();
    // Being exposed is not enough here: keyboard focus needs an active window, and without one
    // focusWidget() would give null.
    QVERIFY(QTest::qWaitForWindowActive(&window.root));
    window.gui.text_in->setPlainText(QStringLiteral("ab"));
    window.gui.text_out->setPlainText(QStringLiteral("cd"));
    const QList<QWidget *> forward = { window.gui.text_in, window.gui.text_out, window.gui.btn_encrypt,
        window.gui.btn_key, window.gui.btn_export, window.gui.btn_import };
    window.gui.text_in->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), window.gui.text_in);
    // The key goes to whichever widget has the focus, so each step continues from where the last
    // one ended. A widget that kept the Tab would fail the comparison at once.
    for (qsizetype i = 1; i < forward.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), forward.at(i));
    }
    // The focus now stands on the last of the six widgets, index 5, so the way back begins at
    // index 4 and ends at 0. The index has to be signed for the condition to become false after 0.
    for (qsizetype i = forward.size() - 2; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), forward.at(i));
    }
    // A Tab taken as input would have left a tab character in one of the texts.
    QCOMPARE(document_text(window.gui.text_in), QStringLiteral("ab"));
    QCOMPARE(document_text(window.gui.text_out), QStringLiteral("cd"));

    // A pasted tab stays in the text and passes the encryption unchanged.
    QApplication::clipboard()->setText(QStringLiteral("x\ty"));
    // Setting the text left the cursor at its start. Without this key the paste would give
    // "x\tyab" instead of "abx\ty".
    QTest::keyClick(window.gui.text_in, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(window.gui.text_in, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(document_text(window.gui.text_in), QStringLiteral("abx\ty"));
    window.gui.btn_encrypt->click();
    const QString out = document_text(window.gui.text_out);
    // A default machine stands for the window's untouched initial setting. In "abx\ty" the tab has
    // index 3, and it must keep that place in the result.
    QCOMPARE(out, Tarvik().encrypt(QStringLiteral("abx\ty")));
    QCOMPARE(out.at(3), u'\t');
}

void WindowLayoutTest::enter_presses_the_focused_button_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("opens_dialog");
    QTest::addRow("Return on encrypt") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false;
    // The keypad's Enter has a key code of its own and comes with the keypad modifier, so a button
    // that handles Return does not thereby handle this one.
    QTest::addRow("keypad Enter on encrypt")
        << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false;
    QTest::addRow("Return on import") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
    QTest::addRow("keypad Enter on import") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
}

void WindowLayoutTest::enter_presses_the_focused_button()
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
    // The key is pressed inside the helper because the import's dialog is modal: the key click
    // returns only once that dialog has been answered. For encrypting the list of steps is empty,
    // as no box is expected.
    QCOMPARE(run_and_answer([&] { QTest::keyClick(button, Qt::Key(key), modifiers); },
                 opens_dialog ? QList { cancel_dialog() } : QList<ModalStep> {}),
        QStringList());
    // The cancelled import must leave the output empty, while encrypting has to fill it.
    QCOMPARE(document_text(window.gui.text_out), opens_dialog ? QString() : Tarvik().encrypt(QStringLiteral("abc")));
    // Not made a default button, which would draw a default frame on the focused
    // button and, in some styles, make every button larger.
    QVERIFY(!button->autoDefault());
    QVERIFY(!button->isDefault());
}

void WindowLayoutTest::layout_gives_extra_height_to_text_frame()
{
    CipherWindow window;
    window.root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.root));
    QGroupBox *cfg = group(window.root, QStringLiteral("Konfiguracja"));
    QGroupBox *text = group(window.root, QStringLiteral("Tekst"));
    QVERIFY(cfg && text);
    QWidget *buttons = window.gui.btn_encrypt->parentWidget();

    // 10 px at the sides, 5 px above the first and below the last frame, 10 px between.
    QCOMPARE(cfg->geometry().topLeft(), QPoint(10, 5));
    // QRect::bottom() is the last pixel row inside the rectangle, hence the added 1. A frame at y
    // = 5 with a height of 100 has its bottom at 104, and the next frame begins at 104 + 1 + 10 =
    // 115. The same holds for right() below.
    QCOMPARE(text->y(), cfg->geometry().bottom() + 1 + 10);
    QCOMPARE(buttons->y(), text->geometry().bottom() + 1 + 10);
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
    QCOMPARE(window.gui.text_in->pos(), QPoint(in_label->x() + 5, in_label->geometry().bottom() + 1 + 5));
    // The output label has no padding of its own, so only the 5 px to the right of the input area
    // separate the two.
    QCOMPARE(out_label->x(), window.gui.text_in->geometry().right() + 1 + 5);
    QCOMPARE(window.gui.text_out->pos(), QPoint(out_label->x() + 5, window.gui.text_in->y()));
    const QLabel *rotor_label = label(window.root, QStringLiteral("Rotor 1 (lewy):"));
    QVERIFY(rotor_label);
    QCOMPARE(label(window.root, QStringLiteral("Plugboard (np. AB CD EF):"))->x(), rotor_label->x());
    // The rotor fields and the positions field share the centre of column 1, which the
    // plugboard field starts and spans.
    for (QWidget *field : { static_cast<QWidget *>(window.gui.rotor1), static_cast<QWidget *>(window.gui.rotor3) })
        QVERIFY(qAbs(field->geometry().center().x() - window.gui.entry_positions->geometry().center().x()) <= 1);
    QVERIFY(window.gui.entry_plugboard->x() <= window.gui.rotor1->x());
    QVERIFY(window.gui.entry_plugboard->x() > rotor_label->geometry().right());

    // The sizes are taken before the resize, so that the checks after it compare growth and depend
    // on no font or style.
    const QSize cfg_size = cfg->size();
    const QSize text_size = text->size();
    const QSize buttons_size = buttons->size();
    const QSize area_size = window.gui.text_in->size();
    const QRect plugboard = window.gui.entry_plugboard->geometry();
    window.root.resize(window.root.width() + 200, window.root.height() + 150);
    // The layout may follow the resize only later, so this waits for the new height. All 150 px go
    // to the text frame; the other two grow in width alone. The text areas keep their size, which
    // means that the extra room lies around them inside the frame.
    QTRY_COMPARE(text->height(), text_size.height() + 150);
    QCOMPARE(cfg->size(), cfg_size + QSize(200, 0));
    QCOMPARE(buttons->size(), buttons_size + QSize(200, 0));
    QCOMPARE(text->width(), text_size.width() + 200);
    QCOMPARE(window.gui.text_in->size(), area_size);
    QCOMPARE(window.gui.text_out->size(), area_size);
    QCOMPARE(window.gui.entry_plugboard->geometry(), plugboard);
    QCOMPARE(window.gui.btn_encrypt->x(), 5);
}

void WindowLayoutTest::text_areas_measure_in_characters_data()
{
    QTest::addColumn<OpenArea>("open_area");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("lines");
    // The explicit conversion turns the lambda, which captures nothing, into the column's pointer
    // type. Streamed as it is, it would have a type of its own that does not match the column.
    QTest::addRow("input area") << OpenArea([](TarvikGUI &gui) { return gui.text_in; }) << 40 << 10;
    QTest::addRow("output area") << OpenArea([](TarvikGUI &gui) { return gui.text_out; }) << 40 << 10;
    // The key window does not exist until its button is clicked, so the click has to come before
    // the lookup.
    QTest::addRow("daily key window") << OpenArea([](TarvikGUI &gui) {
        gui.btn_key->click();
        return gui.key_window->findChild<QPlainTextEdit *>();
    }) << 50 << 10;
}

void WindowLayoutTest::text_areas_measure_in_characters()
{
    QFETCH(OpenArea, open_area);
    QFETCH(int, columns);
    QFETCH(int, lines);
    CipherWindow window;
    window.root.show();
    QPlainTextEdit *area = open_area(window.gui);
    // For the first two rows this is the main window itself, for the third the key window. The
    // measurements rest on the viewport's final size, so both windows have to be on the screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(area->window()));
    QVERIFY(QTest::qWaitForWindowExposed(&window.root));
    // Every character counts: as wide as the digit zero of the area's own font.
    area->setPlainText(QString(columns, u'0'));
    // The pair of checks fixes the width from both sides: with 40 columns, 40 zeros stay on one
    // line and 41 wrap onto a second. A check of the first alone would also pass for an area that
    // is far too wide.
    QCOMPARE(line_count(area), 1);
    area->setPlainText(QString(columns + 1, u'0'));
    QCOMPARE(line_count(area), 2);
    area->setPlainText(lines_of_zeros(lines));
    // The height is bounded in the same way: 10 lines must fit, and 11 must not.
    QVERIFY(height_fits(area));
    area->setPlainText(lines_of_zeros(lines + 1));
    QVERIFY(!height_fits(area));
}

int main(int argc, char *argv[])
{
    // The application object has to exist before any widget is made. The result of qExec becomes
    // the exit code, which is 0 only when no test failed.
    QApplication app(argc, argv);
    WindowLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_layout_test.moc"
