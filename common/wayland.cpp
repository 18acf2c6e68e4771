#include "common/wayland.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <QWindow>

bool on_wayland()
{
    return QGuiApplication::platformName().startsWith(u"wayland");
}

namespace {

// Qt 6.4's Wayland plugin draws its own title bar with a maximise button also on a
// window whose minimum and maximum size are equal, and clamps the size of the
// compositor's maximised configure to the maximum size (QWaylandWindow::setGeometry).
// Weston then ends the connection with a protocol error ("xdg_surface geometry does
// not match the configured maximized state") as soon as the window draws itself
// again, and the program is gone. The title bar's button calls
// QWindow::setWindowStates, which emits windowStateChanged at once, before the
// compositor answers: lifting the maximum size there lets Qt take the configured
// size. Back in the normal state, which the widget learns only once the compositor
// has configured it so, the window gets its fixed size again.

// The fixed size of a window whose maximum size is lifted.
constexpr char FIXED_SIZE[] = "tarvik_fixed_size";
// Set on a QWindow whose state changes are followed.
constexpr char FOLLOWED[] = "tarvik_state_followed";

void lift_maximum_size(QWidget *window)
{
    if (window->property(FIXED_SIZE).isValid() || window->minimumSize() != window->maximumSize())
        return;
    window->setProperty(FIXED_SIZE, window->maximumSize());
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// The content keeps its fixed size at the top left, and the window's background fills
// the rest: once the layout has spread the content over the window, after a resize
// or a new layout, it is laid out again in the fixed size. Its margins stay as they
// are, for QMessageBox takes a change of its layout as a reason to fix its size anew.
void keep_content_size(QWidget *window)
{
    if (window->layout() == nullptr)
        return;
    QMetaObject::invokeMethod(
        window,
        [window] {
            const QVariant fixed = window->property(FIXED_SIZE);
            if (fixed.isValid() && window->layout() != nullptr)
                window->layout()->setGeometry(QRect(QPoint(0, 0), fixed.toSize()));
        },
        Qt::QueuedConnection);
}

void restore_fixed_size(QWidget *window)
{
    window->setFixedSize(window->property(FIXED_SIZE).toSize());
    window->setProperty(FIXED_SIZE, QVariant());
}

void follow_state(QWidget *window)
{
    QWindow *handle = window->windowHandle();
    if (handle == nullptr || handle->property(FOLLOWED).isValid())
        return;
    handle->setProperty(FOLLOWED, true);
    QObject::connect(handle, &QWindow::windowStateChanged, window, [window](Qt::WindowState state) {
        if (state == Qt::WindowMaximized)
            lift_maximum_size(window);
    });
}

class FixedWindowFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Resize && type != QEvent::LayoutRequest
            && type != QEvent::WindowStateChange)
            return false;
        if (!object->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(object);
        if (!widget->isWindow())
            return false;
        if (type == QEvent::Show)
            follow_state(widget);
        else if (widget->property(FIXED_SIZE).isValid()) {
            if (type == QEvent::Resize || type == QEvent::LayoutRequest)
                keep_content_size(widget);
            else if (!(widget->windowState() & Qt::WindowMaximized))
                restore_fixed_size(widget);
        }
        return false;
    }
};

} // namespace

void let_fixed_windows_maximize(QApplication &app)
{
    if (on_wayland())
        app.installEventFilter(new FixedWindowFilter(&app));
}
