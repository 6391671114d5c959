/*
 * Describes one netapi32.dll call and answers it with a fixed failure, sending nothing and leaving
 * lpbuf as it was.
 */
#include "winapi/qarn_n_cst_netapi32.h"

using namespace winapi;

const DeclarationTable& qarn_n_cst_netapi32::declarations()
{
    static const DeclarationTable table = {
        {"netmessagebuffersend", "long", "blob servername, blob msgname, blob fromname, ref string lpbuf, ulong buflen", "netapi32.dll", "NetMessageBufferSend", false},
    };
    return table;
}

// Declarations this platform does not carry out ------------------------------

qint32 qarn_n_cst_netapi32::netmessagebuffersend(QByteArray, QByteArray, QByteArray, QString&, quint32)
{
    // The call returns a status in which zero means success, so 120 reads as failure.
    return notImplemented<qint32>(120);
}
