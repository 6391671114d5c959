/*
 * Turns a value and a format string into display text. The format is first cut at its ';' into
 * sections, then the value's type picks the path. Numbers are parsed into a NumberPattern, rounded
 * as decimal text and laid out digit by digit; dates and times have their named formats expanded,
 * are cut into tokens and rendered. Strings fill '@' places or, when they read as a number or a
 * date, take one of the other two paths. The cutting and expanding steps keep quotes and escapes
 * in the text, because the last step of each path resolves them.
 */
#include "runtime/format.h"

#include "runtime/datetime.h"

#include <QStringList>
#include <cmath>
#include <string>

namespace rt {

namespace {

// Splits a format at ';' outside quotes, brackets and escapes.
QStringList sections(const QString& format)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // Both characters are copied, so later passes still see the escape. Stepping over the
        // second one keeps \; from ending a section and \" from opening a quote. Inside quotes a
        // backslash is an ordinary character.
        if (c == QLatin1Char('\\') && !quoted && i + 1 < format.size()) {
            cur += c;
            cur += format[++i];
            continue;
        }
        if (c == QLatin1Char('"') && !bracket)
            quoted = !quoted;
        else if (c == QLatin1Char('[') && !quoted)
            bracket = true;
        else if (c == QLatin1Char(']') && !quoted)
            bracket = false;
        if (c == QLatin1Char(';') && !quoted && !bracket) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    // The last section has no ';' after it, so the list holds at least one entry. Empty sections
    // are kept, since a section's meaning is its position: "0;;nil" gives "0", "" and "nil".
    out << cur;
    return out;
}

// The format's text with quoted parts, escapes and bracketed words removed,
// for telling number formats from date formats.
QString bareText(const QString& section)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        // Quotes are tested first, so inside them nothing else counts: 0 "days" leaves just the 0
        // and a blank, and the d, y and s do not make it a date format. An unclosed quote or
        // bracket swallows the rest.
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (quoted) {
        } else if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            while (i < section.size() && section[i] != QLatin1Char(']'))
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// The lower-cased word of a section that is one bracketed word and nothing else, otherwise a null
// string. "[General]" gives "general"; "[red]0" does not end in ']' and "[red][time]" has two '[',
// so both give none.
QString keywordOf(const QString& section)
{
    const QString t = section.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')) && t.count(QLatin1Char('[')) == 1)
        return t.mid(1, t.size() - 2).toLower();
    return QString();
}

// The bracketed names are looked for in the raw section because bareText drops them. "[general]"
// is not among them, so on its own it gives false.
bool hasDateLetters(const QString& section)
{
    const QString k = section.toLower();
    if (k.contains(QLatin1String("[shortdate]")) || k.contains(QLatin1String("[longdate]")) ||
        k.contains(QLatin1String("[date]")) || k.contains(QLatin1String("[time]")))
        return true;
    for (QChar c : bareText(section)) {
        const QChar l = c.toLower();
        if (l == QLatin1Char('y') || l == QLatin1Char('m') || l == QLatin1Char('d') || l == QLatin1Char('h') ||
            l == QLatin1Char('s'))
            return true;
    }
    return false;
}

// Asked for strings and untyped nulls, where the value's type does not tell the kind of format;
// numeric values go to formatDecimal without it. A # or 0 is not enough when date letters stand
// beside it.
bool isNumberFormat(const QString& section)
{
    const QString k = keywordOf(section);
    if (k == QLatin1String("general") || k == QLatin1String("currency"))
        return true;
    const QString b = bareText(section);
    return (b.contains(QLatin1Char('#')) || b.contains(QLatin1Char('0'))) && !hasDateLetters(section);
}

// Numbers ------------------------------------------------------------------------

struct NumberPattern {
    // Both texts have their quotes and escapes already resolved. A pattern without a digit place
    // has all its text in prefix.
    QString prefix;
    QString suffix;
    bool hasDigits = false;
    bool thousands = false;
    bool percent = false;
    bool point = false;
    // minInt is the least number of whole digits, fracMax the place the value is rounded to, and
    // fracMin the number of decimals kept even when they are zeros. "#,##0.0#" gives minInt 1,
    // fracMin 1 and fracMax 2.
    int minInt = 0;
    int fracMin = 0;
    int fracMax = 0;
};

// Walks the section once through three states: text before the digits goes to prefix, the first
// run of digits, commas and points makes the pattern, and what follows goes to suffix. After never
// leads back to In, so a later # or 0 is copied as text.
NumberPattern parseNumberPattern(const QString& section)
{
    NumberPattern p;
    enum { Before, In, After } state = Before;
    QString intPart, fracPart;
    bool inFrac = false;
    auto literal = [&](QChar c) { (state == Before ? p.prefix : p.suffix) += c; };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        const bool digitChar = c == QLatin1Char('#') || c == QLatin1Char('0');
        const bool regionChar = digitChar || c == QLatin1Char(',') || c == QLatin1Char('.');
        // A point opens the digits only with a # or 0 right behind it, so in "No. 0" it stays in
        // the prefix, while ".00" begins with it.
        const bool startsRegion =
            digitChar || (c == QLatin1Char('.') && i + 1 < section.size() &&
                          (section[i + 1] == QLatin1Char('#') || section[i + 1] == QLatin1Char('0')));
        // The character that ends the digits is not consumed here; it goes on to the literal
        // handling below, now bound for the suffix.
        if (state == In && !regionChar)
            state = After;
        if ((state == Before && startsRegion) || (state == In && regionChar)) {
            state = In;
            p.hasDigits = true;
            if (c == QLatin1Char('.')) {
                if (inFrac)
                    continue;
                inFrac = true;
                p.point = true;
            } else {
                (inFrac ? fracPart : intPart) += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            for (++i; i < section.size() && section[i] != QLatin1Char('"'); ++i)
                literal(section[i]);
        } else if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            literal(section[++i]);
        } else if (c == QLatin1Char('[')) {
            while (i < section.size() && section[i] != QLatin1Char(']'))
                ++i;
        } else {
            // The sign is both noted and copied: percent makes scaledForDisplay move the point,
            // and the '%' itself shows from prefix or suffix. Quoted or escaped, it is text and
            // scales nothing.
            if (c == QLatin1Char('%'))
                p.percent = true;
            literal(c);
        }
    }
    p.thousands = intPart.contains(QLatin1Char(','));
    p.minInt = int(intPart.count(QLatin1Char('0')));
    // fracMin ends up as the position of the last '0', so a # in front of it is shown as well:
    // ".#0" gives fracMin 2. Commas after the point are not counted.
    for (qsizetype i = 0; i < fracPart.size(); ++i) {
        if (fracPart[i] == QLatin1Char('0') || fracPart[i] == QLatin1Char('#'))
            ++p.fracMax;
        if (fracPart[i] == QLatin1Char('0'))
            p.fracMin = p.fracMax;
    }
    return p;
}

// The magnitude as shown, in plain digits: rounded to the pattern's places
// and, for '%', times 100 by moving the point (so that it never overflows).
std::string scaledForDisplay(const Decimal& v, const NumberPattern& p)
{
    // Percent needs two more places, as the point then moves right by two: 0.12345 with "0.0%" is
    // rounded at 3 places to 0.123, "12" joins the whole part and "3" stays behind, giving "12.3".
    const std::string text = v.abs().rounded(p.percent ? p.fracMax + 2 : p.fracMax).toStdString();
    if (!p.percent)
        return text;
    const auto dot = text.find('.');
    std::string whole = dot == std::string::npos ? text : text.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // A short fraction is filled so that there are two digits to move: "0.5" becomes the whole
    // part "050", and then "50".
    if (frac.size() < 2)
        frac.append(2 - frac.size(), '0');
    whole += frac.substr(0, 2);
    frac.erase(0, 2);
    // Leading zeros left by the move would upset the digit count and the test for a lone "0" in
    // renderDigits. A whole part of nothing but zeros shrinks to one.
    const auto first = whole.find_first_not_of('0');
    whole = first == std::string::npos ? std::string("0") : whole.substr(first);
    return frac.empty() ? whole : whole + '.' + frac;
}

// Meant for text that is already rounded, so a value that merely rounds to zero counts as zero
// too.
bool isZeroText(const std::string& digits) { return digits.find_first_not_of("0.") == std::string::npos; }

// Renders a magnitude given by scaledForDisplay.
QString renderDigits(const std::string& text, const NumberPattern& p)
{
    // A section without digit places shows its text alone, not the value: with 0;-0;"nil" a zero
    // gives "nil".
    if (!p.hasDigits)
        return p.prefix + p.suffix;
    const auto dot = text.find('.');
    std::string whole = dot == std::string::npos ? text : text.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // Filling up to fracMax and then trimming down to fracMin gives the same result whether or not
    // the rounded text carries trailing zeros. With "0.0##", 1.5 becomes "1.500" and then "1.5",
    // while 2 stops at "2.0".
    if (int(frac.size()) < p.fracMax)
        frac.append(size_t(p.fracMax - int(frac.size())), '0');
    while (int(frac.size()) > p.fracMin && !frac.empty() && frac.back() == '0')
        frac.pop_back();
    // A lone zero before the point goes when no '0' asks for it: "#.00" shows 0.5 as ".50".
    if (whole == "0" && p.minInt == 0)
        whole.clear();
    if (int(whole.size()) < p.minInt)
        whole.insert(0, size_t(p.minInt - int(whole.size())), '0');
    QString intText;
    // Groups are counted from the right and after the zero fill, so filled digits are grouped too:
    // "0,000" shows 5 as "0,005". Where the comma stands in the pattern's whole part makes no
    // difference.
    for (size_t i = 0; i < whole.size(); ++i) {
        if (p.thousands && i > 0 && (whole.size() - i) % 3 == 0)
            intText += QLatin1Char(',');
        intText += QLatin1Char(whole[i]);
    }
    QString out = p.prefix + intText;
    // The point is written only when decimals follow it, so "0.##" shows 3 as "3".
    if (!frac.empty())
        out += QLatin1Char('.') + QString::fromLatin1(frac.data(), qsizetype(frac.size()));
    return out + p.suffix;
}

QString generalNumber(const Decimal& v) { return v.normalized().toString(); }

// Applied to each section separately, so [currency] can stand for the positive, the negative or
// the zero section.
QString expandNumberKeyword(const QString& section)
{
    return keywordOf(section) == QLatin1String("currency") ? QStringLiteral("#,##0.00") : section;
}

QString formatDecimal(const Decimal& v, const QStringList& secs)
{
    const QString first = expandNumberKeyword(secs.value(0));
    // An empty or [general] first section decides for every number; the negative and zero sections
    // are then not looked at.
    if (keywordOf(first) == QLatin1String("general") || first.trimmed().isEmpty())
        return generalNumber(v);
    const NumberPattern pos = parseNumberPattern(first);
    const bool hasNeg = secs.size() > 1;
    const bool hasZero = secs.size() > 2;
    // Renders a plain "0" rather than the value, with the third section or, when there is none,
    // with the first.
    auto zeroText = [&]() {
        if (hasZero) {
            const QString z = expandNumberKeyword(secs[2]);
            if (keywordOf(z) == QLatin1String("general"))
                return QStringLiteral("0");
            const NumberPattern zp = parseNumberPattern(z);
            return renderDigits("0", zp);
        }
        return renderDigits("0", pos);
    };
    // A negative number is rounded with the pattern that would show it, and if only zeros remain
    // it is shown as a zero, without a sign: -0.004 with "0.00;(0.00);nil" gives "nil".
    if (v.sign() < 0) {
        if (hasNeg) {
            const QString ns = expandNumberKeyword(secs[1]);
            if (keywordOf(ns) == QLatin1String("general"))
                return generalNumber(v);
            const NumberPattern np = parseNumberPattern(ns);
            const std::string r = scaledForDisplay(v, np);
            if (isZeroText(r))
                return zeroText();
            return renderDigits(r, np);
        }
        const std::string r = scaledForDisplay(v, pos);
        if (isZeroText(r))
            return zeroText();
        // The minus goes before the whole rendered text, prefix included: -5 with "$0" gives
        // "-$5".
        return QLatin1Char('-') + renderDigits(r, pos);
    }
    const std::string r = scaledForDisplay(v, pos);
    if (isZeroText(r))
        return zeroText();
    return renderDigits(r, pos);
}

// The index counts from 0 and is checked against the list here, so callers may pass it however
// many sections the format has.
QString formatNullSection(const QStringList& secs, int index)
{
    // A null section is plain text: quotes and escapes are resolved,
    // bracketed words dropped.
    if (secs.size() <= index)
        return QString();
    const QString& f = secs[index];
    QString out(QLatin1String(""));
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == QLatin1Char('"')) {
            for (++i; i < f.size() && f[i] != QLatin1Char('"'); ++i)
                out += f[i];
        } else if (c == QLatin1Char('\\') && i + 1 < f.size()) {
            out += f[++i];
        } else if (c == QLatin1Char('[')) {
            while (i < f.size() && f[i] != QLatin1Char(']'))
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// Dates and times -----------------------------------------------------------------

const char* const MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
// Begins with Sunday to suit dayOfWeek() % 7: Qt counts Monday as 1 up to Sunday as 7, and 7 % 7
// is 0.
const char* const DayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Must run before tokenizeDate, because a named format stands for letters the tokenizer has to
// see. Quoted parts and escapes are copied with their marks, so "[time]" inside quotes stays text.
// Unknown bracketed words leave nothing behind.
QString expandDateKeywords(const QString& section, Type type)
{
    QString out;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = section.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? section.size() - 1 : end;
            out += section.mid(i, stop - i + 1);
            i = stop;
        } else if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            out += c;
            out += section[++i];
        } else if (c == QLatin1Char('[')) {
            qsizetype end = section.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                end = section.size() - 1;
            const QString word = section.mid(i + 1, end - i - 1).toLower();
            if (word == QLatin1String("shortdate") || word == QLatin1String("date"))
                out += QStringLiteral("yyyy-mm-dd");
            else if (word == QLatin1String("longdate"))
                out += QString::fromUtf8("yyyy年m月d日");
            else if (word == QLatin1String("time"))
                out += QStringLiteral("hh:mm:ss");
            else if (word == QLatin1String("general"))
                out += type == Type::Date ? QStringLiteral("yyyy-mm-dd")
                       : type == Type::Time ? QStringLiteral("hh:mm:ss")
                                            : QStringLiteral("yyyy-mm-dd hh:mm:ss");
            i = end;
        } else {
            out += c;
        }
    }
    return out;
}

