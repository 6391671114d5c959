// Drawing objects: lines, rectangles, rounded rectangles and ovals placed on
// a window. They take no input: clicks pass through to what lies below.
//
// Line styles: 0 continuous, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot,
// 5 transparent (no line). LineThickness is in horizontal layout units
// (at least one pixel is drawn). A FillColor of 536870912 (transparent)
// leaves the inside unpainted.
#pragma once

#include "runtime/export.h"
#include "runtime/ui/controls.h"

class QPainter;
class QPen;

namespace rt::ui {

class RT_EXPORT DrawObject : public Control {
    Q_OBJECT
    Q_PROPERTY(qint64 LineColor READ lineColor WRITE setLineColor)
    Q_PROPERTY(int LineThickness READ lineThickness WRITE setLineThickness)
    Q_PROPERTY(int LineStyle READ lineStyle WRITE setLineStyle)
public:
    explicit DrawObject(QObject* parent = nullptr);
    qint64 lineColor() const { return lineColor_; }
    void setLineColor(qint64 color);
    int lineThickness() const { return lineThickness_; }
    void setLineThickness(int units);
    int lineStyle() const { return lineStyle_; }
    void setLineStyle(int style);

    // Paints the object into its peer's rectangle (called by the peer).
    virtual void paint(QPainter& painter, const QRect& area) const = 0;

protected:
    QPen pen() const;
    int penPixels() const;

private:
    qint64 lineColor_ = 0;
    int lineThickness_ = 4;
    int lineStyle_ = 0;
};

// Line: from (BeginX, BeginY) to (EndX, EndY), in units relative to its
// parent; X, Y, Width and Height follow as the enclosing rectangle.
class RT_EXPORT Line : public DrawObject {
    Q_OBJECT
    Q_PROPERTY(int BeginX READ beginX WRITE setBeginX)
    Q_PROPERTY(int BeginY READ beginY WRITE setBeginY)
    Q_PROPERTY(int EndX READ endX WRITE setEndX)
    Q_PROPERTY(int EndY READ endY WRITE setEndY)
public:
    explicit Line(QObject* parent = nullptr);
    int beginX() const { return beginX_; }
    void setBeginX(int v) { setPoints(v, beginY_, endX_, endY_); }
    int beginY() const { return beginY_; }
    void setBeginY(int v) { setPoints(beginX_, v, endX_, endY_); }
    int endX() const { return endX_; }
    void setEndX(int v) { setPoints(beginX_, beginY_, v, endY_); }
    int endY() const { return endY_; }
    void setEndY(int v) { setPoints(beginX_, beginY_, endX_, v); }
    void setPoints(int beginX, int beginY, int endX, int endY);

    void paint(QPainter& painter, const QRect& area) const override;

private:
    int beginX_ = 0, beginY_ = 0, endX_ = 200, endY_ = 0;
};

// Rectangle, and its rounded and oval kinds.
class RT_EXPORT Rectangle : public DrawObject {
    Q_OBJECT
    Q_PROPERTY(qint64 FillColor READ fillColor WRITE setFillColor)
public:
    explicit Rectangle(QObject* parent = nullptr);
    qint64 fillColor() const { return fillColor_; }
    void setFillColor(qint64 color);
    void paint(QPainter& painter, const QRect& area) const override;

protected:
    virtual void drawShape(QPainter& painter, const QRectF& r) const;

private:
    qint64 fillColor_ = 16777215;
};

class RT_EXPORT RoundRectangle : public Rectangle {
    Q_OBJECT
    Q_PROPERTY(int CornerWidth READ cornerWidth WRITE setCornerWidth)
    Q_PROPERTY(int CornerHeight READ cornerHeight WRITE setCornerHeight)
public:
    explicit RoundRectangle(QObject* parent = nullptr) : Rectangle(parent) {}
    int cornerWidth() const { return cornerWidth_; }
    void setCornerWidth(int units);
    int cornerHeight() const { return cornerHeight_; }
    void setCornerHeight(int units);

protected:
    void drawShape(QPainter& painter, const QRectF& r) const override;

private:
    int cornerWidth_ = 41;
    int cornerHeight_ = 36;
};

class RT_EXPORT Oval : public Rectangle {
    Q_OBJECT
public:
    explicit Oval(QObject* parent = nullptr) : Rectangle(parent) {}

protected:
    void drawShape(QPainter& painter, const QRectF& r) const override;
};

}  // namespace rt::ui
