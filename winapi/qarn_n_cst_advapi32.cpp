/*
 * Pairs a table that describes the declarations as text with methods that carry nothing out. Each
 * method ignores its arguments and returns the failure value it gives to notImplemented. No
 * reference parameter is assigned, so a caller's buffers, sizes and handles keep what they held
 * before the call.
 */
#include "winapi/qarn_n_cst_advapi32.h"

using namespace winapi;

const DeclarationTable& qarn_n_cst_advapi32::declarations()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A "ref ulong" in a row matches a quint32& in the method.
    static const DeclarationTable table = {
        {"getusername", "boolean", "ref string lpbuffer, ref ulong nsize", "ADVAPI32.DLL", "GetUserNameA", false},
        {"logonuser", "boolean", "ref string lpszusername, ref string lpszdomain, ref string lpszpassword, ulong dwlogontype, ulong dwlogonprovider, ref ulong phtoken", "ADVAPI32.DLL", "LogonUserA", false},
        {"regopenkeyex", "long", "ulong hkey, string lpsubkey, ulong uloptions, ulong samdesired, ref ulong phkresult", "ADVAPI32.DLL", "RegOpenKeyExA", false},
        {"regsetvalueex", "long", "ulong hkey, string lpvaluename, ulong reserved, ulong dwtype, string lpdata, ulong cbdata", "ADVAPI32.DLL", "RegSetValueExA", false},
        {"queryservicestatusex", "boolean", "ulong hservice, ulong infolevel, ref gstr_service_status_process lpbuffer, ulong cbbufsize, ref ulong pcbbytesneeded", "ADVAPI32.DLL", "QueryServiceStatusEx", false},
    };
    return table;
}

// Declarations this platform does not carry out ------------------------------

bool qarn_n_cst_advapi32::getusername(QString&, quint32&)
{
    return notImplemented<bool>(false);
}

bool qarn_n_cst_advapi32::logonuser(QString&, QString&, QString&, quint32, quint32, quint32&)
{
    return notImplemented<bool>(false);
}

qint32 qarn_n_cst_advapi32::regopenkeyex(quint32, QString, quint32, quint32, quint32&)
{
    // Registry functions return the error number itself, where 0 means success, so the failure
    // value must not be 0.
    return notImplemented<qint32>(120);
}

qint32 qarn_n_cst_advapi32::regsetvalueex(quint32, QString, quint32, quint32, QString, quint32)
{
    return notImplemented<qint32>(120);
}

bool qarn_n_cst_advapi32::queryservicestatusex(quint32, quint32, gstr_service_status_process&, quint32, quint32&)
{
    return notImplemented<bool>(false);
}
