#include "window/daily_key_window.h"

#include "common/accessibility.h"
#include "common/wayland.h"
#include "window/char_size.h"
#include "window/text_area.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// A dialog-type window, so that window managers keep it with the cipher window, with
// the buttons that a plain window has; it is not modal.
constexpr Qt::WindowFlags KEY_WINDOW_FLAGS = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
    | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

// What a screen reader is told of a new key: the key text's lines but its date.
[[nodiscard]] QString new_key_announcement(const QString &key_text)
{
    QStringList lines;
    for (const QString &line : key_text.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(QStringLiteral("DATA:")))
            lines.append(line);
    }
    return QStringLiteral("Nowy klucz dzienny. ") + lines.join(QStringLiteral(". ")) + u'.';
}

} // namespace

DailyKeyWindow::DailyKeyWindow(QWidget *cipher_window)
    : QWidget(cipher_window, KEY_WINDOW_FLAGS)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The program ends with the cipher window, also where the key window is no child
    // window of it.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Weston hands the keyboard of a window to its last child window whenever the
    // window is activated, so a key window that is the cipher window's child there
    // would keep the cipher window from ever taking typing. On Wayland it stays a
    // window of its own. Its platform window is made by create(), not winId():
    // winId() sets Qt::WA_NativeWindow, and that attribute on a widget with a parent
    // makes Qt turn every child widget of the parent into a native window, which Qt
    // 6.4's Wayland plugin makes subsurfaces that never get a buffer while it draws
    // their content into the cipher window's surface at their own coordinates.
    if (on_wayland()) {
        create();
        windowHandle()->setTransientParent(nullptr);
    }
    setWindowTitle(QStringLiteral("Klucz dzienny"));
    // Stable names, the window's and its text's AutomationId in UI Automation.
    setObjectName(QStringLiteral("key_window"));
    area = new_text_area(this);
    area->setObjectName(QStringLiteral("key_text"));
    size_text_area(area, 50, 10);
    area->setTabChangesFocus(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(area, 0, Qt::AlignTop | Qt::AlignHCenter);
    area->setReadOnly(true);
    move_caret_by_keys(area);
    area->setAccessibleName(QStringLiteral("Klucz dzienny"));
}

void DailyKeyWindow::show_key(const QString &key_text)
{
    area->setPlainText(key_text);
    if (!isVisible()) {
        show();
        return;
    }
    if (isActiveWindow())
        announce(this, new_key_announcement(key_text));
    else
        pending_announcement = new_key_announcement(key_text);
    // The new key must be seen: a window behind the cipher window or minimised comes
    // back to the front, with its size and place kept.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

bool DailyKeyWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && !pending_announcement.isEmpty()) {
        // After the focus that Qt reports once the window is active.
        QTimer::singleShot(0, this, [this] {
            if (!pending_announcement.isEmpty())
                announce(this, pending_announcement);
            pending_announcement.clear();
        });
    }
    return QWidget::event(event);
}

// A key that the focused widget does not take comes on to its window.
void DailyKeyWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel))
        close();
    else
        QWidget::keyPressEvent(event);
}
