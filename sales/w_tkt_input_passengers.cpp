// The sale entry's passenger grid dw_pass (dw_pass_tkt_ex, rows in memory):
// one row per ticket of the sale.
//
// Stock code or number changed (air_code3, tkt_no; the typed text trimmed
// and upper-cased): with both filled, a ticket another row holds is refused
// ("票号重复！\r\n重复位置：第N行", or "...过滤缓冲区第N行" for a row hidden
// by a filter) and the edited cell emptied, the row's stock properties left
// as they were; otherwise the ticket is looked up in the stock
// (the select of dw_get_tkt_id, bound, on sqlca): exactly one valid stock row copies its
// key, coupons, kind, domestic or international, status and issue
// category into the row, anything else (no row, two, a failed read, which
// is logged) makes the six null. While a number is typed, from its eighth digit with a
// three-character code beside it, each keystroke runs the same test and
// lookup: one query on the stock's unique index, none before.
//
// Passenger name changed: a name another row holds (names are upper-cased
// as typed) asks "乘客姓名重复！..." (否 the default; 否 refuses the name).
//
// Duplicates are found by comparing values here, never through an
// expression, so any text is compared as it is. xh numbers the rows: a new
// row the lowest number no row carries (hidden rows count), a deletion
// renumbers 1..n in grid order.
#include "sales/w_tkt_input.h"

#include "runtime/dw/rowstore.h"
#include "runtime/events.h"
#include "runtime/strings.h"
#include "shell/orvex_globals.h"

#include <set>

namespace {

const QString kPassCode = QStringLiteral("air_code3");
const QString kPassNumber = QStringLiteral("tkt_no");
const QString kPassName = QStringLiteral("pass");

QString passText(const rt::Value& v) { return v.isNull() ? QString() : v.toString(); }

// The first row of `buffer` from 1 on whose columns (by number) hold the
// values, passing over `self` (0: none) and searching on after it; 0 when
// none.
long passFindRow(const u_dw* dw, rt::dw::Buffer buffer, long self, const std::vector<int>& columns,
                 const QStringList& values)
{
    const rt::dw::DataStore* ds = dw->dataStore();
    const long rows = ds->rowCount(buffer);
    for (long r = 1; r <= rows; ++r) {
        if (r == self)
            continue;
        bool same = true;
        for (size_t i = 0; i < columns.size() && same; ++i)
            same = ds->itemEquals(r, columns[i], values[int(i)], buffer);
        if (same)
            return r;
    }
    return 0;
}

// The stock lookup of dw_get_tkt_id as one bound select on the stock's
// unique index (valid rows of the code and number): the row's six
// properties, in the order of kPassProperties.
const QString kPassLookup = QStringLiteral("SELECT tkt_id, jpls, tkt_type, tkt_i_d, tkt_status, cplb FROM ticket "
                                           "WHERE air_code3 = ? AND tkt_no = ? AND if_valid = 'Y'");
const QStringList kPassProperties{QStringLiteral("tkt_id"),  QStringLiteral("jpls"),       QStringLiteral("tkt_type"),
                                  QStringLiteral("tkt_i_d"), QStringLiteral("tkt_status"), QStringLiteral("cplb")};

}  // namespace

void w_tkt_input::dw_pass_constructor()
{
    // The columns the typing reads, by number, once.
    const rt::dw::DataStore* ds = dw_pass->dataStore();
    ii_pass_code = ds->columnIndex(kPassCode);
    ii_pass_number = ds->columnIndex(kPassNumber);
    ii_pass_name = ds->columnIndex(kPassName);
    for (int i = 0; i < kPassProperties.size(); ++i)
        ii_pass_properties[size_t(i)] = ds->columnIndex(kPassProperties[i]);

    dw_pass->of_set_allowinsert(true);
    dw_pass->of_set_allowupdate(false);
    dw_pass->of_set_allowdelete(true);
    dw_pass->of_set_colselectsvr(true);
    dw_pass->of_set_rowselectsvr(true, 1);
    dw_pass->of_set_dropdownsearchsvr(true);
    dw_pass->of_set_filtersvr(false);
    dw_pass->of_set_printpreviewsvr(true);
    dw_pass->of_set_printsvr(true);
    dw_pass->of_set_sortsvr(true);
    dw_pass->of_set_insertscrollto(true);
    dw_pass->of_set_allowsaveas(true);
    dw_pass->of_set_allowproperties(true);
}

qint32 w_tkt_input::dw_pass_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data)
{
    dw_pass->qarn_after_itemchanged(row, dwo, data);
    if (!dwo)
        return 0;
    const QString value = rt::upper(rt::trim(data));
    const QString column = dwo->name().toLower();
    if (column == kPassCode || column == kPassNumber) {
        const bool codeEdited = column == kPassCode;
        const QString code = codeEdited ? value : passText(dw_pass->getItem(row, ii_pass_code));
        const QString number = codeEdited ? passText(dw_pass->getItem(row, ii_pass_number)) : value;
        if (code.isEmpty() || number.isEmpty())
            return 0;
        // The number first: it tells rows apart sooner.
        const std::vector<int> columns{ii_pass_number, ii_pass_code};
        const QStringList values{number, code};
        QString where;
        if (const long found = passFindRow(dw_pass, rt::dw::Buffer::Primary, row, columns, values))
            where = QStringLiteral("第%1行").arg(found);
        else if (const long hidden = passFindRow(dw_pass, rt::dw::Buffer::Filter, 0, columns, values))
            where = QStringLiteral("过滤缓冲区第%1行").arg(hidden);
        if (!where.isEmpty()) {
            of_messagebox(QStringLiteral("错误信息"), QStringLiteral("票号重复！\r\n重复位置：") + where);
            dw_pass->setItem(row, column, rt::Value::null(rt::Type::String));
            // Leaving the cell: the operator sees it emptied, the cursor stays.
            // While typing the text stays, so that leaving tests it again.
            if (!ib_pass_typing && dw_pass->getRow() == row && dw_pass->getColumnName() == column)
                dw_pass->setText(QString());
            return 1;
        }
        of_lookup_ticket(row, code, number);
        return 0;
    }
    if (column == kPassName) {
        if (rt::trim(value).isEmpty())
            return 0;
        QString where;
        const std::vector<int> columns{ii_pass_name};
        if (const long found = passFindRow(dw_pass, rt::dw::Buffer::Primary, row, columns, {value}))
            where = QStringLiteral("第%1行").arg(found);
        else if (const long hidden = passFindRow(dw_pass, rt::dw::Buffer::Filter, 0, columns, {value}))
            where = QStringLiteral("过滤缓冲区第%1行").arg(hidden);
        if (where.isEmpty())
            return 0;
        const qint16 answer = of_messagebox(QStringLiteral("错误信息"),
                                            QStringLiteral("乘客姓名重复！\r\n重复位置：") + where
                                                + QStringLiteral("，\r\n是否许可？"),
                                            rt::Icon::Question, rt::Button::YesNo, 2);
        return answer == 2 ? 1 : 0;
    }
    return 0;
}

