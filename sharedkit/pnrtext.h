// Byte-position text of a booking display, and the display clean-up routines.
//
// A display is encoded to GBK once (rt::toGbk: a character GBK lacks becomes
// one '?'); every position and length after that counts bytes, 1-based, with
// the cut rules of runtime/strings.h: a cut keeps a double-byte character
// only when both its bytes lie inside it, a start on the second byte of a
// character moves to the next character, and a search matches at character
// starts only (an ASCII mark never matches half of a Chinese character).
// upper() changes ASCII letters only; trim() removes blanks (0x20) only.
//
// Positions and lengths are 32-bit; the parser keeps its texts far below
// that. A cut whose start lies past the end, or whose length is not above 0,
// is empty. Nothing here throws or fails.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace pnr {

// GBK bytes with a map of where each character starts.
class GbkText {
public:
    GbkText() = default;
    explicit GbkText(QByteArray bytes);
    static GbkText fromText(const QString& text);

    int32_t len() const { return int32_t(bytes_.size()); }
    const QByteArray& bytes() const { return bytes_; }
    // Mid(s, start, n) / Mid(s, start); a start below 1 counts as 1.
    QByteArray mid(int32_t start, int32_t n) const;
    QByteArray mid(int32_t start) const;
    // First position at or after start (below 1 counts as 1) where t begins
    // at a character start and ends on a character boundary; 0 when none.
    int32_t pos(const QByteArray& t, int32_t start = 1) const;

private:
    bool startsChar(int32_t i0) const { return i0 >= int32_t(bytes_.size()) || lead_[size_t(i0)]; }
    QByteArray bytes_;
    std::vector<bool> lead_;  // true where a character starts (0-based)
};

// Byte-text helpers with the same rules (the text is whole GBK characters).
QByteArray trim(const QByteArray& s);
QByteArray upper(const QByteArray& s);
int32_t pos(const QByteArray& s, const QByteArray& t, int32_t start = 1);
bool isInteger(const QByteArray& s);       // optional sign, then digits only
int16_t toInteger16(const QByteArray& s);  // 0 when not a number or out of range

// The upper-cased, trimmed text in front of the first separator, leading
// copies of the separator removed first; the text as it is (upper-cased,
// trimmed) when the separator is empty.
QByteArray delMidFgf(const QByteArray& in, const QByteArray& fgf);
// Only the bytes 32..126, in order.
QByteArray delInvisibleEngChar(const QByteArray& in);
// The text trimmed and upper-cased, then freed of every copy of the
// (upper-cased) separator directly at its start, then at its end, and
// trimmed again; copies inside stay. The text as it is (upper-cased,
// trimmed) when the separator is empty.
QByteArray delFgf(const QByteArray& in, const QByteArray& fgf);
// The text, trimmed and upper-cased, is a weekday code MO..SU / a month
// code JAN..DEC.
bool checkWeek(const QByteArray& in);
bool checkMonth(const QByteArray& in);

}  // namespace pnr

// The same two routines on the application's text (encoded to GBK and back).
// A null text gives a null text.
QString uf_del_mid_fgf(const QString& as_in, const QString& as_fgf);
QString uf_del_invisible_eng_char(const QString& as_in);
// delFgf on the application's text; a null text gives a null text.
QString uf_del_fgf(const QString& as_in, const QString& as_fgf);
// checkWeek / checkMonth; false for a null text.
bool uf_pnr_check_week(const QString& as_in);
bool uf_pnr_check_month(const QString& as_in);
