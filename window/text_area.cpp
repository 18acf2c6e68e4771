#include "window/text_area.h"

#include "common/whole_frame.h"
#include "window/linear_wrap_layout.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

namespace {

// The keys that move the caret of a read-only text area, with and without Ctrl.
struct CaretKey
{
    Qt::Key key;
    bool control;
    QTextCursor::MoveOperation move;
};

constexpr CaretKey CARET_KEYS[] = {
    { Qt::Key_Up, false, QTextCursor::Up },
    { Qt::Key_Down, false, QTextCursor::Down },
    { Qt::Key_Left, false, QTextCursor::Left },
    { Qt::Key_Right, false, QTextCursor::Right },
    { Qt::Key_Left, true, QTextCursor::PreviousWord },
    { Qt::Key_Right, true, QTextCursor::NextWord },
    { Qt::Key_Home, false, QTextCursor::StartOfLine },
    { Qt::Key_End, false, QTextCursor::EndOfLine },
    { Qt::Key_Home, true, QTextCursor::Start },
    { Qt::Key_End, true, QTextCursor::End },
};

// Qt moves and draws the caret only where the keyboard may select: then it draws it
// even at no width at a fractional scale. Moved here, through the area's own cursor,
// it is reported to screen readers all the same. The area's event filter takes the
// key before the area sees it, so that the key goes through the application's event
// filters, the screen reader's bridge among them, as every other key does.
class CaretKeys : public QObject
{
public:
    explicit CaretKeys(QPlainTextEdit *area)
        : QObject(area)
    {
        area->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto &key = *static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers others = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (others != Qt::NoModifier && others != Qt::ControlModifier)
            return false;
        for (const CaretKey &caret : CARET_KEYS) {
            if (caret.key == key.key() && caret.control == (others == Qt::ControlModifier)) {
                const bool select = key.modifiers().testFlag(Qt::ShiftModifier);
                static_cast<QPlainTextEdit *>(watched)->moveCursor(
                    caret.move, select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
                return true;
            }
        }
        return false;
    }
};

} // namespace

QPlainTextEdit *new_text_area(QWidget *parent)
{
    auto *area = new QPlainTextEdit(parent);
    auto *document = new QTextDocument(area);
    auto *layout = new LinearWrapLayout(document);
    layout->setPaintDevice(area->viewport());
    document->setDocumentLayout(layout);
    document->setDefaultFont(area->font());
    area->setDocument(document);
    keep_frame_whole(area);
    return area;
}

void move_caret_by_keys(QPlainTextEdit *area)
{
    new CaretKeys(area);
}
