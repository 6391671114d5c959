// The user, logon, registry and service wrapper. Not carried out on this
// platform: every declaration answers failure (false, or error 120 for the
// registry functions) and sets the last error to 120.
#pragma once

#include "framework-ext/n_base.h"
#include "winapi/gstr_structures.h"
#include "winapi/win32_constants.h"
#include "winapi/win32_emulation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class qarn_n_cst_advapi32 : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_advapi32(QObject* parent = nullptr) : n_base(parent) {}

    // The declarations of this wrapper, in the class's order.
    static const winapi::DeclarationTable& declarations();

    // Constants -------------------------------------------------------------
    static constexpr qint16 sc_status_process_info = winapi::constant<qint16>("advapi32", "sc_status_process_info");

    // Declarations, in the class's order -----------------------------------
    bool getusername(QString& lpbuffer, quint32& nsize);
    bool logonuser(QString& lpszusername, QString& lpszdomain, QString& lpszpassword, quint32 dwlogontype, quint32 dwlogonprovider, quint32& phtoken);
    qint32 regopenkeyex(quint32 hkey, QString lpsubkey, quint32 uloptions, quint32 samdesired, quint32& phkresult);
    qint32 regsetvalueex(quint32 hkey, QString lpvaluename, quint32 reserved, quint32 dwtype, QString lpdata, quint32 cbdata);
    bool queryservicestatusex(quint32 hservice, quint32 infolevel, gstr_service_status_process& lpbuffer, quint32 cbbufsize, quint32& pcbbytesneeded);
};
