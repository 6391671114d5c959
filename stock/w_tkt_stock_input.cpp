// The stock-in form dw_1 and the range stock-in of w_tkt_stock.
#include "stock/w_tkt_stock.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework/app/qarn_logfile.h"
#include "runtime/dberror.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/transaction.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/windows.h"

#include "sharedkit/dbbusy.h"
#include "sharedkit/ticketrange.h"
#include "sharedkit/ticketstock.h"
#include "shell/orvex_globals.h"
#include "shell/savecommit.h"
#include "shell/serverclock.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString kStockInError = QStringLiteral("错误信息");
const QString kStockInNotice = QStringLiteral("提示信息");

// Gives an empty name when gnv_app is not valid. The same value goes into the history lines and
// the commit probe, and the probe finds its line by emp_no, so both must come from here.
QString stockInUserId() { return rt::isValid(gnv_app) ? gnv_app->of_get_userid() : QString(); }

}  // namespace

// The stock-in form -------------------------------------------------------------

void w_tkt_stock::qarn_new()
{
    // Runs again after each successful stock-in, so the next range starts clean. The defaults are
    // written so that they already agree with applyFormRules: origin "A" goes with a locked co_no
    // and a hidden find_cono, and type "P" with "D" goes with 2 in jpls. Change one side and the
    // other must follow.
    em_min->setText(QString());
    em_max->setText(QString());
    ddlb_1->of_selectitem(0);
    dw_2->reset();
    cb_1->setEnabled(false);
    dw_1->setRedraw(false);
    dw_1->reset();
    dw_1->insertRow(0);
    dw_1->setItem(1, QStringLiteral("emp_no"), rt::Value(stockInUserId()));
    dw_1->setItem(1, QStringLiteral("origin_type"), rt::Value(QStringLiteral("A")));
    dw_1->setItem(1, QStringLiteral("if_valid"), rt::Value(QStringLiteral("Y")));
    dw_1->setItem(1, QStringLiteral("tkt_type"), rt::Value(QStringLiteral("P")));
    dw_1->setItem(1, QStringLiteral("jpls"), rt::Value(qint32(2)));
    dw_1->setItem(1, QStringLiteral("tkt_i_d"), rt::Value(QStringLiteral("D")));
    dw_1->setItem(1, QStringLiteral("cplb"), rt::Value(newCategory()));
    dw_1->setItem(1, QStringLiteral("tkt_status"), rt::Value(newStatus()));
    dw_1->modify(QStringLiteral("co_no.protect=1 "));
    dw_1->modify(QStringLiteral("find_cono.visible=0"));
    dw_1->setRedraw(true);
}

// Shared by dw_1 and dw_3, which is why the DataWindow is a parameter. The new value of the edited
// column comes in as data, while the other column a rule depends on is read from row 1. Example:
// with tkt_type "P" in the row, changing tkt_i_d to "I" sets jpls to 4.
void w_tkt_stock::applyFormRules(u_dw* dw, const QString& column, const QString& data)
{
    if (column == QLatin1String("origin_type")) {
        // A null origin is treated like "A". co_no is emptied as well as locked, so a company
        // picked under another origin is not stored with this one.
        if (data.isNull() || rt::upper(data) == QLatin1String("A")) {
            dw->modify(QStringLiteral("co_no.protect=1"));
            dw->setItem(1, QStringLiteral("co_no"), rt::Value::null(rt::Type::String));
            dw->modify(QStringLiteral("find_cono.visible=0"));
        } else {
            dw->modify(QStringLiteral("co_no.protect=0"));
            dw->modify(QStringLiteral("find_cono.visible=1"));
        }
    } else if (column == QLatin1String("tkt_type")) {
        const QString kind = rt::upper(data);
        if (kind == QLatin1String("P") || kind == QLatin1String("B")) {
            // Types other than "P" and "B" leave jpls as typed, and so does a tkt_i_d that is
            // neither "D" nor "I". The tkt_i_d branch below differs: there, whatever is not "D"
            // gives 4.
            const QString domestic = rt::upper(dw->getItemString(1, QStringLiteral("tkt_i_d")));
            if (domestic == QLatin1String("D"))
                dw->setItem(1, QStringLiteral("jpls"), rt::Value(qint32(2)));
            else if (domestic == QLatin1String("I"))
                dw->setItem(1, QStringLiteral("jpls"), rt::Value(qint32(4)));
        }
    } else if (column == QLatin1String("tkt_i_d")) {
        const QString kind = rt::upper(dw->getItemString(1, QStringLiteral("tkt_type")));
        if (kind == QLatin1String("P") || kind == QLatin1String("B"))
            dw->setItem(1, QStringLiteral("jpls"), rt::Value(qint32(rt::upper(data) == QLatin1String("D") ? 2 : 4)));
    }
}

