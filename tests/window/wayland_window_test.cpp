// The cipher window on Wayland, run by on_weston.sh on a weston of its own: each
// message box is wide enough for its whole title in the title bar that Qt draws
// itself, the program ends with the cipher window while the key window is open, and
// opening the key window makes no widget of the cipher window native.
#include "support/cipher_window.h"
#include "support/file_bytes.h"
#include "support/modal_answerer.h"
#include "support/no_window_left.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QtMath>

#include <functional>

namespace {

// What a box showed: its title and the width of its whole title bar, borders included.
struct ShownBox
{
    QString title;
    int bar_width = 0;
};

// Notes each message box as it is shown, once Qt has sized it and made its frame.
class BoxWatcher : public QObject
{
public:
    BoxWatcher() { qApp->installEventFilter(this); }
    ~BoxWatcher() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(object);
        if (box != nullptr && event->type() == QEvent::Show) {
            QPointer<QMessageBox> shown = box;
            QTimer::singleShot(0, this, [this, shown] {
                if (shown)
                    boxes.append({ shown->windowTitle(), shown->frameGeometry().width() });
            });
        }
        return false;
    }

    QList<ShownBox> boxes;
};

// The width of the title in Qt's Wayland title bar: 14 px type.
int title_width(const QString &title)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(14);
    return qCeil(QFontMetricsF(font).horizontalAdvance(title));
}

// The button that opens the box: the encrypt button with a bad setting in the fields,
// or the export or the import through its file dialog.
enum class Pressed { encrypt_bad_setting, export_key, import_key };

// What the name chosen in the file dialog is: a file not made yet, a key file of the
// row's content, a name in a folder that is not there, or the scratch folder itself.
enum class ChosenName { new_file, key_file, in_missing_folder, folder };

} // namespace

Q_DECLARE_METATYPE(Pressed)
Q_DECLARE_METATYPE(ChosenName)

class WaylandWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName().startsWith(u"wayland"),
            qPrintable(QStringLiteral("runs on Wayland, not on %1").arg(QGuiApplication::platformName())));
    }

    void cleanup() { check_no_window_left(); }

    void box_shows_whole_title_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<Pressed>("pressed");
        QTest::addColumn<ChosenName>("chosen");
        QTest::addColumn<QByteArray>("content"); // of a key file
        QTest::addColumn<bool>("force");
        QTest::addRow("bad setting") << QStringLiteral("Błąd konfiguracji") << Pressed::encrypt_bad_setting
                                     << ChosenName::new_file << QByteArray() << false;
        QTest::addRow("export") << QStringLiteral("Eksport") << Pressed::export_key << ChosenName::new_file
                                << QByteArray() << false;
        QTest::addRow("failed save") << QStringLiteral("Błąd zapisu") << Pressed::export_key
                                     << ChosenName::in_missing_folder << QByteArray() << true;
        QTest::addRow("import") << QStringLiteral("Import") << Pressed::import_key << ChosenName::key_file
                                << QByteArray("ROTORy: I II III\nPOZYCJE: A B C\nPLUGBOARD: AB\n") << false;
        QTest::addRow("unusable key") << QStringLiteral("Błąd klucza") << Pressed::import_key << ChosenName::key_file
                                      << QByteArray("nothing of a key\n") << false;
        QTest::addRow("failed read") << QStringLiteral("Błąd odczytu") << Pressed::import_key << ChosenName::folder
                                     << QByteArray() << true;
    }

    void box_shows_whole_title()
    {
        QFETCH(QString, title);
        QFETCH(Pressed, pressed);
        QFETCH(ChosenName, chosen);
        QFETCH(QByteArray, content);
        QFETCH(bool, force);

        const QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QString path = folder.filePath(QStringLiteral("key.txt"));
        switch (chosen) {
        case ChosenName::new_file:
            break;
        case ChosenName::key_file:
            QVERIFY(write_bytes(path, content));
            break;
        case ChosenName::in_missing_folder:
            path = folder.filePath(QStringLiteral("missing/key.txt"));
            break;
        case ChosenName::folder:
            path = folder.path();
            break;
        }

        CipherWindow window;
        window.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window.root));
        QList<ModalStep> steps;
        QPushButton *button = pressed == Pressed::export_key ? window.gui.btn_export : window.gui.btn_import;
        if (pressed == Pressed::encrypt_bad_setting) {
            window.gui.rotor1->setCurrentText(QStringLiteral("X"));
            button = window.gui.btn_encrypt;
        } else {
            steps.append(force ? force_file(path) : choose_file(path));
        }
        steps.append(message_containing(title, QString()));

        BoxWatcher watcher;
        const QStringList problems = press_and_answer(button, steps);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QCOMPARE(watcher.boxes.size(), 1);
        const ShownBox shown = watcher.boxes.constFirst();
        QCOMPARE(shown.title, title);
        // Centred on the bar, the title ends 77 px before the bar's end at the latest.
        const int needed = title_width(title) + 2 * 77;
        QVERIFY2(shown.bar_width >= needed,
            qPrintable(
                QStringLiteral("the bar is %1 px wide, the whole title needs %2").arg(shown.bar_width).arg(needed)));
    }

    // The key window is no child window of the cipher window on Wayland: the program
    // must still end when the cipher window closes while the key window is open.
    void closing_cipher_window_ends_program()
    {
        CipherWindow window;
        window.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window.root));
        window.gui.btn_key->click();
        QVERIFY(QTest::qWaitForWindowExposed(window.gui.key_window));
        QCOMPARE(window.close_in_event_loop(), 0);
    }

    // Made without winId(), the key window's platform window makes no widget of the
    // cipher window native: Qt 6.4 would make each a subsurface that is never drawn.
    void key_window_makes_no_native_widgets()
    {
        CipherWindow window;
        window.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window.root));
        window.gui.btn_key->click();
        QVERIFY(QTest::qWaitForWindowExposed(window.gui.key_window));
        QCOMPARE(window.gui.key_window->windowHandle()->transientParent(), nullptr);
        QCOMPARE(window.native_widgets().join(u", "), QString());
    }
};

QTEST_MAIN(WaylandWindowTest)
#include "wayland_window_test.moc"
