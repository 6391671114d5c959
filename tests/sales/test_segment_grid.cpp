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
