#include "window/daily_key_window.h"

#include "common/wayland.h"
#include "window/accessibility.h"
#include "window/char_size.h"
#include "window/text_area.h"

#include <QPlainTextEdit>
#include <QString>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// A dialog-type window, so that window managers keep it with the cipher window, with
// the buttons that a plain window has; it is not modal.
constexpr Qt::WindowFlags KEY_WINDOW_FLAGS = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
    | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

// Weston hands the keyboard of a window to its last child window whenever the window
// is activated, so a key window that is the cipher window's child there would keep
// the cipher window from ever taking typing. On Wayland it stays a window of its own.
void keep_parent_focusable(QWidget *window)
{
    if (!on_wayland())
        return;
    window->winId();
    window->windowHandle()->setTransientParent(nullptr);
}

} // namespace

DailyKeyWindow::DailyKeyWindow(QWidget *cipher_window)
    : QWidget(cipher_window, KEY_WINDOW_FLAGS)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The program ends with the cipher window, also where the key window is no child
    // window of it.
    setAttribute(Qt::WA_QuitOnClose, false);
    keep_parent_focusable(this);
    setWindowTitle(QStringLiteral("Klucz dzienny"));
    area = new_text_area(this);
    size_text_area(area, 50, 10);
    area->setTabChangesFocus(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(area, 0, Qt::AlignTop | Qt::AlignHCenter);
    area->setReadOnly(true);
    move_caret_by_keys(area);
    area->setAccessibleName(QStringLiteral("Klucz dzienny"));
    close_on_escape(this);
}

void DailyKeyWindow::show_key(const QString &key_text)
{
    set_area_text(area, key_text);
    if (!isVisible()) {
        show();
        return;
    }
    // The new key must be seen: a window behind the cipher window or minimised comes
    // back to the front, with its size and place kept.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}