qint32 w_tkt_stock::dw_1_qarn_after_itemchanged(qint32, rt::ui::DwObjectRef* dwo, const QString& data)
{
    if (dwo)
        applyFormRules(dw_1, dwo->name(), data);
    return 0;
}

qint32 w_tkt_stock::dw_1_buttonclicked(qint32 row, qint32, rt::ui::DwObjectRef* dwo)
{
    // The prefix test accepts any object whose name begins with find_cono. A row below 1 means the
    // click belongs to no row, so there is nothing to fill.
    if (!dwo || !dwo->name().startsWith(QLatin1String("find_cono")) || row < 1)
        return 0;
    const QString current = rt::trim(dw_1->getItemString(row, QStringLiteral("co_no")));
    rt::ui::openWithParm(QStringLiteral("w_find_co_no"), rt::Value(current));
    // The window hands its choice back through the message object's string. Null and the word
    // "cancel" both leave co_no as it was.
    const QString answer = rt::message() ? rt::message()->stringParm() : QString();
    if (answer.isNull() || answer == QLatin1String("cancel"))
        return 0;
    dw_1->setItem(row, QStringLiteral("co_no"), rt::Value(answer));
    return 0;
}

// The range stock-in --------------------------------------------------------------

void w_tkt_stock::cb_1_clicked()
{
    // Takes the edit still open in a field into the row first, because the checks below read the
    // row and not the screen. The checks stop at the first failure with one message each, and
    // nothing is written to the database before of_update.
    if (dw_1->acceptText() != 1)
        return;
    const QString code = codeValue(ddlb_1, QStringLiteral("air_code3")).toString();
    const QString airline = codeValue(ddlb_1, QStringLiteral("air_code2")).toString();
    // An item whose airline has no stock code counts as no choice.
    if (ddlb_1->of_get_currentindex() == 0 || rt::trim(code).isEmpty()) {
        of_messagebox(kStockInError, QStringLiteral("请选择票证号"));
        return;
    }
    const TicketRangeFault fault = sk_check_ticket_range(em_min->text(), em_max->text());
    if (fault != TicketRangeFault::None) {
        of_messagebox(kStockInError, sk_ticket_range_text(fault));
        return;
    }
    const auto isNull = [this](const char* column) { return dw_1->getItem(1, QString::fromLatin1(column)).isNull(); };
    if (isNull("origin_type")) {
        of_messagebox(kStockInError, QStringLiteral("“票证来源”不能为空！！"));
        return;
    }
    // A company is demanded for origin "G" alone; other origins may go in with co_no null.
    if (rt::upper(dw_1->getItemString(1, QStringLiteral("origin_type"))) == QLatin1String("G") && isNull("co_no")) {
        of_messagebox(kStockInError, QStringLiteral("“同行公司”不能为空！！"));
        return;
    }
    if (isNull("tkt_type")) {
        of_messagebox(kStockInError, QStringLiteral("“机票种类”不能为空！！"));
        return;
    }
    if (code == QLatin1String("000")
        && rt::upper(dw_1->getItemString(1, QStringLiteral("tkt_type"))) != QLatin1String("B")) {
        of_messagebox(kStockInError, QStringLiteral("“机票种类”应为BSP票！！"));
        return;
    }
    if (isNull("jpls")) {
        of_messagebox(kStockInError, QStringLiteral("“机票联数”不能为空！！"));
        return;
    }
    if (isNull("tkt_i_d")) {
        of_messagebox(kStockInError, QStringLiteral("“国内国际”不能为空！！"));
        return;
    }
    if (isNull("cplb")) {
        of_messagebox(kStockInError, QStringLiteral("“出票类别”不能为空！！"));
        return;
    }
    // These values must be in the form's row before of_update, because buildStockRows copies that
    // row into each ticket. Set later, they would be missing from the stored rows.
    dw_1->setItem(1, QStringLiteral("air_code2"), rt::Value(airline));
    dw_1->setItem(1, QStringLiteral("if_settle_air"), rt::Value(QStringLiteral("N")));
    dw_1->setItem(1, QStringLiteral("if_settle_take"), rt::Value(QStringLiteral("N")));
    dw_1->setItem(1, QStringLiteral("bsp_airlines_code"), rt::Value(code));
    // After a failure the form and the typed numbers stay for another try; just the half-finished
    // batch and its counters are cleared.
    if (of_update()) {
        qarn_new();
    } else {
        il_row = 0;
        il_rows = 0;
        dw_2->reset();
    }
}

