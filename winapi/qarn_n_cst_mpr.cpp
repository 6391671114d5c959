/*
 * Describes one MPR.DLL call and answers it with failure, leaving the path, buffer and size passed
 * by reference unchanged.
 */
#include "winapi/qarn_n_cst_mpr.h"

using namespace winapi;

const DeclarationTable& qarn_n_cst_mpr::declarations()
{
    static const DeclarationTable table = {
        {"wnetgetuniversalname", "ulong", "ref string szlocalpath, ulong dwinfolevel, ref gstr_universal_name_infoa lpbuffer, ref ulong lpbuffersize", "MPR.DLL", "WNetGetUniversalNameA", false},
    };
    return table;
}

// Declarations this platform does not carry out ------------------------------

quint32 qarn_n_cst_mpr::wnetgetuniversalname(QString&, quint32, gstr_universal_name_infoa&, quint32&)
{
    // WNetGetUniversalName returns its error code directly, so zero here would read as success.
    return notImplemented<quint32>(120);
}
