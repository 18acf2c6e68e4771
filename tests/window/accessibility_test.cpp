// What a screen reader learns of the cipher window through Qt's accessibility
// interfaces and events: the roles of its windows and containers, which one object
// is focused, the daily key read line by line, keys that pass the application's
// event filters (where Qt's screen reader bridge listens), the caret of a field
// still on the first Tab into it, and the result of an encryption announced.
#include "support/cipher_window.h"
#include "support/modal_answerer.h"
#include "support/no_window_left.h"

#include "window/tarvik_gui.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QWidget>

#include <functional>

namespace {

// The key presses that reach the application's event filters, as Qt's bridge sees them.
class KeyListener : public QObject
{
public:
    KeyListener() { qApp->installEventFilter(this); }
    ~KeyListener() override { qApp->removeEventFilter(this); }
    KeyListener(const KeyListener &) = delete;
    KeyListener &operator=(const KeyListener &) = delete;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys.append(static_cast<QKeyEvent *>(event)->key());
        return false;
    }

    QList<int> keys;
};

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The objects under `top` whose state is focused, depth first.
QList<QObject *> focused_objects(QAccessibleInterface *top)
{
    QList<QObject *> found;
    if (top->state().focused)
        found.append(top->object());
    for (int i = 0; i < top->childCount(); ++i) {
        if (QAccessibleInterface *child = top->child(i))
            found.append(focused_objects(child));
    }
    return found;
}

// The window's field or part that a row names.
using Pick = std::function<QObject *(CipherWindow &)>;

QPlainTextEdit *key_area(CipherWindow &window)
{
    if (window.gui.key_window.isNull())
        window.gui.btn_key->click();
    return window.gui.key_window->findChild<QPlainTextEdit *>();
}

// The cipher window's notifications: the accessible children of the window of that role.
QList<QAccessibleInterface *> notifications(QWidget *root)
{
    QList<QAccessibleInterface *> found;
    QAccessibleInterface *window = accessible(root);
    for (int i = 0; i < window->childCount(); ++i) {
        if (window->child(i)->role() == QAccessible::Notification)
            found.append(window->child(i));
    }
    return found;
}

} // namespace

Q_DECLARE_METATYPE(Pick)

class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { check_no_window_left(); }

    void roles_data();
    void roles();
    void parts_are_in_the_tree_data();
    void parts_are_in_the_tree();
    void one_object_is_focused_data();
    void one_object_is_focused();
    void daily_key_is_read_line_by_line_data();
    void daily_key_is_read_line_by_line();
    void caret_is_not_drawn();
    void keys_pass_the_application_filters_data();
    void keys_pass_the_application_filters();
    void caret_stays_on_first_tab_data();
    void caret_stays_on_first_tab();
    void result_is_announced_data();
    void result_is_announced();
    void refused_setting_announces_nothing();
    void new_key_in_open_window_is_announced();
};

void AccessibilityTest::roles_data()
{
    QTest::addColumn<Pick>("pick");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addRow("cipher window") << Pick([](CipherWindow &w) -> QObject * { return &w.root; })
                                   << int(QAccessible::Window) << QStringLiteral("Tarvik – koder/dekoder");
    QTest::addRow("daily key window") << Pick([](CipherWindow &w) -> QObject * { return key_area(w)->window(); })
                                      << int(QAccessible::Window) << QStringLiteral("Klucz dzienny");
    // A container, not a frame: a frame is a window to a screen reader. On Windows a
    // pane, which screen readers there pass over.
    QTest::addRow("button row") << Pick([](CipherWindow &w) -> QObject * { return w.gui.btn_encrypt->parentWidget(); })
#if defined(Q_OS_WIN)
                                << int(QAccessible::Pane) << QString();
#else
                                << int(QAccessible::Client) << QString();
#endif
    QTest::addRow("rotor list") << Pick([](CipherWindow &w) -> QObject * { return w.gui.rotor1->view(); })
                                << int(QAccessible::List) << QString();
    QTest::addRow("rotor entry") << Pick([](CipherWindow &w) -> QObject * { return w.gui.rotor2->lineEdit(); })
                                 << int(QAccessible::EditableText) << QStringLiteral("Rotor 2 (środkowy):");
}

