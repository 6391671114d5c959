// What the splitter bars (qarn_u_vert sideways, qarn_u_horz up and down)
// share: a thin static text, enabled again (u_st is created disabled) since
// it needs the mouse, that shows a darker colour while it is pressed and
// hands its mouse events to their qarn_ twins. Each bar adds its axis: its
// limits and the move that follows the pointer (qarn_splitbar_step).
//
// The bar keeps no drag state and takes no mouse capture of its own: it
// follows the mouse-move events that reach it while the left button alone
// is held. Positions in the mouse events are relative to the bar, in layout
// units.
#pragma once

#include "framework-ext/u_st.h"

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

class qarn_splitbar : public u_st {
    Q_OBJECT
public:
    // flags: 1 left button, 2 right, 4 Shift, 8 Ctrl, 16 middle. Each
    // returns the message object's ReturnValue (0 without one).
    // Shows the pressed colour.
    Q_INVOKABLE virtual qint32 qarn_mousedown(quint32 flags, int xpos, int ypos);
    // Shows the colour at rest again.
    Q_INVOKABLE virtual qint32 qarn_mouseup(quint32 flags, int xpos, int ypos);
    // The bar's own move along its axis.
    Q_INVOKABLE virtual qint32 qarn_mousemove(quint32 flags, int xpos, int ypos) = 0;

    // Sets both colours and shows the one at rest at once.
    Q_INVOKABLE void of_set_bkcolor(qint32 al_bkcolor, qint32 al_mousedownbkcolor);

    // Events: construction empties the text and shows the colour at rest;
    // the control's mouse events are handed to the qarn_ events above.
    Q_INVOKABLE qint32 constructor();
    Q_INVOKABLE qint32 mousedown(quint32 flags, int xpos, int ypos);
    Q_INVOKABLE qint32 mouseup(quint32 flags, int xpos, int ypos);
    Q_INVOKABLE qint32 mousemove(quint32 flags, int xpos, int ypos);

protected:
    // A bar of the given size in layout units, with the pointer shown over it.
    qarn_splitbar(QObject* parent, int width, int height, const QString& pointer);
    // Raises the qarn_ twin of a mouse event with its arguments.
    qint32 forward(const QString& event, quint32 flags, int xpos, int ypos);

    qint32 il_bkcolor = 79741120;             // button face
    qint32 il_mousedownbkcolor = 10789024;    // RGB 160, 160, 164
};
