/*
 * Moves the bar as it is dragged, working out each new y from the pointer's offset within the bar.
 */
#include "framework/controls/qarn_u_horz.h"

qarn_u_horz::qarn_u_horz(QObject* parent) : qarn_splitbar(parent, 1810, 16, QStringLiteral("SizeNS!")) {}

qint32 qarn_u_horz::constructor()
{
    bringToTop();
    return qarn_splitbar::constructor();
}

qint32 qarn_u_horz::qarn_mousemove(quint32 flags, int, int ypos)
{
    if (flags != 1)
        return messageReturn();
    // With y 100, height 16 and ypos 20 the bar goes to 112, limits permitting.
    setY(qarn_splitbar_step(y(), ypos, height(), of_get_toplimit(), of_get_bottomlimit()));
    return messageReturn();
}

void qarn_u_horz::of_set_limit(qint32 al_toplimit, qint32 al_bottomlimit)
{
    il_toplimit = al_toplimit;
    il_bottomlimit = al_bottomlimit;
}