void AccessibilityTest::roles()
{
    QFETCH(Pick, pick);
    QFETCH(int, role);
    QFETCH(QString, name);
    CipherWindow window;
    window.root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.root));
    QAccessibleInterface *part = accessible(pick(window));
    QVERIFY(part);
    QCOMPARE(int(part->role()), role);
    QCOMPARE(part->text(QAccessible::Name), name);
}

void AccessibilityTest::parts_are_in_the_tree_data()
{
    QTest::addColumn<Pick>("pick");
    QTest::addRow("rotor 1 list") << Pick([](CipherWindow &w) -> QObject * { return w.gui.rotor1->view(); });
    QTest::addRow("rotor 3 list") << Pick([](CipherWindow &w) -> QObject * { return w.gui.rotor3->view(); });
    QTest::addRow("rotor 2 entry") << Pick([](CipherWindow &w) -> QObject * { return w.gui.rotor2->lineEdit(); });
    QTest::addRow("import button") << Pick([](CipherWindow &w) -> QObject * { return w.gui.btn_import; });
    QTest::addRow("daily key text") << Pick([](CipherWindow &w) -> QObject * { return key_area(w); });
}

// From the part up to its window, each object is a child of its parent at the index
// that the parent gives it.
void AccessibilityTest::parts_are_in_the_tree()
{
    QFETCH(Pick, pick);
    CipherWindow window;
    window.root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.root));
    QAccessibleInterface *part = accessible(pick(window));
    QVERIFY(part);
    int steps = 0;
    while (part->role() != QAccessible::Window) {
        QAccessibleInterface *parent = part->parent();
        QVERIFY2(parent, qPrintable(part->text(QAccessible::Name)));
        const int index = parent->indexOfChild(part);
        QVERIFY2(index >= 0, qPrintable(QStringLiteral("%1 in %2").arg(int(part->role())).arg(int(parent->role()))));
        QCOMPARE(parent->child(index)->object(), part->object());
        part = parent;
        QVERIFY(++steps < 10);
    }
}

void AccessibilityTest::one_object_is_focused_data()
{
    QTest::addColumn<Pick>("pick");
    QTest::addRow("rotor field") << Pick([](CipherWindow &w) -> QObject * { return w.gui.rotor2; });
    QTest::addRow("input area") << Pick([](CipherWindow &w) -> QObject * { return w.gui.text_in; });
    QTest::addRow("plugboard") << Pick([](CipherWindow &w) -> QObject * { return w.gui.entry_plugboard; });
    QTest::addRow("daily key text") << Pick([](CipherWindow &w) -> QObject * { return key_area(w); });
}

void AccessibilityTest::one_object_is_focused()
{
    QFETCH(Pick, pick);
    CipherWindow window;
    window.root.show();
    QVERIFY(QTest::qWaitForWindowActive(&window.root));
    auto *field = static_cast<QWidget *>(pick(window));
    field->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(field->window()));
    field->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), field);
    QCOMPARE(focused_objects(accessible(field->window())), QList<QObject *>({ field }));
}

void AccessibilityTest::daily_key_is_read_line_by_line_data()
{
    // The key text has four lines and ends with a line feed: a fifth, empty line.
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("at_line_end");
    QTest::addRow("Down") << QList<QKeyCombination> { Qt::Key_Down } << 1 << false;
    QTest::addRow("Down three times") << QList<QKeyCombination> { Qt::Key_Down, Qt::Key_Down, Qt::Key_Down } << 3
                                      << false;
    QTest::addRow("End") << QList<QKeyCombination> { Qt::Key_End } << 0 << true;
    QTest::addRow("Ctrl+End") << QList<QKeyCombination> { Qt::ControlModifier | Qt::Key_End } << 4 << true;
    QTest::addRow("Ctrl+End, Up") << QList<QKeyCombination> { Qt::ControlModifier | Qt::Key_End, Qt::Key_Up } << 3
                                  << false;
}