bool w_tkt_stock::of_update()
{
    n_tr* tr = sqlca.data();
    if (!rt::isValid(tr))
        return false;
    // Code and range are worked out again because this method takes no arguments. cb_1_clicked has
    // already reported a bad range, so a bad one here simply returns false.
    const QString code = codeValue(ddlb_1, QStringLiteral("air_code3")).toString();
    TicketRange range;
    if (code.isEmpty() || sk_check_ticket_range(em_min->text(), em_max->text(), &range) != TicketRangeFault::None)
        return false;
    // il_rows is the size of the whole range and the full length of the progress bar. il_row
    // counts the INSERTs in dw_2_sqlpreview and must start at 0 for each run.
    il_rows = range.count();
    il_row = 0;

    // Numbers already in stock under the code are refused before the
    // question, naming the first of them.
    if (inStockRefused(*tr, code, range) != InStock::None || !confirmStockIn(code, range))
        return false;

    // Opened after the question is answered, so the scope does not stay open while the operator
    // decides. The steps below run left to right and the first failure skips the rest; testing
    // highest first also keeps *highest from being read when no keys were drawn.
    rt::TransactionScope scope(*tr);
    const std::optional<qint64> highest = drawStockKeys(*tr, scope);
    return highest && buildStockRows(scope, code, range, *highest) && storeStockRows(*tr, scope, code, range, *highest)
           && commitStockIn(*tr, scope, code, range);
}

bool w_tkt_stock::confirmStockIn(const QString& code, const TicketRange& range)
{
    const QString question = QStringLiteral("机票张数：") + QString::number(il_rows) + QStringLiteral("\r\n")
                             + QStringLiteral("票号起止：\r\n") + code + QLatin1Char('-') + range.start
                             + QStringLiteral(" -- ") + code + QLatin1Char('-') + range.end + QStringLiteral("\r\n")
                             + QStringLiteral("是否确定入库？");
    return of_messagebox(kStockInNotice, question, rt::Icon::Question, rt::Button::OKCancel, 2) != 2;
}

// Returns the number just below the first key drawn, so that ticket n of the range gets key
// highest + n. Example: a first key of 501 returns 500, and ticket 1 gets 501. Null means the draw
// failed, was rolled back and has been reported.
std::optional<qint64> w_tkt_stock::drawStockKeys(n_tr& tr, rt::TransactionScope& scope)
{
    // The stock-in time first: the counter's row is then held only while
    // the rows are written.
    dw_1->setItem(1, QStringLiteral("dt_input"), rt::Value(of_get_dt()));
    // The keys: a block of the stock rows' counter, raised inside this
    // transaction (another stock-in at once waits for this one's end).
    const CounterDraw keys = sk_draw_ticket_ids(tr, qint32(il_rows));
    if (keys.fault == CounterFault::Ceiling) {
        scope.rollback();
        of_messagebox(kStockInError, QStringLiteral("票序号已用尽，不能入库！！"));
        return std::nullopt;
    }
    if (!keys.ok()) {
        // The text and the log entry are taken from tr while it still describes the failed draw,
        // so before the rollback. The message box comes after the rollback, so the transaction is
        // not held open while it waits for an answer.
        const QString why = sk_failure_text(tr, QStringLiteral("分配票序号失败，本次入库未保存！！\r\n"),
                                            QStringLiteral("本次入库未保存"));
        of_log_sqlca_error(keys.statement);
        scope.rollback();
        of_messagebox(kStockInError, why);
        return std::nullopt;
    }
    return qint64(keys.first) - 1;
}

