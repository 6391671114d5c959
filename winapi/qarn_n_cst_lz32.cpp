/*
 * Lists three LZ32.DLL declarations in a table and gives each a body that reads none of its
 * arguments and passes a fixed failure value to notImplemented.
 */
#include "winapi/qarn_n_cst_lz32.h"

using namespace winapi;

const DeclarationTable& qarn_n_cst_lz32::declarations()
{
    static const DeclarationTable table = {
        {"lzcopy", "long", "integer hfsource, integer hfdest", "LZ32.DLL", "LZCopy", false},
        {"lzclose", "", "integer hfile", "LZ32.DLL", "LZClose", false},
        {"lzopenfile", "integer", "ref string lpfilename, ref gstr_ofstruct lpreopenbuf, long wstyle", "LZ32.DLL", "LZOpenFileA", false},
    };
    return table;
}

// Declarations this platform does not carry out ------------------------------

qint32 qarn_n_cst_lz32::lzcopy(qint16, qint16)
{
    return notImplemented<qint32>(-1);
}

void qarn_n_cst_lz32::lzclose(qint16)
{
    // The table row has an empty return type, so the last error is the only sign of failure.
    notImplemented();
}

qint16 qarn_n_cst_lz32::lzopenfile(QString&, gstr_ofstruct&, qint32)
{
    return notImplemented<qint16>(-1);
}