// The caret moves through the key text, whose text the user still cannot change.
void AccessibilityTest::daily_key_is_read_line_by_line()
{
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(int, line);
    QFETCH(bool, at_line_end);
    CipherWindow window;
    window.root.show();
    QPlainTextEdit *area = key_area(window);
    QVERIFY(QTest::qWaitForWindowActive(area->window()));
    QTRY_COMPARE(QApplication::focusWidget(), area);
    const QString text = area->toPlainText();
    QAccessibleInterface *text_accessible = accessible(area);
    QCOMPARE(text_accessible->text(QAccessible::Name), QStringLiteral("Klucz dzienny"));
    QVERIFY(text_accessible->state().readOnly);

    for (const QKeyCombination key : keys)
        QTest::keyClick(area, key.key(), key.keyboardModifiers());
    const QTextCursor caret = area->textCursor();
    QCOMPARE(caret.blockNumber(), line);
    QCOMPARE(caret.atBlockEnd(), at_line_end);
    QCOMPARE(text_accessible->textInterface()->cursorPosition(), caret.position());

    QTest::keyClicks(area, QStringLiteral("x"));
    QTest::keyClick(area, Qt::Key_Backspace);
    QTest::keyClick(area, Qt::Key_Delete);
    QCOMPARE(area->toPlainText(), text);
}

// The caret moves, but it is not drawn: with the focus the area looks as without it,
// also at a fractional scale (the test runs at 150 % too), where Qt draws even a
// caret of no width as a line.
void AccessibilityTest::caret_is_not_drawn()
{
    CipherWindow window;
    window.root.show();
    QPlainTextEdit *area = key_area(window);
    QVERIFY(QTest::qWaitForWindowActive(area->window()));
    QTRY_COMPARE(QApplication::focusWidget(), area);
    QTest::keyClick(area, Qt::Key_Down);
    QCOMPARE(area->textCursor().blockNumber(), 1);
    const QImage focused = area->viewport()->grab().toImage();
    area->clearFocus();
    QVERIFY(!area->hasFocus());
    QCOMPARE(area->viewport()->grab().toImage(), focused);
}

void AccessibilityTest::keys_pass_the_application_filters_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("in_key_window");
    QTest::addRow("Return on a button") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false;
    QTest::addRow("keypad Enter on a button")
        << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false;
    QTest::addRow("Esc in the daily key window") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << true;
}

// Each key still does its work, after the application's event filters have seen it.
void AccessibilityTest::keys_pass_the_application_filters()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, in_key_window);
    CipherWindow window;
    window.root.show();
    QVERIFY(QTest::qWaitForWindowActive(&window.root));
    QWidget *target = window.gui.btn_key;
    QPointer<QWidget> key_window;
    if (in_key_window) {
        key_window = key_area(window)->window();
        QVERIFY(QTest::qWaitForWindowActive(key_window));
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == key_window);
        target = QApplication::focusWidget();
    } else {
        target->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), target);
    }
    QSignalSpy clicked(window.gui.btn_key, &QPushButton::clicked);
    const KeyListener listener;
    QTest::keyClick(target, Qt::Key(key), modifiers);
    // Unhandled by the field that has the focus, a key passes the filters again on its
    // way to the field's window.
    QVERIFY(!listener.keys.isEmpty());
    QCOMPARE(listener.keys.front(), key);
    if (in_key_window) {
        QTRY_VERIFY(key_window.isNull());
        QCOMPARE(clicked.count(), 0);
    } else {
        QCOMPARE(clicked.count(), 1);
        window.gui.key_window->close();
    }
}

void AccessibilityTest::caret_stays_on_first_tab_data()
{
    QTest::addColumn<Pick>("from");
    QTest::addColumn<Pick>("to");
    QTest::addRow("empty plugboard") << Pick([](CipherWindow &w) -> QObject * { return w.gui.entry_positions; })
                                     << Pick([](CipherWindow &w) -> QObject * { return w.gui.entry_plugboard; });
    QTest::addRow("positions") << Pick([](CipherWindow &w) -> QObject * { return w.gui.rotor3; })
                               << Pick([](CipherWindow &w) -> QObject * { return w.gui.entry_positions; });
}

