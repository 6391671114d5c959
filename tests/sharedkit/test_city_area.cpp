// The area-code sheet: every city's area code in one grid by area code;
// typed city and three-letter codes are saved upper case, anything else as
// typed and unchecked; a refused row keeps the whole save out.
#include "support/businessfixture.h"
#include "support/gridui.h"
#include "support/layoutcheck.h"

#include "runtime/ui/windows.h"
#include "sharedkit/w_city_area.h"

namespace {

// Both tests read the table back through storedAreas, which ends with a rollback on the fixture's
// tr(). Rows inserted with exec therefore have to be committed first, or that rollback would take
// them away.
class CityArea : public testsupport::BusinessTest {
protected:
    // The stored rows as "city_code/city_nm_en/city_area_code/ct_code3", sorted.
    QStringList storedAreas()
    {
        QStringList out;
        // The query has no ORDER BY, so the rows may arrive in any order; the sort further down
        // makes the result comparable. A null column shows as empty text, so a row without
        // ct_code3 ends in a bare slash.
        rt::Cursor c = tr().declareCursor(
            QStringLiteral("SELECT city_code, city_nm_en, city_area_code, ct_code3 FROM city_phone"));
        EXPECT_EQ(c.open(), 0);
        std::vector<rt::Value> row;
        // fetch gives 0 for each row read; any other result, the end of the rows or an error, ends
        // the loop.
        while (c.fetch(row) == 0)
            out << QStringLiteral("%1/%2/%3/%4")
                       .arg(row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString());
        c.close();
        // Ends the transaction the read may have opened, so that reading leaves tr() idle for the
        // next check.
        tr().rollback();
        out.sort();
        return out;
    }
};

TEST_F(CityArea, AnEmptyTableTakesTypedRowsWithCodesInUpperCase)
{
    auto* w = openSheet<w_city_area>();
    ASSERT_TRUE(w && w->dw_1);
    EXPECT_EQ(w->text(), QStringLiteral("电话区号维护"));
    EXPECT_EQ(w->dw_1->dataObject(), QStringLiteral("dw_city_phone"));
    EXPECT_EQ(w->dw_1->rowCount(), 0);
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(testsupport::layoutFaults(w), QStringList());

    w->dw_1->qarn_add();  // an empty grid has no row to click
    ASSERT_EQ(w->dw_1->rowCount(), 1);
    testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("city_area_code"), QStringLiteral("020"));
    // Typed in lower case and expected back as GUANGZHOU, while the English name below must keep
    // its mixed case.
    testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("city_code"), QStringLiteral("guangzhou"));
    testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("city_nm_en"), QStringLiteral("Guangzhou"));
    testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("ct_code3"), QStringLiteral("xyz"));  // in no city_code3 row
    // One call both picks 保存 and returns the menu's entries, so the save has already run when the
    // text is compared.
    const std::string shown = testsupport::gridMenu(ui, w->dw_1, 1, QStringLiteral("city_nm_en"),
                                                    QStringLiteral("保存"));
    EXPECT_EQ(shown.substr(shown.find("插入行")),
              std::string("插入行|添加行|删除行|保存|另存为 ... (off)|-|服务 ...|属性 ..."));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(storedAreas(), QStringList{"GUANGZHOU/Guangzhou/020/XYZ"});
}

TEST_F(CityArea, RowsComeByAreaCodeAndARefusedRowKeepsTheWholeSaveOut)
{
    // Shenzhen goes in first although 0755 is the highest code, so the order seen in the grid
    // can't come from the insert order.
    exec(QStringLiteral(
        "INSERT INTO city_phone (city_code, city_nm_en, city_area_code) VALUES "
        "('SHENZHEN', 'Shenzhen', '0755'), ('GUANGZHOU', 'Guangzhou', '020'), ('PANYU', 'Panyu', '020')"));
    ASSERT_COMMITS(tr());
    auto* w = openSheet<w_city_area>();
    ASSERT_TRUE(w);
    QStringList areas;
    for (long r = 1; r <= w->dw_1->rowCount(); ++r)
        areas << w->dw_1->getItemString(r, QStringLiteral("city_area_code"));
    // Guangzhou and Panyu share 020, so only the area codes are compared and not which of the two
    // cities comes first.
    EXPECT_EQ(areas, (QStringList{"020", "020", "0755"}));

    const long fresh = w->dw_1->insertRow(0);
    w->dw_1->setItem(fresh, QStringLiteral("city_code"), rt::Value(QStringLiteral("FOSHAN")));
    const long twice = w->dw_1->insertRow(0);
    // PANYU is already stored, so this is the row the database refuses; the new FOSHAN row and the
    // changed Shenzhen row are valid and must stay out with it.
    w->dw_1->setItem(twice, QStringLiteral("city_code"), rt::Value(QStringLiteral("PANYU")));
    w->dw_1->setItem(3, QStringLiteral("city_nm_en"), rt::Value(QStringLiteral("Shenzhen City")));
    answerWith({1, 1});  // 是, then the database error's 确定
    EXPECT_EQ(rt::ui::close(w), -1);
    ASSERT_TRUE(rt::isValid(w));
    // Checked before storedAreas, whose own rollback would end a transaction left open by the
    // failed save and hide it.
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(storedAreas(), (QStringList{"GUANGZHOU/Guangzhou/020/", "PANYU/Panyu/020/", "SHENZHEN/Shenzhen/0755/"}));
    EXPECT_EQ(w->dw_1->rowCount(), 5);
    // Two new rows and one changed row still count as modified, so the user can correct the code
    // and save again.
    EXPECT_EQ(w->dw_1->modifiedCount(), 3);
    // Drops the unsaved rows, so the sheet has no change left to ask about when it goes.
    w->dw_1->reset();
}

}  // namespace
