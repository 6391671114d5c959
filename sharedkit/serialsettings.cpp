/*
 * Fills the serial-line structure from the registry, driven by a table that gives each value its
 * name, target field, case rule and accepted texts. One loop reads, normalises and checks a value
 * before storing it, so a field receives nothing but an accepted text.
 */
#include "sharedkit/serialsettings.h"

#include "runtime/files.h"
#include "runtime/registry.h"
#include "runtime/strings.h"
#include "runtime/ui/messagebox.h"

#include <initializer_list>

namespace {

struct SerialValue {
    const char* name;
    QString gstr_serial::*field;
    bool upperCased;
    std::initializer_list<const char*> accepted;  // the first is the default
};

}  // namespace

int uf_get_serial(gstr_serial& astr_serial)
{
    // Rows marked true must list their accepted texts in capitals, or the upper-cased value could
    // never match.
    static const SerialValue values[] = {
        {"if_used", &gstr_serial::if_used, false, {"0", "1"}},
        {"baud_rate", &gstr_serial::baud_rate, false, {"9600", "4800", "2400"}},
        {"parity", &gstr_serial::parity, true, {"NONE", "EVEN", "ODD"}},
        {"protocols", &gstr_serial::protocols, true, {"RTS/CTS", "XON/XOFF"}},
        {"stop_bit", &gstr_serial::stop_bit, true, {"1", "1.5", "2"}},
        {"com_port", &gstr_serial::com_port, true, {"1", "2", "3"}},
    };
    const QString key = QString::fromLatin1(kSerialRegistryKey);
    for (const SerialValue& v : values) {
        const QString fallback = QString::fromLatin1(*v.accepted.begin());
        QString text;
        rt::WriteResult written;
        if (rt::registryGetOrDefault(key, QString::fromLatin1(v.name), fallback, text, &written) == -1) {
            rt::ui::messageBox(QStringLiteral("错误信息"),
                               written.withCause(QStringLiteral("设置系统注册表信息失败！！！")));
            return -1;
        }
        text = rt::trim(text);
        if (v.upperCased)
            text = rt::upper(text);
        // The default stands unless a match replaces it: a baud_rate of "19200" ends as "9600",
        // while " even " in parity becomes "EVEN".
        QString chosen = fallback;
        for (const char* accepted : v.accepted)
            if (text == QLatin1String(accepted)) {
                chosen = text;
                break;
            }
        astr_serial.*v.field = chosen;
    }
    astr_serial.print_type = QStringLiteral("7");
    return 1;
}
