#pragma once

#include <QString>
#include <QWidget>

class QEvent;
class QKeyEvent;
class QPlainTextEdit;
class QString;

// The daily key window: a window of the cipher window, not modal, that shows one key
// text in a read-only area of 50 characters by 10 lines and closes on Esc. Closed, it
// is deleted. To a screen reader it is a window, as every plain top-level widget.
class DailyKeyWindow : public QWidget
{
    Q_OBJECT

public:
    explicit DailyKeyWindow(QWidget *cipher_window);

    // Shows the key text in place of the one before. The window opens if it is not
    // open yet; an open one comes to the front, with its size and place kept.
    // A screen reader is told the new key of an open window, as the window comes to
    // the front: it would read only the key's first line, the date, each time.
    void show_key(const QString &key_text);

    QPlainTextEdit *area = nullptr;

protected:
    bool event(QEvent *event) override;
    // Esc closes the window, wherever its focus is.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Told once the window is active, after the screen reader has read its focus.
    QString pending_announcement;
};
