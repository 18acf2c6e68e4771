// The daily key window as a user meets it: opened by "Generuj klucz dzienny" with the
// key of the setting put into the fields, refilled while it is open, opened anew after
// it was closed, closed on Esc, kept through export and import, and no hindrance to
// the program's end.
#include "support/cipher_window.h"
#include "support/file_bytes.h"
#include "support/modal_answerer.h"
#include "support/no_window_left.h"

#include "engine/tarvik.h"
#include "engine/text.h"
#include "keys/key_text.h"
#include "window/daily_key_window.h"
#include "window/tarvik_gui.h"

#include <QApplication>
#include <QChar>
#include <QDate>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QWindow>

class DailyKeyWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { check_no_window_left(); }

    void daily_key_window();
    void daily_key_window_after_close();
    void minimised_daily_key_window_comes_back();
    void escape_closes_daily_key_window();
    void key_window_keeps_its_text_through_export_and_import();
    void closing_cipher_window_ends_program();
    void key_window_makes_no_native_widgets();
};

void DailyKeyWindowTest::daily_key_window()
{
    CipherWindow window;
    window.root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.root));
    window.gui.text_in->setPlainText(QStringLiteral("wejście"));
    window.gui.text_out->setPlainText(QStringLiteral("wyjście"));

    const auto check_window_shows_fields = [&] {
        QVERIFY(!window.gui.key_window.isNull());
        QVERIFY(window.gui.key_window->isVisible());
        QCOMPARE(window.gui.key_window->windowTitle(), QStringLiteral("Klucz dzienny"));
        QCOMPARE(window.gui.key_window->parentWidget(), &window.root);
        QVERIFY(window.gui.key_window->isWindow());
        const QList<QPlainTextEdit *> areas = window.gui.key_window->findChildren<QPlainTextEdit *>();
        QCOMPARE(areas.size(), 1);
        QVERIFY(areas.front()->isReadOnly());
        const QStringList f = window.fields();
        QCOMPARE(document_text(areas.front()),
            key_to_text(QDate::currentDate(), { f.mid(0, 3), split_text(f.at(3)), f.at(4) }));
        QCOMPARE(f.at(4).size(), 17);
    };

    window.gui.btn_key->click();
    check_window_shows_fields();
    if (QTest::currentTestFailed())
        return;
    QPointer<DailyKeyWindow> first = window.gui.key_window;
    QPlainTextEdit *area = first->findChild<QPlainTextEdit *>();
    const QString first_text = document_text(area);
    QTest::keyClicks(area, QStringLiteral("xyz"));
    QCOMPARE(document_text(area), first_text);
    QCOMPARE(window.gui.text_in->toPlainText(), QStringLiteral("wejście"));
    QCOMPARE(window.gui.text_out->toPlainText(), QStringLiteral("wyjście"));

    // The drawn setting always passes the check.
    QCOMPARE(press_and_answer(window.gui.btn_encrypt), QStringList());
    const MachineSetting drawn = window.gui.get_config().setting;
    QCOMPARE(window.gui.text_out->toPlainText(),
        Tarvik(drawn.rotor_order, drawn.positions, QStringLiteral("B"), drawn.plugboard_str)
            .encrypt(QStringLiteral("wejście")));

    // A second press refills the same window and brings it from behind the cipher
    // window to the front, where it stays as a window of the cipher window.
    window.root.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &window.root);
    const QRect geometry = first->geometry();
    window.gui.btn_key->click();
    check_window_shows_fields();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(window.gui.key_window.data(), first.data());
    QCOMPARE(first->geometry(), geometry);
    QTRY_COMPARE(QApplication::activeWindow(), first.data());
    QCOMPARE(first->windowHandle()->transientParent(), window.root.windowHandle());
    QCOMPARE(window.root.findChildren<QPlainTextEdit *>().size(), 3);
}

