// Closing the customer sheet: with nothing pending it closes at once;
// otherwise it asks once and "是" saves the six DataWindows in one
// transaction, "否" closes without writing, "取消" stays with everything
// pending, and a failed save writes nothing and keeps the sheet open with
// its rows as they were.
#include "customertab_fixture.h"

namespace {

class CustomerClosing : public testsupport::CustomerTabTest {};

TEST_F(CustomerClosing, ClosingAsksOnceAndSavesAllOrNothing)
{
    addCompanies();
    const struct {
        const char* what;
        bool change;
        qint16 answer;  // 1 是, 2 否, 3 取消
        bool clash;     // the card telephone repeats a stored key
        bool closes;
        bool saved;
    } cases[] = {
        {"nothing pending", false, 0, false, true, false},
        {"是", true, 1, false, true, true},
        {"否", true, 2, false, true, false},
        {"取消", true, 3, false, false, false},
        {"是, the save fails", true, 1, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearMessages();
        ASSERT_TRUE(openTab());
        lookUp(QStringLiteral("C1"));
        ASSERT_EQ(tab->dw_3->getItemString(1, QStringLiteral("card_no")), QStringLiteral("K1"));
        if (c.change) {
            // The company's name and a telephone of its card, on both pages.
            tab->dw_1->setItem(1, QStringLiteral("co_nm_ch"), QStringLiteral("东方商贸集团"));
            tab->dw_4->qarn_add();
            const long phone = tab->dw_4->rowCount();
            ASSERT_EQ(tab->dw_4->getItem(phone, QStringLiteral("cust_cnt_ph_fax_id")).toLong(), 2);
            if (c.clash)
                tab->dw_4->setItem(phone, QStringLiteral("cust_cnt_ph_fax_id"), 1);
            answerWith({c.answer});
            if (c.clash)
                answerWith({1});  // the database error's 确定
        }
        QPointer<w_wh_co> sheet = w;
        EXPECT_EQ(rt::ui::close(sheet), c.closes ? 1 : -1);
        EXPECT_EQ(rt::isValid(sheet), !c.closes);
        if (c.change) {
            ASSERT_GE(messages().size(), 1u);
            EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));
            EXPECT_EQ(messages()[0].text, QStringLiteral("数据已经修改！！\r\n\r\n是否保存?"));
            EXPECT_EQ(messages()[0].buttons, rt::Button::YesNoCancel);
            EXPECT_EQ(messages()[0].defaultButton, 1);
        }
        EXPECT_EQ(messages().size(), !c.change ? 0u : c.clash ? 2u : 1u);
        EXPECT_FALSE(trans().hasPendingWrites());
        EXPECT_EQ(committed(QStringLiteral("SELECT co_nm_ch FROM cust_co WHERE co_no = 'C1'")),
                  c.saved ? QStringLiteral("东方商贸集团") : QStringLiteral("东方商贸"));
        EXPECT_EQ(committedCount(QStringLiteral("cust_cnt_ph_fax"), QStringLiteral("card_no = 'K1'")), c.saved ? 2 : 1);
        if (!c.closes) {
            // Open with every change still pending.
            EXPECT_EQ(tab->dw_1->getItemString(1, QStringLiteral("co_nm_ch")), QStringLiteral("东方商贸集团"));
            EXPECT_EQ(tab->dw_1->modifiedCount(), 1);
            EXPECT_EQ(tab->dw_4->modifiedCount(), 1);
            for (qarn_u_dw* dw : tab->saveOrder())
                EXPECT_EQ(dw->of_get_updatearg(), QStringLiteral("IUD")) << qPrintable(dw->objectName());
            answerWith({2});
            EXPECT_EQ(rt::ui::close(sheet), 1);
        }
        if (c.saved) {  // back as it was for the next case
            exec(QStringLiteral("UPDATE cust_co SET co_nm_ch = '东方商贸' WHERE co_no = 'C1'"));
            exec(QStringLiteral("DELETE FROM cust_cnt_ph_fax WHERE card_no = 'K1' AND cust_cnt_ph_fax_id = 2"));
            ASSERT_COMMITS(tr());
        }
    }
}

}  // namespace
