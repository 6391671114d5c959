/*
 * Writes a sale row's route and default states, then runs the money rule over the same flow
 * numbers. A caller that has the legs at hand builds the route and passes a range of flow numbers;
 * uf_tkt_saled_state reads one sale's legs from the database and takes the same path. Nothing here
 * commits or rolls back.
 */
#include "sales/salestate.h"

#include "sharedkit/salemoney.h"

#include "runtime/decimal.h"
#include "runtime/object.h"
#include "runtime/strings.h"
#include "runtime/transaction.h"
#include "shell/orvex_globals.h"

QString sales_route_text(const std::vector<std::pair<QString, QString>>& legs)
{
    QStringList codes;
    for (const auto& [from, to] : legs) {
        const QString f = rt::trim(from);
        const QString t = rt::trim(to);
        // Only a departure is compared with the last code. SHA-PEK, PEK-SHA gives SHA-PEK-SHA;
        // SHA-PEK, CAN-SHA gives SHA-PEK-CAN-SHA.
        if (!f.isEmpty() && (codes.isEmpty() || codes.last() != f))
            codes << f;
        if (!t.isEmpty())
            codes << t;
    }
    return rt::left(codes.join(QLatin1Char('-')), 40);
}

qint16 sales_set_sale_state(qint32 al_first_flow_id, qint32 al_last_flow_id, const QString& as_route)
{
    n_tr* tr = sqlca.data();
    if (!rt::isValid(tr))
        return -1;
    static const QString sql = QStringLiteral(
        "UPDATE tick_saled SET hd_ct_code3 = ?, tkt_sk_status = COALESCE(tkt_sk_status, 'N'), "
        "bouns_tl_fang = COALESCE(bouns_tl_fang, 0) WHERE flow_id BETWEEN ? AND ?");
    // An empty route is stored as null, replacing any earlier route.
    if (tr->execute(sql, {as_route.isEmpty() ? rt::Value::null(rt::Type::String) : rt::Value(as_route),
                          rt::Value(al_first_flow_id), rt::Value(al_last_flow_id)})
        == -1) {
        of_log_sqlca_error(sql);
        return -1;
    }
    return sk_sale_money(*tr, al_first_flow_id, al_last_flow_id);
}

qint16 uf_tkt_saled_state(qint32 al_flow_id)
{
    n_tr* tr = sqlca.data();
    if (!rt::isValid(tr))
        return -1;
    static const QString legsSql = QStringLiteral("SELECT pfrom, pto FROM tick_seg WHERE flow_id = ? ORDER BY seg_id");
    rt::Cursor cursor = tr->declareCursor(legsSql, {rt::Value(al_flow_id)});
    std::vector<std::pair<QString, QString>> legs;
    std::vector<rt::Value> row;
    long code = cursor.open();
    // A nonzero code ends the loop, whether rows ran out or a fetch failed; only -1 counts as
    // failure, so a sale without segments goes on with an empty route.
    while (code == 0 && (code = cursor.fetch(row)) == 0)
        legs.emplace_back(row[0].toString(), row[1].toString());
    cursor.close();
    if (code == -1) {
        of_log_sqlca_error(legsSql);
        return -1;
    }
    return sales_set_sale_state(al_flow_id, al_flow_id, sales_route_text(legs));
}

RT_REGISTER_FUNCTION(uf_tkt_saled_state, [](const rt::Args& a) {
    return rt::Value::integer(uf_tkt_saled_state(a.empty() ? 0 : qint32(a[0].toLong())));
})
