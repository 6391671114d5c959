// The HTML Help wrapper. Not carried out on this platform: htmlhelp answers
// 0 (no help window) and sets the last error to 120.
#pragma once

#include "framework-ext/n_base.h"
#include "winapi/gstr_structures.h"
#include "winapi/win32_constants.h"
#include "winapi/win32_emulation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class qarn_n_cst_shdocvw : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_shdocvw(QObject* parent = nullptr) : n_base(parent) {}

    // The declarations of this wrapper, in the class's order.
    static const winapi::DeclarationTable& declarations();

    // Declarations, in the class's order -----------------------------------
    quint32 htmlhelp(quint32 hwndcaller, QString& pszfile, quint16 ucommand, quint32 dwdata);
};
