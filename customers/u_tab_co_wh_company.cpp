// The customer tab's company form (dw_1): the master of the tab, a new
// company under a number that is not yet stored, the peer-agency fields,
// the amount limit taken from the settlement mode, and the checks before a
// save.
//
// The three copper-plate flags and the IATA code (if_do, if_in, if_iata,
// iata_code) belong to peer agencies ("Y" in if_competition): they are open
// while the row's customer kind is "Y" and protected otherwise, following
// the kind retrieved with a company and every change of it; a change away
// from "Y" empties them.
#include "customers/u_tab_co_wh.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_dwsvr_linkage.h"
#include "framework/app/qarn_globals.h"
#include "runtime/dw/datastore.h"
#include "runtime/events.h"
#include "runtime/strings.h"
#include "shell/orvex_globals.h"
#include "shell/serverclock.h"

namespace {

const QStringList& companyPeerFields()
{
    static const QStringList fields{QStringLiteral("if_do"), QStringLiteral("if_in"), QStringLiteral("if_iata"),
                                    QStringLiteral("iata_code")};
    return fields;
}

}  // namespace

void u_tab_co_wh::bind_company()
{
    rt::bindEvent(dw_1, QStringLiteral("retrieveend"), this, &u_tab_co_wh::dw_1_retrieveend);
    rt::bindEvent(dw_1, QStringLiteral("qarn_after_itemchanged"), this, &u_tab_co_wh::dw_1_qarn_after_itemchanged);
    rt::bindEvent(dw_1, QStringLiteral("qarn_before_update"), this, &u_tab_co_wh::dw_1_qarn_before_update);
    dw_1_constructor();
}

void u_tab_co_wh::dw_1_constructor()
{
    dw_1->of_settransobject(sqlca.data());
    dw_1->of_set_allowupdate(true);
    dw_1->of_set_dropdownsearchsvr(true);
    dw_1->of_set_printpreviewsvr(true);
    dw_1->of_set_printsvr(true);
    dw_1->of_set_linkagesvr(true);
    if (!dw_1->inv_linkage)
        return;
    dw_1->inv_linkage->of_set_linkagestyle(n_cst_dwsvr_linkage::retrieve);
    const QStringList key{QStringLiteral("co_no")};
    for (u_dw* detail : {dw_2, dw_5, dw_6, dw_7})
        dw_1->inv_linkage->of_linkto(detail, key, key);
    dw_1->inv_linkage->of_set_updateorder(saveOrder());
    dw_1->inv_linkage->of_set_setrowfocusindicator(false);
}

void u_tab_co_wh::protectPeerFields(bool protect)
{
    QStringList statements;
    for (const QString& field : companyPeerFields())
        statements << field + (protect ? QStringLiteral(".protect=1") : QStringLiteral(".protect=0"));
    dw_1->modify(statements.join(QLatin1Char(' ')));
}

long u_tab_co_wh::dw_1_retrieveend(long rowcount)
{
    dw_1->retrieveend(rowcount);
    if (rowcount != 0) {
        cb_del->setEnabled(true);
        protectPeerFields(rt::upper(dw_1->getItemString(1, QStringLiteral("if_competition"))) != QLatin1String("Y"));
        return 0;
    }
    // A number not yet stored: a new company under it, a direct customer.
    const long row = dw_1->insertRow(0);
    if (row > 0) {
        dw_1->setItem(row, QStringLiteral("co_no"), typedCompany());
        dw_1->setItem(row, QStringLiteral("emp_no"),
                      rt::isValid(gnv_app) ? rt::Value(gnv_app->of_get_userid()) : rt::Value::null(rt::Type::String));
        dw_1->setItem(row, QStringLiteral("if_competition"), QStringLiteral("N"));
        for (const QString& field : companyPeerFields())
            dw_1->setItem(row, field, rt::Value::null(rt::Type::String));
    }
    protectPeerFields(true);
    cb_del->setEnabled(false);
    return 0;
}

qint32 u_tab_co_wh::dw_1_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data)
{
    dw_1->qarn_after_itemchanged(row, dwo, data);
    const QString column = dwo ? dwo->name() : QString();
    if (column == QLatin1String("if_competition")) {
        const bool peer = !data.isNull() && rt::upper(data) == QLatin1String("Y");
        if (!peer) {
            for (const QString& field : companyPeerFields())
                dw_1->setItem(row, field, rt::Value::null(rt::Type::String));
        }
        protectPeerFields(!peer);
    } else if (column == QLatin1String("settle_mode_id") && idwc_settlement) {
        // The mode just chosen, found by its value in the drop-down's rows.
        rt::Value chosen;
        const int col = dw_1->dataStore()->columnIndex(column);
        if (!data.isEmpty() && dw_1->dataStore()->toColumnValue(col, rt::Value(data), &chosen) && !chosen.isNull()) {
            for (long r = 1; r <= idwc_settlement->rowCount(); ++r) {
                const rt::Value id = idwc_settlement->getItem(r, QStringLiteral("settle_mode_id"));
                if (!id.isNull() && id.toLong() == chosen.toLong()) {
                    dw_1->setItem(row, QStringLiteral("money_max"),
                                  idwc_settlement->getItem(r, QStringLiteral("settle_max")));
                    break;
                }
            }
        }
    }
    return 0;
}

qint16 u_tab_co_wh::dw_1_qarn_before_update()
{
    dw_1->qarn_before_update();
    if (dw_1->getRow() <= 0)
        return 1;
    dw_1->setItem(1, QStringLiteral("dt_input"), of_get_dt());
    if (rt::lower(dw_1->getItemString(1, QStringLiteral("if_competition"))) == QLatin1String("n"))
        return 1;
    const struct {
        const char* field;
        const char* message;
    } required[] = {
        {"if_do", "“国内铜牌字段不能为空！！”"},
        {"if_in", "“国际铜牌字段不能为空！！”"},
        {"if_iata", "“IATA字段不能为空！！”"},
    };
    for (const auto& r : required) {
        if (dw_1->getItem(1, QString::fromLatin1(r.field)).isNull()) {
            dw_1->of_messagebox(QStringLiteral("错误信息"), QString::fromUtf8(r.message));
            return -1;
        }
    }
    return 1;
}
