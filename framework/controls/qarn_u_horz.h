// The framework's horizontal splitter bar: a thin static text that the
// operator drags up and down with the left mouse button to share a window's
// height between a pane above and a pane below. The bar moves only itself,
// within its limits, and shows a darker colour while it is pressed; its
// owner lays the panes out in its own handling of the bar's qarn_mouseup
// (after the bar's own, which restores the colour) and keeps the limits up
// to date with of_set_limit whenever it lays itself out.
//
// y and the limits are relative to the parent.
//
// It stands on the application-side static text u_st (framework/
// qarn_splitbar.h); the constants and the message-box family are u_st's.
#pragma once

#include "framework/controls/qarn_splitbar.h"

class qarn_u_horz : public qarn_splitbar {
    Q_OBJECT
public:
    explicit qarn_u_horz(QObject* parent = nullptr);

    // With the left button alone held, centres the bar on the pointer:
    // y + ypos - height / 2 (toward zero), kept at or below the top limit
    // and, when the bottom limit is not 0, at or above it (the bottom limit
    // wins when the two cross).
    Q_INVOKABLE qint32 qarn_mousemove(quint32 flags, int xpos, int ypos) override;

    // Stores both limits as given, without any check.
    Q_INVOKABLE void of_set_limit(qint32 al_toplimit, qint32 al_bottomlimit);
    Q_INVOKABLE qint32 of_get_toplimit() const { return il_toplimit; }
    // 0: no bottom limit.
    Q_INVOKABLE qint32 of_get_bottomlimit() const { return il_bottomlimit; }
    Q_INVOKABLE qint32 of_get_y() const { return y(); }

    // Construction also brings the bar above its siblings.
    Q_INVOKABLE qint32 constructor();

protected:
    qint32 il_toplimit = 0;
    qint32 il_bottomlimit = 0;
};
