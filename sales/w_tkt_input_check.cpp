// The sale entry's ticket and customer check: the click of the hidden
// button cb_pass_check, which the save runs and reads. 0: every row passed
// and the operator answered 是 to "票号及公司编号检查成功！\r\n是否保存?";
// -2: he answered 否; -1: a row failed (its message shown).
//
// The check first reads the stock of every row again, in one query for the
// whole sale (by stock code and number, valid rows only, values bound), and
// puts what the stock holds now into the row: its key, coupons, kind,
// domestic or international, status and issue category, or nulls when no
// single stock row answers (also for a row without a code or number). So a
// ticket sold, released or voided by someone else since it was typed is
// judged as it stands. Then, row by row in grid order: the status (empty:
// not in stock; "I", "R", "W"/"K" refused; "S" refused unless a saved sale
// is being modified, or, for a released ticket, unless it has no sale row
// with a flow number; in browse-and-modify the loaded ticket's row other
// than "S" is refused under "错误信息": a sale refunded or voided before it
// was loaded, its stock row as it was then, as "该机票已退过!!" /
// "该机票已处理为'废票'" and "本次修改未保存！！" (of_sale_taken_back_text);
// any other, the sale refunded, voided or changed by another clerk since it
// was loaded, as the save says it: of_sale_changed_text), the uniformity
// of ticket type, domestic or international and coupons against every
// later row (nulls never differ), and the customer number
// (uf_check_co_no). Before the rows
// are judged, a value that does not fit its column (a passenger's name
// longer than the 30 characters its sale record holds, a NUL) is refused
// naming the row and the field (DataStore::fitText()). Nothing else is
// written.
#include "sales/w_tkt_input.h"

#include "sales/ticketcheck.h"
#include "sharedkit/salemoney.h"

#include "runtime/dw/datastore.h"
#include "runtime/strings.h"
#include "runtime/ui/messagebox.h"
#include "shell/orvex_globals.h"

#include <array>
#include <map>
#include <optional>
#include <utility>

namespace {

// The stock properties as the check reads them back, in this order.
const std::array<QString, 6> kCheckProperties{QStringLiteral("tkt_id"),     QStringLiteral("jpls"),
                                              QStringLiteral("tkt_type"),   QStringLiteral("tkt_i_d"),
                                              QStringLiteral("tkt_status"), QStringLiteral("cplb")};
enum CheckProperty { CheckId, CheckCoupons, CheckType, CheckKind, CheckStatus, CheckCategory };

// The grid's columns of the properties, by number.
std::array<int, 6> checkColumns(const rt::dw::DataStore* ds)
{
    std::array<int, 6> columns{};
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = ds->columnIndex(kCheckProperties[i]);
    return columns;
}

constexpr int kCheckChunk = 100;  // pairs per query; a sale holds far fewer tickets

// A text column in upper case; null stays null.
std::optional<QString> checkUpper(const rt::Value& v)
{
    if (v.isNull())
        return std::nullopt;
    return rt::upper(v.toString());
}

QString checkRow(long n) { return QStringLiteral("第") + QString::number(n) + QStringLiteral("行，\r\n"); }

// What the check reads of one passenger row, read once.
struct CheckRow {
    rt::Value status, tktId, coupons;
    QString category, coNo;
    std::optional<QString> type, kind;
};

// Whether the rows' ticket types, domestic or international marks and
// coupon counts each take one value (nulls aside): then no two rows differ.
bool checkUniform(const std::vector<CheckRow>& rows)
{
    const std::optional<QString>* type = nullptr;
    const std::optional<QString>* kind = nullptr;
    const rt::Value* coupons = nullptr;
    for (const CheckRow& r : rows) {
        if (r.type) {
            if (type && **type != *r.type)
                return false;
            type = &r.type;
        }
        if (r.kind) {
            if (kind && **kind != *r.kind)
                return false;
            kind = &r.kind;
        }
        if (!r.coupons.isNull()) {
            if (coupons && coupons->toLong() != r.coupons.toLong())
                return false;
            coupons = &r.coupons;
        }
    }
    return true;
}

}  // namespace

void w_tkt_input::cb_pass_check_constructor() { cb_pass_check->setVisible(false); }

