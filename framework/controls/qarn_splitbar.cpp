/*
 * Paints the bar and raises the control's mouse events again under their qarn_ names. The press
 * and release handlers here only swap the colour, while movement is left to the derived bar. Both
 * colours are kept in fields, so a new pair also holds for later presses.
 */
#include "framework/controls/qarn_splitbar.h"

qarn_splitbar::qarn_splitbar(QObject* parent, int width, int height, const QString& pointer) : u_st(parent)
{
    setSize(width, height);
    setEnabled(true);
    setText(QString());
    setBackColor(10789024);
    setPointer(pointer);
    setFont(QStringLiteral("Arial"), -10, 400);
}

qint32 qarn_splitbar::forward(const QString& event, quint32 flags, int xpos, int ypos)
{
    // Positions travel as 16-bit integers, so only values from -32768 to 32767 arrive unchanged.
    return raiseAs(this, event,
                   {rt::Value::ulong(flags), rt::Value::integer(qint16(xpos)), rt::Value::integer(qint16(ypos))});
}

qint32 qarn_splitbar::constructor()
{
    setText(QString());
    // Replaces the colour set at creation, which equals the default pressed colour, with the one
    // at rest.
    setBackColor(il_bkcolor);
    return messageReturn();
}

qint32 qarn_splitbar::mousedown(quint32 flags, int xpos, int ypos)
{
    return forward(QStringLiteral("qarn_mousedown"), flags, xpos, ypos);
}

qint32 qarn_splitbar::mouseup(quint32 flags, int xpos, int ypos)
{
    return forward(QStringLiteral("qarn_mouseup"), flags, xpos, ypos);
}

qint32 qarn_splitbar::mousemove(quint32 flags, int xpos, int ypos)
{
    return forward(QStringLiteral("qarn_mousemove"), flags, xpos, ypos);
}

qint32 qarn_splitbar::qarn_mousedown(quint32, int, int)
{
    setBackColor(il_mousedownbkcolor);
    return messageReturn();
}

qint32 qarn_splitbar::qarn_mouseup(quint32, int, int)
{
    setBackColor(il_bkcolor);
    return messageReturn();
}

void qarn_splitbar::of_set_bkcolor(qint32 al_bkcolor, qint32 al_mousedownbkcolor)
{
    il_bkcolor = al_bkcolor;
    il_mousedownbkcolor = al_mousedownbkcolor;
    setBackColor(il_bkcolor);
}
