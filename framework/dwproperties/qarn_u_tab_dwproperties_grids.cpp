// The three buffer grids of the property inspector: dw_primary (Primary!),
// dw_filter (Filter!) and dw_delete (Delete!). Row n of a grid stands for
// row n of that buffer of idw_parent, so every status and original value
// shown is read from idw_parent, never from the grid (whose filter and
// delete rows are copies).
//
// Each grid offers no right-click menu and selects several rows by
// double-click (row-selection service, mode 2). A click answers 1, so the
// grid's current row (and the focus) stays where it is, and shows, in the page's five boxes, the clicked
// row's number and status and the clicked column's name, status and
// original value ("*****" for a password column); off a row the row boxes
// are emptied, off a column the column boxes. A null original value shows
// as an empty box.
//
// Row status texts carry 原 where the column texts do not:
//   New! 新未修改, NewModified! 新已修改, NotModified! 原未修改 / 未修改,
//   DataModified! 原已修改 / 已修改; no status (a row outside the buffer) "".
//
// Changing rights (ib_allowedit): without them cb_undo, cb_filter,
// cb_delete, cb_unfilter and cb_undelete are never enabled here.
#include "framework/dwproperties/qarn_u_tab_dwproperties.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "runtime/events.h"
#include "runtime/strings.h"

#include <array>
#include <optional>

using rt::dw::Buffer;
using rt::dw::RowStatus;

namespace {

// A click's answer that keeps the grid's current row and focus in place.
constexpr qint32 kStay = 1;

// The item status of a row (column "") or of one of its columns; none for a
// row outside the buffer.
std::optional<RowStatus> statusOf(const u_dw* dw, qint32 row, const QString& column, Buffer buffer)
{
    if (row < 1 || row > dw->dataStore()->rowCount(buffer))
        return std::nullopt;
    return column.isEmpty() ? dw->getItemStatus(row, 0, buffer)
                            : dw->dataStore()->getItemStatus(row, column, buffer);
}

QString statusText(std::optional<RowStatus> status, bool ofRow)
{
    if (!status)
        return QString();
    switch (*status) {
    case RowStatus::New:
        return QStringLiteral("新未修改");
    case RowStatus::NewModified:
        return QStringLiteral("新已修改");
    case RowStatus::NotModified:
        return ofRow ? QStringLiteral("原未修改") : QStringLiteral("未修改");
    case RowStatus::DataModified:
        return ofRow ? QStringLiteral("原已修改") : QStringLiteral("已修改");
    }
    return QString();
}

// Original against current value: a null differs from a value, two nulls
// are equal.
bool differs(const rt::Value& original, const rt::Value& current)
{
    if (original.isNull() || current.isNull())
        return original.isNull() != current.isNull();
    return current.ne(original).toBool();
}

// The page's boxes: row, row status, column, column status, original value.
using Boxes = std::array<rt::ui::SingleLineEdit*, 5>;

struct Click {
    QString column;        // the clicked column; "" off a column
    bool changed = false;  // its original value differs from its current one
};

// One click on `grid`, which shows `buffer` of `parent`: fills the boxes.
Click showClick(u_dw* parent, u_dw* grid, Buffer buffer, qint32 row, rt::ui::DwObjectRef* dwo, const Boxes& boxes)
{
    Click click;
    const bool onRow = row > 0;
    boxes[0]->setText(onRow ? QString::number(row) : QString());
    boxes[1]->setText(onRow ? statusText(statusOf(parent, row, QString(), buffer), true) : QString());
    if (!dwo || dwo->type() != QLatin1String("column")) {
        for (int i = 2; i < 5; ++i)
            boxes[size_t(i)]->setText(QString());
        return click;
    }
    click.column = dwo->name();
    boxes[2]->setText(click.column);
    boxes[3]->setText(statusText(statusOf(parent, row, click.column, buffer), false));
    n_cst_appbase* base = qarn_appbase();   // switches the base service on, and leaves it on
    if (!base) {
        boxes[4]->setText(QString());
        return click;
    }
    const QString password = rt::trim(grid->describe(click.column + QStringLiteral(".Edit.Password"))).toLower();
    boxes[4]->setText(password == QLatin1String("yes")
                          ? QStringLiteral("*****")
                          : base->of_get_dwstringvalue(parent, row, click.column, buffer, true));
    click.changed = differs(base->of_get_dwanyvalue(parent, row, click.column, buffer, true),
                            base->of_get_dwanyvalue(parent, row, click.column, buffer, false));
    return click;
}

}  // namespace

