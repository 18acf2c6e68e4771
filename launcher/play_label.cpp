#include "launcher/play_label.h"

#include "launcher/launcher.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QString>
#include <QStringList>

namespace {

// The keys that press a push button press the start label too.
[[nodiscard]] bool is_press_key(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
}

// To a screen reader the start label is the push button that it serves as: its
// text is its name, and its press action starts the sequence.
class PlayAccessible : public QAccessibleWidget
{
public:
    PlayAccessible(QLabel *label, Launcher *launcher)
        : QAccessibleWidget(label, QAccessible::Button)
        , launcher(launcher)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? static_cast<QLabel *>(widget())->text() : QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override { return QStringList(pressAction()) + QAccessibleWidget::actionNames(); }

    void doAction(const QString &action) override
    {
        if (action == pressAction())
            launcher->run_game();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    Launcher *launcher;
};

} // namespace

PlayEvents::PlayEvents(Launcher *launcher, QObject *parent)
    : QObject(parent)
    , launcher(launcher)
{
}

bool PlayEvents::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        launcher->on_enter(event);
        break;
    case QEvent::Leave:
        launcher->on_leave(event);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A quick second press arrives as a double click; it is a press all the same.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            launcher->on_click(event);
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (const auto *key = static_cast<QKeyEvent *>(event); is_press_key(key)) {
            // A held key presses once: its repeats are no presses.
            if (!key->isAutoRepeat())
                launcher->on_click(event);
            return true;
        }
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // The focus shows as a frame in the text colour; the background keeps its colour.
        launcher->play_btn->setFrameShape(event->type() == QEvent::FocusIn ? QFrame::Box : QFrame::NoFrame);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QAccessibleInterface *play_accessible(QLabel *label)
{
    const auto *events = label->findChild<PlayEvents *>(QString(), Qt::FindDirectChildrenOnly);
    return events ? new PlayAccessible(label, events->launcher) : nullptr;
}
