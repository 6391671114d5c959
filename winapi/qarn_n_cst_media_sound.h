// The sound wrapper. Not carried out on this platform: no wave-output device
// is reported (waveoutgetnumdevs 0) and every declaration answers failure
// with the last error 120.
#pragma once

#include "framework-ext/n_base.h"
#include "winapi/gstr_structures.h"
#include "winapi/win32_constants.h"
#include "winapi/win32_emulation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class qarn_n_cst_media_sound : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_media_sound(QObject* parent = nullptr) : n_base(parent) {}

    // The declarations of this wrapper, in the class's order.
    static const winapi::DeclarationTable& declarations();

    // Declarations, in the class's order -----------------------------------
    bool sndplaysounda(QString soundname, quint16 flags);
    quint16 waveoutgetnumdevs();
    bool mcigeterrorstringa(qint32 dwerror, QString& lpstrbuffer, qint16 wlength);
    qint32 mcisendstringa(QString& lpstrcommand, QString& lpstrrtnstring, qint16 wrtnlength, quint16 hcallback);
};
