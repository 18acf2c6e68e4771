#include "launcher/accessibility.h"

#include "launcher/play_label.h"
#include "launcher/status_line.h"

#include "common/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHash>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

// The status line as a status bar named by its text, which a screen reader's
// status-bar command reads; its text is its value too, which UI Automation hands
// over. Screen readers ignore the text changes of a status bar and of a label; a
// notification they speak when it is shown, so a hidden notification in the status
// line carries what is said (announce_status).
class StatusAccessible : public QAccessibleWidget
{
public:
    explicit StatusAccessible(StatusLine *label)
        : QAccessibleWidget(label, QAccessible::StatusBar)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name || kind == QAccessible::Value)
            return static_cast<StatusLine *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

// One entry of the version box: a list item named by its text, selected with the
// toggle action (which UI Automation's SelectionItem pattern uses), focused while it
// is the current entry of the box that has the focus.
class EntryAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    EntryAccessible(QListWidget *box, int row)
        : box(box)
        , row(row)
    {
    }

    bool isValid() const override { return box && row < box->count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return box ? box->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(box.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString &) override { }

    QString text(QAccessible::Text kind) const override
    {
        return isValid() && kind == QAccessible::Name ? box->item(row)->text() : QString();
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        QRect area = box->visualItemRect(box->item(row));
        area.translate(box->viewport()->mapToGlobal(QPoint(0, 0)));
        return area;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.selectable = true;
        state.focusable = true;
        state.selected = box->item(row)->isSelected();
        state.focused = box->hasFocus() && box->currentRow() == row;
        state.invisible = !box->isVisible();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return { toggleAction() }; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // Selects the entry; the box's one selected entry stays selected, as in Qt's own
    // list of one selection.
    void doAction(const QString &name) override
    {
        if (isValid() && name == toggleAction() && !box->item(row)->isSelected())
            box->selectionModel()->select(box->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    }

private:
    QPointer<QListWidget> box;
    int row;
};

// The version box: a list of its entries. Qt's own interface of a list view
// (QAccessibleTable) answers every text it is asked for with the view's name, so UI
// Automation hands a Windows screen reader the name also as the box's help text,
// access key and value. This one has the widget's own texts: the name, and no help,
// access key or value of its own. Its entries are its children; the focused one is
// the current entry while the box has the focus, which Qt's Windows plugin raises the
// box's focus event on.
class VersionBoxAccessible : public QAccessibleWidget
{
public:
    explicit VersionBoxAccessible(QListWidget *box)
        : QAccessibleWidget(box, QAccessible::List)
    {
    }

    ~VersionBoxAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(entry_ids))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return box()->count(); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (const auto found = entry_ids.constFind(index); found != entry_ids.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto *entry = new EntryAccessible(box(), index);
        entry_ids.insert(index, QAccessible::registerAccessibleInterface(entry));
        return entry;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int index = 0; index < childCount(); ++index) {
            if (this->child(index) == child)
                return index;
        }
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QModelIndex index = box()->indexAt(box()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        return box()->hasFocus() && box()->currentRow() >= 0 ? child(box()->currentRow()) : nullptr;
    }

    // No actions, as Qt's own list: UI Automation would offer a list with an action
    // as a thing to invoke.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? nullptr : QAccessibleWidget::interface_cast(type);
    }

private:
    [[nodiscard]] QListWidget *box() const { return static_cast<QListWidget *>(widget()); }

    mutable QHash<int, QAccessible::Id> entry_ids;
};

#if !defined(Q_OS_WIN)
// On Linux Qt tells of the box itself when it gets the focus (QWidget::setFocus), and
// the screen reader would stay on the box: the entry is told once more after that.
// The box has no current entry without the focus, so that the view makes its first
// entry current again when the box gets it (QAbstractItemView::focusInEvent) and
// tells of the entry before the box as well.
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

#endif

} // namespace

QAccessibleInterface *launcher_accessible(const QString &class_name, QObject *object)
{
    // The launcher's one list is the version box.
    if (class_name == QLatin1String("QListWidget"))
        return new VersionBoxAccessible(static_cast<QListWidget *>(object));
    if (class_name == QLatin1String("PlayLabel"))
        return play_accessible(static_cast<PlayLabel *>(object));
    if (class_name == QLatin1String("StatusLine"))
        return new StatusAccessible(static_cast<StatusLine *>(object));
    return common_accessible(class_name, object);
}

void focus_entry_with_box([[maybe_unused]] QListWidget *box)
{
    // On Windows Qt's plugin raises the box's own focus event on its focused child,
    // the current entry: one event for each time the box gets the focus. The view's
    // event for a new current entry and the one told again would be two more focus
    // events on the same entry.
#if !defined(Q_OS_WIN)
    if (!box->hasFocus())
        box->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    box->installEventFilter(new EntryFocus(box));
#endif
}

void announce_status(StatusLine *status_line, const QString &text)
{
    // The launch sequence's reports come in quick succession: two announcers in turn.
    announce(status_line, text, 2);
}
