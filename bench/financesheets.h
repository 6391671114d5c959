// The finance sheets a benchmark saves through: the refund, void,
// collection and reward payout sheets (w_tkt_refund, w_tkt_waste, w_tkt_sk,
// w_cust_back) open on sqlca in a main frame, E01 signed in, every box
// answered with its first button and its text kept (`shown`).
//
// FinanceSheets(numberOf): numberOf gives the ticket number the lookups type
// for a stock key. ok() says all four opened.
// prepareTakeBack(kind, key, fee): the refund ('R') or void sheet looks up
// `key` and takes `fee` as the fee (the payback proposed); saveTakeBack(kind)
// clicks 保存 and says whether the sheet said it was done.
// prepareEntry(reward, key, amount): the collection (or reward payout) sheet
// looks up `key` with `amount` typed; saveEntry(reward) saves it.
// Each says what failed on stderr.
// insertSaleSet(tr, first, size, setPrice, numberOf[, bounsCo]): one set's
// stock, sale and segment rows, as the benchmarks' measured sets.
#pragma once

#include "bench/stockbench.h"
#include "finance/refundamounts.h"
#include "finance/w_cust_back.h"
#include "finance/w_tkt_refund.h"
#include "finance/w_tkt_sk.h"
#include "finance/w_tkt_waste.h"
#include "finance/wasteamounts.h"
#include "framework-ext/n_cst_appmanager.h"
#include "runtime/ui/messagebox.h"

#include <QPointer>
#include <cstdio>
#include <functional>
#include <optional>

namespace benchkit {

// One conjunction set of `size` tickets from stock key `first` (the key is
// its flow number too): the stock rows sold, the sale rows of `setPrice` a
// ticket on company C001 (reward `bounsCo` each, none when not given), one segment each, nothing
// collected. True when every row went in.
inline bool insertSaleSet(n_tr& tr, qint32 first, int size, qint64 setPrice,
                          const std::function<QString(qint32)>& numberOf,
                          std::optional<qint64> bounsCo = std::nullopt)
{
    bool ok = true;
    for (qint32 k = 0; ok && k < size; ++k) {
        const qint32 key = first + k;
        ok = tr.execute(QStringLiteral("INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, "
                                       "if_valid, flow_id, tkt_i_d, tkt_type, jpls, cplb, if_settle_air, "
                                       "if_settle_take, face_fare, tkt_carriers) VALUES (?, 'CA', '999', ?, 'S', "
                                       "'Y', ?, 'D', 'P', ?, 'S', 'N', 'N', 1100, 'CA')"),
                        {key, numberOf(key), key, size})
                 == 0
             && tr.execute(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, tkt_type, "
                                          "tkt_i_d, jpls, passenger, co_no, sale_fare, face_fare, kind_face, "
                                          "receive_fare, tkt_sk_status, bouns_co, bouns_tl_fang, emp_no, "
                                          "if_voucher, conj_tkt_id, conj_id_sub) VALUES (?, ?, '999', ?, 'P', "
                                          "'D', ?, '张三', 'C001', ?, ?, 'CNY', 0, 'N', ?, 0, 'E01', 'N', ?, ?)"),
                           {key, key, numberOf(key), size, rt::Value(rt::Decimal(setPrice * size)),
                            rt::Value(rt::Decimal(1100 * size)), bounsCo ? rt::Value(rt::Decimal(*bounsCo)) : rt::Value(), first, k})
                    == 0
             && tr.execute(QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, pfrom, pto, air_code2, flight, "
                                          "seg_if_refund) VALUES (?, 1, 'PEK', 'SHA', 'CA', 'CA1501', 'N')"),
                           {key})
                    == 0;
    }
    return ok;
}

