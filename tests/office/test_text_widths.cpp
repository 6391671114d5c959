// Every text a DataWindow object writes is measured against the width its
// own column type declares (runtime/dw/datastore.h, "Texts that fit"): so
// every updatable text column of every object the program holds declares
// char(n) with n its table column's width, as the database made by the
// built-in schema has it, on the backend the test run names. Then a cell
// refuses exactly what the database would, and an update never sends a
// text too long for its column.
#include "support/sheetfixture.h"
#include "support/queryrows.h"

#include "runtime/dw/objectregistry.h"

#include <gtest/gtest.h>

namespace {

class TextWidths : public testsupport::SheetTest {};

TEST_F(TextWidths, EveryUpdatableTextColumnIsAsWideAsItsTableColumn)
{
    const QString widthSql =
        isPg() ? QStringLiteral("SELECT character_maximum_length FROM information_schema.columns "
                                "WHERE table_schema = current_schema() AND table_name = ? AND column_name = ?")
               : QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = ?");
    std::map<QString, QString> widths;   // "table.column" -> its width as text, "" none
    const auto widthOf = [&](const QString& table, const QString& column) {
        const QString key = table + QLatin1Char('.') + column;
        auto it = widths.find(key);
        if (it == widths.end()) {
            const QStringList found = testsupport::queryRows(tr(), widthSql, {table, column});
            QString w = found.value(0);
            if (!isPg()) {
                static const QRegularExpression n(QStringLiteral("\\((\\d+)\\)"));
                w = n.match(w).captured(1);
            }
            it = widths.emplace(key, w).first;
        }
        return it->second;
    };
    QStringList differ;
    int checked = 0;
    for (const QString& name : rt::dw::objectNames()) {
        const auto def = rt::dw::findObject(name);
        if (!def)
            continue;
        const QString updateTable = def->dw.value(QStringLiteral("table.updatetable")).trimmed().toLower();
        for (const rt::dw::Column& c : def->columns) {
            if (!c.isUpdatable() || c.type.valueType != rt::Type::String)
                continue;
            const QString db = c.dbName().toLower();
            const qsizetype dot = db.lastIndexOf(QLatin1Char('.'));
            const QString table = dot < 0 ? updateTable : db.left(dot);
            const QString width = widthOf(table, dot < 0 ? db : db.mid(dot + 1));
            if (width.isEmpty())
                continue;   // a table of a test's own, or a column of no width
            ++checked;
            if (width.toInt() != c.type.length)
                differ << QStringLiteral("%1.%2 %3 / %4(%5)").arg(name, c.name, c.type.text, table, width);
        }
    }
    EXPECT_TRUE(differ.isEmpty()) << differ.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(checked, 500) << "the objects' text columns were not found in the database";
}

}  // namespace