// Qt reports a caret move to a screen reader before the focus that caused it, and a
// screen reader that hears of the caret first takes the focus as known and says
// nothing. On the first Tab into a field of a new window the caret does not move.
void AccessibilityTest::caret_stays_on_first_tab()
{
    QFETCH(Pick, from);
    QFETCH(Pick, to);
    CipherWindow window;
    window.root.show();
    QVERIFY(QTest::qWaitForWindowActive(&window.root));
    auto *start = static_cast<QWidget *>(from(window));
    auto *field = qobject_cast<QLineEdit *>(to(window));
    QVERIFY(field);
    start->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), start);
    QSignalSpy caret(field, &QLineEdit::cursorPositionChanged);
    QTest::keyClick(start, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), field);
    QCOMPARE(caret.count(), 0);
}

void AccessibilityTest::result_is_announced_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("heard_chars");
    QTest::addColumn<QString>("told_after");
    QTest::addRow("short text, whole") << QStringLiteral("Ala ma kota") << 11 << QString();
    QTest::addRow("200 characters, whole") << QStringLiteral("ABCDE").repeated(40) << 200 << QString();
    QTest::addRow("long text, its beginning and where the rest is")
        << QStringLiteral("Spotkanie o północy. ").repeated(30) << 200
        << QStringLiteral("… (dalsza część w polu Wyjście)");
    QTest::addRow("empty text, said so") << QString() << 0 << QStringLiteral("Wynik jest pusty.");
}

// The result is announced by a notification of the window that is never shown; each
// press announces its own result.
void AccessibilityTest::result_is_announced()
{
    QFETCH(QString, input);
    QFETCH(int, heard_chars);
    QFETCH(QString, told_after);
    CipherWindow window;
    window.root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.root));
    QCOMPARE(notifications(&window.root).size(), 0);
    for (const QString &text : { QStringLiteral("Zupełnie inny tekst"), input }) {
        window.gui.text_in->setPlainText(text);
        QCOMPARE(press_and_answer(window.gui.btn_encrypt), QStringList());
        const QList<QAccessibleInterface *> found = notifications(&window.root);
        QCOMPARE(found.size(), 1);
        const QString result = window.gui.text_out->toPlainText();
        QCOMPARE(
            found.front()->text(QAccessible::Name), text == input ? result.first(heard_chars) + told_after : result);
        auto *carrier = qobject_cast<QWidget *>(found.front()->object());
        QVERIFY(carrier);
        QVERIFY(!carrier->isVisible());
    }
}

// A refused setting is heard through its error box, and no result is announced.
void AccessibilityTest::refused_setting_announces_nothing()
{
    CipherWindow window({ "X", "II", "III", "A A A", "" });
    window.root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.root));
    window.gui.text_in->setPlainText(QStringLiteral("Ala"));
    const QStringList problems = press_and_answer(window.gui.btn_encrypt,
        { message(QStringLiteral("Błąd konfiguracji"), QStringLiteral("Nieprawidłowe rotory.")) });
    QCOMPARE(problems, QStringList());
    QCOMPARE(notifications(&window.root).size(), 0);
}

// A new key in the open key window is told once the window is active again, its
// setting lines without the date, which is all a screen reader reads of it by itself;
// the first key, read as the window opens, is not.
void AccessibilityTest::new_key_in_open_window_is_announced()
{
    CipherWindow window;
    window.root.show();
    QPlainTextEdit *area = key_area(window);
    QWidget *key_window = area->window();
    QVERIFY(QTest::qWaitForWindowActive(key_window));
    QCOMPARE(notifications(key_window).size(), 0);
    window.root.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window.root));
    window.gui.btn_key->click();
    QVERIFY(QTest::qWaitForWindowActive(key_window));
    QTRY_COMPARE(notifications(key_window).size(), 1);
    QStringList lines = area->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(lines.takeFirst().startsWith(QStringLiteral("DATA: ")));
    QCOMPARE(notifications(key_window).front()->text(QAccessible::Name),
        QStringLiteral("Nowy klucz dzienny. ") + lines.join(QStringLiteral(". ")) + u'.');
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
