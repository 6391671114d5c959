// The connection settings of the reservation-system server and of the
// ticket-printing server, read from the registry (runtime/registry.h) key
// "HKEY_LOCAL_MACHINE\Software\orvex\res". Nothing in the system calls them
// yet; they stand beside the other global functions of the booking-display
// kit.
//
// The nine string values, read in this order (the printing server's names
// carry the prefix "bsp_"), with the default written when one is missing:
//   1 ip_addr     "127.0.0.1"    svr_ip         serveraddress
//   2 port        "5001"         svr_port       serverport
//   3 user        "WWW"          res_user       user
//   4 AddrType    "1"            addrtype       addrtype
//   5 fixservice  ""             fixservice     fixservice
//   6 fixpasswd   ""             fixpasswd      fixpasswd
//   7 fixrid      ""             fixrid         fixrid
//   8 fixsid      ""             fixsid         fixsid
//   9 fixdid      ""             fixdid         fixdid
// Rules:
// - A value that cannot be read (missing, or of another type) is written as
//   its default string and the default is taken. When that write fails: the
//   box "设置系统注册表信息失败！！！" under "错误信息", result -1.
// - Texts are taken as stored: no trimming, no case change; nothing that
//   exists is ever rewritten.
// - The port must be plain decimal digits (ASCII 0-9, at least one) whose
//   value fits a 32-bit signed integer; anything else (empty, blanks, a sign,
//   a letter) gives the box "RES服务器参数错误，请先更改！！" under "错误信息",
//   result -1, and the values after it are not read.
// - The address type is converted without a check: an optional sign and
//   decimal digits give that number, anything else (or a number outside the
//   target's range: 32-bit for the two argument forms, 16-bit for the
//   structure) gives 0.
// - Result 1 when all nine were taken. On -1 the targets after the failing
//   value keep what they held before the call.
// - The boxes are the runtime's plain message box (rt::ui::messageBox) and
//   name no value. The stored password (fixpasswd) is handed to the caller
//   only: never logged, never shown.
#pragma once

#include <QString>
#include <QtGlobal>

struct gstr_res_gate {
    QString serveraddress;
    quint32 serverport = 0;
    QString fixservice;
    QString fixpasswd;
    QString fixsid;
    QString fixdid;
    QString fixrid;
    qint16 addrtype = 0;
    QString prtservice;   // declared, filled by nothing
    quint32 prtport = 0;  // declared, filled by nothing
    QString prtpasswd;    // declared, filled by nothing
    quint16 remain = 0;   // declared, filled by nothing
    QString user;
};

// The reservation server's values into the nine targets.
qint16 uf_get_res_prop(QString& svr_ip, qint32& svr_port, QString& res_user, qint32& addrtype, QString& fixservice,
                       QString& fixpasswd, QString& fixrid, QString& fixsid, QString& fixdid);
// The printing server's "bsp_" values into the nine targets.
qint16 uf_get_res_prop_print(QString& svr_ip, qint32& svr_port, QString& res_user, qint32& addrtype,
                             QString& fixservice, QString& fixpasswd, QString& fixrid, QString& fixsid,
                             QString& fixdid);
// The reservation server's values into the structure's nine fields.
qint16 uf_get_gate_prop(gstr_res_gate& astr_res_gate);
