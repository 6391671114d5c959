/*
 * Turns the mouse events of a horizontal bar into its own movement and colour. Each control event
 * goes through forward, which raises the event of the same name with a qarn_ prefix, so that an
 * owner can add its handling there. The move handler works with the limits last stored by
 * of_set_limit.
 */
#include "framework/qarn_u_horz.h"

#include "framework/qarn_splitbar.h"

qarn_u_horz::qarn_u_horz(QObject* parent) : u_st(parent)
{
    setSize(1810, 16);
    setEnabled(true);
    setText(QString());
    setBackColor(10789024);
    setPointer(QStringLiteral("SizeNS!"));
    setFont(QStringLiteral("Arial"), -10, 400);
}

// Positions are narrowed to 16 bits, so a value outside -32768 to 32767 wraps: 40000 arrives as
// -25536.
qint32 qarn_u_horz::forward(const QString& event, quint32 flags, int xpos, int ypos)
{
    return raiseAs(this, event,
                   {rt::Value::ulong(flags), rt::Value::integer(qint16(xpos)), rt::Value::integer(qint16(ypos))});
}

qint32 qarn_u_horz::constructor()
{
    bringToTop();
    setText(QString());
    // Replaces the pressed colour that the C++ constructor had set.
    setBackColor(il_bkcolor);
    return messageReturn();
}

qint32 qarn_u_horz::mousedown(quint32 flags, int xpos, int ypos)
{
    return forward(QStringLiteral("qarn_mousedown"), flags, xpos, ypos);
}

qint32 qarn_u_horz::mouseup(quint32 flags, int xpos, int ypos)
{
    return forward(QStringLiteral("qarn_mouseup"), flags, xpos, ypos);
}

qint32 qarn_u_horz::mousemove(quint32 flags, int xpos, int ypos)
{
    return forward(QStringLiteral("qarn_mousemove"), flags, xpos, ypos);
}

qint32 qarn_u_horz::qarn_mousedown(quint32, int, int)
{
    setBackColor(il_mousedownbkcolor);
    return messageReturn();
}

qint32 qarn_u_horz::qarn_mouseup(quint32, int, int)
{
    setBackColor(il_bkcolor);
    return messageReturn();
}

qint32 qarn_u_horz::qarn_mousemove(quint32 flags, int, int ypos)
{
    // Left button with Shift arrives as 5 and moves nothing.
    if (flags != 1)
        return messageReturn();
    // With y 500, ypos 40 and height 16 the bar goes to 500 + 40 - 8 = 532, if the limits allow
    // it.
    setY(qarn_splitbar_step(y(), ypos, height(), of_get_toplimit(), of_get_bottomlimit()));
    return messageReturn();
}

void qarn_u_horz::of_set_limit(qint32 al_toplimit, qint32 al_bottomlimit)
{
    il_toplimit = al_toplimit;
    il_bottomlimit = al_bottomlimit;
}

void qarn_u_horz::of_set_bkcolor(qint32 al_bkcolor, qint32 al_mousedownbkcolor)
{
    il_bkcolor = al_bkcolor;
    il_mousedownbkcolor = al_mousedownbkcolor;
    setBackColor(il_bkcolor);
}
