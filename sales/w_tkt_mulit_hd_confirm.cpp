// The conjunction allocation dialog's answer buttons.
//
// "&O 确定" (cb_ok): the passenger being typed is accepted (or refused) as
// on leaving the cell; then every ticket of a named passenger (a blank name
// returns nothing) must have its number's row in dw_3, shown or filtered: a
// ticket without one stops the confirm with a message naming passenger and
// number, and nothing changes (the caller's datastore keeps its rows, the
// sheet's Tag stays "jump"). Otherwise the caller's datastore is rebuilt:
// one row per ticket, passengers in dw_1's order, each passenger's tickets in
// dw_2's order; xh the row's number, pass and co_no the passenger's, code,
// number and place the ticket's, the six stock columns the number's in dw_3.
// The sale entry's Tag becomes "OK" and the dialog answers the datastore.
//
// "&C 取消" (cb_cancel): the Tag becomes "cancel" and the dialog answers
// "cancel"; the datastore is not touched.
//
// The lists are read as values: nothing here filters or sorts them, so a
// stopped confirm leaves the dialog as it was. No control menu: Esc and
// Alt+F4 leave the dialog open.
#include "sales/w_tkt_input.h"
#include "sales/w_tkt_mulit_hd.h"
#include "sales/w_tkt_mulit_hd_values.h"

#include "runtime/dw/rowstore.h"
#include "runtime/ui/windows.h"

#include <vector>

namespace {

const QStringList kConfirmStock{QStringLiteral("tkt_id"),  QStringLiteral("jpls"),       QStringLiteral("tkt_type"),
                                QStringLiteral("tkt_i_d"), QStringLiteral("tkt_status"), QStringLiteral("cplb")};

// The row of `buffer` whose whole-number column `col` equals `key`; 0 when
// none.
long confirmFindKey(const u_dw* dw, rt::dw::Buffer buffer, const QString& col, std::optional<qint32> key)
{
    const long rows = buffer == rt::dw::Buffer::Primary ? dw->rowCount() : dw->filteredCount();
    for (long r = 1; key && r <= rows; ++r)
        if (mulit_hd::whole(dw->getItem(r, col, buffer)) == key)
            return r;
    return 0;
}

// One returned ticket: the passenger's and the ticket's values, then the
// number's stock columns in the order of kConfirmStock.
struct ConfirmTicket {
    rt::Value pass, coNo, code, number, place;
    std::vector<rt::Value> stock;
};

void confirmSetTag(const QString& tag)
{
    if (w_tkt_input* sheet = w_tkt_input::running())
        sheet->setTag(tag);
}

}  // namespace

void w_tkt_mulit_hd::cb_ok_clicked()
{
    if (!rt::isValid(ids_parent)) {
        cb_cancel_clicked();
        return;
    }
    dw_1->acceptText();

    std::vector<ConfirmTicket> tickets;
    for (long i = 1; i <= dw_1->rowCount(); ++i) {
        const rt::Value pass = dw_1->getItem(i, QStringLiteral("pass"));
        if (mulit_hd::blank(pass))
            continue;
        const rt::Value coNo = dw_1->getItem(i, QStringLiteral("co_no"));
        const std::optional<qint32> holder = mulit_hd::whole(dw_1->getItem(i, QStringLiteral("xh")));
        if (!holder)
            continue;
        // The passenger's tickets as dw_2 lists them once it shows them: the
        // shown rows, then the filtered ones, each in their order.
        for (const rt::dw::Buffer b : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter}) {
            const long rows = b == rt::dw::Buffer::Primary ? dw_2->rowCount() : dw_2->filteredCount();
            for (long t = 1; t <= rows; ++t) {
                if (mulit_hd::whole(dw_2->getItem(t, QStringLiteral("xh"), b)) != holder)
                    continue;
                ConfirmTicket ticket{pass,
                                     coNo,
                                     dw_2->getItem(t, QStringLiteral("air_code3"), b),
                                     dw_2->getItem(t, QStringLiteral("tkt_no"), b),
                                     dw_2->getItem(t, QStringLiteral("conj_id_sub"), b),
                                     {}};
                const std::optional<qint32> key = mulit_hd::whole(dw_2->getItem(t, QStringLiteral("xh_tkt"), b));
                rt::dw::Buffer where = rt::dw::Buffer::Primary;
                long row = confirmFindKey(dw_3, where, QStringLiteral("xh_tkt"), key);
                if (row == 0) {
                    where = rt::dw::Buffer::Filter;
                    row = confirmFindKey(dw_3, where, QStringLiteral("xh_tkt"), key);
                }
                if (row == 0) {
                    of_messagebox(
                        QStringLiteral("错误信息"),
                        QStringLiteral("乘客 %1 的票号 %2 %3\r\n在所有票号中找不到，请重新分配！")
                            .arg(mulit_hd::text(pass), mulit_hd::text(ticket.code), mulit_hd::text(ticket.number)));
                    return;
                }
                for (const QString& col : kConfirmStock)
                    ticket.stock.push_back(dw_3->getItem(row, col, where));
                tickets.push_back(std::move(ticket));
            }
        }
    }

    n_ds* parent = ids_parent.data();
    parent->reset();
    for (const ConfirmTicket& t : tickets) {
        const long row = parent->insertRow(0);
        if (row < 1)
            continue;
        parent->setItem(row, QStringLiteral("xh"), rt::Value(double(row)));
        parent->setItem(row, QStringLiteral("pass"), t.pass);
        parent->setItem(row, QStringLiteral("air_code3"), t.code);
        parent->setItem(row, QStringLiteral("tkt_no"), t.number);
        parent->setItem(row, QStringLiteral("conj_id_sub"), t.place);
        parent->setItem(row, QStringLiteral("co_no"), t.coNo);
        for (int c = 0; c < kConfirmStock.size(); ++c)
            parent->setItem(row, kConfirmStock[c], t.stock[size_t(c)]);
    }
    confirmSetTag(QStringLiteral("OK"));
    rt::ui::closeWithReturn(this, rt::Value(static_cast<rt::Object*>(parent)));
}

void w_tkt_mulit_hd::cb_cancel_clicked()
{
    confirmSetTag(QStringLiteral("cancel"));
    rt::ui::closeWithReturn(this, rt::Value(QStringLiteral("cancel")));
}