qint32 w_tkt_input::dw_pass_editchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data)
{
    dw_pass->editchanged(row, dwo, data);
    if (!dwo)
        return 0;
    const QString column = dwo->name().toLower();
    const QString typed = rt::trim(data);
    if (column == kPassCode) {
        if (typed.isEmpty() || rt::len(data) < 3)
            return 0;
        const QString number = passText(dw_pass->getItem(row, kPassNumber));
        if (rt::trim(number).isEmpty() || rt::len(number) < 8)
            return 0;
    } else if (column == kPassNumber) {
        if (typed.isEmpty() || rt::len(data) < 8)
            return 0;
        const QString code = passText(dw_pass->getItem(row, kPassCode));
        if (rt::trim(code).isEmpty() || rt::len(code) < 3)
            return 0;
    } else {
        return 0;
    }
    ib_pass_typing = true;
    dw_pass_qarn_after_itemchanged(row, dwo, data);
    ib_pass_typing = false;
    return 0;
}

void w_tkt_input::of_lookup_ticket(long row, const QString& code, const QString& number)
{
    n_tr* tr = sqlca.data();
    std::vector<rt::Value> found;
    long sqlcode = -1;
    if (rt::isValid(tr)) {
        sqlcode = tr->selectInto(kPassLookup, {rt::Value(code), rt::Value(number)}, found);
        if (sqlcode == -1) {
            of_log_sqlca_error(kPassLookup);  // a failure, or the number twice in the stock
            if (!tr->hasPendingWrites())
                tr->of_rollback();
        }
    }
    const rt::dw::DataStore* ds = dw_pass->dataStore();
    for (int i = 0; i < kPassProperties.size(); ++i) {
        const int column = ii_pass_properties[size_t(i)];
        const rt::Value v = sqlcode == 0 ? found[size_t(i)] : rt::Value();
        // Unchanged: nothing to set or draw (a text compared where it is kept).
        bool same = false;
        if (v.isNull()) {
            same = ds->getItem(row, column).isNull();
        } else if (v.type() == rt::Type::String) {
            same = ds->itemEquals(row, column, v.toString());
        } else {
            const rt::Value now = ds->getItem(row, column);
            same = !now.isNull() && now.eq(v).toBool();
        }
        if (!same)
            dw_pass->setItem(row, column, v.isNull() ? rt::Value::null(ds->column(column)->type.valueType) : v);
    }
}

void w_tkt_input::ue_fill_tkt_prop()
{
    if (!dw_pass)
        return;
    for (long r = 1; r <= dw_pass->rowCount(); ++r) {
        const rt::Value code = dw_pass->getItem(r, kPassCode);
        const rt::Value number = dw_pass->getItem(r, kPassNumber);
        if (code.isNull() || number.isNull() || code.toString().isEmpty() || number.toString().isEmpty())
            continue;
        of_lookup_ticket(r, code.toString(), number.toString());
    }
}

void w_tkt_input::dw_pass_qarn_after_insert(qint32 row)
{
    dw_pass->qarn_after_insert(row);
    std::set<qint32> taken;
    for (const rt::dw::Buffer b : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter}) {
        const long rows = b == rt::dw::Buffer::Primary ? dw_pass->rowCount() : dw_pass->filteredCount();
        for (long r = 1; r <= rows; ++r) {
            const rt::Value n = dw_pass->getItem(r, QStringLiteral("xh"), b);
            if (!n.isNull() && !(b == rt::dw::Buffer::Primary && r == row))
                taken.insert(n.toLong());
        }
    }
    qint32 k = 1;
    while (taken.count(k))
        ++k;
    dw_pass->setItem(row, QStringLiteral("xh"), k);
}

void w_tkt_input::dw_pass_qarn_after_add(qint32 row)
{
    dw_pass->qarn_after_add(row);
    dw_pass->triggerEvent(QStringLiteral("qarn_after_insert"), {row});
}

void w_tkt_input::dw_pass_qarn_after_delete(qint32 deletedrow)
{
    dw_pass->qarn_after_delete(deletedrow);
    for (long r = 1; r <= dw_pass->rowCount(); ++r)
        dw_pass->setItem(r, QStringLiteral("xh"), qint32(r));
}

void w_tkt_input::cb_pass_i_clicked() { dw_pass->triggerEvent(QStringLiteral("qarn_add")); }

void w_tkt_input::cb_pass_d_clicked() { dw_pass->triggerEvent(QStringLiteral("qarn_delete")); }
