// The application's base service, gnv_app.inv_appbase: centring a window on
// the screen, reading one cell of a DataWindow, datastore or drop-down
// child as text or as a typed value whatever the column's type, date
// arithmetic by years, months, days and weeks, setting the computer's local
// clock, and the environment snapshot taken when the service was created.
// None of its functions shows a message or writes a log.
#pragma once

#include "framework-ext/n_base.h"
#include "runtime/dw/datastore.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/window.h"

#include <QDate>
#include <QDateTime>

class qarn_n_cst_appbase : public n_base {
    Q_OBJECT
public:
    // The environment record: the screen size in pixels and its colours.
    struct environment {
        int screenwidth = 0;
        int screenheight = 0;
        qint64 numberofcolors = 0;
    };

    explicit qarn_n_cst_appbase(QObject* parent = nullptr) : n_base(parent) {}

    // Takes the environment snapshot. A change of screen after it is not
    // seen until the service is created again.
    Q_INVOKABLE void constructor();

    // The snapshot itself (not a copy).
    environment& of_get_env() { return ienv_env; }

    // Centres the window on the whole screen of the snapshot: x and y become
    // half the difference between the screen and the window in layout units,
    // cut towards zero (negative for a window larger than the screen). A
    // null window is left alone.
    Q_INVOKABLE void of_set_w_center(rt::ui::Window* aw_win);

    // One cell as text: datetime "yyyy/mm/dd hh:mm:ss", date "yyyy/mm/dd",
    // time "hh:mm:ss", char(n) as stored (untrimmed), any other type the
    // number in its shortest text form ("12.5", "100"). The column type is
    // the engine's ColType, trimmed and in lower case. row counts in the
    // chosen buffer from 1. A null result for an invalid object, a row
    // outside the buffer, a null column name or a null cell. A drop-down
    // child is a datastore here. The short forms read the current value in
    // the primary buffer.
    QString of_get_dwstringvalue(rt::dw::DataStore* ids, qint32 row, const QString& colname,
                                 rt::dw::Buffer buffer, bool originalvalue);
    QString of_get_dwstringvalue(rt::ui::DataWindow* idw, qint32 row, const QString& colname,
                                 rt::dw::Buffer buffer, bool originalvalue);
    QString of_get_dwstringvalue(rt::dw::DataStore* ids, qint32 row, const QString& colname);
    QString of_get_dwstringvalue(rt::ui::DataWindow* idw, qint32 row, const QString& colname);

    // One cell as a typed value: a DateTime, Date or Time, a String for
    // char(n), an exact Decimal (without trailing zeros) for decimal(n)
    // columns, a Double for every other type; a null Value under the same
    // rules as above.
    rt::Value of_get_dwanyvalue(rt::dw::DataStore* ids, qint32 row, const QString& colname, rt::dw::Buffer buffer,
                                bool originalvalue);
    rt::Value of_get_dwanyvalue(rt::ui::DataWindow* idw, qint32 row, const QString& colname,
                                rt::dw::Buffer buffer, bool originalvalue);
    rt::Value of_get_dwanyvalue(rt::dw::DataStore* ids, qint32 row, const QString& colname);
    rt::Value of_get_dwanyvalue(rt::ui::DataWindow* idw, qint32 row, const QString& colname);

    // Sets the computer's local date and time to the whole second (through
    // the kernel32 wrapper, borrowed). False for a null date-time, without a
    // valid gnv_app, or when the system refuses (no right to set the clock,
    // a date it does not take).
    Q_INVOKABLE bool of_set_localtime(const QDateTime& adt_dt);

    // ad_date moved by al_after units of as_type: "y" years, "m" months,
    // "d" days, "w" weeks, in either case, negative to move back. A day that
    // the target month lacks becomes its last day; with months, a month-end
    // date stays a month-end date. Null for a null date or kind, for any
    // other kind (" m", "month", "") and for a result outside the calendar.
    Q_INVOKABLE QDate of_get_date(const QDate& ad_date, const QString& as_type, qint32 al_after);

protected:
    environment ienv_env;
};