// MonthOrMinute exists only inside tokenizeDate, whose last loop turns each one into Month or
// Minute, so renderDate has nothing to print for it.
enum class Tok { Literal, Year, Month, Minute, MonthOrMinute, Day, Hour, Second, Fraction, AmPm };

struct Token {
    Tok kind;
    // Length of the letter run, which sets the width or the form shown; 5 or 3 for the two AM/PM
    // forms, 0 for literals.
    int count = 0;
    QString text;   // literal text, or the AM/PM form
};

QList<Token> tokenizeDate(const QString& f)
{
    QList<Token> toks;
    auto lit = [&](const QString& s) {
        if (!toks.isEmpty() && toks.back().kind == Tok::Literal)
            toks.back().text += s;
        else
            toks.append(Token{Tok::Literal, 0, s});
    };
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i];
        const QChar l = c.toLower();
        if (c == QLatin1Char('"')) {
            qsizetype end = f.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0)
                end = f.size();
            lit(f.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < f.size()) {
            lit(QString(f[i + 1]));
            i += 2;
            continue;
        }
        const QStringView rest = QStringView(f).mid(i);
        // The markers are tested before the single letters; otherwise the m in "am/pm" would be
        // read as a month or minute.
        if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
            toks.append(Token{Tok::AmPm, 5, rest.left(5).toString()});
            i += 5;
            continue;
        }
        if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
            toks.append(Token{Tok::AmPm, 3, rest.left(3).toString()});
            i += 3;
            continue;
        }
        if (l == QLatin1Char('y') || l == QLatin1Char('m') || l == QLatin1Char('d') || l == QLatin1Char('h') ||
            l == QLatin1Char('s') || l == QLatin1Char('f')) {
            // A run of one letter, in either case, makes one token: "Yyyy" is a Year of count 4.
            qsizetype j = i;
            while (j < f.size() && f[j].toLower() == l)
                ++j;
            const int n = int(j - i);
            Tok k = Tok::Literal;
            switch (l.toLatin1()) {
            case 'y': k = Tok::Year; break;
            // Three or more letters can only ask for a month name. One or two are left open until
            // all tokens, and so both neighbours, are known.
            case 'm': k = n <= 2 ? Tok::MonthOrMinute : Tok::Month; break;
            case 'd': k = Tok::Day; break;
            case 'h': k = Tok::Hour; break;
            case 's': k = Tok::Second; break;
            case 'f': k = Tok::Fraction; break;
            }
            toks.append(Token{k, n, QString()});
            i = j;
            continue;
        }
        lit(QString(c));
        ++i;
    }
    // m / mm: minutes right after an hour or right before seconds.
    for (qsizetype i = 0; i < toks.size(); ++i) {
        if (toks[i].kind != Tok::MonthOrMinute)
            continue;
        // Literals are skipped, so separators do not matter. In "yyyy-mm-dd hh:mm" the first mm
        // lies between Year and Day and becomes Month, the second follows Hour and becomes Minute;
        // in "mm:ss" the Second behind it decides.
        Tok prev = Tok::Literal, next = Tok::Literal;
        for (qsizetype j = i - 1; j >= 0; --j)
            if (toks[j].kind != Tok::Literal) {
                prev = toks[j].kind;
                break;
            }
        for (qsizetype j = i + 1; j < toks.size(); ++j)
            if (toks[j].kind != Tok::Literal) {
                next = toks[j].kind;
                break;
            }
        toks[i].kind = (prev == Tok::Hour || next == Tok::Second) ? Tok::Minute : Tok::Month;
    }
    return toks;
}

