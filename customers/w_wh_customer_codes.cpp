/*
 * Drives four code-table sheets from two bases, one checking descriptions before a save and one
 * numbering new rows. The concrete classes only supply a title, a data object and a column name,
 * which their base keeps for open and for the grid's events. Each bound handler first calls the
 * grid's own method of the same name, so the grid's standard behaviour still takes place.
 */
#include "customers/w_wh_customer_codes.h"

#include "runtime/events.h"
#include "runtime/strings.h"
#include "shell/orvex_globals.h"

#include <set>

namespace {

// Binds the grid to sqlca and reads every row of its object.
void customerCodesRetrieve(u_dw* dw, const QString& dataObject)
{
    if (!dw)
        return;
    // The data object comes first, since it determines what of_retrieve reads.
    dw->setDataObject(dataObject);
    dw->of_settransobject(sqlca.data());
    dw->of_retrieve();
}

}  // namespace

w_wh_described_codes::w_wh_described_codes(QObject* parent, const QString& title, const QString& dataObject,
                                           const QString& commentColumn)
    : w_wh_grid_1dw(parent), dataObject_(dataObject), commentColumn_(commentColumn)
{
    setText(title);
    if (!dw_1)
        return;
    rt::bindEvent(dw_1, QStringLiteral("qarn_before_update"), this, &w_wh_described_codes::dw_1_qarn_before_update);
}

qint32 w_wh_described_codes::open()
{
    w_wh_grid_1dw::open();
    customerCodesRetrieve(dw_1, dataObject_);
    return 0;
}

// Answers 1 to let the save go on and -1 to stop it. The grid's own check comes first, and its
// refusal ends the matter without a look at the descriptions.
qint16 w_wh_described_codes::dw_1_qarn_before_update()
{
    if (dw_1->qarn_before_update() != 1)
        return -1;
    // Row 0 means there is no current row, as in an empty grid, so there is nothing to check.
    if (dw_1->getRow() == 0)
        return 1;
    // Text still being typed is not yet in the row. Without this step, a description just entered
    // in a new row would still read as null below and the save would be refused.
    if (dw_1->acceptText() != 1)
        return -1;
    for (long row = 1; row <= dw_1->rowCount(); ++row) {
        const rt::Value comment = dw_1->getItem(row, commentColumn_);
        // A description of three blanks counts as missing, just like null. The first such row ends
        // the check, so one message appears however many rows lack a description.
        if (comment.isNull() || rt::trim(comment.toString()).isEmpty()) {
            dw_1->of_messagebox(QStringLiteral("提示信息"), QStringLiteral("“类型说明不能为空！！”"));
            return -1;
        }
    }
    return 1;
}

w_wh_co_type::w_wh_co_type(QObject* parent)
    : w_wh_described_codes(parent, QStringLiteral("公司类型维护"), QStringLiteral("dw_co_type"),
                           QStringLiteral("co_comment"))
{
}

w_wh_card_type::w_wh_card_type(QObject* parent)
    : w_wh_described_codes(parent, QStringLiteral("卡号类型维护"), QStringLiteral("dw_card_type"),
                           QStringLiteral("card_comment"))
{
}

w_wh_numbered_codes::w_wh_numbered_codes(QObject* parent, const QString& title, const QString& dataObject,
                                         const QString& keyColumn)
    : w_wh_grid_1dw(parent), dataObject_(dataObject), keyColumn_(keyColumn)
{
    setText(title);
    if (!dw_1)
        return;
    rt::bindEvent(dw_1, QStringLiteral("qarn_after_insert"), this, &w_wh_numbered_codes::dw_1_qarn_after_insert);
    rt::bindEvent(dw_1, QStringLiteral("qarn_after_add"), this, &w_wh_numbered_codes::dw_1_qarn_after_add);
}

qint32 w_wh_numbered_codes::open()
{
    w_wh_grid_1dw::open();
    customerCodesRetrieve(dw_1, dataObject_);
    return 0;
}

// Runs after the row exists, with its number in `row`, and writes only that row's key; numbers
// already given stay as they are.
void w_wh_numbered_codes::dw_1_qarn_after_insert(qint32 row)
{
    dw_1->qarn_after_insert(row);
    // The numbers the grid holds, shown and filtered (the new row has none).
    std::set<long> used;
    // Filtered rows still belong to the table, so leaving them out could hand out a number that
    // one of them already has.
    for (const rt::dw::Buffer buffer : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter}) {
        const long rows = buffer == rt::dw::Buffer::Primary ? dw_1->rowCount() : dw_1->filteredCount();
        for (long r = 1; r <= rows; ++r) {
            const rt::Value v = dw_1->getItem(r, keyColumn_, buffer);
            if (!v.isNull())
                used.insert(v.toLong());
        }
    }
    // Keys 1, 2 and 5 shown and 3 filtered out give 4, and the next new row gets 6. The search
    // ends at the latest one past the count of used numbers; keys below 1 do not affect it.
    long n = 1;
    while (used.count(n))
        ++n;
    dw_1->setItem(row, keyColumn_, rt::Value(qint32(n)));
}

void w_wh_numbered_codes::dw_1_qarn_after_add(qint32 row)
{
    dw_1->qarn_after_add(row);
    // An appended row gets its number by the same path as an inserted one, so the grid's
    // qarn_after_insert runs for it too, after qarn_after_add.
    dw_1_qarn_after_insert(row);
}

w_wh_payment::w_wh_payment(QObject* parent)
    : w_wh_numbered_codes(parent, QStringLiteral("支付方式维护"), QStringLiteral("dw_payment"),
                          QStringLiteral("payment_id"))
{
}

w_wh_settlement::w_wh_settlement(QObject* parent)
    : w_wh_numbered_codes(parent, QStringLiteral("结算周期维护"), QStringLiteral("dw_settlement"),
                          QStringLiteral("settle_mode_id"))
{
}

RT_REGISTER_CLASS(w_wh_co_type)
RT_REGISTER_CLASS(w_wh_card_type)
RT_REGISTER_CLASS(w_wh_payment)
RT_REGISTER_CLASS(w_wh_settlement)
