/*
 * Serves the two settlement sheets with rules that keep nothing between calls: what they work on
 * is handed in by the sheet. A search asks fin_settle_retrieval_fault() first, then lets
 * fin_settle_use_data_object() prepare the grid before the sheet retrieves. A typed fare or rate
 * goes to fin_settle_offer_price(), which checks that the price fits before it touches the row.
 * During an update fin_settle_changed() only leaves a ticket number in the caller's string; the
 * caller turns it into a message once the update has failed.
 */
#include "finance/settlesheet.h"

#include "finance/settleprice.h"
#include "framework-ext/n_tr.h"
#include "framework-ext/u_cb.h"
#include "framework-ext/u_ddlb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_em.h"
#include "runtime/dw/datastore.h"
#include "runtime/strings.h"
#include "sharedkit/ticketrange.h"

#include <limits>

namespace finance {

namespace {

// The panel holds its controls through QPointer, so a field already destroyed arrives here as null
// and counts as not filled.
bool settleRangeFilled(const u_em* field) { return field && !rt::trim(field->text()).isEmpty(); }

}  // namespace

void fin_settle_grid_services(u_dw* grid, n_tr* tr)
{
    grid->of_settransobject(tr);
    grid->of_set_allowinsert(false);
    grid->of_set_allowupdate(true);
    grid->of_set_allowdelete(false);
    grid->of_set_colselectsvr(true);
    grid->of_set_rowselectsvr(true);
    grid->of_set_dropdownsearchsvr(true);
    grid->of_set_filtersvr(true);
    grid->of_set_printpreviewsvr(true);
    grid->of_set_printsvr(true);
    grid->of_set_sortsvr(true);
    grid->of_set_insertscrollto(false);
    grid->of_set_allowsaveas(true);
    grid->of_set_allowproperties(true);
}

void SettleRangePanel::checkRule() const
{
    search->setEnabled(settleRangeFilled(start) && settleRangeFilled(end) && codes->of_get_currentindex() >= 1);
}

void SettleRangePanel::codeChosen(int index) const
{
    // The qualified name runs that class's own version without virtual dispatch, and it runs
    // before checkRule() reads the list's current index.
    codes->qarn_u_ddlb::selectionchanged(index);
    checkRule();
}

void SettleRangePanel::codeConfirmed() const
{
    codes->qarn_u_ddlb::modified();
    start->setFocus();
}

void SettleRangePanel::startEdited() const
{
    checkRule();
    fillStart->setText(start->text());
}

void SettleRangePanel::endEdited() const
{
    checkRule();
    fillEnd->setText(end->text());
}

void SettleRangePanel::startConfirmed() const
{
    if (settleRangeFilled(start))
        end->setFocus();
}

void SettleRangePanel::endConfirmed() const
{
    if (settleRangeFilled(end))
        search->setFocus();
}

QString fin_settle_retrieval_fault(const QString& code, const QString& start, const QString& end)
{
    if (code.isEmpty())
        return QStringLiteral("请选择票证号");
    const TicketRangeFault fault = sk_check_ticket_range(start, end, nullptr, std::numeric_limits<qint64>::max());
    return fault == TicketRangeFault::None ? QString() : sk_ticket_range_text(fault);
}

void fin_settle_use_data_object(u_dw* grid, n_tr* tr, const QString& dataObject)
{
    if (grid->dataObject() == dataObject)
        return;
    grid->setDataObject(dataObject);
    grid->of_settransobject(tr);
}

void fin_settle_offer_price(qarn_base* asker, u_dw* grid, long row, const QString& priceColumn, const QString& question,
                            const rt::Value& face, const rt::Value& rate)
{
    if (face.isNull() || rate.isNull())
        return;
    const rt::Decimal f = face.toDecimal();
    const rt::Decimal r = rate.toDecimal();
    if (f.isZero() || r.isZero())
        return;
    // A face of 1000 with a rate of 0.03 gives 970.00.
    const rt::Decimal price = fin_settle_price_cents(f, r);
    // The fit is checked ahead of both ways of setting the price, so the user is never asked to
    // confirm a price the column cannot hold.
    if (const QString refusal = fin_settle_price_refusal(grid, priceColumn, price); !refusal.isEmpty()) {
        asker->of_messagebox(QStringLiteral("错误信息"), refusal);
        return;
    }
    const rt::Value current = grid->getItem(row, priceColumn);
    // Null is not treated as 0: a row without a price falls through to the question, just as a row
    // holding 950.00 does.
    if (!current.isNull() && current.toDecimal().isZero()) {
        grid->setItem(row, priceColumn, rt::Value(price));
        return;
    }
    if (asker->of_messagebox(QStringLiteral("提示信息"), question, rt::Icon::Question, rt::Button::YesNo, 2) == 1)
        grid->setItem(row, priceColumn, rt::Value(price));
}

QString fin_settle_price_refusal(u_dw* grid, const QString& priceColumn, const rt::Decimal& price)
{
    const rt::dw::DataStore* store = grid->dataStore();
    const int column = store->columnIndex(priceColumn);
    return store->fitsColumn(column, rt::Value(price)) ? QString() : store->tooLargeText(column);
}

qint32 fin_settle_changed(u_dw* grid, QString& changed, qint32 sqldbcode, const QString& sqlerrtext,
                          const QString& sqlsyntax, int buffer, qint32 row)
{
    if (!grid)
        return 0;
    if (sqldbcode == -3) {
        // The row number counts within the buffer the error names, so the ticket number has to be
        // read from that same buffer; a filtered row's number applied to the primary buffer could
        // name another ticket.
        changed = rt::trim(grid->dataStore()->getItemString(row, QStringLiteral("tkt_no"), rt::dw::Buffer(buffer)));
        return 1;
    }
    return grid->qarn_u_dw::dberror(sqldbcode, sqlerrtext, sqlsyntax, buffer, row);
}

QString fin_settle_changed_text(const QString& number)
{
    return QStringLiteral("票号 %1 已被他人修改，本次结算未保存，请重新检索！！").arg(number);
}

}  // namespace finance