bool w_tkt_input::of_reread_stock()
{
    n_tr* tr = sqlca.data();
    const rt::dw::DataStore* ds = dw_pass->dataStore();
    const long rows = ds->rowCount();
    // Each row's ticket as the lookup takes it: trimmed, upper case.
    std::vector<std::pair<QString, QString>> tickets(size_t(rows) + 1);
    std::vector<long> asked;
    for (long r = 1; r <= rows; ++r) {
        const rt::Value code = ds->getItem(r, ii_pass_code);
        const rt::Value number = ds->getItem(r, ii_pass_number);
        tickets[r] = {code.isNull() ? QString() : rt::upper(rt::trim(code.toString())),
                      number.isNull() ? QString() : rt::upper(rt::trim(number.toString()))};
        if (!tickets[r].first.isEmpty() && !tickets[r].second.isEmpty())
            asked.push_back(r);
    }
    // Stock rows by ticket; a ticket named twice in the stock counts as not found.
    std::map<std::pair<QString, QString>, std::vector<rt::Value>> stock;
    std::map<std::pair<QString, QString>, int> hits;
    for (size_t from = 0; from < asked.size(); from += kCheckChunk) {
        // The codes and the numbers of the chunk as two lists on the stock's
        // unique index; the pairs that were asked are picked out below.
        const size_t to = std::min(asked.size(), from + kCheckChunk);
        QStringList codes, numbers;
        for (size_t i = from; i < to; ++i) {
            if (!codes.contains(tickets[asked[i]].first))
                codes << tickets[asked[i]].first;
            if (!numbers.contains(tickets[asked[i]].second))
                numbers << tickets[asked[i]].second;
        }
        rt::Args args;
        args.reserve(size_t(codes.size() + numbers.size()));
        for (const QString& c : codes)
            args.push_back(rt::Value(c));
        for (const QString& n : numbers)
            args.push_back(rt::Value(n));
        auto marks = [](qsizetype n) { return QStringList(n, QStringLiteral("?")).join(QStringLiteral(", ")); };
        const QString statement = QStringLiteral("SELECT air_code3, tkt_no, tkt_id, jpls, tkt_type, tkt_i_d, "
                                                 "tkt_status, cplb FROM ticket WHERE if_valid = 'Y' AND air_code3 IN (")
                                  + marks(codes.size()) + QStringLiteral(") AND tkt_no IN (") + marks(numbers.size())
                                  + QLatin1Char(')');
        rt::Cursor cursor = tr->declareCursor(statement, args);
        long code = cursor.open();
        std::vector<rt::Value> row;
        while (code == 0) {
            code = cursor.fetch(row);
            if (code != 0)
                break;
            std::pair<QString, QString> key{row[0].toString(), row[1].toString()};
            ++hits[key];
            stock[std::move(key)] = std::vector<rt::Value>(row.begin() + 2, row.end());
        }
        cursor.close();
        if (code == -1) {
            of_log_sqlca_error(statement);
            if (!tr->hasPendingWrites())
                tr->of_rollback();
            rt::ui::messageBox(QStringLiteral("错误信息"), QStringLiteral("读取票库失败！！"));
            return false;
        }
    }
    if (!tr->hasPendingWrites())
        tr->of_rollback();  // ends the read
    const std::array<int, 6> columns = checkColumns(ds);
    for (long r = 1; r <= rows; ++r) {
        const auto found = stock.find(tickets[r]);
        const bool one = found != stock.end() && hits[tickets[r]] == 1;
        for (size_t i = 0; i < columns.size(); ++i) {
            const int column = columns[i];
            const rt::Value v = one ? found->second[i] : rt::Value();
            const rt::Value now = ds->getItem(r, column);
            if (v.isNull() ? now.isNull() : (!now.isNull() && now.eq(v).toBool()))
                continue;  // as the stock holds it
            dw_pass->setItem(r, column, v.isNull() ? rt::Value::null(now.type()) : v);
        }
    }
    return true;
}

