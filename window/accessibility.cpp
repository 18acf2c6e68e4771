#include "window/accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QWidget>

namespace {

// On Unix Qt names a combo box by its current text, not by its label. This one
// names it as every other field is named (its own accessible name, else the label
// whose buddy it is), reports its text as its value and can open its list. Its
// children are its list and its entry, as in Qt's own combo box.
class LabelledComboAccessible : public QAccessibleWidget
{
public:
    explicit LabelledComboAccessible(QComboBox *combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return combo()->currentText();
        return QAccessibleWidget::text(kind);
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

private:
    [[nodiscard]] QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }
};

// A widget that hands its focus on to another, such as a text area's viewport:
// Qt reports it focused whenever that other one is, and a screen reader would see
// two focused objects.
class FocusProxiedAccessible : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = false;
        return state;
    }
};

// Sends a key that a handler takes to that handler, before the event reaches its
// object, so that the press goes through the application's event filters, the
// screen reader's bridge among them, as every other key does.
class KeyHandler : public QObject
{
public:
    using Handler = bool (*)(QObject *target, const QKeyEvent &key);

    KeyHandler(QObject *target, Handler handler)
        : QObject(target)
        , handle(handler)
    {
        target->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return event->type() == QEvent::KeyPress && handle(watched, *static_cast<QKeyEvent *>(event));
    }

private:
    Handler handle;
};

[[nodiscard]] bool is_plain_enter(const QKeyEvent &key)
{
    // The keypad's Enter comes with the keypad modifier, and counts as Enter.
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

QAccessibleInterface *tarvik_accessible(const QString &class_name, QObject *object)
{
    if (!object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (class_name == u"QComboBox") {
        auto *combo = qobject_cast<QComboBox *>(widget);
        if (combo != nullptr && combo->property(NAMED_BY_LABEL).toBool())
            return new LabelledComboAccessible(combo);
        return nullptr;
    }
    if (class_name != u"QWidget")
        return nullptr;
    // Plain widgets take the role client, which screen readers take for filler; a
    // window must be a window to them, whose activation they follow.
    if (widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (widget->focusProxy() != nullptr)
        return new FocusProxiedAccessible(widget);
    return nullptr;
}

void press_on_enter(QAbstractButton *button)
{
    new KeyHandler(button, [](QObject *target, const QKeyEvent &key) {
        if (!is_plain_enter(key))
            return false;
        // Held down, the key presses once.
        if (!key.isAutoRepeat())
            static_cast<QAbstractButton *>(target)->click();
        return true;
    });
}

void close_on_escape(QWidget *window)
{
    new KeyHandler(window, [](QObject *target, const QKeyEvent &key) {
        if (!key.matches(QKeySequence::Cancel))
            return false;
        static_cast<QWidget *>(target)->close();
        return true;
    });
}
