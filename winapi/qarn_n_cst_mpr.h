// The network path-name wrapper. Not carried out on this platform: the
// declaration answers error 120, which it also leaves as the last error.
#pragma once

#include "framework-ext/n_base.h"
#include "winapi/gstr_structures.h"
#include "winapi/win32_constants.h"
#include "winapi/win32_emulation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class qarn_n_cst_mpr : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_mpr(QObject* parent = nullptr) : n_base(parent) {}

    // The declarations of this wrapper, in the class's order.
    static const winapi::DeclarationTable& declarations();

    // Declarations, in the class's order -----------------------------------
    quint32 wnetgetuniversalname(QString& szlocalpath, quint32 dwinfolevel, gstr_universal_name_infoa& lpbuffer, quint32& lpbuffersize);
};
