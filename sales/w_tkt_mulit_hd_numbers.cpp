// The conjunction allocation dialog's list of all numbers (dw_3) and its
// "--->>" button (cb_del).
//
// New rows: xh_tkt the lowest whole number from 1 that no row carries (shown
// or filtered; a deleted row's number is given again), if_fp "N", place 0.
//
// A typed code or number (air_code3, tkt_no; trimmed and upper-cased for the
// test and the lookup, stored as typed), when leaving the cell and, while
// typing, at every keystroke that leaves both complete (a code of three
// bytes, a number of eight or more):
//   - a number a passenger holds (a dw_2 row, shown or filtered, carries its
//     xh_tkt) keeps its code and number: changing either is refused on
//     leaving with "该票号已分配给\r\n<passenger>\r\n请先取消分配再修改！" and
//     the old value comes back (while typing nothing is tested or read);
//   - with code and number both filled, a pair another row holds is refused
//     ("票号重复！\r\n重复位置：第N行", "...过滤缓冲区第N行" for a filtered
//     row) and the edited cell emptied; pairs are compared here as values,
//     so any text, quotes included, is only compared;
//   - otherwise the stock is read by code and number as bound values
//     (ids_get_tkt_id, dw_get_tkt_id): exactly one valid stock row copies its
//     key, coupons, kind, domestic or international, status and category,
//     anything else leaves the six null. Never a message.
// A held number cannot be deleted ("该票号已分配给...请先取消分配再删除！").
//
// "--->>" gives every selected ticket of dw_2 back: the number's row in dw_3
// (shown or filtered) reads "未分配" again with place 0, the ticket row goes;
// places left behind are not closed up. The button is then off until the
// next double-click in dw_2.
//
// A click on a row of dw_3 allows a drag, elsewhere forbids it; the left
// button alone moving over the list starts it (a drop changes nothing). A
// double-click, after the row selection has changed, switches "<<---" on for
// a free number and off for a held one while some row is selected.
#include "sales/w_tkt_mulit_hd.h"
#include "sales/w_tkt_mulit_hd_values.h"

#include "runtime/dw/rowstore.h"
#include "runtime/strings.h"
#include "runtime/ui/dragdrop.h"
#include "shell/orvex_globals.h"

#include <optional>

namespace {

const QString kNumCode = QStringLiteral("air_code3");
const QString kNumNumber = QStringLiteral("tkt_no");
const QString kNumKey = QStringLiteral("xh_tkt");
const QStringList kNumStock{QStringLiteral("tkt_id"),  QStringLiteral("jpls"),       QStringLiteral("tkt_type"),
                            QStringLiteral("tkt_i_d"), QStringLiteral("tkt_status"), QStringLiteral("cplb")};

long numRows(const u_dw* dw, rt::dw::Buffer b)
{
    return b == rt::dw::Buffer::Primary ? dw->rowCount() : dw->filteredCount();
}

// A text is complete when it is not blank and holds at least `bytes` bytes
// as typed (blanks counted).
bool numComplete(const rt::Value& v, qsizetype bytes) { return !mulit_hd::blank(v) && rt::len(v.toString()) >= bytes; }

// The row of `buffer` whose whole-number column `col` equals `key`; 0 when
// none.
long numFindKey(const u_dw* dw, rt::dw::Buffer buffer, const QString& col, qint32 key)
{
    const long rows = numRows(dw, buffer);
    for (long r = 1; r <= rows; ++r)
        if (mulit_hd::whole(dw->getItem(r, col, buffer)) == key)
            return r;
    return 0;
}

}  // namespace

// The passenger holding the number of dw_3 whose xh_tkt is `key` (a dw_2 row,
// shown or filtered, carrying it): the passenger's name, "" when the name is
// empty or the passenger is gone; nothing when no ticket row carries it.
static std::optional<QString> mulitNumberHolder(const w_tkt_mulit_hd* w, const rt::Value& key)
{
    const std::optional<qint32> k = mulit_hd::whole(key);
    if (!k)
        return std::nullopt;
    for (const rt::dw::Buffer b : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter}) {
        const long r = numFindKey(w->dw_2, b, kNumKey, *k);
        if (r == 0)
            continue;
        const std::optional<qint32> xh = mulit_hd::whole(w->dw_2->getItem(r, QStringLiteral("xh"), b));
        if (!xh)
            return QString();
        for (const rt::dw::Buffer pb : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter}) {
            if (const long p = numFindKey(w->dw_1, pb, QStringLiteral("xh"), *xh))
                return mulit_hd::text(w->dw_1->getItem(p, QStringLiteral("pass"), pb));
        }
        return QString();
    }
    return std::nullopt;
}

