#include "window/rotor_box_accessibility.h"

#include "common/accessible_text.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace {

// On Unix Qt names a combo box by its current text, not by its label. This one
// names it as every other field is named (its own accessible name, else the label
// whose buddy it is), reports its text as its value and can open its list. Its
// children are its list and its entry, as in Qt's own combo box. The box holds the
// focus, not its entry, so a screen reader follows only the box: it gives the
// entry's text, caret and selection as its own, and reports their changes
// (correct_accessibility_events), so that the caret keys are heard and the box's
// text is read in review.
class LabelledComboAccessible : public LineEditAccessible
{
public:
    explicit LabelledComboAccessible(QComboBox *combo)
        : LineEditAccessible(combo, QAccessible::ComboBox)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (combo()->lineEdit() == nullptr
            && (type == QAccessible::TextInterface || type == QAccessible::EditableTextInterface))
            return nullptr;
        return LineEditAccessible::interface_cast(type);
    }

    using LineEditAccessible::text;

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return combo()->currentText();
        return QAccessibleWidget::text(kind);
    }

    void setText(QAccessible::Text kind, const QString &text) override
    {
        if (kind == QAccessible::Value)
            combo()->setCurrentText(text);
        else
            QAccessibleWidget::setText(kind, text);
    }

    QAccessible::State state() const override
    {
        return combo()->lineEdit() != nullptr ? LineEditAccessible::state() : QAccessibleWidget::state();
    }

    int childCount() const override { return combo()->lineEdit() != nullptr ? 2 : 1; }

    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->lineEdit() != nullptr)
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child == nullptr)
            return -1;
        if (child->object() == combo()->view())
            return 0;
        if (combo()->lineEdit() != nullptr && child->object() == combo()->lineEdit())
            return 1;
        return -1;
    }

    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << showMenuAction(); }

    void doAction(const QString &action) override
    {
        if (action == showMenuAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

protected:
    [[nodiscard]] QLineEdit *line_edit() const override { return combo()->lineEdit(); }

private:
    [[nodiscard]] QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }
};

// The entry of an editable combo box hands its focus to its box, and Qt reports it
// focused along with the box. Focused, it would take over a screen reader's focus at
// its first caret move, and the box, with its name, would be left; so it reports
// itself neither focused nor focusable, as the box takes the focus for it, and the box
// reports the entry's text events for it. Its text is that of every one-line field.
class ComboEntryAccessible : public LineEditAccessible
{
public:
    using LineEditAccessible::LineEditAccessible;
    using LineEditAccessible::text;

    // Named as its box, where a screen reader finds the entry on its own.
    QString text(QAccessible::Text kind) const override
    {
        const QString own = LineEditAccessible::text(kind);
        if (kind != QAccessible::Name || !own.isEmpty())
            return own;
        QAccessibleInterface *box = parent();
        return box != nullptr ? box->text(QAccessible::Name) : own;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = LineEditAccessible::state();
        state.focused = false;
        state.focusable = false;
        return state;
    }
};

// Qt reports the open list of a combo box focused, but not its current entry, which
// it makes current before the list has the focus: a screen reader says how many
// entries the list has and not which one is chosen. Told once more when the list has
// the focus, the current entry is said.
class CurrentChoiceFocus : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            auto *view = static_cast<QAbstractItemView *>(watched);
            QTimer::singleShot(0, view, [view] {
                if (!view->hasFocus() || !view->currentIndex().isValid())
                    return;
                QAccessibleEvent focus(view, QAccessible::Focus);
                focus.setChild(view->currentIndex().row());
                QAccessible::updateAccessibility(&focus);
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void tell_current_choice(QComboBox *box)
{
    box->view()->installEventFilter(new CurrentChoiceFocus(box->view()));
}

RotorBox *labelled_box_of_entry(QObject *object)
{
    auto *entry = qobject_cast<QLineEdit *>(object);
    auto *combo = entry != nullptr ? qobject_cast<RotorBox *>(entry->parentWidget()) : nullptr;
    if (combo == nullptr || combo->lineEdit() != entry)
        return nullptr;
    return combo;
}

QAccessibleInterface *rotor_box_accessible(const QString &class_name, QWidget *widget)
{
    if (class_name == u"RotorBox")
        return new LabelledComboAccessible(static_cast<RotorBox *>(widget));
    if (class_name == u"QLineEdit") {
        auto *entry = qobject_cast<QLineEdit *>(widget);
        // Asked for while the box builds it, before it is the box's entry.
        if (entry != nullptr && qobject_cast<QComboBox *>(entry->parentWidget()) != nullptr)
            return new ComboEntryAccessible(entry);
    }
    return nullptr;
}
