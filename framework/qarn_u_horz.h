// The framework's horizontal splitter bar: a thin static text that the
// operator drags up and down with the left mouse button to share a window's
// height between a pane above and a pane below. The bar moves only itself,
// within its limits, and shows a darker colour while it is pressed; its
// owner lays the panes out in its own handling of the bar's qarn_mouseup
// (after the bar's own, which restores the colour) and keeps the limits up
// to date with of_set_limit whenever it lays itself out.
//
// The bar keeps no drag state and takes no mouse capture of its own: it
// follows the mouse-move events that reach it while the left button alone
// is held. Positions in the mouse events are relative to the bar, in the
// same layout units as its y and height; y and the limits are relative to
// the parent.
//
// It is the application-side static text u_st, enabled again (u_st is
// created disabled) since it needs the mouse; the constants and the
// message-box family are u_st's.
#pragma once

#include "framework-ext/u_st.h"

class qarn_u_horz : public u_st {
    Q_OBJECT
public:
    explicit qarn_u_horz(QObject* parent = nullptr);

    // flags: 1 left button, 2 right, 4 Shift, 8 Ctrl, 16 middle. Each
    // returns the message object's ReturnValue (0 without one).
    // Shows the pressed colour.
    Q_INVOKABLE virtual qint32 qarn_mousedown(quint32 flags, int xpos, int ypos);
    // Shows the colour at rest again.
    Q_INVOKABLE virtual qint32 qarn_mouseup(quint32 flags, int xpos, int ypos);
    // With the left button alone held, centres the bar on the pointer:
    // y + ypos - height / 2 (toward zero), kept at or below the top limit
    // and, when the bottom limit is not 0, at or above it (the bottom limit
    // wins when the two cross).
    Q_INVOKABLE virtual qint32 qarn_mousemove(quint32 flags, int xpos, int ypos);

    // Stores both limits as given, without any check.
    Q_INVOKABLE void of_set_limit(qint32 al_toplimit, qint32 al_bottomlimit);
    Q_INVOKABLE qint32 of_get_toplimit() const { return il_toplimit; }
    // 0: no bottom limit.
    Q_INVOKABLE qint32 of_get_bottomlimit() const { return il_bottomlimit; }
    // Sets both colours and shows the one at rest at once.
    Q_INVOKABLE void of_set_bkcolor(qint32 al_bkcolor, qint32 al_mousedownbkcolor);
    Q_INVOKABLE qint32 of_get_y() const { return y(); }

    // Events: construction brings the bar above its siblings, empties the
    // text and shows the colour at rest; the control's mouse events are
    // handed to the qarn_ events above.
    Q_INVOKABLE qint32 constructor();
    Q_INVOKABLE qint32 mousedown(quint32 flags, int xpos, int ypos);
    Q_INVOKABLE qint32 mouseup(quint32 flags, int xpos, int ypos);
    Q_INVOKABLE qint32 mousemove(quint32 flags, int xpos, int ypos);

protected:
    // Raises the qarn_ twin of a mouse event with its arguments.
    qint32 forward(const QString& event, quint32 flags, int xpos, int ypos);

    qint32 il_toplimit = 0;
    qint32 il_bottomlimit = 0;
    qint32 il_bkcolor = 79741120;             // button face
    qint32 il_mousedownbkcolor = 10789024;    // RGB 160, 160, 164
};
