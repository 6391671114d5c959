// The segment grid: numbering by its buttons and its menu, also while a
// saved sale is modified with rows behind a filter, and the order of entry.
#include "sales_fixture.h"
#include "support/gridui.h"

#include <gtest/gtest.h>

namespace {

class SegmentGrid : public salestest::SaleSheetTest {
protected:
    QString numbers(rt::dw::Buffer b = rt::dw::Buffer::Primary) const
    {
        QStringList out;
        const long rows = b == rt::dw::Buffer::Primary ? w->dw_seg->rowCount() : w->dw_seg->filteredCount();
        for (long r = 1; r <= rows; ++r)
            out << w->dw_seg->getItemString(r, QStringLiteral("seg_id"), b);
        return out.join(QLatin1Char(','));
    }
    void deleteRow(long row, qint16 answer)
    {
        w->dw_seg->setRow(row);
        answerWith({answer});
        testsupport::click(w->cb_seg_d);
    }
};

// Appended rows count up with "N" as refund flag; a deletion renumbers by
// position (否 keeps the row); an inserted row takes the lowest free number,
// not its position.
TEST_F(SegmentGrid, NumbersByButtonsAndMenu)
{
    for (int i = 0; i < 3; ++i)
        testsupport::click(w->cb_seg_i);
    EXPECT_EQ(numbers(), QStringLiteral("1,2,3"));
    for (long r = 1; r <= 3; ++r)
        EXPECT_EQ(w->dw_seg->getItemString(r, QStringLiteral("seg_if_refund")), QStringLiteral("N"));
    deleteRow(2, 2);
    EXPECT_EQ(numbers(), QStringLiteral("1,2,3"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("是否删除当前行？"));
    deleteRow(2, 1);
    EXPECT_EQ(numbers(), QStringLiteral("1,2"));
    testsupport::click(w->cb_seg_i);
    EXPECT_EQ(numbers(), QStringLiteral("1,2,3"));
    deleteRow(3, 1);
    testsupport::gridMenu(ui, w->dw_seg, 1, QStringLiteral("flight"), QStringLiteral("插入行"));
    EXPECT_EQ(numbers(), QStringLiteral("3,1,2"));
    deleteRow(3, 1);
    EXPECT_EQ(numbers(), QStringLiteral("1,2"));
    EXPECT_TRUE(w->dw_seg->getItem(1, QStringLiteral("flow_id")).isNull()) << "a new sale has no flow number yet";
}

// While a saved sale is modified: rows held back by a filter keep their
// numbers and block them; a new row takes the flow number of row 1.
TEST_F(SegmentGrid, ModifyingWithFilteredRows)
{
    for (qint32 id : {1, 3, 4}) {
        const long r = w->dw_seg->insertRow(0);
        w->dw_seg->setItem(r, QStringLiteral("flow_id"), 77);
        w->dw_seg->setItem(r, QStringLiteral("seg_id"), id);
    }
    w->ib_bro_save = true;
    w->dw_seg->setFilter(QStringLiteral("seg_id <> 4"));
    w->dw_seg->filter();
    ASSERT_EQ(numbers(rt::dw::Buffer::Filter), QStringLiteral("4"));
    testsupport::click(w->cb_seg_i);
    testsupport::click(w->cb_seg_i);
    EXPECT_EQ(numbers(), QStringLiteral("1,3,2,5"));
    EXPECT_EQ(w->dw_seg->getItemString(4, QStringLiteral("flow_id")), QStringLiteral("77"));
    deleteRow(1, 1);
    EXPECT_EQ(numbers(), QStringLiteral("1,2,3"));
    EXPECT_EQ(numbers(rt::dw::Buffer::Filter), QStringLiteral("4"));
}

// The city lists hold only the cities marked 常用, the city and airline
// lists as they stood when the sheet opened: rows added to the code tables
// since show once the sheet is opened again. A city left out of the list is
// refused when typed.
TEST_F(SegmentGrid, ListsHoldTheFrequentCitiesAsTheSheetOpened)
{
    const auto listed = [this](const char* column, const char* key) {
        QStringList codes;
        if (rt::dw::DataStore* list = w->dw_seg->getChild(QString::fromLatin1(column)))
            for (long r = 1; r <= list->rowCount(); ++r)
                codes << list->getItemString(r, QString::fromLatin1(key)).trimmed();
        codes.sort();
        return codes.join(QLatin1Char(','));
    };
    const auto addCity = [this](const char* code, const char* often) {
        exec(QStringLiteral("INSERT INTO city_code3 (ct_code3, ct_nm_ch, ct_i_d, if_often) VALUES (?, '城市', 'D', ?)"),
             {QString::fromLatin1(code), QString::fromLatin1(often)});
        ASSERT_EQ(tr().commit(), 0);
    };
    // The three lists: cities of departure and arrival, airlines.
    const auto expectLists = [&](const char* cities, const char* airlines) {
        EXPECT_EQ(listed("pfrom", "ct_code3"), QString::fromLatin1(cities));
        EXPECT_EQ(listed("pto", "ct_code3"), QString::fromLatin1(cities));
        EXPECT_EQ(listed("air_code2", "air_code2"), QString::fromLatin1(airlines));
    };
    const auto reopen = [this] {
        w->close();
        w = openSheet<w_tkt_input>();
        return w != nullptr;
    };
    addCity("PEK", "Y");
    addCity("XIY", "N");
    ASSERT_TRUE(reopen());
    expectLists("PEK", "CA,MU,XB");

    addCity("CAN", "Y");
    addAirline(QStringLiteral("CZ"), QStringLiteral("南航"), QStringLiteral("784"));
    expectLists("PEK", "CA,MU,XB");  // the open sheet's lists are not read again
    ASSERT_TRUE(reopen());
    expectLists("CAN,PEK", "CA,CZ,MU,XB");

    // Typed in: a listed city is taken, one left out of the list refused.
    testsupport::click(w->cb_seg_i);
    testsupport::typeIntoCell(w->dw_seg, 1, QStringLiteral("pfrom"), QStringLiteral("CAN"));
    EXPECT_EQ(w->dw_seg->getItemString(1, QStringLiteral("pfrom")), QStringLiteral("CAN"));
    EXPECT_TRUE(messages().empty());
    testsupport::typeIntoCell(w->dw_seg, 1, QStringLiteral("pto"), QStringLiteral("XIY"));
    EXPECT_EQ(lastMessage(), QStringLiteral("无匹配值！！！"));
    EXPECT_EQ(w->dw_seg->getItemString(1, QStringLiteral("pto")), QString());
}

// The order of entry: seg_id is not reached by Tab; the first field is the
// segment's sale price, then its protected price, its kind (OPEN or ARNK).
TEST_F(SegmentGrid, OrderOfEntry)
{
    testsupport::click(w->cb_seg_i);
    ASSERT_TRUE(testsupport::gridFocus(w->dw_seg));
    EXPECT_EQ(w->dw_seg->getColumnName(), QStringLiteral("seg_sale_fare"));
    QStringList order;
    for (int i = 0; i < 4; ++i) {
        order << w->dw_seg->getColumnName();
        testsupport::typeKey(Qt::Key_Tab);
        QApplication::processEvents();
    }
    EXPECT_EQ(order, QStringList({"seg_sale_fare", "seg_protect_fare", "seg_type", "xo"}));
    EXPECT_EQ(w->dw_seg->describe(QStringLiteral("seg_type.values")), QStringLiteral("OPEN\tOPEN/ARNK\tARNK/"));
}

}  // namespace
