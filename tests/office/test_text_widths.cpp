// Every text a DataWindow object writes is measured against the width its
// own column type declares (runtime/dw/datastore.h, "Texts that fit"): so
// every updatable text column of every object the program holds declares
// char(n) with n its table column's width, as the database made by the
// built-in schema has it, on the backend the test run names. Then a cell
// refuses exactly what the database would, and an update never sends a
// text too long for its column. And every plain edit of every sheet whose
// text a sheet stores in a column takes at most what that column holds
// (framework/controls/qarn_editcolumn.h).
#include "office_fixture.h"

#include "runtime/dw/objectregistry.h"
#include "runtime/ui/tabs.h"

#include <QSet>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

class TextWidths : public testsupport::OfficeTest {};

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

// The controls inside a visual object, with every page of a tab.
QList<rt::ui::Visual*> inside(rt::ui::Visual* v)
{
    QList<rt::ui::Visual*> out = v->controls();
    if (auto* tab = qobject_cast<rt::ui::Tab*>(v))
        for (int i = 1; i <= tab->pageCount(); ++i)
            out << tab->page(i);
    return out;
}

// The plain edits (single- and multi-line, not the masked ones, whose mask
// bounds them) of a window, on every page of its tabs.
void plainEdits(rt::ui::Visual* v, QList<rt::ui::Control*>& out, QSet<rt::ui::Visual*>& seen)
{
    if (seen.contains(v))
        return;
    seen.insert(v);
    for (rt::ui::Visual* c : inside(v)) {
        if (!c)
            continue;
        const bool plain = (qobject_cast<rt::ui::SingleLineEdit*>(c) && !qobject_cast<rt::ui::EditMask*>(c))
                           || qobject_cast<rt::ui::MultiLineEdit*>(c);
        if (plain)
            out << static_cast<rt::ui::Control*>(c);
        plainEdits(c, out, seen);
    }
}

// The DataWindow of that name nearest the edit: among the controls of its
// container, else of the container's.
rt::ui::DataWindow* nearestGrid(rt::ui::Control* edit, const QString& name)
{
    std::function<rt::ui::DataWindow*(rt::ui::Visual*)> find = [&](rt::ui::Visual* v) -> rt::ui::DataWindow* {
        for (rt::ui::Visual* c : inside(v)) {
            if (!c)
                continue;
            if (auto* dw = qobject_cast<rt::ui::DataWindow*>(c); dw && dw->objectName() == name)
                return dw;
            if (rt::ui::DataWindow* found = find(c))
                return found;
        }
        return nullptr;
    };
    for (QObject* up = edit->parent(); up; up = up->parent())
        if (auto* v = qobject_cast<rt::ui::Visual*>(up))
            if (rt::ui::DataWindow* dw = find(v))
                return dw;
    return nullptr;
}

// Each plain edit of every sheet, the catalogue's and those opened by name,
// is either one whose text the sheet stores in a column, listed with that
// column, or one whose text is stored nowhere (a lookup, a filter). A stored
// one takes no more characters than the column holds, no more bytes than
// its cells' edit limit when they have one, and a refusal of its value
// names it by a caption, never by the column's name.
TEST_F(TextWidths, EveryPlainEditStoredInAColumnTakesAtMostWhatTheColumnHolds)
{
    const struct {
        const char* edit;  // "<sheet>.<edit>"
        const char* grid;  // the DataWindow control the sheet sets it into
        const char* column;
    } stored[] = {
        {"w_tkt_out.mle_cmt_f", "dw_take_update", "tkt_live_cmt"},   // 领票活动备注
        {"w_tkt_out.sle_1", "dw_take_back_update", "tkt_live_cmt"},  // 返回活动备注
        {"w_settle_air.sle_cmt", "dw_1", "tkt_live_cmt"},
        {"w_settle_fang.sle_cmt", "dw_1", "tkt_live_cmt"},
        {"w_settle_fang.sle_carriers", "dw_1", "tkt_carriers"},
        {"w_settle_fang.sle_seg", "dw_1", "hd_ct_code3"},
        {"w_wh_ygb.sle_emp_no", "dw_1", "emp_no"},      // a new employee's code
        {"w_wh_co.sle_co_no", "dw_1", "co_no"},         // a new company's number
        {"w_tkt_input.sle_co_no", "dw_pass", "co_no"},  // filled into every passenger
    };
    const QStringList storedNowhere = {
        QStringLiteral("w_ask_kuzc.sle_1"),  // the company number the list is filtered by
    };

    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    QStringList sheets = catalogueSheets();
    ASSERT_GE(sheets.size(), 37);
    sheets << QStringLiteral("w_tkt_in_wk") << QStringLiteral("w_ask_grid_1dw");
    QStringList faults;
    QSet<QString> found;
    for (const QString& sheet : sheets) {
        rt::ui::Window* w = openFromCatalogue(sheet);
        if (!w) {
            faults << sheet + QStringLiteral(" did not open");
            continue;
        }
        QList<rt::ui::Control*> edits;
        QSet<rt::ui::Visual*> seen;
        plainEdits(w, edits, seen);
        for (rt::ui::Control* edit : edits) {
            const QString name = sheet + QLatin1Char('.') + edit->objectName();
            found.insert(name);
            const auto* entry = std::find_if(std::begin(stored), std::end(stored),
                                             [&](const auto& e) { return name == QLatin1String(e.edit); });
            if (entry == std::end(stored)) {
                if (!storedNowhere.contains(name))
                    faults << name + QStringLiteral(": an edit neither listed with its column nor as stored nowhere");
                continue;
            }
            rt::ui::DataWindow* dw = nearestGrid(edit, QString::fromLatin1(entry->grid));
            const int col = dw ? dw->dataStore()->columnIndex(QString::fromLatin1(entry->column)) : 0;
            if (col <= 0) {
                faults << name + QStringLiteral(": no column %1.%2").arg(entry->grid, entry->column);
                continue;
            }
            rt::dw::DataStore* ds = dw->dataStore();
            auto* line = qobject_cast<rt::ui::SingleLineEdit*>(edit);
            auto* lines = qobject_cast<rt::ui::MultiLineEdit*>(edit);
            const int characters = line ? line->characterLimit() : lines->characterLimit();
            const int bytes = line ? line->limit() : lines->limit();
            const int cellBytes =
                ds->describe(QString::fromLatin1(entry->column) + QStringLiteral(".edit.limit")).toInt();
            if (ds->textWidth(col) <= 0 || characters != ds->textWidth(col))
                faults << name
                              + QStringLiteral(": takes %1 characters, its column holds %2")
                                    .arg(characters)
                                    .arg(ds->textWidth(col));
            if (cellBytes > 0 && (bytes <= 0 || bytes > cellBytes))
                faults << name + QStringLiteral(": takes %1 bytes, its cells %2").arg(bytes).arg(cellBytes);
            if (ds->columnCaption(col) == ds->column(col)->name)
                faults << name + QStringLiteral(": a refusal would name the column %1").arg(entry->column);
        }
        EXPECT_EQ(rt::ui::close(w), 1) << qPrintable(sheet);
        clearMessages();
        testsupport::settle();
    }
    for (const auto& e : stored)
        if (!found.contains(QString::fromLatin1(e.edit)))
            faults << QString::fromLatin1(e.edit) + QStringLiteral(" not found");
    for (const QString& e : storedNowhere)
        if (!found.contains(e))
            faults << e + QStringLiteral(" not found");
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
