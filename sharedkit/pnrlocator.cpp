// The record locator and group flag of a display, and the two code tests.
//
// The locator is read from the display line that holds the first names (an
// individual booking; the second display line joins it when it can continue
// the names) or from the header line (a group): the last 8 printable ASCII
// bytes of that text, of which the locator is the first 5 when a "/" stands
// among their last three, else the last 5. Positions are GBK bytes
// (sharedkit/pnrtext.h); every search runs once over the text.
#include "sharedkit/pnrlinereaders.h"

#include "runtime/strings.h"
#include "sharedkit/pnrtext.h"

namespace {

bool locatorIsAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool locatorAllAlnum(const QString& s)
{
    for (const QChar c : s)
        if (!locatorIsAlnum(c))
            return false;
    return true;
}

// A number as the display's text functions read one: an optional sign,
// digits with at most one decimal point, at least one digit.
bool locatorIsNumber(const QByteArray& s)
{
    qsizetype i = (!s.isEmpty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    bool digit = false, point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            digit = true;
        else if (s[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

// The second display line of an individual booking takes part only when it
// can continue the names: without any ".", or with its first "." after a
// digit and not a flight segment.
QByteArray locatorSecondLine(const QByteArray& line2)
{
    if (pnr::trim(line2).isEmpty())
        return line2;
    const pnr::GbkText l2(line2);
    const int32_t p = l2.pos(".");
    if (p <= 0)
        return line2;
    if (!locatorIsNumber(l2.mid(p - 1, 1)))
        return {};
    const pnr::GbkText entry(pnr::trim(l2.mid(p + 1)));
    const bool segment = locatorIsNumber(pnr::trim(entry.mid(34, 4))) && pnr::checkWeek(entry.mid(12, 2))
                         && pnr::checkMonth(entry.mid(16, 3));
    return segment ? QByteArray() : line2;
}

}  // namespace

QString uf_check_agent_record(const QString& as_in)
{
    if (as_in.isEmpty() || !locatorAllAlnum(as_in))
        return QString(QLatin1String(""));
    return as_in;
}

QString uf_check_agent_code2(const QString& as_in)
{
    const QString code = rt::trim(as_in);
    if (code.size() < 5 || code.size() > 6 || !locatorAllAlnum(code))
        return QString(QLatin1String(""));
    return code;
}

QString uf_get_agent_rec_from_pnr_info(const QString& as_pnr_info, bool& if_group)
{
    const QString none(QLatin1String(""));
    const pnr::GbkText text = pnr::GbkText::fromText(as_pnr_info);
    const int32_t s0 = text.pos("0.");
    const int32_t s1 = text.pos("1.");
    const bool group = s0 > 0 && s1 > 0 && s0 < s1;

    QByteArray line1;
    QByteArray line2;
    if (group) {
        if_group = true;
        const int32_t next = text.pos("\n", s0);
        if (next > s0)
            line1 = pnr::delFgf(pnr::trim(text.mid(1, next - 1)), "\r");
    } else {
        if (s1 <= 0)
            return none;
        if_group = false;
        int32_t next = text.pos("\n", s1);
        if (next <= s1)
            return none;
        line1 = pnr::delFgf(pnr::trim(text.mid(1, next - 1)), "\r");
        const int32_t start = next + 1;
        next = text.pos("\n", start);
        if (next <= start)
            return none;  // a display of one line
        line2 = pnr::delFgf(pnr::trim(text.mid(start, next - start)), "\r");
    }
    if (pnr::trim(line1).isEmpty())
        return none;

    QByteArray candidate;
    if (group) {
        candidate = pnr::trim(pnr::delInvisibleEngChar(line1)).right(8);
    } else {
        line2 = locatorSecondLine(line2);
        candidate = (pnr::trim(pnr::delInvisibleEngChar(line1)) + pnr::trim(pnr::delInvisibleEngChar(line2))).right(8);
    }
    // Printable ASCII only from here on: bytes and characters are one.
    const QByteArray trimmed = pnr::trim(candidate);
    const QByteArray rec = pnr::pos(candidate, "/") > 5 ? trimmed.left(5) : trimmed.right(5);
    return uf_check_agent_record(QString::fromLatin1(rec));
}
