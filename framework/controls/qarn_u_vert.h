// The framework's vertical splitter bar: a thin static text that the
// operator drags sideways with the left mouse button to divide a window
// between a left and a right pane. The bar moves only itself, within its
// limits, and shows a darker colour while it is pressed; its owner lays the
// panes out in its own handling of the bar's qarn_mouseup (after the bar's
// own) and keeps the limits up to date with of_set_limit.
//
// It stands on the application-side static text u_st (framework/
// qarn_splitbar.h); the constants and the message-box family are u_st's.
#pragma once

#include "framework/controls/qarn_splitbar.h"

class qarn_u_vert : public qarn_splitbar {
    Q_OBJECT
public:
    explicit qarn_u_vert(QObject* parent = nullptr);

    // With the left button alone held, centres the bar on the pointer:
    // x + xpos - width / 2 (toward zero), kept at or right of the left limit
    // and, when the right limit is not 0, at or left of it (the right limit
    // wins when the two cross).
    Q_INVOKABLE qint32 qarn_mousemove(quint32 flags, int xpos, int ypos) override;

    Q_INVOKABLE void of_set_limit(qint32 al_leftlimit, qint32 al_rightlimit);
    Q_INVOKABLE qint32 of_get_leftlimit() const { return il_leftlimit; }
    // 0: no right limit.
    Q_INVOKABLE qint32 of_get_rightlimit() const { return il_rightlimit; }
    Q_INVOKABLE qint32 of_get_x() const { return x(); }

protected:
    qint32 il_leftlimit = 0;
    qint32 il_rightlimit = 0;
};
