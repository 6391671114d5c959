#include "runtime/units.h"

#include <QtGlobal>

namespace rt {

namespace {

// Rounds numerator / denominator (denominator > 0) to the nearest integer,
// halves away from zero, in exact integer arithmetic.
int roundDiv(qint64 numerator, qint64 denominator)
{
    const qint64 a = numerator < 0 ? -numerator : numerator;
    const qint64 q = (2 * a + denominator) / (2 * denominator);
    return int(numerator < 0 ? -q : q);
}

constexpr int kCharWidth = 7;    // the reference system font's average width, px
constexpr int kCharHeight = 16;  // its height, px

// Object units in 96 pixels (an inch) for the units that are physical sizes;
// 0 for layout units.
qint64 objectUnitsPerInch(int units)
{
    switch (units) {
    case 1: return 96;
    case 2: return 1000;
    case 3: return 2540;
    default: return 0;
    }
}

}  // namespace

int unitsToPixelsX(int units) { return roundDiv(qint64(units) * kCharWidth, 32); }
int unitsToPixelsY(int units) { return roundDiv(qint64(units) * kCharHeight, 64); }
int pixelsToUnitsX(int pixels) { return roundDiv(qint64(pixels) * 32, kCharWidth); }
int pixelsToUnitsY(int pixels) { return roundDiv(qint64(pixels) * 64, kCharHeight); }

int objectToPixelsX(int value, int units)
{
    const qint64 perInch = objectUnitsPerInch(units);
    return perInch ? roundDiv(qint64(value) * 96, perInch) : unitsToPixelsX(value);
}

int objectToPixelsY(int value, int units)
{
    const qint64 perInch = objectUnitsPerInch(units);
    return perInch ? roundDiv(qint64(value) * 96, perInch) : unitsToPixelsY(value);
}

int pixelsToObjectX(int pixels, int units)
{
    const qint64 perInch = objectUnitsPerInch(units);
    return perInch ? roundDiv(qint64(pixels) * perInch, 96) : pixelsToUnitsX(pixels);
}

int pixelsToObjectY(int pixels, int units)
{
    const qint64 perInch = objectUnitsPerInch(units);
    return perInch ? roundDiv(qint64(pixels) * perInch, 96) : pixelsToUnitsY(pixels);
}

int layoutToObjectX(int layout, int units)
{
    return objectUnitsPerInch(units) ? pixelsToObjectX(unitsToPixelsX(layout), units) : layout;
}

int layoutToObjectY(int layout, int units)
{
    return objectUnitsPerInch(units) ? pixelsToObjectY(unitsToPixelsY(layout), units) : layout;
}

}  // namespace rt
