// The ODBC catalogue wrapper. Not carried out on this platform: every
// declaration answers SQL_ERROR or SQL_INVALID_HANDLE (no handle is ever
// given out) and sets the last error to 120.
#pragma once

#include "framework-ext/n_base.h"
#include "winapi/gstr_structures.h"
#include "winapi/win32_constants.h"
#include "winapi/win32_emulation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// Callers would work through this class in ODBC's order: allocate an environment, a connection and
// a statement, bind columns, fetch, then release in reverse. Because sqlallocenv already fails, a
// caller that checks its result stops there. The class adds no data members of its own, so an
// instance remembers no handles, and each method gives the same answer whatever was called before
// it.
class qarn_n_cst_odbc32 : public n_base {
    Q_OBJECT
public:
    // Being explicit, this keeps a bare QObject pointer from turning into a wrapper by implicit
    // conversion.
    explicit qarn_n_cst_odbc32(QObject* parent = nullptr) : n_base(parent) {}

    // The declarations of this wrapper, in the class's order.
    static const winapi::DeclarationTable& declarations();

    // Constants -------------------------------------------------------------
    static constexpr qint16 sql_fetch_next = winapi::constant<qint16>("odbc32", "sql_fetch_next");
    // With sql_fetch_next, a value for fdirection in sqldatasources: first restarts the list of
    // data sources, next moves on through it.
    static constexpr qint16 sql_fetch_first = winapi::constant<qint16>("odbc32", "sql_fetch_first");
    // The method bodies return the literal -2 and not this constant, so a change to the looked-up
    // value would not change what they answer.
    static constexpr qint16 sql_invalid_handle = winapi::constant<qint16>("odbc32", "sql_invalid_handle");
    // Only sqlallocenv answers with this code, again as a literal, -1.
    static constexpr qint16 sql_error = winapi::constant<qint16>("odbc32", "sql_error");
    // No method of this class answers with this or the next two codes; they are here for callers
    // that compare results.
    static constexpr qint16 sql_success = winapi::constant<qint16>("odbc32", "sql_success");
    static constexpr qint16 sql_success_with_info = winapi::constant<qint16>("odbc32", "sql_success_with_info");
    // In ODBC this ends a normal fetch loop. Here sqlfetch and sqldatasources answer -2 from the
    // first call, so a loop that waits only for this code would never end; it has to stop on
    // errors as well.
    static constexpr qint16 sql_no_data_found = winapi::constant<qint16>("odbc32", "sql_no_data_found");
    // This and the next three are choices for foption in sqlfreestmt. In ODBC only sql_drop gives
    // up the statement handle; the others close the cursor, release the column bindings or clear
    // the parameters, and leave the statement usable.
    static constexpr qint16 sql_close = winapi::constant<qint16>("odbc32", "sql_close");
    static constexpr qint16 sql_drop = winapi::constant<qint16>("odbc32", "sql_drop");
    static constexpr qint16 sql_unbind = winapi::constant<qint16>("odbc32", "sql_unbind");
    static constexpr qint16 sql_reset_params = winapi::constant<qint16>("odbc32", "sql_reset_params");
    // From here to sql_varchar are SQL data types, which describe a column as the database stores
    // it. They are not the same set as the sql_c_ names, which describe the caller's buffer.
    static constexpr qint16 sql_char = winapi::constant<qint16>("odbc32", "sql_char");
    static constexpr qint16 sql_numeric = winapi::constant<qint16>("odbc32", "sql_numeric");
    static constexpr qint16 sql_decimal = winapi::constant<qint16>("odbc32", "sql_decimal");
    static constexpr qint16 sql_integer = winapi::constant<qint16>("odbc32", "sql_integer");
    static constexpr qint16 sql_smallint = winapi::constant<qint16>("odbc32", "sql_smallint");
    static constexpr qint16 sql_float = winapi::constant<qint16>("odbc32", "sql_float");
    static constexpr qint16 sql_real = winapi::constant<qint16>("odbc32", "sql_real");
    static constexpr qint16 sql_double = winapi::constant<qint16>("odbc32", "sql_double");
    static constexpr qint16 sql_varchar = winapi::constant<qint16>("odbc32", "sql_varchar");
    // The sql_c_ names are the values for fctype in sqlbindcol. Since rgbvalue is a QString,
    // character data is the natural match for that signature.
    static constexpr qint16 sql_c_char = winapi::constant<qint16>("odbc32", "sql_c_char");
    static constexpr qint16 sql_c_long = winapi::constant<qint16>("odbc32", "sql_c_long");
    static constexpr qint16 sql_c_short = winapi::constant<qint16>("odbc32", "sql_c_short");
    static constexpr qint16 sql_c_float = winapi::constant<qint16>("odbc32", "sql_c_float");
    static constexpr qint16 sql_c_double = winapi::constant<qint16>("odbc32", "sql_c_double");
    // Asks the driver to pick the C type that goes with the column's SQL type, so the buffer must
    // suit whatever the column turns out to be.
    static constexpr qint16 sql_c_default = winapi::constant<qint16>("odbc32", "sql_c_default");
    // SQL types again, down to sql_bit; the C counterparts of the date and time types come further
    // below.
    static constexpr qint16 sql_date = winapi::constant<qint16>("odbc32", "sql_date");
    static constexpr qint16 sql_time = winapi::constant<qint16>("odbc32", "sql_time");
    static constexpr qint16 sql_timestamp = winapi::constant<qint16>("odbc32", "sql_timestamp");
    static constexpr qint16 sql_longvarchar = winapi::constant<qint16>("odbc32", "sql_longvarchar");
    static constexpr qint16 sql_binary = winapi::constant<qint16>("odbc32", "sql_binary");
    static constexpr qint16 sql_varbinary = winapi::constant<qint16>("odbc32", "sql_varbinary");
    static constexpr qint16 sql_longvarbinary = winapi::constant<qint16>("odbc32", "sql_longvarbinary");
    static constexpr qint16 sql_bigint = winapi::constant<qint16>("odbc32", "sql_bigint");
    static constexpr qint16 sql_tinyint = winapi::constant<qint16>("odbc32", "sql_tinyint");
    static constexpr qint16 sql_bit = winapi::constant<qint16>("odbc32", "sql_bit");
    // Interval types come in two families that do not mix: year and month here, day down to second
    // from sql_interval_day on. A name with "to" spans several fields, such as days and hours in
    // one value.
    static constexpr qint16 sql_interval_year = winapi::constant<qint16>("odbc32", "sql_interval_year");
    static constexpr qint16 sql_interval_month = winapi::constant<qint16>("odbc32", "sql_interval_month");
    static constexpr qint16 sql_interval_year_to_month = winapi::constant<qint16>("odbc32", "sql_interval_year_to_month");
    static constexpr qint16 sql_interval_day = winapi::constant<qint16>("odbc32", "sql_interval_day");
    static constexpr qint16 sql_interval_hour = winapi::constant<qint16>("odbc32", "sql_interval_hour");
    static constexpr qint16 sql_interval_minute = winapi::constant<qint16>("odbc32", "sql_interval_minute");
    static constexpr qint16 sql_interval_second = winapi::constant<qint16>("odbc32", "sql_interval_second");
    static constexpr qint16 sql_interval_day_to_hour = winapi::constant<qint16>("odbc32", "sql_interval_day_to_hour");
    static constexpr qint16 sql_interval_day_to_minute = winapi::constant<qint16>("odbc32", "sql_interval_day_to_minute");
    static constexpr qint16 sql_interval_day_to_second = winapi::constant<qint16>("odbc32", "sql_interval_day_to_second");
    static constexpr qint16 sql_interval_hour_to_minute = winapi::constant<qint16>("odbc32", "sql_interval_hour_to_minute");
    static constexpr qint16 sql_interval_hour_to_second = winapi::constant<qint16>("odbc32", "sql_interval_hour_to_second");
    static constexpr qint16 sql_interval_minute_to_second = winapi::constant<qint16>("odbc32", "sql_interval_minute_to_second");
    static constexpr qint16 sql_unicode = winapi::constant<qint16>("odbc32", "sql_unicode");
    static constexpr qint16 sql_unicode_varchar = winapi::constant<qint16>("odbc32", "sql_unicode_varchar");
    static constexpr qint16 sql_unicode_longvarchar = winapi::constant<qint16>("odbc32", "sql_unicode_longvarchar");
    static constexpr qint16 sql_unicode_char = winapi::constant<qint16>("odbc32", "sql_unicode_char");
    // This and the next name mark the two ends of a range set aside for driver-defined types; they
    // are bounds, not column types.
    static constexpr qint16 sql_type_driver_start = winapi::constant<qint16>("odbc32", "sql_type_driver_start");
    static constexpr qint16 sql_type_driver_end = winapi::constant<qint16>("odbc32", "sql_type_driver_end");
    // ODBC builds the signed and unsigned C integer types by adding these offsets to a base type.
    // For example, 4 for a long plus -20 gives -16 for the signed long. Here each result is looked
    // up under its own name, so changing an offset does not move the types derived from it.
    static constexpr qint16 sql_signed_offset = winapi::constant<qint16>("odbc32", "sql_signed_offset");
    static constexpr qint16 sql_unsigned_offset = winapi::constant<qint16>("odbc32", "sql_unsigned_offset");
    static constexpr qint16 sql_c_date = winapi::constant<qint16>("odbc32", "sql_c_date");
    static constexpr qint16 sql_c_time = winapi::constant<qint16>("odbc32", "sql_c_time");
    static constexpr qint16 sql_c_timestamp = winapi::constant<qint16>("odbc32", "sql_c_timestamp");
    static constexpr qint16 sql_c_binary = winapi::constant<qint16>("odbc32", "sql_c_binary");
    static constexpr qint16 sql_c_bit = winapi::constant<qint16>("odbc32", "sql_c_bit");
    static constexpr qint16 sql_c_tinyint = winapi::constant<qint16>("odbc32", "sql_c_tinyint");
    // The signed forms; sql_c_long, sql_c_short and sql_c_tinyint above leave the sign unstated.
    static constexpr qint16 sql_c_slong = winapi::constant<qint16>("odbc32", "sql_c_slong");
    static constexpr qint16 sql_c_sshort = winapi::constant<qint16>("odbc32", "sql_c_sshort");
    static constexpr qint16 sql_c_stinyint = winapi::constant<qint16>("odbc32", "sql_c_stinyint");
    static constexpr qint16 sql_c_ulong = winapi::constant<qint16>("odbc32", "sql_c_ulong");
    static constexpr qint16 sql_c_ushort = winapi::constant<qint16>("odbc32", "sql_c_ushort");
    static constexpr qint16 sql_c_utinyint = winapi::constant<qint16>("odbc32", "sql_c_utinyint");
    // Describes the buffer for a row bookmark, not for an ordinary data column.
    static constexpr qint16 sql_c_bookmark = winapi::constant<qint16>("odbc32", "sql_c_bookmark");

