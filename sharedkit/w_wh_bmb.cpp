/*
 * Runs the one-grid sheet on the departments: the constructor hooks a name check into the grid's
 * save, and open() names the DataWindow object before it binds and retrieves, as both work on that
 * object.
 */
#include "sharedkit/w_wh_bmb.h"

#include "runtime/events.h"
#include "runtime/strings.h"
#include "shell/orvex_globals.h"

w_wh_bmb::w_wh_bmb(QObject* parent) : w_wh_grid_1dw(parent)
{
    setText(QStringLiteral("部门维护"));
    if (dw_1)
        rt::bindEvent(dw_1, QStringLiteral("qarn_before_update"), this, &w_wh_bmb::dw_1_qarn_before_update);
}

qint32 w_wh_bmb::open()
{
    w_wh_grid_1dw::open();
    if (!dw_1)
        return 0;
    dw_1->setDataObject(QStringLiteral("dw_bmb"));
    dw_1->of_settransobject(sqlca.data());
    dw_1->of_retrieve();
    return 0;
}

qint16 w_wh_bmb::dw_1_qarn_before_update()
{
    if (dw_1->getRow() <= 0)
        return 1;
    // Brings a pending cell edit into the row first, so the loop judges the name just typed and
    // not the old one.
    if (dw_1->acceptText() != 1)
        return -1;
    for (long row = 1; row <= dw_1->rowCount(); ++row) {
        const rt::Value name = dw_1->getItem(row, QStringLiteral("dept_name"));
        if (name.isNull() || rt::trim(name.toString()).isEmpty()) {
            dw_1->of_messagebox(QStringLiteral("提示信息"), QStringLiteral("“部门名称不能为空！！”"));
            return -1;
        }
    }
    return 1;
}

RT_REGISTER_CLASS(w_wh_bmb)
