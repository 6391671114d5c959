/*
 * Lets a vertical bar follow the pointer sideways and change colour while pressed. Control events
 * pass through forward to their qarn_ twins, which do the work; a move reads the limits kept by
 * of_set_limit, and press and release switch between the two stored colours.
 */
#include "framework/qarn_u_vert.h"

#include "framework/qarn_splitbar.h"

qarn_u_vert::qarn_u_vert(QObject* parent) : u_st(parent)
{
    setSize(27, 1104);
    setEnabled(true);
    setText(QString());
    setBackColor(10789024);
    setPointer(QStringLiteral("SizeWE!"));
    setFont(QStringLiteral("Arial"), -10, 400);
}

// The 16-bit casts wrap positions outside -32768 to 32767.
qint32 qarn_u_vert::forward(const QString& event, quint32 flags, int xpos, int ypos)
{
    return raiseAs(this, event,
                   {rt::Value::ulong(flags), rt::Value::integer(qint16(xpos)), rt::Value::integer(qint16(ypos))});
}

qint32 qarn_u_vert::constructor()
{
    setText(QString());
    // Until this event runs, the bar shows the colour set by the C++ constructor, which is not
    // necessarily il_bkcolor.
    setBackColor(il_bkcolor);
    return messageReturn();
}

qint32 qarn_u_vert::mousedown(quint32 flags, int xpos, int ypos)
{
    return forward(QStringLiteral("qarn_mousedown"), flags, xpos, ypos);
}

qint32 qarn_u_vert::mouseup(quint32 flags, int xpos, int ypos)
{
    return forward(QStringLiteral("qarn_mouseup"), flags, xpos, ypos);
}

qint32 qarn_u_vert::mousemove(quint32 flags, int xpos, int ypos)
{
    return forward(QStringLiteral("qarn_mousemove"), flags, xpos, ypos);
}

qint32 qarn_u_vert::qarn_mousedown(quint32, int, int)
{
    setBackColor(il_mousedownbkcolor);
    return messageReturn();
}

qint32 qarn_u_vert::qarn_mouseup(quint32, int, int)
{
    setBackColor(il_bkcolor);
    return messageReturn();
}

qint32 qarn_u_vert::qarn_mousemove(quint32 flags, int xpos, int)
{
    // The flags must be exactly 1, so a move with a second button or a modifier key is ignored.
    if (flags != 1)
        return messageReturn();
    // With x 600, xpos 20 and width 27 the target is 600 + 20 - 13 = 607, before the limits apply.
    setX(qarn_splitbar_step(x(), xpos, width(), of_get_leftlimit(), of_get_rightlimit()));
    return messageReturn();
}

// Does not move the bar; new limits count from the next drag move.
void qarn_u_vert::of_set_limit(qint32 al_leftlimit, qint32 al_rightlimit)
{
    il_leftlimit = al_leftlimit;
    il_rightlimit = al_rightlimit;
}

void qarn_u_vert::of_set_bkcolor(qint32 al_bkcolor, qint32 al_mousedownbkcolor)
{
    il_bkcolor = al_bkcolor;
    il_mousedownbkcolor = al_mousedownbkcolor;
    setBackColor(il_bkcolor);
}
