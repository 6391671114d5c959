// The release settlement grid's own behaviour: the settlement price offered
// when a face fare or rate is typed, and the row checks before a save.
#include "finance/settleprice.h"
#include "finance/settlesheet.h"
#include "finance/w_settle_fang.h"

#include "runtime/dw/datastore.h"
#include "runtime/strings.h"
#include "runtime/ui/datawindow.h"

namespace {

const QString kSettleGridNotice = QStringLiteral("提示信息");

// The message naming a row's ticket and what it lacks, or empty when the
// row has carriers and segments.
QString settleRowFault(rt::dw::DataStore* store, long row, rt::dw::Buffer buffer)
{
    const QString ticket = QStringLiteral("票号")
                           + rt::trim(store->getItem(row, QStringLiteral("tkt_no"), buffer).toString());
    const rt::Value carriers = store->getItem(row, QStringLiteral("tkt_carriers"), buffer);
    if (carriers.isNull() || rt::trim(carriers.toString()).isEmpty())
        return ticket + QStringLiteral("\r\n票面承运人不能为空，\r\n例如：\r\n一航段为:MU\r\n两航段为:MU-FM");
    const rt::Value segments = store->getItem(row, QStringLiteral("hd_ct_code3"), buffer);
    if (segments.isNull() || rt::trim(segments.toString()).isEmpty())
        return ticket
               + QStringLiteral(
                   "\r\n票面航段(机场三字代码)不能为空，\r\n例如：\r\n一航段为:SHA-PEK\r\n两航段为:SHA-PEK-SHA");
    return QString();
}

}  // namespace

void w_settle_fang::offerPrice(long row, const rt::Value& face, const rt::Value& rate)
{
    finance::fin_settle_offer_price(this, dw_1, row, QStringLiteral("settle_fare_fang"),
                                    QStringLiteral("是否将计算结果填入放票结算价"), face, rate);
}

qint32 w_settle_fang::dw_1_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data)
{
    dw_1->qarn_u_dw::qarn_after_itemchanged(row, dwo, data);
    if (!dwo)
        return 0;
    const QString column = dwo->name().toLower();
    const bool face = column == QLatin1String("face_fare");
    if (!face && column != QLatin1String("tkt_take_settle_rate"))
        return 0;  // a price or any other column: nothing computed
    const std::optional<rt::Decimal> typed = finance::fin_settle_amount(data);
    if (!typed || typed->isZero()) {
        const QString question = face ? QStringLiteral("面价为 0 或面价中含非数值字符?")
                                      : QStringLiteral("放票结算扣率为 0 或放票结算扣率中含非数值字符?");
        return of_messagebox(kSettleGridNotice, question, rt::Icon::Question, rt::Button::YesNo, 2) == 1 ? 0 : 1;
    }
    if (face)
        offerPrice(row, rt::Value(*typed), dw_1->getItem(row, QStringLiteral("tkt_take_settle_rate")));
    else
        offerPrice(row, dw_1->getItem(row, QStringLiteral("face_fare")), rt::Value(*typed));
    return 0;
}

qint16 w_settle_fang::dw_1_qarn_before_update()
{
    dw_1->qarn_u_dw::qarn_before_update();
    rt::dw::DataStore* store = dw_1->dataStore();
    // The rows shown in grid order, then the changed rows a filter hides
    // (they are written too).
    QString fault;
    const long shown = store->rowCount();
    for (long r = 1; r <= shown && fault.isEmpty(); ++r)
        fault = settleRowFault(store, r, rt::dw::Buffer::Primary);
    const long hidden = store->rowCount(rt::dw::Buffer::Filter);
    for (long r = 1; r <= hidden && fault.isEmpty(); ++r)
        if (store->getItemStatus(r, 0, rt::dw::Buffer::Filter) != rt::dw::RowStatus::NotModified)
            fault = settleRowFault(store, r, rt::dw::Buffer::Filter);
    if (fault.isEmpty())
        return 1;
    of_messagebox(kSettleGridNotice, fault, rt::Icon::Question);
    return -1;
}
