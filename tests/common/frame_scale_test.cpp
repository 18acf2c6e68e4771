// Every frame of both programs' windows, drawn whole on its four sides and inside its
// window, at the screen's scale: ctest runs this program at 100 % and, with
// QT_SCALE_FACTOR, at 125, 150, 175 and 200 %; under Wine at the same scales.
#include "support/cipher_window.h"
#include "support/painting.h"

#include "launcher/launcher.h"
#include "window/daily_key_window.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// One framed element: the widget, its frame's rectangle in the widget's pixels and
// how far inside each side its line may run.
struct Framed
{
    QPointer<QWidget> widget;
    QRect frame;
    QMargins depth = QMargins(2, 2, 2, 2);
};

} // namespace

class FrameScaleTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<CipherWindow> cipher;
    std::unique_ptr<Launcher> launcher;
    QMap<QString, Framed> framed;

    // A frame's rectangle is its widget's, or a frame widget's own frame rectangle.
    void add(const QString &name, QWidget *widget)
    {
        const auto *frame = qobject_cast<const QFrame *>(widget);
        framed.insert(name, { widget, frame ? frame->frameRect() : widget->rect() });
    }

private slots:
    void initTestCase()
    {
        cipher = std::make_unique<CipherWindow>();
        TarvikGUI &gui = cipher->gui;
        cipher->root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cipher->root));
        gui.make_daily_key();
        QVERIFY(QTest::qWaitForWindowExposed(gui.key_window));
        for (QGroupBox *box : cipher->root.findChildren<QGroupBox *>())
            // The top line runs below the title, somewhere above the contents.
            framed.insert(box->title(), { box, box->rect(), QMargins(2, box->contentsRect().top(), 2, 2) });
        add(QStringLiteral("Rotor 1"), gui.rotor1);
        add(QStringLiteral("Rotor 2"), gui.rotor2);
        add(QStringLiteral("Rotor 3"), gui.rotor3);
        add(QStringLiteral("Pozycje"), gui.entry_positions);
        add(QStringLiteral("Plugboard"), gui.entry_plugboard);
        add(QStringLiteral("Wejście"), gui.text_in);
        add(QStringLiteral("Wyjście"), gui.text_out);
        for (QPushButton *button : cipher->root.findChildren<QPushButton *>())
            add(button->text(), button);
        add(QStringLiteral("Klucz dzienny"), gui.key_window->area);

        launcher = std::make_unique<Launcher>();
        launcher->root->show();
        QVERIFY(QTest::qWaitForWindowExposed(launcher->root));
        add(QStringLiteral("Wersja"), launcher->version_box);
        add(QStringLiteral("SETTINGS"), launcher->settings_btn);
        // The start label has a frame only while it has the focus.
        add(QStringLiteral("WŁĄCZ (focused)"), launcher->play_btn);
    }

    void cleanupTestCase()
    {
        launcher.reset();
        cipher.reset();
    }

    void frame_whole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("on_screen");
        const QString scale = QStringLiteral("%1 %").arg(qRound(cipher->root.devicePixelRatioF() * 100));
        for (auto it = framed.cbegin(); it != framed.cend(); ++it) {
            QTest::addRow("%s %s, drawn", qPrintable(scale), qPrintable(it.key())) << it.key() << false;
            QTest::addRow("%s %s, on the screen", qPrintable(scale), qPrintable(it.key())) << it.key() << true;
        }
    }

    // Each side of the frame is a line of device pixels that stands apart from what
    // lies on either side of it, along the middle half of the side, both in the
    // window drawn afresh (QWidget::grab) and in what the window shows on the screen
    // (QScreen::grabWindow: the window system's copy, the window alone in front);
    // the frame lies inside its window.
    void frame_whole()
    {
        QFETCH(QString, name);
        QFETCH(bool, on_screen);
        const Framed element = framed.value(name);
        QVERIFY(element.widget);
        QWidget *window = element.widget->window();
        const QRect frame(element.widget->mapTo(window, element.frame.topLeft()), element.frame.size());
        QVERIFY2(window->rect().contains(frame), qPrintable(QStringLiteral("%1 lies outside its window").arg(name)));
        for (QWidget *parent = element.widget->parentWidget(); parent != nullptr && parent != window;
             parent = parent->parentWidget()) {
            const QRect inside(parent->mapTo(window, QPoint()), parent->size());
            QVERIFY2(inside.contains(frame), qPrintable(QStringLiteral("%1 is cut by its parent").arg(name)));
        }
        // The window alone on the screen, active, and the start label with the focus.
        for (QWidget *other : { static_cast<QWidget *>(&cipher->root), static_cast<QWidget *>(cipher->gui.key_window),
                 launcher->root.data() })
            other->setVisible(other == window);
        if (on_screen && QGuiApplication::platformName() == QLatin1String("offscreen"))
            QSKIP("Qt's offscreen platform keeps no copy of a window in device pixels");
        if (on_screen)
            window->raise();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        if (window == launcher->root) {
            launcher->play_btn->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(launcher->play_btn->frameShape(), QFrame::Box);
        }
        QImage image;
        if (on_screen) {
            // The screen shows no part of a window beyond its edges.
            QVERIFY2(window->screen()->geometry().contains(window->geometry()),
                qPrintable(QStringLiteral("%1 does not fit on the screen").arg(window->windowTitle())));
            // The window system's copy of the window is complete once Qt has painted it.
            QTest::qWait(200);
            image = window->screen()->grabWindow(window->winId()).toImage();
            QCOMPARE(image.size(), (QSizeF(window->size()) * window->devicePixelRatioF()).toSize());
            image.setDevicePixelRatio(window->devicePixelRatioF());
        } else {
            image = window->grab().toImage();
            QCOMPARE(image.devicePixelRatio(), window->devicePixelRatioF());
        }
        const QStringList missing = missing_frame_sides(image, frame, element.depth);
        QVERIFY2(missing.isEmpty(),
            qPrintable(QStringLiteral("%1: no frame line on %2").arg(name, missing.join(QStringLiteral(", ")))));
    }
};

QTEST_MAIN(FrameScaleTest)
#include "frame_scale_test.moc"