long w_tkt_input::cb_pass_check_clicked()
{
    if (!dw_pass || !rt::isValid(sqlca))
        return -1;
    dw_pass->acceptText();
    if (!of_reread_stock())
        return -1;
    n_tr* tr = sqlca.data();
    const QString title = QStringLiteral("提示信息");
    // Every row read once, by column number.
    const rt::dw::DataStore* ds = dw_pass->dataStore();
    const std::array<int, 6> columns = checkColumns(ds);
    const int coNoColumn = ds->columnIndex(QStringLiteral("co_no"));
    const long rows = ds->rowCount();
    std::vector<CheckRow> sale(size_t(rows) + 1);
    for (long n = 1; n <= rows; ++n) {
        CheckRow& r = sale[size_t(n)];
        r.status = ds->getItem(n, columns[CheckStatus]);
        r.tktId = ds->getItem(n, columns[CheckId]);
        r.coupons = ds->getItem(n, columns[CheckCoupons]);
        r.category = checkUpper(ds->getItem(n, columns[CheckCategory])).value_or(QString());
        r.coNo = sales_co_no_key(ds->getItem(n, coNoColumn));
        r.type = checkUpper(ds->getItem(n, columns[CheckType]));
        r.kind = checkUpper(ds->getItem(n, columns[CheckKind]));
    }
    // A value its sale record cannot hold (a name too long, a NUL: put
    // there from code, as the grid's cells take no such value) is named
    // before anything else.
    for (long n = 1; n <= rows; ++n) {
        rt::dw::DataStore::Fit fit{};
        if (const int col = ds->unfitColumn(n, rt::dw::Buffer::Primary, &fit, true)) {
            of_messagebox(title, checkRow(n) + ds->fitText(col, fit));
            return -1;
        }
    }
    // Row by row below; the rows compared pairwise only when they differ.
    const bool uniform = checkUniform({sale.begin() + 1, sale.end()});
    std::map<QString, bool> customers;  // each number looked up once a check
    for (long n = 1; n <= rows; ++n) {
        const CheckRow& row = sale[size_t(n)];
        if (row.status.isNull() || rt::trim(row.status.toString()).isEmpty()) {
            of_messagebox(title, checkRow(n) + QStringLiteral("票库中没有该票！！"));
            return -1;
        }
        const QString st = rt::upper(row.status.toString());
        if (ib_bro_save && il_tkt_id_old != 0 && !row.tktId.isNull() && row.tktId.toLong() == il_tkt_id_old
            && st != QLatin1String("S")) {
            // Taken back before the look-up, and so still: said as such.
            const QString now = rt::trim(st);
            const bool takenBefore = sk_status_taken_back(now) && now == is_tkt_status_old;
            rt::ui::messageBox(QStringLiteral("错误信息"),
                               takenBefore ? of_sale_taken_back_text(now) : of_sale_changed_text());
            return -1;
        }
        if (st == QLatin1String("I")) {
            of_messagebox(title, checkRow(n) + QStringLiteral("机票状态非为\"空白票\",请先作机票领用！！"));
            return -1;
        }
        if (st == QLatin1String("R")) {
            of_messagebox(title, checkRow(n) + QStringLiteral("机票状态非为\"空白票\",为退票！！"));
            return -1;
        }
        if (st == QLatin1String("W") || st == QLatin1String("K")) {
            of_messagebox(title, checkRow(n) + QStringLiteral("机票状态非为\"空白票\",为废票！！"));
            return -1;
        }
        if (st == QLatin1String("S")) {
            if (row.category == QLatin1String("T")) {
                const QString statement = QStringLiteral("SELECT flow_id FROM tick_saled WHERE tkt_id = ?");
                std::vector<rt::Value> found;
                const long code = tr->selectInto(statement, {row.tktId}, found);
                if (code == -1) {
                    of_log_sqlca_error(statement);
                    if (!tr->hasPendingWrites())
                        tr->of_rollback();
                    rt::ui::messageBox(QStringLiteral("错误信息"), QStringLiteral("读取已销售机票表失败！！"));
                    return -1;
                }
                if (!tr->hasPendingWrites())
                    tr->of_rollback();  // ends the read
                if (code == 0 && !found[0].isNull() && found[0].toLong() != 0 && !ib_bro_save) {
                    of_messagebox(title, checkRow(n) + QStringLiteral("机票票面信息已录入！！\r\n只能做浏览修改！！"));
                    return -1;
                }
            } else if (!ib_bro_save) {
                of_messagebox(title, checkRow(n)
                                         + QStringLiteral("机票状态非为\"空白票\",为已售出！！\r\n只能做浏览修改！！"));
                return -1;
            }
        }

        // Uniformity with every later row; a null on either side never differs.
        for (long m = n + 1; !uniform && m <= rows; ++m) {
            const CheckRow& other = sale[size_t(m)];
            if (row.type && other.type && *row.type != *other.type) {
                of_messagebox(title, QStringLiteral("机票类型不唯一！！"));
                return -1;
            }
            if (row.kind && other.kind && *row.kind != *other.kind) {
                of_messagebox(title, QStringLiteral("国内国际不唯一！！"));
                return -1;
            }
            if (!row.coupons.isNull() && !other.coupons.isNull() && row.coupons.toLong() != other.coupons.toLong()) {
                of_messagebox(title, QStringLiteral("机票联数不唯一！！"));
                return -1;
            }
        }

        auto known = customers.find(row.coNo);
        if (known == customers.end())
            known = customers.emplace(row.coNo, uf_check_co_no(row.coNo)).first;
        if (!known->second) {
            of_messagebox(title, QStringLiteral("第") + QString::number(n) + QStringLiteral("行\r\n没有该公司编号？"));
            return -1;
        }
    }
    const qint16 answer = of_messagebox(title, QStringLiteral("票号及公司编号检查成功！\r\n是否保存?"),
                                        rt::Icon::Question, rt::Button::YesNo, 1);
    return answer == 2 ? -2 : 0;
}