// The test of a typed code or number; `typing` when raised by a keystroke
// (the editor keeps the text), else when the cell is left.
static qint32 mulitNumberCheck(w_tkt_mulit_hd* w, qint32 row, rt::ui::DwObjectRef* dwo, const QString& data,
                               bool typing)
{
    u_dw* dw = w->dw_3;
    if (!dwo || row < 1 || row > dw->rowCount())
        return 0;
    const QString column = dwo->name().toLower();
    if (column != kNumCode && column != kNumNumber)
        return 0;
    const QString typed = rt::upper(rt::trim(data));

    // A held number keeps its code and number.
    const QString stored = mulit_hd::text(dw->getItem(row, column));
    if (typed != rt::upper(rt::trim(stored))) {
        if (const std::optional<QString> holder = mulitNumberHolder(w, dw->getItem(row, kNumKey))) {
            if (typing)
                return 0;
            w->of_messagebox(QStringLiteral("错误信息"), QStringLiteral("该票号已分配给\r\n") + *holder
                                                             + QStringLiteral("\r\n请先取消分配再修改！"));
            return 2;  // the old value comes back
        }
    }

    const bool codeEdited = column == kNumCode;
    const QString code = codeEdited ? typed : mulit_hd::text(dw->getItem(row, kNumCode));
    const QString number = codeEdited ? mulit_hd::text(dw->getItem(row, kNumNumber)) : typed;
    if (code.isEmpty() || number.isEmpty())
        return 0;

    // Another row holding the pair, shown (the edited row passed over) or
    // filtered.
    QString where;
    for (const rt::dw::Buffer b : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter}) {
        const long rows = numRows(dw, b);
        for (long r = 1; r <= rows && where.isEmpty(); ++r) {
            if (b == rt::dw::Buffer::Primary && r == row)
                continue;
            const rt::Value n = dw->getItem(r, kNumNumber, b);
            const rt::Value c = dw->getItem(r, kNumCode, b);
            if (!n.isNull() && !c.isNull() && n.toString() == number && c.toString() == code)
                where = b == rt::dw::Buffer::Primary ? QStringLiteral("第%1行").arg(r)
                                                     : QStringLiteral("过滤缓冲区第%1行").arg(r);
        }
        if (!where.isEmpty())
            break;
    }
    if (!where.isEmpty()) {
        w->of_messagebox(QStringLiteral("错误信息"), QStringLiteral("票号重复！\r\n重复位置：") + where);
        dw->setItem(row, column, rt::Value::null(rt::Type::String));
        // Leaving the cell: the operator sees it emptied, the cursor stays.
        // While typing the text stays, so that leaving tests it again.
        if (!typing && dw->getRow() == row && dw->getColumnName() == column)
            dw->setText(QString());
        return 1;
    }

    // The stock row by bound values: exactly one, else nothing.
    long found = -1;
    if (rt::isValid(w->ids_get_tkt_id))
        found = w->ids_get_tkt_id->of_retrieve(code, number);
    const rt::dw::DataStore* ds = dw->dataStore();
    for (const QString& col : kNumStock) {
        const rt::Value v = found == 1 ? w->ids_get_tkt_id->getItem(1, col) : rt::Value();
        dw->setItem(row, col, v.isNull() ? rt::Value::null(ds->column(ds->columnIndex(col))->type.valueType) : v);
    }
    return 0;
}

void w_tkt_mulit_hd::dw_3_constructor()
{
    dw_3->of_settransobject(sqlca.data());
    dw_3->of_set_allowinsert(true);
    dw_3->of_set_allowupdate(false);
    dw_3->of_set_allowdelete(true);
    dw_3->of_set_colselectsvr(true);
    dw_3->of_set_dropdownsearchsvr(true);
    dw_3->of_set_filtersvr(true);
    dw_3->of_set_printpreviewsvr(true);
    dw_3->of_set_printsvr(true);
    dw_3->of_set_sortsvr(true);
    dw_3->of_set_insertscrollto(true);
    dw_3->of_set_rowselectsvr(true, 2);
}