    // Declarations, in the class's order -----------------------------------
    qint16 sqlallocenv(quint32& henv);
    // Handles travel as quint32 by value, so releasing one cannot clear the caller's copy.
    qint16 sqlfreeenv(quint32 henv);
    // cbdsnmax and cbdescriptionmax are the room offered, while pcbdsn and pcbdescription are
    // meant for the lengths found; on this platform those two keep their earlier values.
    qint16 sqldatasources(quint32 henv, qint16 fdirection, QString& szdsn, qint16 cbdsnmax, qint16& pcbdsn, QString& szdescription, qint16 cbdescriptionmax, qint16& pcbdescription);
    qint16 sqlallocconnect(quint32 henv, quint32& phdbc);
    qint16 sqlfreeconnect(quint32 hdbc);
    // Each string is followed by its own length, and the two must be passed in step.
    qint16 sqlconnect(quint32 hdbc, QString szdsn, qint16 cbdsn, QString szuid, qint16 cbuid, QString szauthstr, qint16 cbauthstr);
    qint16 sqldisconnect(quint32 hdbc);
    // phstmt is left alone on failure, so start it at zero if it will be tested later.
    qint16 sqlallocstmt(quint32 hdbc, quint32& phstmt);
    qint16 sqlfreestmt(quint32 hstmt, qint16 foption);
    qint16 sqltables(quint32 hstmt, QString sztablequalifier, qint16 cbtablequalifier, QString sztableowner, qint16 cbtableowner, QString sztablename, qint16 cbtablename, QString sztabletype, qint16 cbtabletype);
    // The only method here with a quint16 column number; the buffer size and length are qint32,
    // wider than the qint16 lengths elsewhere.
    qint16 sqlbindcol(quint32 hstmt, quint16 icol, qint16 fctype, QString& rgbvalue, qint32 cbvaluemax, qint32& pcbvalue);
    qint16 sqlcolumns(quint32 hstmt, QString sztablequalifier, qint16 cbtablequalifier, QString sztableowner, qint16 cbtableowner, QString sztablename, qint16 cbtablename, QString szcolumnname, qint16 cbcolumnname);
    // Has no output arguments because in ODBC the row arrives in buffers bound earlier with
    // sqlbindcol.
    qint16 sqlfetch(quint32 hstmt);
};
