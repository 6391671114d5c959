/*
 * Binds the base's grid to the city phone object in the constructor and retrieves it on open, so
 * the transaction is set before the first read.
 */
#include "sharedkit/w_city_area.h"

#include "runtime/object.h"
#include "shell/orvex_globals.h"

w_city_area::w_city_area(QObject* parent) : w_wh_grid_1dw(parent)
{
    setText(QStringLiteral("电话区号维护"));
    if (!dw_1)
        return;
    dw_1->setDataObject(QStringLiteral("dw_city_phone"));
    dw_1->of_settransobject(sqlca.data());
    dw_1->of_set_rowselectsvr(true, 1);
    dw_1->of_set_allowsaveas(false);
    dw_1->of_set_allowproperties(true);
}

qint32 w_city_area::open()
{
    w_wh_grid_1dw::open();
    if (dw_1)
        dw_1->of_retrieve();
    return 0;
}

RT_REGISTER_CLASS(w_city_area)
