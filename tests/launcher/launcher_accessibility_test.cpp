// What a screen reader learns of the launcher through Qt's accessibility interface:
// the roles and names of its elements, and where the focus is.
#include "support/launcher_steps.h"
#include "support/no_window_left.h"
#include "support/work_folder.h"

#include "launcher/launcher.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using Element = QWidget *(*)(Launcher &);

// Makes the pointer type fit for a table column. The rows hold functions rather than widgets
// because they are built before the launcher exists.
Q_DECLARE_METATYPE(Element)

namespace {

// Child 0 is the box's one entry. It is asked for afresh at each use, so no interface is kept
// across a change of focus.
[[nodiscard]] QAccessibleInterface *entry(const Launcher &launcher)
{
    return QAccessible::queryAccessibleInterface(launcher.version_box)->child(0);
}

void tab(Launcher &launcher)
{
    // Sent to the window rather than to a widget, so that Qt's own focus chain decides where Tab
    // leads.
    QTest::keyClick(launcher.root->windowHandle(), Qt::Key_Tab);
}

} // namespace

class LauncherAccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { check_no_window_left(); }

    void roles_and_names_data()
    {
        QTest::addColumn<Element>("element");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        QTest::addRow("window") << Element([](Launcher &l) -> QWidget * { return l.root; }) << QAccessible::Window
                                << QStringLiteral("Tarvik Launcher");
        QTest::addRow("version box") << Element([](Launcher &l) -> QWidget * { return l.version_box; })
                                     << QAccessible::List << QStringLiteral("Wersja:");
        // The role expected of the status line depends on the platform; its name is the text it
        // shows on both branches.
        QTest::addRow("status line") << Element([](Launcher &l) -> QWidget * { return l.status_label; })
#if defined(Q_OS_WIN)
                                     << QAccessible::StatusBar << READY;
#else
                                     << QAccessible::Notification << READY;
#endif
        // play_btn is a QLabel, which Qt would by itself report as static text, so the button role
        // has to be supplied by the launcher. The title below is a label that keeps the plain
        // role.
        QTest::addRow("start label") << Element([](Launcher &l) -> QWidget * { return l.play_btn; })
                                     << QAccessible::Button << QStringLiteral("WŁĄCZ");
        QTest::addRow("title") << Element([](Launcher &l) -> QWidget * { return l.title; }) << QAccessible::StaticText
                               << QStringLiteral("TARVIK LAUNCHER");
        QTest::addRow("theme button") << Element([](Launcher &l) -> QWidget * { return l.settings_btn; })
                                      << QAccessible::Button << QStringLiteral("SETTINGS");
    }

    void roles_and_names()
    {
        QFETCH(Element, element);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, name);
        WorkFolder folder;
        Launcher launcher;
        show(launcher);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(element(launcher));
        QVERIFY(iface);
        QCOMPARE(iface->role(), role);
        QCOMPARE(iface->text(QAccessible::Name), name);
    }

    // The entry is focused to a screen reader while the box has the focus, and only
    // then; it stays selected throughout.
    void version_entry_focused_with_its_box()
    {
        WorkFolder folder;
        Launcher launcher;
        show(launcher);
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // comparisons below need an active window.
        launcher.root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(launcher.root));
        QCOMPARE(QApplication::focusWidget(), launcher.version_box);
        QCOMPARE(entry(launcher)->text(QAccessible::Name), TARVIK_VERSION_NAME);
        // The focused state may follow the activation a little later, hence the repeated check.
        QTRY_VERIFY(entry(launcher)->state().focused);
        // The casts give both items one type, without which the braced list could not be deduced
        // from a QPushButton and a QLabel pointer.
        for (QWidget *next :
            { static_cast<QWidget *>(launcher.settings_btn), static_cast<QWidget *>(launcher.play_btn) }) {
            tab(launcher);
            QCOMPARE(QApplication::focusWidget(), next);
            QVERIFY(!entry(launcher)->state().focused);
            // Selection and focus are separate states: leaving the box must take away the second
            // and keep the first.
            QVERIFY(entry(launcher)->state().selected);
        }
        // The third Tab closes the circle and brings the focus back to the box, so the entry must
        // count as focused again.
        tab(launcher);
        QCOMPARE(QApplication::focusWidget(), launcher.version_box);
        QVERIFY(entry(launcher)->state().focused);
        QVERIFY(entry(launcher)->state().selected);
    }
};

QTEST_MAIN(LauncherAccessibilityTest)
#include "launcher_accessibility_test.moc"
