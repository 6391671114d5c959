#include "sales/salestate.h"

#include "runtime/decimal.h"
#include "runtime/object.h"
#include "runtime/strings.h"
#include "runtime/transaction.h"
#include "shell/orvex_globals.h"

#include <optional>

QString sales_route_text(const std::vector<std::pair<QString, QString>>& legs)
{
    QStringList codes;
    for (const auto& [from, to] : legs) {
        const QString f = rt::trim(from);
        const QString t = rt::trim(to);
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
        "if_bouns_back = COALESCE(if_bouns_back, 'N'), bouns_tl_fang = COALESCE(bouns_tl_fang, 0) "
        "WHERE flow_id BETWEEN ? AND ?");
    if (tr->execute(sql, {as_route.isEmpty() ? rt::Value::null(rt::Type::String) : rt::Value(as_route),
                          rt::Value(al_first_flow_id), rt::Value(al_last_flow_id)})
        == -1) {
        of_log_sqlca_error(sql);
        return -1;
    }
    return 1;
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
    while (code == 0 && (code = cursor.fetch(row)) == 0)
        legs.emplace_back(row[0].toString(), row[1].toString());
    cursor.close();
    if (code == -1) {
        of_log_sqlca_error(legsSql);
        return -1;
    }
    if (sales_set_sale_state(al_flow_id, al_flow_id, sales_route_text(legs)) != 1)
        return -1;
    return sales_set_entry_states(al_flow_id);
}

QString sales_entry_state(const rt::Decimal& entered, const rt::Decimal& due)
{
    if (entered <= rt::Decimal(0))
        return QStringLiteral("N");
    return entered >= due ? QStringLiteral("Y") : QStringLiteral("P");
}

qint16 sales_set_entry_states(qint32 al_flow_id)
{
    n_tr* tr = sqlca.data();
    if (!rt::isValid(tr))
        return -1;
    // The sums of each kind of entry; a kind without entries is left alone.
    static const QString sumsSql = QStringLiteral(
        "SELECT sk_lb, SUM(sk_fare), COUNT(*) FROM tkt_history_sk WHERE flow_id = ? GROUP BY sk_lb");
    rt::Cursor cursor = tr->declareCursor(sumsSql, {rt::Value(al_flow_id)});
    std::optional<rt::Decimal> collected, paid;
    std::vector<rt::Value> row;
    long code = cursor.open();
    while (code == 0 && (code = cursor.fetch(row)) == 0) {
        const QString kind = rt::trim(row[0].toString());
        const rt::Decimal sum = row[1].isNull() ? rt::Decimal(0) : row[1].toDecimal();
        if (kind == QLatin1String("0"))
            collected = sum;
        else if (kind == QLatin1String("1"))
            paid = sum;
    }
    cursor.close();
    if (code == -1) {
        of_log_sqlca_error(sumsSql);
        return -1;
    }
    if (!collected && !paid)
        return 1;
    static const QString dueSql = QStringLiteral(
        "SELECT receive_fare, bouns_co, bouns_psn, bonus_back FROM tick_saled WHERE flow_id = ?");
    std::vector<rt::Value> sale;
    const long found = tr->selectInto(dueSql, {rt::Value(al_flow_id)}, sale);
    if (found == -1) {
        of_log_sqlca_error(dueSql);
        return -1;
    }
    if (found == 100)
        return 1;  // no sale row
    const auto amount = [&](size_t i) { return sale[i].isNull() ? rt::Decimal(0) : sale[i].toDecimal(); };
    const rt::Decimal rewards = amount(1) + amount(2) + amount(3);
    QStringList sets;
    rt::Args args;
    if (collected) {
        sets << QStringLiteral("tkt_sk_status = ?");
        args.push_back(rt::Value(sales_entry_state(*collected, amount(0))));
    }
    if (paid) {
        sets << QStringLiteral("if_bouns_back = ?") << QStringLiteral("bouns_tl_fang = ?");
        args.push_back(rt::Value(sales_entry_state(*paid, rewards)));
        args.push_back(rt::Value(paid->rounded(2)));
    }
    args.push_back(rt::Value(al_flow_id));
    const QString updateSql =
        QStringLiteral("UPDATE tick_saled SET %1 WHERE flow_id = ?").arg(sets.join(QStringLiteral(", ")));
    if (tr->execute(updateSql, args) == -1) {
        of_log_sqlca_error(updateSql);
        return -1;
    }
    return 1;
}

RT_REGISTER_FUNCTION(uf_tkt_saled_state, [](const rt::Args& a) {
    return rt::Value::integer(uf_tkt_saled_state(a.empty() ? 0 : qint32(a[0].toLong())));
})
