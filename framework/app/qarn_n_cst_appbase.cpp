/*
 * Reads DataWindow cells, centres windows, moves dates and sets the computer's clock. All the cell
 * readers end in readCell, which yields text and typed value together, so both forms follow the
 * same rules; the control versions first pass through storeOf to reach the datastore behind the
 * control. The screen snapshot must be taken by constructor() before a window is centred, because
 * of_set_w_center uses the stored size and does not ask the screen again. Bad input gives a null
 * or false result.
 */
#include "framework/app/qarn_n_cst_appbase.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework/app/qarn_service_scope.h"
#include "runtime/strings.h"
#include "runtime/ui/windows.h"
#include "winapi/gstr_structures.h"
#include "winapi/n_cst_kernel32.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// The cell's text and typed value; both null when there is nothing to read.
struct Cell {
    QString text;
    rt::Value value;
};

Cell readCell(const rt::dw::DataStore* ds, qint32 row, const QString& colname, rt::dw::Buffer buffer,
              bool originalvalue)
{
    // The row is checked against the count of the chosen buffer, so row 3 may exist in one buffer
    // and be out of range in another.
    if (!rt::isValid(ds) || colname.isNull() || row < 1 || row > ds->rowCount(buffer))
        return {};
    // Trimmed and lowered so that the comparisons below work on one spelling; char and decimal are
    // matched by their beginning because a length follows, as in "char(20)".
    const QString type = rt::lower(rt::trim(ds->describe(colname + QStringLiteral(".ColType"))));
    const rt::Value v = ds->getItem(row, colname, buffer, originalvalue);
    if (v.isNull())
        return {};
    if (type == QLatin1String("datetime")) {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return {};
        return {dt.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")), rt::Value(dt)};
    }
    if (type == QLatin1String("date")) {
        const QDate d = v.toDate();
        if (!d.isValid())
            return {};
        return {d.toString(QStringLiteral("yyyy/MM/dd")), rt::Value(d)};
    }
    if (type == QLatin1String("time")) {
        const QTime t = v.toTime();
        if (!t.isValid())
            return {};
        return {t.toString(QStringLiteral("hh:mm:ss")), rt::Value(t)};
    }
    if (type.startsWith(QLatin1String("char"))) {
        const QString s = v.toString();
        return {s, rt::Value(s)};
    }
    // A decimal column keeps its exact value: money never passes through a
    // binary float.
    if (v.type() == rt::Type::Decimal || type.startsWith(QLatin1String("decimal"))) {
        // The text is made from the normalized value, so 12.50 gives "12.5" and text and value
        // agree.
        bool ok = false;
        const rt::Decimal exact = v.toDecimal(&ok);
        if (!ok)
            return {};
        const rt::Value number(exact.normalized());   // general form: no trailing zeros
        return {number.toString(), number};
    }
    // Every other type reads as a number; a cell that holds none gives null.
    bool ok = false;
    // A value that is not numeric leaves ok false, so the cell comes back null and cannot be
    // mistaken for a real 0.
    const double d = v.isNumeric() ? v.toDouble(&ok) : 0.0;
    if (!ok)
        return {};
    const rt::Value number(d);
    return {number.toString(), number};
}

// A null store for an invalid control is enough: readCell tests it and returns the empty cell.
rt::dw::DataStore* storeOf(rt::ui::DataWindow* idw)
{
    return rt::isValid(idw) ? idw->dataStore() : nullptr;
}

// QDate can hold years beyond these limits, so a valid date alone does not prove that a moved date
// is still usable.
bool inCalendar(const QDate& d)
{
    return d.isValid() && d.year() >= 1 && d.year() <= 9999;
}

}  // namespace

void qarn_n_cst_appbase::constructor()
{
    ienv_env.screenwidth = rt::ui::screenWidth();
    ienv_env.screenheight = rt::ui::screenHeight();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int depth = screen ? screen->depth() : 0;
    // A depth of 24 gives 16777216 colours. The limit of 62 keeps the shift inside a signed 64-bit
    // number; an unknown depth gives 0.
    ienv_env.numberofcolors = depth > 0 && depth < 63 ? qint64(1) << depth : 0;
}

void qarn_n_cst_appbase::of_set_w_center(rt::ui::Window* aw_win)
{
    if (!rt::isValid(aw_win))
        return;
    // Integer division cuts towards zero, as the halving asks.
    const int y = (rt::ui::pixelsToUnitsY(ienv_env.screenheight) - aw_win->height()) / 2;
    // A screen of 4000 units and a window of 3001 give 999 / 2, so x is 499; a window of 4001
    // gives -1 / 2, so x is 0.
    const int x = (rt::ui::pixelsToUnitsX(ienv_env.screenwidth) - aw_win->width()) / 2;
    aw_win->move(x, y);
}

// Cell readers -------------------------------------------------------------------

QString qarn_n_cst_appbase::of_get_dwstringvalue(rt::dw::DataStore* ids, qint32 row, const QString& colname,
                                                 rt::dw::Buffer buffer, bool originalvalue)
{
    return readCell(ids, row, colname, buffer, originalvalue).text;
}

QString qarn_n_cst_appbase::of_get_dwstringvalue(rt::ui::DataWindow* idw, qint32 row, const QString& colname,
                                                 rt::dw::Buffer buffer, bool originalvalue)
{
    return readCell(storeOf(idw), row, colname, buffer, originalvalue).text;
}

