// The parts the two settlement sheets (airline settlement w_settle_air,
// release settlement w_settle_fang) share beyond the batch fill
// (finance/settlefill.h) and the price (finance/settleprice.h): their grid's
// services, the ticket panel's rules, the retrieval by code and range and
// the price offered after a face fare or rate is typed. The sheets differ
// only in what they pass: the data object, the price column, the question,
// and whose message box speaks.
//
// fin_settle_grid_services(grid, tr): the grid's constructor settings: tr as
// its transaction; no insert, no delete, updates allowed; the column and row
// selection, drop-down search, filter, print preview, print and sort
// services on; no scroll to an inserted row; save-as and properties allowed.
//
// SettleRangePanel: the ticket panel's rules on the stock-code list and the
// two numbers of the range (all set, the sheet's own controls). The search
// button is enabled exactly when both numbers are filled (trimmed text not
// empty) and an item of the list past the first is current, judged by
// checkRule() at each choice in the list and each change of a number; each
// change of a number copies its text into the fill range's matching field.
// Confirming the list moves the focus to the first number, a filled first
// number to the second, a filled second number to the search button. The
// sheet's events call the matching member; each passes the list's own event
// on first where the list has one.
//
// fin_settle_retrieval_fault(code, start, end): why a retrieval of the code's
// tickets from start to end is refused, or empty: "请选择票证号" when code is
// empty, else the text of the range rules of sharedkit/ticketrange.h (no
// limit on the count). The caller passes the code as its rule sees it
// (trimmed or not) and shows the text in "错误信息".
//
// fin_settle_use_data_object(grid, tr, dataObject): the grid takes
// dataObject (and tr again) when it holds another one; nothing when it holds
// that one (its rows stay until the caller retrieves).
//
// fin_settle_offer_price(asker, grid, row, priceColumn, question, face,
// rate): with both factors neither null nor 0, the price face x (1 - rate)
// in cents (fin_settle_price_cents) goes into the row's priceColumn: silently
// when that holds exactly 0, else only when `question` ("提示信息", 是/否,
// 否 the default, asked by asker) is answered 是. A missing factor: nothing
// computed, nothing said. A price too large for priceColumn is not set:
// its refusal (fin_settle_price_refusal) is shown under "错误信息" instead.
//
// fin_settle_changed(grid, changed, error...): the grid's dberror event. A
// row another operator changed since the retrieval (-3: refunded, voided or
// settled meanwhile) notes its ticket number in `changed` and answers 1, the
// framework's box left out: the save then tells it in its own words,
// fin_settle_changed_text: "票号 <number> 已被他人修改，本次结算未保存，请重新
// 检索！！". Any other error goes to the grid's own handling.
//
// fin_settle_price_refusal(grid, priceColumn, price): the refusal of a price
// too large for the grid's price column, in the words of the grid's own
// refusal of a typed amount (rt::dw::DataStore::tooLargeText, "Amounts that
// fit" in runtime/dw/datastore.h); empty when the price fits.
#pragma once

#include "runtime/value.h"

#include <QPointer>
#include <QString>

class n_tr;
class qarn_base;
class u_cb;
class u_ddlb;
class u_dw;
class u_em;

namespace finance {

void fin_settle_grid_services(u_dw* grid, n_tr* tr);

struct SettleRangePanel {
    QPointer<u_ddlb> codes;
    QPointer<u_em> start;
    QPointer<u_em> end;
    QPointer<u_cb> search;
    QPointer<u_em> fillStart;
    QPointer<u_em> fillEnd;

    void checkRule() const;
    void codeChosen(int index) const;  // the list's selectionchanged
    void codeConfirmed() const;        // the list's modified
    void startEdited() const;          // a number's qarn_editchanged
    void endEdited() const;
    void startConfirmed() const;  // a number's modified
    void endConfirmed() const;
};

QString fin_settle_retrieval_fault(const QString& code, const QString& start, const QString& end);

void fin_settle_use_data_object(u_dw* grid, n_tr* tr, const QString& dataObject);

void fin_settle_offer_price(qarn_base* asker, u_dw* grid, long row, const QString& priceColumn, const QString& question,
                            const rt::Value& face, const rt::Value& rate);

QString fin_settle_price_refusal(u_dw* grid, const QString& priceColumn, const rt::Decimal& price);

qint32 fin_settle_changed(u_dw* grid, QString& changed, qint32 sqldbcode, const QString& sqlerrtext,
                          const QString& sqlsyntax, int buffer, qint32 row);
QString fin_settle_changed_text(const QString& number);

}  // namespace finance
