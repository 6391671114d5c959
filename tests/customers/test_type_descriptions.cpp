// The company-type and card-type sheets save only rows that describe their
// type: a row shown without a description (none, or blanks) stops the save
// with its message and writes nothing; a row hidden by a filter is not
// examined, and a grid emptied by deletes saves as it is.
#include "support/businessfixture.h"
#include "support/gridui.h"

#include "customers/w_wh_customer_codes.h"
#include "runtime/ui/windows.h"

namespace {

class TypeDescriptions : public testsupport::BusinessTest {};

TEST_F(TypeDescriptions, ATypeIsSavedOnlyWithItsDescription)
{
    const struct {
        const char* cls;
        const char* table;
        const char* code;
        const char* comment;
    } sheets[] = {
        {"w_wh_co_type", "co_type", "co_type", "co_comment"},
        {"w_wh_card_type", "card_type", "card_type", "card_comment"},
    };
    const struct {
        const char* what;
        rt::Value comment;  // of the new row GOV
        bool hidden;        // GOV hidden by a filter before the save
        bool refused;
    } cases[] = {
        {"none", rt::Value::null(rt::Type::String), false, true},
        {"blanks", rt::Value(QStringLiteral("   ")), false, true},
        {"described", rt::Value(QStringLiteral(" 政府 ")), false, false},
        {"hidden rows are not examined", rt::Value(QString(QLatin1String(""))), true, false},
    };
    for (const auto& s : sheets) {
        const QString table = QString::fromLatin1(s.table);
        const QString code = QString::fromLatin1(s.code);
        const QString comment = QString::fromLatin1(s.comment);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(s.cls) + ": " + c.what);
            exec(QStringLiteral("DELETE FROM %1").arg(table));
            exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('ENT', '企业')").arg(table, code, comment));
            ASSERT_COMMITS(tr());
            clearMessages();
            auto* w = qobject_cast<w_wh_grid_1dw*>(openSheet(QString::fromLatin1(s.cls)));
            ASSERT_TRUE(w && w->dw_1);
            const long row = w->dw_1->insertRow(0);
            w->dw_1->setItem(row, code, QStringLiteral("GOV"));
            w->dw_1->setItem(row, comment, c.comment);
            if (c.hidden) {
                w->dw_1->setFilter(code + QStringLiteral(" <> 'GOV'"));
                w->dw_1->filter();
            }
            testsupport::gridMenu(ui, w->dw_1, 1, code, QStringLiteral("保存"));
            if (c.refused) {
                ASSERT_EQ(messages().size(), 1u);
                EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));
                EXPECT_EQ(messages()[0].text, QStringLiteral("“类型说明不能为空！！”"));
                EXPECT_EQ(w->dw_1->modifiedCount(), 1);  // kept for the operator to describe
            } else {
                EXPECT_TRUE(messages().empty());
            }
            EXPECT_EQ(stored(table, code), c.refused ? QStringList{"ENT"} : (QStringList{"ENT", "GOV"}));
            EXPECT_FALSE(tr().inTransaction());
            w->dw_1->reset();
            EXPECT_EQ(rt::ui::close(w), 1);
        }

        // Every row deleted: nothing is examined and the deletes are saved.
        SCOPED_TRACE(std::string(s.cls) + ": every row deleted");
        exec(QStringLiteral("UPDATE %1 SET %2 = NULL").arg(table, comment));
        ASSERT_COMMITS(tr());
        auto* w = qobject_cast<w_wh_grid_1dw*>(openSheet(QString::fromLatin1(s.cls)));
        ASSERT_TRUE(w && w->dw_1);
        while (w->dw_1->rowCount() > 0)
            w->dw_1->deleteRow(1);
        clearMessages();
        EXPECT_DB_OK(*w->dw_1, w->dw_1->of_update(true, true, true, false));
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ(stored(table, code), QStringList());
        EXPECT_EQ(rt::ui::close(w), 1);
    }
}

}  // namespace