QString qarn_n_cst_appbase::of_get_dwstringvalue(rt::dw::DataStore* ids, qint32 row, const QString& colname)
{
    return of_get_dwstringvalue(ids, row, colname, rt::dw::Buffer::Primary, false);
}

QString qarn_n_cst_appbase::of_get_dwstringvalue(rt::ui::DataWindow* idw, qint32 row, const QString& colname)
{
    return of_get_dwstringvalue(idw, row, colname, rt::dw::Buffer::Primary, false);
}

rt::Value qarn_n_cst_appbase::of_get_dwanyvalue(rt::dw::DataStore* ids, qint32 row, const QString& colname,
                                                rt::dw::Buffer buffer, bool originalvalue)
{
    return readCell(ids, row, colname, buffer, originalvalue).value;
}

rt::Value qarn_n_cst_appbase::of_get_dwanyvalue(rt::ui::DataWindow* idw, qint32 row, const QString& colname,
                                                rt::dw::Buffer buffer, bool originalvalue)
{
    return readCell(storeOf(idw), row, colname, buffer, originalvalue).value;
}

rt::Value qarn_n_cst_appbase::of_get_dwanyvalue(rt::dw::DataStore* ids, qint32 row, const QString& colname)
{
    return of_get_dwanyvalue(ids, row, colname, rt::dw::Buffer::Primary, false);
}

rt::Value qarn_n_cst_appbase::of_get_dwanyvalue(rt::ui::DataWindow* idw, qint32 row, const QString& colname)
{
    return of_get_dwanyvalue(idw, row, colname, rt::dw::Buffer::Primary, false);
}

// Clock and dates ----------------------------------------------------------------

bool qarn_n_cst_appbase::of_set_localtime(const QDateTime& adt_dt)
{
    if (!adt_dt.isValid() || !rt::isValid(gnv_app.data()))
        return false;
    const QDate d = adt_dt.date();
    const QTime t = adt_dt.time();
    // The record holds the year in 16 unsigned bits; a year outside them would wrap to a different
    // one.
    if (d.year() < 0 || d.year() > 65535)
        return false;
    gstr_systemtime st;
    st.wyear = quint16(d.year());
    st.wmonth = quint16(d.month());
    // The remainder turns Sunday's 7 into 0 and leaves 1 to 6 alone, which is how SYSTEMTIME
    // counts the days.
    st.wdayofweek = quint16(d.dayOfWeek() % 7);   // Qt: 1 Monday .. 7 Sunday
    st.wday = quint16(d.day());
    st.whour = quint16(t.hour());
    st.wminute = quint16(t.minute());
    st.wsecond = quint16(t.second());
    st.wmilliseconds = 0;

    // The scope must stay alive until the call below is done, and it is tested first so that
    // inv_kernel32 is not used when the wrapper could not be had.
    const qarn_service_scope kernel32(qarn_service::kernel32);
    return kernel32 && gnv_app->inv_kernel32->setlocaltime(st) > 0;
}

QDate qarn_n_cst_appbase::of_get_date(const QDate& ad_date, const QString& as_type, qint32 al_after)
{
    if (!ad_date.isValid() || as_type.isNull())
        return QDate();
    const QString kind = rt::lower(as_type);
    QDate result;
    if (kind == QLatin1String("y")) {
        // Added in 64 bits, so a large al_after cannot overflow before the range is checked.
        const qint64 year = qint64(ad_date.year()) + al_after;
        if (year < 1 || year > 9999)
            return QDate();
        const QDate first(int(year), ad_date.month(), 1);
        // 29 February 2024 moved by one year becomes 28 February 2025. Month-ends are not kept
        // here: 28 February 2023 becomes 28 February 2024.
        result = QDate(int(year), ad_date.month(), qMin(ad_date.day(), first.daysInMonth()));
    } else if (kind == QLatin1String("m")) {
        // Months counted from January of year 0, moved, and split again.
        const qint64 months = qint64(ad_date.year()) * 12 + (ad_date.month() - 1) + al_after;
        // 31 January 2024 plus 1 month counts 24289 months: year 2024, remainder 1, so month 2. A
        // negative count gets year -1, which the check below turns away.
        const qint64 year = months >= 0 ? months / 12 : -1;
        const int month = int(months - year * 12) + 1;
        if (year < 1 || year > 9999)
            return QDate();
        const QDate first(int(year), month, 1);
        // The last day of a month is raised to 31 and then cut to the target's length: 29 February
        // 2024 plus 1 month gives 31 March, while 28 February 2024 gives 28 March.
        const int day = ad_date.day() == ad_date.daysInMonth() ? 31 : ad_date.day();
        result = QDate(int(year), month, qMin(day, first.daysInMonth()));
    } else if (kind == QLatin1String("d")) {
        result = ad_date.addDays(al_after);
    } else if (kind == QLatin1String("w")) {
        // Widened before the multiplication, since seven times a large al_after does not fit 32
        // bits.
        result = ad_date.addDays(qint64(al_after) * 7);
    } else {
        return QDate();
    }
    // The day and week moves have had no range check yet, so this one covers them.
    return inCalendar(result) ? result : QDate();
}
