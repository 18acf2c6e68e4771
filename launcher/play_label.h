#pragma once

#include <QLabel>

class QAccessibleInterface;
class QEvent;
class QEnterEvent;
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;

// The start label: a label that serves as a push button. It tells of the pointer
// coming and going and of its presses (the left button, Return, Enter or Space; a
// held key presses once), and shows its focus as a frame in its text colour; whoever
// uses it connects the signals.
class PlayLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void entered();
    void left();
    void pressed();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

// The start label's interface to a screen reader, the push button that it serves as.
[[nodiscard]] QAccessibleInterface *play_accessible(PlayLabel *label);
