#include "common/whole_frame.h"

#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QObject>
#include <QPainter>
#include <QRect>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>
#include <QtMath>

namespace {

// The frame as the widget's style paints it at 100 %, in an image of the widget's
// size, and how many window pixels wide it is; the options are those that
// QFrame::drawFrame and QLineEdit::paintEvent hand to the style.
struct PlainFrame
{
    QImage image;
    int width = 0;
};

[[nodiscard]] PlainFrame plain_frame(const QWidget *widget)
{
    PlainFrame plain { QImage(widget->size(), QImage::Format_ARGB32_Premultiplied) };
    plain.image.fill(Qt::transparent);
    QPainter painter(&plain.image);
    QStyleOptionFrame option;
    option.initFrom(widget);
    if (const auto *frame = qobject_cast<const QFrame *>(widget)) {
        option.rect = frame->frameRect();
        option.frameShape = frame->frameShape();
        option.lineWidth = frame->lineWidth();
        option.midLineWidth = frame->midLineWidth();
        if (frame->frameShadow() == QFrame::Sunken)
            option.state |= QStyle::State_Sunken;
        else if (frame->frameShadow() == QFrame::Raised)
            option.state |= QStyle::State_Raised;
        widget->style()->drawControl(QStyle::CE_ShapedFrame, &option, &painter, widget);
        plain.width = frame->frameWidth();
    } else if (const auto *edit = qobject_cast<const QLineEdit *>(widget); edit && edit->hasFrame()) {
        option.lineWidth = widget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, widget);
        option.state |= QStyle::State_Sunken;
        if (edit->isReadOnly())
            option.state |= QStyle::State_ReadOnly;
        // Without the widget: Qt's Windows styles draw a line edit's themed frame at the
        // widget's device pixel ratio, not at the image's, and it would overrun the image.
        widget->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, nullptr);
        plain.width = option.lineWidth;
    }
    return plain;
}

// Repaints the frame of the watched widget after the widget's own painting where the
// device pixel ratio is fractional: the frame as at 100 % is drawn over the widget's
// edge, each window pixel filling the device pixels whose centres it covers (Qt's
// nearest-pixel image scaling), so that no line of it can fall between device pixels.
class WholeFrame : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = static_cast<QWidget *>(watched);
        const qreal ratio = widget->devicePixelRatioF();
        if (event->type() != QEvent::Paint || ratio == qFloor(ratio))
            return QObject::eventFilter(watched, event);
        // The widget's own painting first: QObject::event is public, QWidget's is not.
        static_cast<QObject *>(widget)->event(event);
        const PlainFrame plain = plain_frame(widget);
        const int width = qMin(plain.width, qMin(widget->width(), widget->height()) / 2);
        const int w = widget->width(), h = widget->height();
        QPainter painter(widget);
        for (const QRect strip : { QRect(0, 0, w, width), QRect(0, h - width, w, width), QRect(0, 0, width, h),
                 QRect(w - width, 0, width, h) })
            painter.drawImage(strip, plain.image, strip);
        return true;
    }
};

} // namespace

void keep_frame_whole(QWidget *widget)
{
    widget->installEventFilter(new WholeFrame(widget));
}
