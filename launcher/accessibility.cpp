#include "launcher/accessibility.h"

#include "launcher/play_label.h"

#include "common/accessible_text.h"
#include "common/windows_screen_reader.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QModelIndex>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace {

// The status line named by its text: a notification, which screen readers on Linux
// speak when it is shown and which they ignore the text changes of a plain label;
// on Windows a status bar, which screen readers there take for the status line, its
// text also its value.
#if defined(Q_OS_WIN)
constexpr QAccessible::Role STATUS_ROLE = QAccessible::StatusBar;
#else
constexpr QAccessible::Role STATUS_ROLE = QAccessible::Notification;
#endif

class StatusAccessible : public QAccessibleWidget
{
public:
    explicit StatusAccessible(QLabel *label)
        : QAccessibleWidget(label, STATUS_ROLE)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name || (STATUS_ROLE == QAccessible::StatusBar && kind == QAccessible::Value))
            return static_cast<QLabel *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

// A screen reader takes the view's current entry for focused, also while another
// element has the focus: so the box has no current entry without the focus, and the
// view makes its first entry current again when the box gets it back. The view tells
// of that entry before the toolkit tells of the box itself; told once more after
// that, the entry is where the screen reader stays.
class EntryFocus : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = static_cast<QListWidget *>(watched);
        if (event->type() == QEvent::FocusOut) {
            box->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        } else if (event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, box, [box] {
                if (!box->hasFocus() || !box->currentIndex().isValid())
                    return;
                QAccessibleEvent focus(box, QAccessible::Focus);
                focus.setChild(box->currentRow());
                QAccessible::updateAccessibility(&focus);
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QAccessibleInterface *launcher_accessible(const QString &class_name, QObject *object)
{
    if (QAccessibleInterface *text = text_accessible(class_name, object))
        return text;
    // A window that no class of its own gives an interface, such as the launcher
    // window, would be a filler, which screen readers do not take for a window.
    if (class_name == QLatin1String("QWidget")) {
        auto *widget = static_cast<QWidget *>(object);
        if (widget->isWindow())
            return new QAccessibleWidget(widget, QAccessible::Window);
        return widget->accessibleName().isEmpty() ? new QAccessibleWidget(widget, unnamed_container_role()) : nullptr;
    }
    if (class_name != QLatin1String("QLabel"))
        return nullptr;
    auto *label = static_cast<QLabel *>(object);
    if (label->objectName() == QLatin1String(STATUS_LINE_NAME))
        return new StatusAccessible(label);
    // The start label carries the launcher's event filter.
    return play_accessible(label);
}

void focus_entry_with_box(QListWidget *box)
{
    if (!box->hasFocus())
        box->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    box->installEventFilter(new EntryFocus(box));
}

void announce_status(QLabel *status_line)
{
    QAccessibleEvent shown(status_line, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    notify_windows_screen_reader(status_line, status_line->text());
}