// Fills dw_2 with one row per ticket but writes nothing to the database. For 1200 tickets the
// shares are 500, 500 and 200, with the progress bar moved after each.
bool w_tkt_stock::buildStockRows(rt::TransactionScope& scope, const QString& code, const TicketRange& range,
                                 qint64 highest)
{
    dw_2->setRedraw(false);
    dw_2->reset();
    // The rows are built on the DataWindows' stores: the hidden batch needs
    // no drawing while it grows. Each is the form's row with its own key,
    // number and code, appended a share at a time, the bar following.
    rt::dw::DataStore* form = dw_1->dataStore();
    rt::dw::DataStore* batch = dw_2->dataStore();
    const int idColumn = batch->columnIndex(QStringLiteral("tkt_id"));
    const int noColumn = batch->columnIndex(QStringLiteral("tkt_no"));
    const int codeColumn = batch->columnIndex(QStringLiteral("air_code3"));
    const rt::Value codeValue(code);
    std::vector<int> columns;
    std::vector<rt::Value> formValues;
    // Form values are fetched by column position, counted from 1, and put in the batch at the same
    // position. dw_1 and dw_2 must therefore keep their columns in the same order, or values land
    // in the wrong column.
    for (int c = 1; c <= batch->columnCount(); ++c) {
        columns.push_back(c);
        formValues.push_back(form->getItem(1, c));
    }
    constexpr qint64 kBuiltAtOnce = 500;
    for (qint64 built = 0; built < il_rows;) {
        const long share = long(std::min(kBuiltAtOnce, il_rows - built));
        const long appended = batch->appendRows(columns, share, [&](long i, size_t k) {
            // i and k count from 0, while tickets and columns count from 1. With 500 rows built
            // and i at 0, ticket is 501: it gets key highest + 501 and the 501st number of the
            // range.
            const qint64 ticket = built + i + 1;
            const int column = int(k) + 1;
            return column == idColumn     ? rt::Value(qint32(highest + ticket))
                   : column == noColumn   ? rt::Value(range.number(ticket))
                   : column == codeColumn ? codeValue
                                          : formValues[k];
        });
        if (appended != share) {
            // A program fault, no clerk's: its words go to the log.
            qarn_log_line(QStringLiteral("生成入库记录失败：") + batch->lastError());
            const QString why = QStringLiteral("生成入库记录失败，本次入库未保存！！");
            scope.rollback();
            dw_2->setRedraw(true);
            of_run(0, il_rows);
            of_messagebox(kStockInError, why);
            return false;
        }
        built += share;
        of_run(built, il_rows);
    }
    dw_2->setRedraw(true);
    // The bar goes back to zero because the INSERTs are counted afresh from il_row.
    of_run(0, il_rows);
    return true;
}

bool w_tkt_stock::storeStockRows(n_tr& tr, rt::TransactionScope& scope, const QString& code, const TicketRange& range,
                                 qint64 highest)
{
    // The rows, then the history lines of all of them.
    ib_duplicate = false;
    // During this call dw_2_sqlpreview moves the bar and dw_2_dberror may set ib_duplicate. The
    // flag is cleared just before, so it speaks for this update alone.
    if (dw_2->of_update(true, false, false, false) != 1) {
        of_run(0, il_rows);
        if (!std::exchange(ib_duplicate, false))
            return false;  // rolled back and reported by the control
        // Another operator stocked some of these numbers in meanwhile: named
        // as the check before the question names them.
        scope.rollback();
        // The rollback must come first: the lookup would otherwise find rows this batch had itself
        // inserted and name them as taken. Found and Unread have already shown their own message;
        // None means the other stock-in is not visible, hence the advice to try again later.
        if (inStockRefused(tr, code, range) == InStock::None)
            of_messagebox(kStockInError, QStringLiteral("票号正由他人同时入库，本次入库未保存！！\r\n请稍后再试。"));
        return false;
    }
    // The rows are this transaction's own, seen by no other session before
    // the commit: their history takes no lock on them, and is written for
    // the whole range at once.
    if (pf_tkt_status_log_inserted_range(qint32(highest + 1), qint32(highest + il_rows), inputSubType(),
                                         stockInUserId(), QString())
        != 1) {
        const QString why = sk_failure_text(tr, QStringLiteral("写入票证历史失败，本次入库未保存！！\r\n"),
                                            QStringLiteral("本次入库未保存"));
        scope.rollback();
        of_run(0, il_rows);
        of_messagebox(kStockInError, why);
        return false;
    }
    of_run(il_rows, il_rows);
    return true;
}