QString pad(int v, int width) { return QString::number(v).rightJustified(width, QLatin1Char('0')); }

// The date must be valid when the section names a month: an invalid QDate has month 0, and
// MonthNames would be read before its start.
QString renderDate(const QDate& d, const QTime& t, const QString& section)
{
    const QList<Token> toks = tokenizeDate(section);
    bool twelve = false;
    // Settled before anything is rendered, because the marker can come after the hour it changes.
    for (const Token& k : toks)
        if (k.kind == Tok::AmPm)
            twelve = true;
    QString out;
    for (const Token& k : toks) {
        switch (k.kind) {
        case Tok::Literal: out += k.text; break;
        // One or two letters give the last two digits, 2005 as "05"; three or more give at least
        // four.
        case Tok::Year: out += k.count <= 2 ? pad(d.year() % 100, 2) : pad(d.year(), 4); break;
        case Tok::Month:
            if (k.count >= 4)
                out += QLatin1String(MonthNames[d.month() - 1]);
            else if (k.count == 3)
                out += QLatin1String(MonthNames[d.month() - 1]).left(3);
            else
                out += pad(d.month(), k.count);
            break;
        case Tok::Minute: out += pad(t.minute(), std::min(k.count, 2)); break;
        case Tok::Day:
            if (k.count >= 4)
                out += QLatin1String(DayNames[d.dayOfWeek() % 7]);
            else if (k.count == 3)
                out += QLatin1String(DayNames[d.dayOfWeek() % 7]).left(3);
            else
                out += pad(d.day(), k.count);
            break;
        case Tok::Hour: {
            int h = t.hour();
            if (twelve) {
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += pad(h, std::min(k.count, 2));
            break;
        }
        case Tok::Second: out += pad(t.second(), std::min(k.count, 2)); break;
        case Tok::Fraction: {
            // The milliseconds are widened to six digits and then cut, not rounded: 45 ms is
            // "045000", of which "ff" takes "04".
            const QString micro = pad(t.msec() * 1000, 6);
            out += micro.left(std::min(k.count, 6));
            break;
        }
        case Tok::AmPm: {
            const bool pm = t.hour() >= 12;
            if (k.count == 5) {
                // The case of the marker's first letter sets the case of the output, so "am/pm"
                // gives "pm" and "AM/PM" gives "PM".
                const bool lowerCase = k.text[0].isLower();
                const QString s = pm ? QStringLiteral("PM") : QStringLiteral("AM");
                out += lowerCase ? s.toLower() : s;
            } else {
                const bool lowerCase = k.text[0].isLower();
                const QString s = pm ? QStringLiteral("P") : QStringLiteral("A");
                out += lowerCase ? s.toLower() : s;
            }
            break;
        }
        case Tok::MonthOrMinute: break;
        }
    }
    return out;
}

// Only the first section is read; nulls have been dealt with in formatValue. An empty section
// becomes [general], which expandDateKeywords then spells out by type.
QString formatTemporal(const QDate& d, const QTime& t, Type type, const QStringList& secs)
{
    QString section = secs.value(0);
    if (section.trimmed().isEmpty())
        section = QStringLiteral("[general]");
    return renderDate(d, t, expandDateKeywords(section, type));
}

QString formatString(const QString& s, const QStringList& secs)
{
    const QString f = secs.value(0);
    // bareText hides quoted and escaped '@' characters, so they do not count as places to fill.
    if (!bareText(f).contains(QLatin1Char('@'))) {
        // [general] is left out, so "007" keeps its zeros instead of being shown as a number. Text
        // that does not parse falls through and is returned unchanged.
        if (isNumberFormat(f) && keywordOf(f) != QLatin1String("general")) {
            if (auto d = Decimal::parse(s))
                return formatDecimal(*d, secs);
        } else if (hasDateLetters(f)) {
            if (const QDateTime dt = datetime(s); dt.isValid())
                return formatTemporal(dt.date(), dt.time(), Type::DateTime, secs);
            // A time alone is tried second and gets 1 January 1900 as its date, since renderDate
            // takes both parts.
            if (const QTime t = time(s); t.isValid())
                return formatTemporal(QDate(1900, 1, 1), t, Type::Time, secs);
        }
        return s;
    }
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == QLatin1Char('@')) {
            if (next < s.size()) {
                // A surrogate pair is taken whole, so one '@' never splits a character outside the
                // basic plane.
                const qsizetype units = s[next].isHighSurrogate() && next + 1 < s.size() ? 2 : 1;
                out += s.mid(next, units);
                next += units;
            } else {
                out += QLatin1Char(' ');
            }
        } else if (c == QLatin1Char('\\') && i + 1 < f.size()) {
            out += f[++i];
        } else if (c == QLatin1Char('"')) {
            for (++i; i < f.size() && f[i] != QLatin1Char('"'); ++i)
                out += f[i];
        } else {
            out += c;
        }
    }
    return out;
}

