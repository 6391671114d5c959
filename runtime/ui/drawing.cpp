/*
 * Paints lines, rectangles, rounded rectangles and ovals through a small peer widget that hands
 * its paint event back to the object owning it. The setters store their value and ask the peer for
 * an update, so the change shows at the next paint event, when pen, brush and pixel sizes are
 * worked out from the stored numbers. A line also derives its widget's position and size from its
 * two end points, so both must change together through setPoints.
 */
#include "runtime/ui/drawing.h"

#include <QPainter>
#include <QPen>
#include <QWidget>

namespace rt::ui {

namespace {

// The peer: paints its object, lets the mouse through.
class DrawPeer : public QWidget {
public:
    // Keeps the pointer and nothing more: the owner is still being constructed here, so its
    // virtual paint must not be called yet.
    explicit DrawPeer(const DrawObject* owner) : owner_(owner)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        owner_->paint(p, rect());
    }

private:
    const DrawObject* owner_;
};

}  // namespace

// DrawObject ----------------------------------------------------------------------

DrawObject::DrawObject(QObject* parent) : Control(parent)
{
    setPeer(new DrawPeer(this), Qt::NoFocus);
}

void DrawObject::setLineColor(qint64 color)
{
    lineColor_ = color;
    if (QWidget* w = widget())
        w->update();
}

void DrawObject::setLineThickness(int units)
{
    lineThickness_ = qMax(0, units);
    if (QWidget* w = widget())
        w->update();
}

void DrawObject::setLineStyle(int style)
{
    lineStyle_ = style;
    if (QWidget* w = widget())
        w->update();
}

int DrawObject::penPixels() const
{
    // At least one pixel, so a thickness of 0 still draws a thin line; hiding it takes style 5.
    return qMax(1, unitsToPixelsX(lineThickness_));
}

QPen DrawObject::pen() const
{
    const QColor c = colorFromNumber(lineColor_);
    // A colour number that gives no valid colour hides the line just as style 5 does.
    if (lineStyle_ == 5 || !c.isValid())
        return QPen(Qt::NoPen);
    QPen pen(c, penPixels());
    switch (lineStyle_) {
    case 1: pen.setStyle(Qt::DashLine); break;
    case 2: pen.setStyle(Qt::DotLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    case 4: pen.setStyle(Qt::DashDotDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    return pen;
}

// Line ------------------------------------------------------------------------------

Line::Line(QObject* parent) : DrawObject(parent)
{
    setPoints(beginX_, beginY_, endX_, endY_);
}

void Line::setPoints(int beginX, int beginY, int endX, int endY)
{
    beginX_ = beginX;
    beginY_ = beginY;
    endX_ = endX;
    endY_ = endY;
    // The enclosing rectangle, widened by the pen so that it is not cut off.
    const int padX = pixelsToUnitsX(penPixels());
    const int padY = pixelsToUnitsY(penPixels());
    // The pad goes on both sides: with end points 200 units apart and a pad of 10, the widget
    // starts 10 before the smaller x and is 220 wide.
    move(qMin(beginX, endX) - padX, qMin(beginY, endY) - padY);
    setSize(qAbs(endX - beginX) + 2 * padX, qAbs(endY - beginY) + 2 * padY);
    if (QWidget* w = widget())
        w->update();
}

void Line::paint(QPainter& painter, const QRect&) const
{
    painter.setPen(pen());
    // The end points are relative to the parent, but the painter's zero is the widget's corner, so
    // the widget's own position is taken off.
    const QPointF origin(unitsToPixelsX(x()), unitsToPixelsY(y()));
    const QPointF from(unitsToPixelsX(beginX_), unitsToPixelsY(beginY_));
    const QPointF to(unitsToPixelsX(endX_), unitsToPixelsY(endY_));
    painter.drawLine(from - origin, to - origin);
}

// Rectangle --------------------------------------------------------------------------

Rectangle::Rectangle(QObject* parent) : DrawObject(parent)
{
    setSize(247, 200);
}

void Rectangle::setFillColor(qint64 color)
{
    fillColor_ = color;
    if (QWidget* w = widget())
        w->update();
}

void Rectangle::paint(QPainter& painter, const QRect& area) const
{
    const QPen p = pen();
    painter.setPen(p);
    const QColor fill = colorFromNumber(fillColor_);
    painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    // A pen straddles the outline it follows. Pulling the shape in by half its width keeps the
    // stroke inside the widget: a 4 pixel pen insets each side by 2.
    const qreal inset = p.style() == Qt::NoPen ? 0 : p.widthF() / 2;
    drawShape(painter, QRectF(area).adjusted(inset, inset, -inset, -inset));
}

void Rectangle::drawShape(QPainter& painter, const QRectF& r) const
{
    painter.drawRect(r);
}

void RoundRectangle::setCornerWidth(int units)
{
    cornerWidth_ = qMax(0, units);
    if (QWidget* w = widget())
        w->update();
}

void RoundRectangle::setCornerHeight(int units)
{
    cornerHeight_ = qMax(0, units);
    if (QWidget* w = widget())
        w->update();
}

void RoundRectangle::drawShape(QPainter& painter, const QRectF& r) const
{
    painter.drawRoundedRect(r, unitsToPixelsX(cornerWidth_), unitsToPixelsY(cornerHeight_));
}

void Oval::drawShape(QPainter& painter, const QRectF& r) const
{
    painter.drawEllipse(r);
}

}  // namespace rt::ui
