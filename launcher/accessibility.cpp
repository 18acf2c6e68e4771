#include "launcher/accessibility.h"

#include "launcher/play_label.h"

#include "common/accessible_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QModelIndex>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace {

// The hidden child of the status line that carries its announcements.
constexpr char STATUS_ANNOUNCEMENT[] = "tarvik_status_announcement";

// The status line as a status bar named by its text, which a screen reader's
// status-bar command reads. Screen readers ignore the text changes of a status bar
// and of a label; a notification they speak when it is shown, so a hidden
// notification in the status line carries what is said (announce_status).
class StatusAccessible : public QAccessibleWidget
{
public:
    explicit StatusAccessible(QLabel *label)
        : QAccessibleWidget(label, QAccessible::StatusBar)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? static_cast<QLabel *>(widget())->text() : QAccessibleWidget::text(kind);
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
        if (widget->objectName() == QLatin1String(STATUS_ANNOUNCEMENT))
            return new QAccessibleWidget(widget, QAccessible::Notification);
        return widget->isWindow() ? new QAccessibleWidget(widget, QAccessible::Window) : nullptr;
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

void announce_status(QLabel *status_line, const QString &text)
{
    // A screen reader reads a notification's name when it comes to its event, after
    // the next status may have come: two carriers in turn keep each text until then.
    const QList<QWidget *> carriers
        = status_line->findChildren<QWidget *>(QLatin1String(STATUS_ANNOUNCEMENT), Qt::FindDirectChildrenOnly);
    QWidget *carrier = nullptr;
    if (carriers.size() < 2) {
        carrier = new QWidget(status_line);
        // Named before the first accessibility event, so that the factory sees it.
        carrier->setObjectName(QLatin1String(STATUS_ANNOUNCEMENT));
        carrier->hide();
    } else {
        // The one used longer ago; raised, it is the last child, used last.
        carrier = carriers.constFirst();
        carrier->raise();
    }
    carrier->setAccessibleName(text);
    // Never shown on the screen; reported shown, it is spoken.
    QAccessibleEvent shown(carrier, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
