// The segment grid: numbering by its buttons and its menu, also while a
// saved sale is modified with rows behind a filter, the city lists, a city
// they do not hold left as the clerk pleases, and the order of entry.
#include "sales_fixture.h"
#include "support/gridui.h"

#include "runtime/ui/windows.h"

#include <QMdiSubWindow>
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
        ASSERT_COMMITS(tr());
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

// A city no list holds is refused ("无匹配值！！！") and its cell holds the
// clerk, yet he can always leave it: Escape puts back what the cell held;
// the sheet's close box drops the refused city and asks only about the rest
// of the sale (取消 keeps the sheet, the city gone from its cell); deleting
// the segment (E 删除航段) drops the city with the row, and 否 leaves it
// typed. Alike with the city table empty when the sheet opened and with a
// city the full list leaves out.
TEST_F(SegmentGrid, ACityNoListHoldsNeverKeepsTheClerkInItsCell)
{
    const QString refusal = QStringLiteral("无匹配值！！！");
    const QString saveQuestion = QStringLiteral("数据已经修改！！\r\n\r\n是否保存?");
    const QString deleteQuestion = QStringLiteral("是否删除当前行？");
    enum class Way { Escape, Close, CloseCancelled, Delete, DeleteRefused };
    const struct {
        const char* what;
        Way way;
    } ways[] = {
        {"Escape", Way::Escape},
        {"the close box, 否", Way::Close},
        {"the close box, 取消", Way::CloseCancelled},
        {"E 删除航段, 是", Way::Delete},
        {"E 删除航段, 否", Way::DeleteRefused},
    };
    const auto closeBox = [this] {
        auto* sub = qobject_cast<QMdiSubWindow*>(w->widget()->parentWidget());
        ASSERT_TRUE(sub) << "the sheet has its sub-window";
        sub->close();
        QApplication::processEvents();
    };
    for (const bool fullList : {false, true}) {
        if (fullList) {
            for (const char* code : {"PEK", "CAN"})
                exec(QStringLiteral("INSERT INTO city_code3 (ct_code3, ct_nm_ch, ct_i_d, if_often) "
                                    "VALUES (?, '城市', 'D', 'Y')"),
                     {QString::fromLatin1(code)});
            exec(QStringLiteral("INSERT INTO city_code3 (ct_code3, ct_nm_ch, ct_i_d, if_often) "
                                "VALUES ('XIY', '城市', 'D', 'N')"));
            ASSERT_COMMITS(tr());
            if (rt::isValid(w.data())) {
                testsupport::click(w->cb_reset);
                rt::ui::close(w.data());
            }
            ASSERT_FALSE(rt::isValid(w.data())) << "the sheet opens again with the cities";
        }
        const QString city = fullList ? QStringLiteral("XIY") : QStringLiteral("PEK");
        for (const auto& c : ways) {
            SCOPED_TRACE(testing::Message() << (fullList ? "a full list, " : "an empty list, ") << c.what);
            if (!rt::isValid(w.data()))
                w = openSheet<w_tkt_input>();
            ASSERT_TRUE(w);
            testsupport::click(w->cb_reset);
            testsupport::click(w->cb_seg_i);
            ASSERT_EQ(w->dw_seg->rowCount(), 1);
            if (fullList)
                ASSERT_EQ(w->dw_seg->getChild(QStringLiteral("pfrom"))->rowCount(), 2);
            clearMessages();
            testsupport::typeIntoCell(w->dw_seg, 1, QStringLiteral("pfrom"), city);
            ASSERT_EQ(messageTexts(), QStringList{refusal});
            ASSERT_EQ(w->dw_seg->getColumnName(), QStringLiteral("pfrom"));
            QWidget* editor = testsupport::gridKeyTarget(w->dw_seg);
            ASSERT_TRUE(editor) << "the refused cell holds the focus";
            clearMessages();
            switch (c.way) {
            case Way::Escape:
                testsupport::keyClick(editor, Qt::Key_Escape);
                EXPECT_EQ(w->dw_seg->getText(), QString());
                testsupport::keyClick(Qt::Key_Tab);
                EXPECT_EQ(w->dw_seg->getColumnName(), QStringLiteral("pto"));
                EXPECT_EQ(messageTexts(), QStringList());
                break;
            case Way::Close:
                answerWith({2});
                closeBox();
                EXPECT_FALSE(rt::isValid(w.data())) << "the sheet closed";
                EXPECT_EQ(messageTexts(), QStringList{saveQuestion});
                break;
            case Way::CloseCancelled:
                answerWith({3});
                closeBox();
                ASSERT_TRUE(rt::isValid(w.data()));
                EXPECT_EQ(messageTexts(), QStringList{saveQuestion});
                EXPECT_EQ(w->dw_seg->getText(), QString()) << "the refused city is gone";
                EXPECT_TRUE(w->dw_seg->getItem(1, QStringLiteral("pfrom")).isNull());
                ASSERT_TRUE(testsupport::focusCell(w->dw_seg, 1, QStringLiteral("pfrom")));
                testsupport::keyClick(Qt::Key_Tab);
                EXPECT_EQ(w->dw_seg->getColumnName(), QStringLiteral("pto"));
                EXPECT_EQ(messageTexts(), QStringList{saveQuestion});
                break;
            case Way::Delete:
                answerWith({1});
                testsupport::click(w->cb_seg_d);
                EXPECT_EQ(w->dw_seg->rowCount(), 0);
                EXPECT_EQ(messageTexts(), QStringList{deleteQuestion});
                break;
            case Way::DeleteRefused:
                answerWith({2});
                testsupport::click(w->cb_seg_d);
                EXPECT_EQ(w->dw_seg->rowCount(), 1);
                EXPECT_EQ(messageTexts(), QStringList{deleteQuestion});
                EXPECT_EQ(w->dw_seg->getColumnName(), QStringLiteral("pfrom"));
                EXPECT_EQ(w->dw_seg->getText(), city) << "the typed city stays to be put right";
                break;
            }
            dropAnswers();
        }
    }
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
        testsupport::keyClick(Qt::Key_Tab);
        QApplication::processEvents();
    }
    EXPECT_EQ(order, QStringList({"seg_sale_fare", "seg_protect_fare", "seg_type", "xo"}));
    EXPECT_EQ(w->dw_seg->describe(QStringLiteral("seg_type.values")), QStringLiteral("OPEN\tOPEN/ARNK\tARNK/"));
}

}  // namespace
