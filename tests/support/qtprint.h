// Qt's text printed readably in a failure: a QString as its text in
// quotes, so a sentence the program showed (a message box's, a tool's)
// reads as written, not as the codes of its characters; a QStringList (a
// query's rows, the messages shown) as "[a, b]". Included by every fixture
// (support/fixture.h).
#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}