class FinanceSheets {
public:
    explicit FinanceSheets(std::function<QString(qint32)> numberOf) : numberOf_(std::move(numberOf))
    {
        gnv_app = rt::create<n_cst_appmanager>();
        gnv_app->of_set_userid(QString::fromLatin1(stockbench::kStockUser));
        gnv_app->of_set_basesvr(true);
        qarn_set_messagebox_hook([this](n_msgattributes& box) {
            shown << box.is_text;
            box.ii_buttonclicked = 1;
        });
        rt::ui::setMessageBoxHook([this](const rt::ui::MessageBoxRequest& r) {
            shown << r.text;
            return 1;
        });
        frame_ = rt::create<w_mdi_main>();
        rt::ui::open(frame_);
        refund_ = open<w_tkt_refund>("w_tkt_refund");
        waste_ = open<w_tkt_waste>("w_tkt_waste");
        collection_ = open<w_tkt_sk>("w_tkt_sk");
        reward_ = open<w_tkt_sk>("w_cust_back");
        ok_ = refund_ && waste_ && collection_ && reward_;
    }
    FinanceSheets(const FinanceSheets&) = delete;
    FinanceSheets& operator=(const FinanceSheets&) = delete;
    ~FinanceSheets()
    {
        rt::ui::close(frame_);
        rt::ui::setMessageBoxHook({});
        qarn_set_messagebox_hook({});
        rt::destroy(gnv_app.data());
        gnv_app = nullptr;
    }
    bool ok() const { return ok_; }

    // The lookup of `key` on the refund (kind 'R') or void sheet with `fee`
    // typed as the fee (the payback proposed).
    bool prepareTakeBack(char kind, qint32 key, int fee)
    {
        w_tkt_lookup_sheet& w = kind == 'R' ? static_cast<w_tkt_lookup_sheet&>(*refund_) : *waste_;
        w.ddlb_1->of_selectitem(1);
        w.ddlb_1_selectionchanged(1);
        w.em_tkt_no->setText(numberOf_(key));
        w.em_tkt_no_qarn_editchanged();
        w.cb_ok_clicked();
        if (!w.cb_save->isEnabled() || w.dw_1->rowCount() != 1)
            return fail("the take-back's lookup", key);
        const QString column = kind == 'R' ? QStringLiteral("refund_fare") : QStringLiteral("waste_fare");
        w.dw_1->setItem(1, column, rt::Value(rt::Decimal(fee)));
        if (kind == 'R')
            finance::fin_recalc_refund(w.dw_1, column, QString::number(fee));
        else
            finance::fin_recalc_waste(w.dw_1, column, QString::number(fee));
        return true;
    }
    bool saveTakeBack(char kind)
    {
        shown.clear();
        if (kind == 'R') {
            refund_->cb_save_clicked();
            return shown == QStringList{QStringLiteral("退票成功！")} || fail("the refund's save", 0);
        }
        waste_->cb_save_clicked();
        return shown == QStringList{QStringLiteral("费票成功！")} || fail("the void's save", 0);
    }
    // An entry of `amount` on `key` looked up on the collection (or reward
    // payout) sheet.
    bool prepareEntry(bool reward, qint32 key, int amount)
    {
        w_tkt_sk& w = reward ? *reward_ : *collection_;
        w.ddlb_1->of_selectitem(1);
        w.ddlb_1_selectionchanged(1);
        w.em_min->setText(numberOf_(key));
        w.em_min_qarn_editchanged();
        w.cb_check_clicked();
        if (!w.cb_save->isEnabled() || w.dw_3->rowCount() != 1)
            return fail("the entry's lookup", key);
        w.dw_3->setItem(1, QStringLiteral("sk_fare"), rt::Value(rt::Decimal(amount)));
        return true;
    }
    bool saveEntry(bool reward)
    {
        shown.clear();
        (reward ? reward_ : collection_)->cb_save_clicked();
        return shown == QStringList{QStringLiteral("收款成功！")} || fail("the entry's save", 0);
    }

    QStringList shown;

private:
    template <class W> QPointer<W> open(const char* className)
    {
        QPointer<W> w = qobject_cast<W*>(rt::create(QString::fromLatin1(className)));
        if (!w || rt::ui::openSheetWithParm(w, rt::Value(sqlca.data()), frame_) != 1)
            return {};
        return w;
    }
    bool fail(const char* what, qint32 key)
    {
        std::fprintf(stderr, "%s failed (%d): %s\n", what, key, qPrintable(shown.join(QStringLiteral(" / "))));
        return false;
    }

    std::function<QString(qint32)> numberOf_;
    QPointer<w_mdi_main> frame_;
    QPointer<w_tkt_refund> refund_;
    QPointer<w_tkt_waste> waste_;
    QPointer<w_tkt_sk> collection_;
    QPointer<w_tkt_sk> reward_;
    bool ok_ = false;
};

}  // namespace benchkit
