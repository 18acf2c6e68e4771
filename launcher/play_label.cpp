#include "launcher/play_label.h"

#include "common/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEnterEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QStringList>

namespace {

// To a screen reader the start label is the push button that it serves as: its
// text is its name, and its press action presses it.
class PlayAccessible : public QAccessibleWidget
{
public:
    explicit PlayAccessible(PlayLabel *label)
        : QAccessibleWidget(label, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? label()->text() : QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override { return QStringList(pressAction()) + QAccessibleWidget::actionNames(); }

    void doAction(const QString &action) override
    {
        if (action == pressAction())
            emit label()->pressed();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    [[nodiscard]] PlayLabel *label() const { return static_cast<PlayLabel *>(widget()); }
};

} // namespace

void PlayLabel::enterEvent(QEnterEvent *event)
{
    emit entered();
    QLabel::enterEvent(event);
}

void PlayLabel::leaveEvent(QEvent *event)
{
    emit left();
    QLabel::leaveEvent(event);
}

// A quick second press arrives as a double click, which QWidget hands on here: it is
// a press all the same.
void PlayLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit pressed();
    else
        QLabel::mousePressEvent(event);
}

// The keys that press a push button press the start label too.
void PlayLabel::keyPressEvent(QKeyEvent *event)
{
    if (is_enter_key(*event) || event->key() == Qt::Key_Space)
        take_press_key(*event, [this] { emit pressed(); });
    else
        QLabel::keyPressEvent(event);
}

// The focus shows as a frame in the text colour; the background keeps its colour.
void PlayLabel::focusInEvent(QFocusEvent *event)
{
    setFrameShape(QFrame::Box);
    QLabel::focusInEvent(event);
}

void PlayLabel::focusOutEvent(QFocusEvent *event)
{
    setFrameShape(QFrame::NoFrame);
    QLabel::focusOutEvent(event);
}

QAccessibleInterface *play_accessible(PlayLabel *label)
{
    return new PlayAccessible(label);
}