void w_tkt_mulit_hd::dw_3_qarn_after_insert(qint32 row)
{
    dw_3->qarn_after_insert(row);
    const auto taken = [&](qint32 n) {
        for (long r = 1; r <= dw_3->rowCount(); ++r)
            if (r != row && mulit_hd::whole(dw_3->getItem(r, QStringLiteral("xh_tkt"))) == n)
                return true;
        for (long r = 1; r <= dw_3->filteredCount(); ++r)
            if (mulit_hd::whole(dw_3->getItem(r, QStringLiteral("xh_tkt"), rt::dw::Buffer::Filter)) == n)
                return true;
        return false;
    };
    qint32 n = 1;
    while (taken(n))
        ++n;
    dw_3->setItem(row, QStringLiteral("xh_tkt"), n);
    dw_3->setItem(row, QStringLiteral("if_fp"), QStringLiteral("N"));
    dw_3->setItem(row, QStringLiteral("conj_id_sub"), 0);
}

void w_tkt_mulit_hd::dw_3_qarn_after_add(qint32 row)
{
    dw_3->qarn_after_add(row);
    dw_3->triggerEvent(QStringLiteral("qarn_after_insert"), {row});
}

qint32 w_tkt_mulit_hd::dw_3_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo)
{
    dw_3->u_dw::doubleclicked(xpos, ypos, row, dwo);
    if (dw_3->getSelectedRow(0) > 0 && row >= 1 && row <= dw_3->rowCount())
        cb_add->setEnabled(mulit_hd::text(dw_3->getItem(row, QStringLiteral("if_fp"))) == QLatin1String("N"));
    return 0;
}

qint32 w_tkt_mulit_hd::dw_3_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data)
{
    dw_3->qarn_after_itemchanged(row, dwo, data);
    return mulitNumberCheck(this, row, dwo, data, false);
}

qint32 w_tkt_mulit_hd::dw_3_editchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data)
{
    dw_3->editchanged(row, dwo, data);
    if (!dwo || row < 1)
        return 0;
    const QString column = dwo->name().toLower();
    if (column == kNumCode) {
        if (!numComplete(rt::Value(data), 3) || !numComplete(dw_3->getItem(row, kNumNumber), 8))
            return 0;
    } else if (column == kNumNumber) {
        if (!numComplete(rt::Value(data), 8) || !numComplete(dw_3->getItem(row, kNumCode), 3))
            return 0;
    } else {
        return 0;
    }
    mulitNumberCheck(this, row, dwo, data, true);
    return 0;
}

qint32 w_tkt_mulit_hd::dw_3_qarn_mousemove(quint32 flags, int, int)
{
    if (flags == 1 && ib_allowdrag) {
        dw_3->setDragIcon(QString::fromLatin1(kDragIcon));
        dw_3->drag(rt::ui::DragMode::Begin);
    }
    return 0;
}

void w_tkt_mulit_hd::dw_3_ue_set_color()
{
    const int columns = dw_3->describe(QStringLiteral("DataWindow.Column.Count")).toInt();
    for (int i = 1; i <= columns; ++i)
        dw_3->modify(QStringLiteral("#%1.Color='0\tIf(if_fp = ~'Y~', 0 ,16711680)'").arg(i));
}

qint32 w_tkt_mulit_hd::dw_3_clicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo)
{
    dw_3->clicked(xpos, ypos, row, dwo);
    if (row >= 1) {
        dw_3->scrollToRow(row);
        ib_allowdrag = true;
    } else {
        ib_allowdrag = false;
    }
    return 0;
}

qint16 w_tkt_mulit_hd::dw_3_qarn_before_delete()
{
    dw_3->qarn_before_delete();
    const long current = dw_3->getRow();
    if (current < 1)
        return -1;
    const std::optional<QString> holder = mulitNumberHolder(this, dw_3->getItem(current, kNumKey));
    if (!holder)
        return 1;
    of_messagebox(QStringLiteral("错误信息"),
                  QStringLiteral("该票号已分配给\r\n") + *holder + QStringLiteral("\r\n请先取消分配再删除！"));
    return -1;
}

void w_tkt_mulit_hd::cb_del_constructor() { cb_del->setEnabled(false); }

void w_tkt_mulit_hd::cb_del_clicked()
{
    dw_2->setRedraw(false);
    dw_3->setRedraw(false);
    for (long row = dw_2->getSelectedRow(0); row > 0; row = dw_2->getSelectedRow(0)) {
        const std::optional<qint32> key = mulit_hd::whole(dw_2->getItem(row, kNumKey));
        if (dw_2->deleteRow(row) != 1)
            break;
        if (key && !of_is_held(*key))
            of_release_number(*key);
    }
    dw_2->setRedraw(true);
    dw_3->setRedraw(true);
    cb_del->setEnabled(false);
}
