/*
 * Lets a left-button drag move the bar sideways between two limits, which its owner can change at
 * any time through of_set_limit.
 */
#include "framework/controls/qarn_u_vert.h"

qarn_u_vert::qarn_u_vert(QObject* parent) : qarn_splitbar(parent, 27, 1104, QStringLiteral("SizeWE!")) {}

qint32 qarn_u_vert::qarn_mousemove(quint32 flags, int xpos, int)
{
    // An equality test: a drag with any further flag set moves nothing.
    if (flags != 1)
        return messageReturn();
    setX(qarn_splitbar_step(x(), xpos, width(), of_get_leftlimit(), of_get_rightlimit()));
    return messageReturn();
}

void qarn_u_vert::of_set_limit(qint32 al_leftlimit, qint32 al_rightlimit)
{
    il_leftlimit = al_leftlimit;
    il_rightlimit = al_rightlimit;
}
