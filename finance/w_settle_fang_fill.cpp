// The release settlement's batch fill (cb_fill's click) on the range-fill
// core; what it writes is described in w_settle_fang.h.
#include "finance/settlefill.h"
#include "finance/settleprice.h"
#include "finance/settlesheet.h"
#include "finance/w_settle_fang.h"

#include "runtime/dw/datastore.h"
#include "runtime/strings.h"

#include <vector>

namespace {

// Null and 0 both count as not set; null is tested first, before the decimal conversion.
bool settleFangFillSet(const rt::Value& v) { return !v.isNull() && !v.toDecimal().isZero(); }

}  // namespace

// Gathers the range, the questions and the column writes into one spec and hands it to the fill
// core. Several lambdas in the spec hold references to locals of this method, so the spec must not
// be kept or run after it returns.
void w_settle_fang::cb_fill_clicked()
{
    if (!dw_1)
        return;
    finance::SettleFillSpec spec = finance::fin_settle_fill_range(cb_fill, dw_1, is_pzh, is_phmin, is_phmax,
                                                                  em_ts->text(), em_te->text());
    spec.priceEmpty = !filled(em_settle_fare);
    spec.emptyPriceText = QStringLiteral("成批填入放票结算价不能为空！！");
    spec.confirmFirstLine = QStringLiteral("填入放票结算价：\r\n");
    // The questions follow the order of readAmounts: face fare, rate, price, rebate, at positions
    // 0 to 3. The third field of each write in the plan uses the same positions, and -1 marks a
    // write tied to no amount. A reordering has to be made in all three places.
    spec.questions = {QStringLiteral("面价为 0 \r\n是否确定填入面价？"),
                      QStringLiteral("放票扣率为 0 \r\n是否确定填入放票扣率？"),
                      QStringLiteral("放票结算价为 0 \r\n是否确定填入放票结算价？"),
                      QStringLiteral("后返代理金额为 0 \r\n是否确定填入后返金额？")};
    // The amounts are read when the core calls this, while the texts and radio buttons below are
    // read once, now.
    spec.readAmounts = [this] {
        return std::vector<rt::Value>{em_face_fare->data(), em_rate->data(), em_settle_fare->data(), em_back->data()};
    };
    const rt::Value remark(rt::trim(sle_cmt->text()));
    // Carriers and segments are stored trimmed and in capitals, so " mu-fm " is written as
    // "MU-FM"; the remark keeps its case.
    const rt::Value carriers(rt::upper(rt::trim(sle_carriers->text())));
    const rt::Value segments(rt::upper(rt::trim(sle_seg->text())));
    const rt::Value settled(QString::fromLatin1(rb_y->isChecked() ? "Y" : "N"));
    const rt::Value rebated(QString::fromLatin1(rb_bouns_y->isChecked() ? "Y" : "N"));
    const QString face = QStringLiteral("face_fare");
    const QString rate = QStringLiteral("tkt_take_settle_rate");
    const QString price = QStringLiteral("settle_fare_fang");
    const QString status = QStringLiteral("tkt_status");

    // The price from the row's factors once the pending edit is accepted,
    // when the row's price is exactly 0 and the other factor is set; a price
    // too large for its column is not set, and refused once per fill.
    bool priceRefused = false;
    const auto priceFrom = [this, &price, &priceRefused](long row, const rt::Value& f, const rt::Value& r) {
        const rt::Value p = dw_1->getItem(row, price);
        // A null price is left null, and a price already other than 0 is never overwritten.
        if (!settleFangFillSet(f) || !settleFangFillSet(r) || p.isNull() || !p.toDecimal().isZero())
            return;
        const rt::Decimal computed = finance::fin_settle_price_cents(f.toDecimal(), r.toDecimal());
        // An empty refusal means the price fits. The flag lives outside the lambda, so three
        // refused rows bring one message and all three keep their price of 0.
        if (const QString refusal = finance::fin_settle_price_refusal(dw_1, price, computed); !refusal.isEmpty()) {
            if (!priceRefused)
                of_messagebox(QStringLiteral("错误信息"), refusal);
            priceRefused = true;
            return;
        }
        dw_1->setItem(row, price, rt::Value(computed));
    };
    spec.plan = [&](const std::vector<rt::Value>& amounts) {
        // These two are locals of the plan lambda, so the row callbacks below copy them; a
        // reference would dangle once the plan has been returned.
        const rt::Value faceFare = amounts[0];
        const rt::Value takeRate = amounts[1];
        // The price stands ahead of the face fare and the rate, so when the writes run in list
        // order a filled price is already in the row and priceFrom leaves it alone.
        return std::vector<finance::SettleFillWrite>{
            {price, amounts[2], 2, {}, {}},
            {QStringLiteral("if_settle_take"), settled, -1, {}, {}},
            {QStringLiteral("tkt_take_bouns_back"), amounts[3], 3, {}, {}},
            {QStringLiteral("if_take_bouns_back"), rebated, 3, {}, {}},
            {face,
             faceFare,
             0,
             {},
             [&, faceFare](long row) {
                 // The face fare just filled is paired with the rate in the row. If the edit is
                 // not accepted, no price is computed.
                 if (dw_1->acceptText() == 1)
                     priceFrom(row, faceFare, dw_1->getItem(row, rate));
             }},
            {rate,
             takeRate,
             1,
             {},
             [&, takeRate](long row) {
                 // The mirror case: the rate just filled with the row's face fare.
                 if (dw_1->acceptText() == 1)
                     priceFrom(row, dw_1->getItem(row, face), takeRate);
             }},
            {QStringLiteral("tkt_carriers"), carriers, -1, {}, {}},
            {QStringLiteral("hd_ct_code3"), segments, -1, {}, {}},
            {QStringLiteral("tkt_live_cmt"), remark, -1, {}, {}},
            // A settlement never turns a refunded or voided ticket into a sold one.
            {status,
             rt::Value(QStringLiteral("S")),
             -1,
             [&](long row) {
                 // Only an exact "N" lets the status become "S"; a null or any other status fails
                 // the test.
                 return dw_1->dataStore()->getItemString(row, status, rt::dw::Buffer::Primary, true)
                        == QLatin1String("N");
             },
             {}},
        };
    };
    finance::fin_settle_fill_button(spec, cb_fill, cb_save);
}
