// A query's rows as text, for comparing what the database holds on both
// backends alike: columns joined by "|", null as "-", decimals without
// trailing zeros, in the query's order. The read is rolled back.
#pragma once

#include "runtime/transaction.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace testsupport {

inline QStringList queryRows(rt::Transaction& tr, const QString& sql, const rt::Args& args = {})
{
    QStringList out;
    rt::Cursor c = tr.declareCursor(sql, args);
    EXPECT_EQ(c.open(), 0) << sql.toStdString() << tr.sqlErrText().toStdString();
    std::vector<rt::Value> row;
    while (c.fetch(row) == 0) {
        QStringList cells;
        for (const rt::Value& v : row) {
            QString cell = v.isNull() ? QStringLiteral("-") : v.toString();
            if (v.type() == rt::Type::Decimal && cell.contains(QLatin1Char('.'))) {
                while (cell.endsWith(QLatin1Char('0')))
                    cell.chop(1);
                if (cell.endsWith(QLatin1Char('.')))
                    cell.chop(1);
            }
            cells << cell;
        }
        out << cells.join(QLatin1Char('|'));
    }
    c.close();
    tr.rollback();
    return out;
}

}  // namespace testsupport
