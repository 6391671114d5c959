// The settings of the reservation terminal's serial line, kept as string
// values under the registry key "HKEY_LOCAL_MACHINE\Software\orvex\serial".
//
// uf_get_serial(astr_serial) reads them into the caller's structure, one
// value after another in this order: "if_used", "baud_rate", "parity",
// "protocols", "stop_bit", "com_port". For each value:
//   - a value that cannot be read as a string (missing key or value, another
//     type, an unreadable file) is written back with its default and the
//     default is taken as read; a present value is never rewritten, however
//     unusable it is;
//   - the text is trimmed of blanks (the space only: a tab or line break
//     stays and makes it unaccepted); parity, protocols, stop_bit and
//     com_port are also upper-cased (ASCII letters only);
//   - the first accepted value equal to it goes into the field, else the
//     default (an empty text included):
//       baud_rate  "9600" "4800" "2400"   default "9600"
//       parity     "NONE" "EVEN" "ODD"    default "NONE"
//       protocols  "RTS/CTS" "XON/XOFF"   default "RTS/CTS"
//       stop_bit   "1" "1.5" "2"          default "1"
//       com_port   "1" "2" "3"            default "1"
//       if_used    "0" "1"                default "0"
// print_type has no registry value and is always "7".
//
// Result: 1 when every field was set. -1 when writing a default failed: the
// plain message box "错误信息" / "设置系统注册表信息失败！！！" (one OK button)
// has been shown, the fields handled before keep their new values and the
// rest keep what they held; values written before the failure stay in the
// registry. Nothing else is touched.
#pragma once

#include <QString>

struct gstr_serial {
    QString baud_rate;
    QString parity;
    QString protocols;
    QString stop_bit;
    QString print_type;
    QString com_port;
    QString if_used;
};

inline constexpr const char* kSerialRegistryKey = "HKEY_LOCAL_MACHINE\\Software\\orvex\\serial";

int uf_get_serial(gstr_serial& astr_serial);