void qarn_u_tab_dwproperties::bind_grids()
{
    using T = qarn_u_tab_dwproperties;
    const QString clicked = QStringLiteral("clicked");
    const QString doubleclicked = QStringLiteral("doubleclicked");
    // The grids' constructor events ran as the layout built them: their own
    // set-up follows here, before the dialog shows.
    for (u_dw* grid : {dw_primary, dw_filter, dw_delete}) {
        if (!grid)
            continue;
        grid->of_set_allowpopmenu(false);
        grid->of_set_rowselectsvr(true, 2);
    }
    rt::bindEvent(dw_primary, clicked, this, &T::dw_primary_clicked);
    rt::bindEvent(dw_primary, doubleclicked, this, &T::dw_primary_doubleclicked);
    rt::bindEvent(dw_filter, clicked, this, &T::dw_filter_clicked);
    rt::bindEvent(dw_filter, doubleclicked, this, &T::dw_filter_doubleclicked);
    rt::bindEvent(dw_delete, clicked, this, &T::dw_delete_clicked);
    rt::bindEvent(dw_delete, doubleclicked, this, &T::dw_delete_doubleclicked);
}

qint32 qarn_u_tab_dwproperties::dw_primary_clicked(int, int, qint32 row, rt::ui::DwObjectRef* dwo)
{
    il_row = row;
    if (!idw_parent)
        return kStay;
    const Click click = showClick(idw_parent, dw_primary, Buffer::Primary, row, dwo,
                                  {sle_primary_row, sle_primary_rowstatus, sle_primary_col, sle_primary_colstatus,
                                   sle_primary_ori});
    is_colname = click.column;
    cb_undo->setEnabled(ib_allowedit && click.changed);
    return kStay;
}

qint32 qarn_u_tab_dwproperties::dw_primary_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo)
{
    const qint32 result = dw_primary->qarn_u_dw::doubleclicked(xpos, ypos, row, dwo);
    if (!idw_parent)
        return result;
    of_derive_selectbuttons();
    return result;
}

qint32 qarn_u_tab_dwproperties::dw_filter_clicked(int, int, qint32 row, rt::ui::DwObjectRef* dwo)
{
    if (idw_parent)
        showClick(idw_parent, dw_filter, Buffer::Filter, row, dwo,
                  {sle_filter_row, sle_filter_rowstatus, sle_filter_col, sle_filter_colstatus, sle_filter_ori});
    return kStay;
}

qint32 qarn_u_tab_dwproperties::dw_filter_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo)
{
    const qint32 result = dw_filter->qarn_u_dw::doubleclicked(xpos, ypos, row, dwo);
    cb_unfilter->setEnabled(ib_allowedit && dw_filter->getSelectedRow(0) > 0);
    return result;
}

qint32 qarn_u_tab_dwproperties::dw_delete_clicked(int, int, qint32 row, rt::ui::DwObjectRef* dwo)
{
    if (idw_parent)
        showClick(idw_parent, dw_delete, Buffer::Delete, row, dwo,
                  {sle_delete_row, sle_delete_rowstatus, sle_delete_col, sle_delete_colstatus, sle_delete_ori});
    return kStay;
}

qint32 qarn_u_tab_dwproperties::dw_delete_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo)
{
    const qint32 result = dw_delete->qarn_u_dw::doubleclicked(xpos, ypos, row, dwo);
    cb_undelete->setEnabled(ib_allowedit && dw_delete->getSelectedRow(0) > 0);
    return result;
}