// Gives nothing for NaN, infinity and values beyond Decimal's range. The overflow is caught here,
// so callers need only a fallback to plain text.
std::optional<Decimal> decimalOfDouble(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    try {
        return Decimal::fromDouble(v);
    } catch (const DecimalOverflow&) {
        return std::nullopt;
    }
}

}  // namespace

QString formatNumber(const Decimal& value, const QString& format)
{
    return formatDecimal(value, sections(format));
}

QString formatNumber(double value, const QString& format)
{
    if (auto d = decimalOfDouble(value))
        return formatDecimal(*d, sections(format));
    // Seventeen significant digits are enough for any finite double to be read back unchanged.
    return QString::number(value, 'g', 17);
}

QString formatDate(const QDate& value, const QString& format)
{
    return formatValue(Value(value), format);
}

QString formatTime(const QTime& value, const QString& format)
{
    return formatValue(Value(value), format);
}

QString formatDateTime(const QDateTime& value, const QString& format)
{
    return formatValue(Value(value), format);
}

QString formatValue(const Value& value, const QString& format)
{
    const QStringList secs = sections(format);
    const Type type = value.type();
    if (value.isNull()) {
        // Numbers keep their null text in the fourth section, other types in the second. An
        // untyped null goes by the look of the format: "0;;;n/a" gives "n/a" from index 3,
        // "yyyy;none" gives "none" from index 1.
        const bool numeric = value.isNumeric() || (type == Type::Any && isNumberFormat(secs.value(0)));
        return formatNullSection(secs, numeric ? 3 : 1);
    }
    switch (type) {
    case Type::Integer: case Type::UInt: case Type::Long: case Type::ULong: case Type::Decimal:
        return formatDecimal(value.toDecimal(), secs);
    case Type::Real:
    case Type::Double: {
        // Tested before the conversion, so a general format uses the value's own text and does not
        // depend on it fitting a Decimal.
        if (keywordOf(secs.value(0)) == QLatin1String("general") || secs.value(0).trimmed().isEmpty())
            return value.toString();
        // For a Real the conversion from double serves only as the check that a decimal form
        // exists; the digits shown come from value.toDecimal().
        if (auto d = decimalOfDouble(value.toDouble()))
            return formatDecimal(type == Type::Real ? value.toDecimal() : *d, secs);
        return value.toString();
    }
    // Each type fills in the half it lacks, a date with midnight and a time with 1 January 1900;
    // that half shows only if the format asks for it.
    case Type::Date: return formatTemporal(value.toDate(), QTime(0, 0), type, secs);
    case Type::Time: return formatTemporal(QDate(1900, 1, 1), value.toTime(), type, secs);
    case Type::DateTime: {
        const QDateTime dt = value.toDateTime();
        return formatTemporal(dt.date(), dt.time(), type, secs);
    }
    case Type::String: return formatString(value.toString(), secs);
    default: return value.toString();
    }
}

}  // namespace rt