void DailyKeyWindowTest::daily_key_window_after_close()
{
    CipherWindow window;
    window.root.show();
    window.gui.btn_key->click();
    QPointer<DailyKeyWindow> first = window.gui.key_window;
    QVERIFY(first->close());
    QTRY_VERIFY(first.isNull());
    QVERIFY(window.gui.key_window.isNull());
    window.gui.btn_key->click();
    QVERIFY(!window.gui.key_window.isNull());
    QVERIFY(window.gui.key_window->isVisible());

    // A press between the close and the deletion that follows it opens a new window too.
    QPointer<DailyKeyWindow> second = window.gui.key_window;
    QVERIFY(second->close());
    window.gui.btn_key->click();
    QVERIFY(window.gui.key_window.data() != second.data());
    QVERIFY(window.gui.key_window->isVisible());
    QTRY_VERIFY(second.isNull());
    QCOMPARE(window.root.findChildren<QPlainTextEdit *>().size(), 3);
}

void DailyKeyWindowTest::minimised_daily_key_window_comes_back()
{
    CipherWindow window;
    window.root.show();
    window.gui.btn_key->click();
    QPointer<DailyKeyWindow> key_window = window.gui.key_window;
    // QWindow::isActive holds for a transient window whenever the cipher window is
    // active, so the active window is compared itself.
    QTRY_COMPARE(QApplication::activeWindow(), key_window.data());
    key_window->setWindowState(Qt::WindowMinimized);
    window.root.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &window.root);
    QVERIFY(key_window->isMinimized());

    window.gui.btn_key->click();
    QCOMPARE(window.gui.key_window.data(), key_window.data());
    QVERIFY(!key_window->isMinimized());
    QVERIFY(key_window->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), key_window.data());
}

void DailyKeyWindowTest::escape_closes_daily_key_window()
{
    CipherWindow window;
    window.root.show();
    window.gui.btn_key->click();
    QPointer<DailyKeyWindow> first = window.gui.key_window;
    QTRY_COMPARE(QApplication::activeWindow(), first.data());
    // Esc as the user presses it: to the field that has the focus in the key window.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus && focus->window() == first);
    QTest::keyClick(focus, Qt::Key_Escape);
    QVERIFY(!first->isVisible());
    QTRY_VERIFY(first.isNull());

    window.gui.btn_key->click();
    QVERIFY(!window.gui.key_window.isNull());
    QVERIFY(window.gui.key_window->isVisible());
    QCOMPARE(window.gui.key_window->windowTitle(), QStringLiteral("Klucz dzienny"));
}

void DailyKeyWindowTest::key_window_keeps_its_text_through_export_and_import()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("klucz.txt"));
    CipherWindow window;
    window.gui.btn_key->click();
    QPlainTextEdit *area = window.gui.key_window->findChild<QPlainTextEdit *>();
    const QString shown = document_text(area);
    window.set_fields({ "I", "II", "III", "A A A", "" });
    QCOMPARE(press_and_answer(window.gui.btn_export, { choose_file(path), KEY_SAVED }), QStringList());
    QVERIFY(write_bytes(path, "ROTORy: IV V I\nPOZYCJE: C C C\n"));
    QCOMPARE(press_and_answer(window.gui.btn_import, { choose_file(path), KEY_LOADED }), QStringList());
    QCOMPARE(window.fields(), (QStringList { "IV", "V", "I", "C C C", "" }));
    QCOMPARE(document_text(area), shown);
    QVERIFY(window.gui.key_window->isVisible());
}

void DailyKeyWindowTest::closing_cipher_window_ends_program()
{
    CipherWindow window;
    window.root.show();
    window.gui.btn_key->click();
    QVERIFY(window.gui.key_window->isVisible());
    // The event loop of the program itself: it must end when the cipher window closes,
    // though the daily key window is still open.
    QCOMPARE(window.close_in_event_loop(), 0);
}

// The key window's platform window is made without making any widget of the cipher
// window native (ctest runs this also on xcb; wayland_window_test on Wayland).
void DailyKeyWindowTest::key_window_makes_no_native_widgets()
{
    CipherWindow window;
    window.root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.root));
    window.gui.btn_key->click();
    QVERIFY(QTest::qWaitForWindowExposed(window.gui.key_window));
    QCOMPARE(window.native_widgets().join(u", "), QString());
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DailyKeyWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "daily_key_window_test.moc"
