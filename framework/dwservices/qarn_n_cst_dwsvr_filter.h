// The DataWindow filter builder: the operator composes the control's filter
// as condition rows (opening brackets, a column, an operator, a value,
// closing brackets, and "And" / "Or" joining it to the next row) instead of
// typing an expression. The control creates it when its filter switch goes
// on and binds itself with of_init; the service dialog shares ids_filter
// and the two child lists with its own grid and forwards the grid's events.
//
// Rules:
// - ids_filter (object d_dwsvr_filter) holds the rows; idw_colnamechild
//   the control's columns (d_dwsvr_filter_colname: caption, name, type),
//   built by of_init from the control's DataWindow object as defined
//   (qarn_dwsvr_columns), again whenever the control takes another object;
//   idw_colvaluechild the values of the column named by is_flashedcolname
//   (d_dwsvr_filter_colvalues), rebuilt by qarn_dropdown only when the
//   value cell of a row with another column drops down (of_init empties
//   it and forgets the column).
// - Composing (of_js_filter): a row is left out when it names no listed
//   column or holds nothing but brackets. Values by the column's type:
//   char under like gains "%" around it when it has none; a char value is
//   a double-quoted literal through qarn_dwsvr_quoted ('"' and '~' escaped
//   with '~'), unless it is already one whole literal in '"' or '\'';
//   date, datetime and time values become date("..."), datetime("...")
//   (a date alone completed with " 00:00:00") and time("..."); numbers go
//   as typed. A value left as typed (a number, a date that fails its test)
//   goes in only when it is one plain word (letters, digits, '_', '.', '+',
//   '-'); any other text goes in as a literal, so no value can end its
//   place and add a clause. isnull rows ignore the value. Pieces are
//   " lkh col oper value rkh and_or " (isnull: " lkh oper(col) rkh and_or ").
// - Reading back (of_read_filter): the control's filter ("?" is none) with
//   the Describe's '~' before each '"' taken off, split at the words "and"
//   and "or" (any case) that stand as words outside quoted values, each
//   condition read in the builder's shape; a double-quoted value loses its
//   quotes and its '~' escapes (qarn_dwsvr_unescaped), a like value its
//   '%' around it, single quotes stay. So the builder's output reads back
//   to the rows that made it. Other texts give rows as far as they read;
//   nothing is reported.
// - Messages only from qarn_itemchanged (bracket cells), of_set_filter and
//   of_filter_verify, through the two-argument of_messagebox. Only
//   of_set_filter changes the control: its filter, then Filter with redraw
//   off, then its rowfocuschanged event with its current row.
#pragma once

#include "framework/base/qarn_n_base.h"
#include "runtime/dw/datastore.h"
#include "runtime/ui/datawindow.h"

#include <QPointer>
#include <optional>

class qarn_u_dw;

class qarn_n_cst_dwsvr_filter : public qarn_n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_dwsvr_filter(QObject* parent = nullptr) : qarn_n_base(parent) {}

    // A value entered in a cell of the condition grid (dwo names the
    // column): 1 refuses it (the old value stays), 0 accepts it. "lkh" takes
    // only "(" and blanks, "rkh" only ")" and blanks (else a message); a
    // word chosen in "and_or" of the last row appends a new row.
    Q_INVOKABLE virtual qint32 qarn_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    // The value cell ("colvalue") of `row` drops down or is entered: fills
    // the value list with the values of that row's column from its
    // drop-down DataWindow, code table or check box.
    Q_INVOKABLE virtual void qarn_dropdown(qint32 row, const QString& colname);
    // Does nothing; 0.
    Q_INVOKABLE virtual qint32 qarn_rowfocuschanged(qint32 currentrow);
    // Keeps the control and builds the column list; the rows stay.
    Q_INVOKABLE virtual void of_init(qarn_u_dw* adw_parent);
    // Replaces the rows by the conditions of the control's current filter.
    Q_INVOKABLE virtual void of_read_filter();
    // Appends a row with lkh "(" and rkh ")"; its number.
    Q_INVOKABLE virtual qint32 of_insert();
    // A date followed by a time (qarn_dwsvr_isdatetime).
    Q_INVOKABLE virtual bool of_isdatetime(const QString& as_dt);
    // Composes the filter and applies it to the control; true when applied.
    // An empty composition removes the control's filter.
    Q_INVOKABLE virtual bool of_set_filter();
    // The filter composed from the rows, trimmed; "cancel" when the rows
    // cannot be accepted.
    Q_INVOKABLE virtual QString of_js_filter();
    // Checks the composed filter on an empty datastore of the control's
    // object and says so; true when valid. The control is not touched.
    Q_INVOKABLE virtual bool of_filter_verify();
    // Deletes row ai_row when it exists.
    Q_INVOKABLE virtual void of_delete(qint32 ai_row);

    // Creates ids_filter; the destructor event releases it.
    Q_INVOKABLE void constructor();
    Q_INVOKABLE void destructor();

    QPointer<qarn_u_dw> idw_parent;                 // not owned
    QPointer<rt::dw::DataStore> ids_filter;         // owned
    QPointer<rt::dw::DataStore> idw_colnamechild;   // child of ids_filter's colname
    QPointer<rt::dw::DataStore> idw_colvaluechild;  // child of ids_filter's colvalue
    QString is_flashedcolname = QStringLiteral("");

private:
    // The rows as an expression; none when they cannot be accepted.
    std::optional<QString> composed();
    // Replaces the rows by the conditions of as_oldfilter.
    void of_set_oldfilter(const QString& as_oldfilter);
    // Splits the first condition off as_oldfilter: as_filter gets it,
    // as_oldfilter the rest, as_andor the word between ("And", "Or" or "").
    void of_get_filter_from_oldfilter(QString& as_filter, QString& as_oldfilter, QString& as_andor);
};
