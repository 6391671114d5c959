// The compressed-file wrapper. Not carried out on this platform: every
// declaration answers what its system call answers on failure (LZ errors
// are negative) and sets the last error to 120.
#pragma once

#include "framework-ext/n_base.h"
#include "winapi/gstr_structures.h"
#include "winapi/win32_constants.h"
#include "winapi/win32_emulation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class qarn_n_cst_lz32 : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_lz32(QObject* parent = nullptr) : n_base(parent) {}

    // The declarations of this wrapper, in the class's order.
    static const winapi::DeclarationTable& declarations();

    // Constants -------------------------------------------------------------
    static constexpr qint16 lzerror_badinhandle = winapi::constant<qint16>("lz32", "lzerror_badinhandle");
    static constexpr qint16 lzerror_badouthandle = winapi::constant<qint16>("lz32", "lzerror_badouthandle");
    static constexpr qint16 lzerror_read = winapi::constant<qint16>("lz32", "lzerror_read");
    static constexpr qint16 lzerror_write = winapi::constant<qint16>("lz32", "lzerror_write");
    static constexpr qint16 lzerror_globalloc = winapi::constant<qint16>("lz32", "lzerror_globalloc");
    static constexpr qint16 lzerror_globlock = winapi::constant<qint16>("lz32", "lzerror_globlock");
    static constexpr qint16 lzerror_badvalue = winapi::constant<qint16>("lz32", "lzerror_badvalue");
    static constexpr qint16 lzerror_unknownalg = winapi::constant<qint16>("lz32", "lzerror_unknownalg");
    static constexpr qint16 ofs_maxpathname = winapi::constant<qint16>("lz32", "ofs_maxpathname");

    // Declarations, in the class's order -----------------------------------
    qint32 lzcopy(qint16 hfsource, qint16 hfdest);
    void lzclose(qint16 hfile);
    qint16 lzopenfile(QString& lpfilename, gstr_ofstruct& lpreopenbuf, qint32 wstyle);
};
