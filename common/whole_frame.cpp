#include "common/whole_frame.h"

#include <QEvent>
#include <QFrame>
#include <QObject>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtMath>

namespace {

// Paints the frame of the watched QFrame in place of QFrame::paintEvent where the
// device pixel ratio is fractional.
class WholeFrame : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *frame = static_cast<QFrame *>(watched);
        const qreal ratio = frame->devicePixelRatioF();
        if (event->type() != QEvent::Paint || ratio == qFloor(ratio))
            return QObject::eventFilter(watched, event);
        // The option that QFrame::drawFrame hands to the style.
        QStyleOptionFrame option;
        option.initFrom(frame);
        option.rect = frame->frameRect();
        option.frameShape = frame->frameShape();
        option.lineWidth = frame->lineWidth();
        option.midLineWidth = frame->midLineWidth();
        if (frame->frameShadow() == QFrame::Sunken)
            option.state |= QStyle::State_Sunken;
        else if (frame->frameShadow() == QFrame::Raised)
            option.state |= QStyle::State_Raised;
        QPainter painter(frame);
        painter.translate(0.5, 0.5);
        frame->style()->drawControl(QStyle::CE_ShapedFrame, &option, &painter, frame);
        return true;
    }
};

} // namespace

void keep_frame_whole(QFrame *frame)
{
    frame->installEventFilter(new WholeFrame(frame));
}
