/*
 * Describes thirteen ODBC32.DLL calls in a table and gives each a body that fails at once through
 * notImplemented. No driver is loaded and no handle is made, so the usual chain of environment,
 * connection, statement and fetch breaks at its first step. The parameters are unnamed in every
 * body, so arguments passed by reference come back exactly as the caller set them.
 */
#include "winapi/qarn_n_cst_odbc32.h"

using namespace winapi;

const DeclarationTable& qarn_n_cst_odbc32::declarations()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A row's type words must match the C++ signature: integer is qint16, ulong is quint32,
    // and ref becomes a reference.
    static const DeclarationTable table = {
        {"sqlallocenv", "integer", "ref ulong henv", "ODBC32.DLL", "SQLAllocEnv", false},
        {"sqlfreeenv", "integer", "ulong henv", "ODBC32.DLL", "SQLFreeEnv", false},
        {"sqldatasources", "integer", "ulong henv, integer fdirection, ref string szdsn, integer cbdsnmax, ref integer pcbdsn, ref string szdescription, integer cbdescriptionmax, ref integer pcbdescription", "ODBC32.DLL", "SQLDataSources", false},
        {"sqlallocconnect", "integer", "ulong henv, ref ulong phdbc", "ODBC32.DLL", "SQLAllocConnect", false},
        {"sqlfreeconnect", "integer", "ulong hdbc", "ODBC32.DLL", "SQLFreeConnect", false},
        {"sqlconnect", "integer", "ulong hdbc, string szdsn, integer cbdsn, string szuid, integer cbuid, string szauthstr, integer cbauthstr", "ODBC32.DLL", "SQLConnect", false},
        {"sqldisconnect", "integer", "ulong hdbc", "ODBC32.DLL", "SQLDisconnect", false},
        {"sqlallocstmt", "integer", "ulong hdbc, ref ulong phstmt", "ODBC32.DLL", "SQLAllocStmt", false},
        {"sqlfreestmt", "integer", "ulong hstmt, integer foption", "ODBC32.DLL", "SQLFreeStmt", false},
        {"sqltables", "integer", "ulong hstmt, string sztablequalifier, integer cbtablequalifier, string sztableowner, integer cbtableowner, string sztablename, integer cbtablename, string sztabletype, integer cbtabletype", "ODBC32.DLL", "SQLTables", false},
        {"sqlbindcol", "integer", "ulong hstmt, uint icol, integer fctype, ref string rgbvalue, long cbvaluemax, ref long pcbvalue", "ODBC32.DLL", "SQLBindCol", false},
        {"sqlcolumns", "integer", "ulong hstmt, string sztablequalifier, integer cbtablequalifier, string sztableowner, integer cbtableowner, string sztablename, integer cbtablename, string szcolumnname, integer cbcolumnname", "ODBC32.DLL", "SQLColumns", false},
        {"sqlfetch", "integer", "ulong hstmt", "ODBC32.DLL", "SQLFetch", false},
    };
    return table;
}

// Declarations this platform does not carry out ------------------------------

qint16 qarn_n_cst_odbc32::sqlallocenv(quint32&)
{
    // No handle comes in that could be called invalid, so this answers -1 (SQL_ERROR), where the
    // other methods answer -2 (SQL_INVALID_HANDLE).
    return notImplemented<qint16>(-1);
}

qint16 qarn_n_cst_odbc32::sqlfreeenv(quint32)
{
    return notImplemented<qint16>(-2);
}

qint16 qarn_n_cst_odbc32::sqldatasources(quint32, qint16, QString&, qint16, qint16&, QString&, qint16, qint16&)
{
    // Names and lengths are not filled in, so a caller must test the result before using szdsn or
    // pcbdsn.
    return notImplemented<qint16>(-2);
}

qint16 qarn_n_cst_odbc32::sqlallocconnect(quint32, quint32&)
{
    return notImplemented<qint16>(-2);
}

qint16 qarn_n_cst_odbc32::sqlfreeconnect(quint32)
{
    return notImplemented<qint16>(-2);
}

qint16 qarn_n_cst_odbc32::sqlconnect(quint32, QString, qint16, QString, qint16, QString, qint16)
{
    return notImplemented<qint16>(-2);
}

qint16 qarn_n_cst_odbc32::sqldisconnect(quint32)
{
    return notImplemented<qint16>(-2);
}

qint16 qarn_n_cst_odbc32::sqlallocstmt(quint32, quint32&)
{
    return notImplemented<qint16>(-2);
}

qint16 qarn_n_cst_odbc32::sqlfreestmt(quint32, qint16)
{
    return notImplemented<qint16>(-2);
}

qint16 qarn_n_cst_odbc32::sqltables(quint32, QString, qint16, QString, qint16, QString, qint16, QString, qint16)
{
    return notImplemented<qint16>(-2);
}

qint16 qarn_n_cst_odbc32::sqlbindcol(quint32, quint16, qint16, QString&, qint32, qint32&)
{
    // The addresses of rgbvalue and pcbvalue are not kept, so no later sqlfetch writes to them.
    return notImplemented<qint16>(-2);
}

qint16 qarn_n_cst_odbc32::sqlcolumns(quint32, QString, qint16, QString, qint16, QString, qint16, QString, qint16)
{
    return notImplemented<qint16>(-2);
}

qint16 qarn_n_cst_odbc32::sqlfetch(quint32)
{
    return notImplemented<qint16>(-2);
}