bool w_tkt_stock::commitStockIn(n_tr& tr, rt::TransactionScope& scope, const QString& code, const TicketRange& range)
{
    // An answer lost on the way is looked up: the first ticket with its line.
    rt::dw::DataStore* batch = dw_2->dataStore();
    // Looking up one ticket is enough, since the rows and their history lines share one
    // transaction. The key is matched along with code and number, so the same number stocked in
    // under another key does not pass for this one.
    const SaveProbe probe{
        QStringLiteral("SELECT t.tkt_id FROM ticket t, tkt_status_log l WHERE t.tkt_id = ? AND t.air_code3 = ? AND "
                       "t.tkt_no = ? AND l.tkt_id = t.tkt_id AND l.tkt_sub_type = ? AND l.emp_no = ?"),
        {batch->getItem(1, batch->columnIndex(QStringLiteral("tkt_id"))), rt::Value(code),
         batch->getItem(1, batch->columnIndex(QStringLiteral("tkt_no"))), rt::Value(inputSubType()),
         rt::Value(stockInUserId())},
        QStringLiteral("《票号查询》查看票证号 %1 票号 %2 是否已入库").arg(code, range.number(1))};
    const SaveOutcome outcome = shell_commit_save(scope, tr, probe);
    if (outcome != SaveOutcome::Stored) {
        of_run(0, il_rows);
        // Just NotStored is reported here; any other outcome short of Stored returns false without
        // a message from this method.
        if (outcome == SaveOutcome::NotStored)
            of_messagebox(kStockInError, sk_failure_text(tr, QStringLiteral("提交入库失败，本次入库未保存！！\r\n"),
                                                         QStringLiteral("本次入库未保存")));
        return false;
    }
    // The rows lose their modified marks only once the commit is known to have been stored.
    dw_2->resetUpdate();
    of_run(0, il_rows);
    return true;
}

w_tkt_stock::InStock w_tkt_stock::inStockRefused(n_tr& tr, const QString& code, const TicketRange& range)
{
    // Numbers are compared as text, which follows numeric order just among numbers of equal
    // length. Without the length test, "10000000051" would count as lying between "1000000000" and
    // "1000000009". The ordering with LIMIT 1 gives the lowest number taken.
    static const QString sql = QStringLiteral(
        "SELECT tkt_no FROM ticket WHERE air_code3 = ? AND tkt_no >= ? AND tkt_no <= ? AND length(tkt_no) = ? "
        "ORDER BY tkt_no LIMIT 1");
    std::vector<rt::Value> row;
    const long found = tr.selectInto(sql, {code, range.start, range.end, qint32(range.start.size())}, row);
    if (found == -1) {
        of_log_sqlca_error(sql);
        // tr is rolled back directly because no scope has work pending here: of_update calls
        // before opening one, and storeStockRows after rolling its own back.
        tr.rollback();
        of_messagebox(kStockInError, QStringLiteral("读取票库信息失败！！"));
        return InStock::Unread;
    }
    if (found == 0 && !row.empty()) {
        of_messagebox(kStockInError, QStringLiteral("票号已在库中：") + code + QLatin1Char('-') + row[0].toString()
                                         + QStringLiteral("！！"));
        return InStock::Found;
    }
    return InStock::None;
}

qint32 w_tkt_stock::dw_2_dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax, int buffer,
                                 qint32 row)
{
    // A number stocked in by someone else since the check: of_update names it.
    if (sqldbcode == rt::DbCode::DuplicateKey) {
        // Returning without the base handler leaves the message to storeStockRows, which reads the
        // flag once the update has failed. Other errors go on to the base handler.
        ib_duplicate = true;
        return 1;
    }
    return dw_2->qarn_u_dw::dberror(sqldbcode, sqlerrtext, sqlsyntax, buffer, row);
}

qint32 w_tkt_stock::dw_2_sqlpreview(const rt::Value& request, const rt::Value& sqltype, const rt::Value& sqlsyntax,
                                    const rt::Value& buffer, const rt::Value& row)
{
    // The base handler's answer is returned unchanged, so counting does not affect whether the
    // statement runs. Other statement types are not counted: the third INSERT of ten shows 3 of
    // 10.
    const qint32 pass = dw_2->qarn_u_dw::sqlpreview(request, sqltype, sqlsyntax, buffer, row);
    if (!sqltype.isNull() && rt::dw::SqlType(sqltype.toLong()) == rt::dw::SqlType::Insert) {
        ++il_row;
        of_run(il_row, il_rows);
    }
    return pass;
}
