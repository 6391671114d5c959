// Layout units and object units: how positions and sizes turn into pixels.
//
// Layout units. Positions and sizes are held in layout units, never in
// pixels; only the runtime converts, here and nowhere else. The rule, at the
// reference resolution (Qt's device-independent pixels, 96 dpi):
//
//   one horizontal unit = 1/32 of the system font's average character width,
//   one vertical unit   = 1/64 of the system font's character height,
//   with the reference system font 7 px wide on average and 16 px high, so
//
//   x pixels = units * 7 / 32      (a pixel is 32/7 ~ 4.57 units)
//   y pixels = units / 4           (a pixel is 4 units)
//
// rounded to the nearest pixel (halves away from zero). Converting pixels to
// units and back gives the same pixel; a unit value is kept as set (Width
// reads back exactly what was written) and is only replaced when the peer's
// size changes from outside (the user resizes the window, a layout moves the
// widget), by the nearest unit value of the new pixel size.
//
// Object units. The geometry of a DataWindow object (x, y, width, height,
// x1..y2, pen widths, band heights, HorizontalScrollSplit, print margins)
// is given in the units its DataWindow.Units names:
//
//   0  layout units, as above (x px = v * 7 / 32, y px = v / 4)
//   1  pixels
//   2  thousandths of an inch       (px = v * 96 / 1000, either way)
//   3  thousandths of a centimetre  (px = v * 96 / 2540, either way)
//
// and any other code reads as 0. objectToPixelsX/Y round to the nearest
// pixel and pixelsToObjectX/Y to the nearest object unit, halves away from
// zero, in exact integer arithmetic; a pixel converted to object units and
// back is the same pixel. A DataWindow's zoom applies to the pixels, after.
//
// Layout-unit defaults of the DataWindow engine (a band's height, generated
// column geometry, print margins) answer in an object's own units through
// layoutToObjectX/Y: the layout value's pixels, in object units.
#pragma once

#include "runtime/export.h"

namespace rt {

RT_EXPORT int unitsToPixelsX(int units);
RT_EXPORT int unitsToPixelsY(int units);
RT_EXPORT int pixelsToUnitsX(int pixels);
RT_EXPORT int pixelsToUnitsY(int pixels);
// Object units (DataWindow.Units) to pixels and back; see above.
RT_EXPORT int objectToPixelsX(int value, int units);
RT_EXPORT int objectToPixelsY(int value, int units);
RT_EXPORT int pixelsToObjectX(int pixels, int units);
RT_EXPORT int pixelsToObjectY(int pixels, int units);
// A layout-unit value in object units (the value itself for units 0).
RT_EXPORT int layoutToObjectX(int layout, int units);
RT_EXPORT int layoutToObjectY(int layout, int units);

}  // namespace rt
