// The drag step shared by the splitter bars (qarn_u_vert sideways,
// qarn_u_horz up and down), along the bar's axis in layout units.
#pragma once

#include <QtGlobal>
#include <cmath>

// Where a bar at `position`, `extent` thick, goes when the pointer stands at
// `pointer` (relative to the bar): its middle on the pointer,
// position + pointer - extent / 2 cut toward zero; then raised to `low`
// when below it, and lowered to `high` when above it unless `high` is 0 (no
// limit). With crossed limits `high` wins.
inline qint32 qarn_splitbar_step(qint32 position, int pointer, qint32 extent, qint32 low, qint32 high)
{
    qint32 next = qint32(std::trunc(double(position) + double(pointer) - double(extent) * 0.5));
    if (next < low)
        next = low;
    if (next > high && high != 0)
        next = high;
    return next;
}
