/*
 * Reads nine connection values from one registry key into the caller's targets. readResValues()
 * walks kResValues in order, checks the port and hands each text to a callback, which places it by
 * index in separate arguments or in a gstr_res_gate. The table and each callback's array of
 * targets must therefore keep the same order, with the port at index 1 and the address type at 3.
 * A failure shows a box and ends the walk with -1.
 */
#include "sharedkit/ressettings.h"

#include "runtime/files.h"
#include "runtime/registry.h"
#include "runtime/ui/messagebox.h"

#include <array>
#include <functional>
#include <limits>

namespace {

const QString kResKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\orvex\\res");

struct ResValue {
    const char* name;
    const char* fallback;
};
// In reading order; the index is the target's number less one.
constexpr std::array<ResValue, 9> kResValues{{{"ip_addr", "127.0.0.1"},
                                              {"port", "5001"},
                                              {"user", "WWW"},
                                              {"AddrType", "1"},
                                              {"fixservice", ""},
                                              {"fixpasswd", ""},
                                              {"fixrid", ""},
                                              {"fixsid", ""},
                                              {"fixdid", ""}}};
constexpr int kResPort = 1;

void resSettingsBox(const QString& text) { rt::ui::messageBox(QStringLiteral("错误信息"), text); }

// Plain decimal digits within the 32-bit signed range.
bool resPortValue(const QString& text, qint32& out)
{
    // Ten digits is the length of 2147483647, the largest value accepted. The cap also keeps the
    // sum below within qint64, since ten digits reach 9999999999 at most.
    if (text.isEmpty() || text.size() > 10)
        return false;
    qint64 v = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    // Ten digits can still be too large: 2147483648 passes the length test and is refused here.
    if (v > std::numeric_limits<qint32>::max())
        return false;
    out = qint32(v);
    return true;
}

// An optional sign and digits within [lo, hi]; anything else 0.
qint64 resAddrTypeValue(const QString& text, qint64 lo, qint64 hi)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    // toLongLong() skips surrounding whitespace, so the trimmed comparison is what turns " 1" into
    // 0. The bounds come from the caller's target: "40000" gives 40000 for the 32-bit arguments
    // but 0 for the 16-bit field.
    const bool plain = !text.isEmpty() && text.trimmed() == text;
    return ok && plain && v >= lo && v <= hi ? v : 0;
}

// Reads the nine values in order, handing each text to `take` (the port
// already checked); 1, or -1 after the box.
qint16 readResValues(const QString& prefix, const std::function<void(int index, const QString& text)>& take)
{
    for (int i = 0; i < int(kResValues.size()); ++i) {
        QString text;
        rt::WriteResult written;
        if (rt::registryGetOrDefault(kResKey, prefix + QString::fromLatin1(kResValues[i].name),
                                     QString::fromLatin1(kResValues[i].fallback), text, &written)
            < 0) {
            resSettingsBox(written.withCause(QStringLiteral("设置系统注册表信息失败！！！")));
            return -1;
        }
        qint32 port = 0;
        // The number parsed here only serves the check; the callback gets the text and parses it
        // again into its own target type.
        if (i == kResPort && !resPortValue(text, port)) {
            resSettingsBox(QStringLiteral("RES服务器参数错误，请先更改！！"));
            return -1;
        }
        // Handed over at once, not after the loop, so the values before a failing one have already
        // reached the caller when -1 is returned.
        take(i, text);
    }
    return 1;
}

qint16 readResArguments(const QString& prefix, QString& svr_ip, qint32& svr_port, QString& res_user, qint32& addrtype,
                        QString& fixservice, QString& fixpasswd, QString& fixrid, QString& fixsid, QString& fixdid)
{
    // Indexed like kResValues. The two null entries are the port and the address type, which the
    // branches below convert to numbers before this array is used.
    QString* const texts[9] = {&svr_ip,    nullptr, &res_user, nullptr, &fixservice,
                               &fixpasswd, &fixrid, &fixsid,   &fixdid};
    return readResValues(prefix, [&](int i, const QString& text) {
        if (i == kResPort)
            resPortValue(text, svr_port);
        else if (i == 3)
            addrtype = qint32(
                resAddrTypeValue(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
        else
            *texts[i] = text;
    });
}

}  // namespace

qint16 uf_get_res_prop(QString& svr_ip, qint32& svr_port, QString& res_user, qint32& addrtype, QString& fixservice,
                       QString& fixpasswd, QString& fixrid, QString& fixsid, QString& fixdid)
{
    return readResArguments(QString(), svr_ip, svr_port, res_user, addrtype, fixservice, fixpasswd, fixrid, fixsid,
                            fixdid);
}

qint16 uf_get_res_prop_print(QString& svr_ip, qint32& svr_port, QString& res_user, qint32& addrtype,
                             QString& fixservice, QString& fixpasswd, QString& fixrid, QString& fixsid, QString& fixdid)
{
    // The prefix goes before every name, so the port is read from "bsp_port"; the defaults are
    // those of the unprefixed values.
    return readResArguments(QStringLiteral("bsp_"), svr_ip, svr_port, res_user, addrtype, fixservice, fixpasswd, fixrid,
                            fixsid, fixdid);
}

qint16 uf_get_gate_prop(gstr_res_gate& astr_res_gate)
{
    gstr_res_gate& g = astr_res_gate;
    // Follows the order of kResValues, not that of the structure, which declares fixsid and fixdid
    // before fixrid.
    QString* const texts[9] = {&g.serveraddress, nullptr,   &g.user,   nullptr,  &g.fixservice,
                               &g.fixpasswd,     &g.fixrid, &g.fixsid, &g.fixdid};
    return readResValues(QString(), [&](int i, const QString& text) {
        qint32 port = 0;
        if (i == kResPort && resPortValue(text, port))
            g.serverport = quint32(port);
        else if (i == 3)
            g.addrtype = qint16(
                resAddrTypeValue(text, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
        else if (texts[i])
            *texts[i] = text;
    });
}
