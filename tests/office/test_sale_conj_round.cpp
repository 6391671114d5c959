// A conjunction sale from the main window, with real keys and clicks: four
// tickets stocked in and issued, "机票维护" opened from the menu, two
// passengers typed with a ticket each and two more blank tickets in rows
// without a name, the customer filled, three segments (more than a domestic
// ticket holds), "&S 保存": the allocation dialog opens, each passenger is
// given one more number by a double-click and "<<---", "&O 确定", the check's
// question answered: two sets of two tickets stored.
#include "office_fixture.h"
#include "support/gridui.h"
#include "support/menubar.h"
#include "support/shown.h"

#include "sales/faces_support.h"

#include "sales/u_tkt_face.h"
#include "sales/w_tkt_input.h"
#include "sales/w_tkt_mulit_hd.h"

#include <QAbstractItemView>
#include <QLineEdit>

namespace {

using testsupport::settle;

class SaleConjRound : public testsupport::SaleRoundTest {
protected:
    // A passenger row added with "插入" and its name (none when empty) and
    // ticket typed.
    void typePassenger(w_tkt_input* w, long row, const QString& name, const QString& number)
    {
        testsupport::click(w->cb_pass_i);
        if (!name.isEmpty())
            testsupport::typeIntoCell(w->dw_pass, row, QStringLiteral("pass"), name);
        testsupport::typeIntoCell(w->dw_pass, row, QStringLiteral("air_code3"), QStringLiteral("999"));
        testsupport::typeIntoCell(w->dw_pass, row, QStringLiteral("tkt_no"), number);
        ASSERT_EQ(w->dw_pass->getItemString(row, QStringLiteral("tkt_status")), QStringLiteral("N")) << row;
    }
    static long rowOf(u_dw* dw, const char* column, const QString& value)
    {
        for (long r = 1; r <= dw->rowCount(); ++r)
            if (dw->getItemString(r, QString::fromLatin1(column)).trimmed() == value)
                return r;
        return 0;
    }
    // In the dialog: the passenger clicked, the number double-clicked, "<<---".
    static void give(w_tkt_mulit_hd* dlg, const QString& passenger, const QString& number)
    {
        const long who = rowOf(dlg->dw_1, "pass", passenger);
        ASSERT_GT(who, 0) << passenger.toStdString();
        QTest::mouseClick(dlg->dw_1->view()->viewport(), Qt::LeftButton, {},
                          testsupport::gridCell(dlg->dw_1, who, QStringLiteral("pass")));
        settle();
        const long which = rowOf(dlg->dw_3, "tkt_no", number);
        ASSERT_GT(which, 0) << number.toStdString();
        const QPoint at = testsupport::gridCell(dlg->dw_3, which, QStringLiteral("tkt_no"));
        QTest::mouseClick(dlg->dw_3->view()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(dlg->dw_3->view()->viewport(), Qt::LeftButton, {}, at);
        settle();
        QTest::mouseClick(dlg->cb_add->widget(), Qt::LeftButton);
        settle();
    }
};

TEST_F(SaleConjRound, TwoSetsAllocatedAndStored)
{
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    stockAndIssue(QStringLiteral("23000011"), QStringLiteral("23000014"));
    auto* w = openSaleEntry();
    ASSERT_TRUE(w);

    typePassenger(w, 1, QStringLiteral("zhang/san"), QStringLiteral("23000011"));
    typePassenger(w, 2, QStringLiteral("li/si"), QStringLiteral("23000012"));
    typePassenger(w, 3, QString(), QStringLiteral("23000013"));
    typePassenger(w, 4, QString(), QStringLiteral("23000014"));
    ASSERT_NO_FATAL_FAILURE(pickCustomer(w));
    ASSERT_NO_FATAL_FAILURE(typeJourney(w, QStringLiteral("PEK/SHA/CAN/PEK"), 3));
    ASSERT_EQ(w->dw_seg->rowCount(), 3);

    clearMessages();
    answerWith({1});
    bool allocated = false;
    ui.when([] { return rt::ui::findOpenWindow(QStringLiteral("w_tkt_mulit_hd")) != nullptr; },
            [&] {
                auto* dlg = qobject_cast<w_tkt_mulit_hd*>(rt::ui::findOpenWindow(QStringLiteral("w_tkt_mulit_hd")));
                if (!dlg)
                    return;
                testsupport::showActive(dlg->widget());
                settle();
                give(dlg, QStringLiteral("ZHANG/SAN"), QStringLiteral("23000013"));
                give(dlg, QStringLiteral("LI/SI"), QStringLiteral("23000014"));
                allocated = true;
                QTest::mouseClick(dlg->cb_ok->widget(), Qt::LeftButton);
            });
    testsupport::click(w->cb_save);
    settle();
    EXPECT_TRUE(allocated);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().front().text, QStringLiteral("票号及公司编号检查成功！\r\n是否保存?"));
    EXPECT_EQ(lastText(), QStringLiteral("联程票保存成功！"));
    EXPECT_EQ(
        stored(QStringLiteral("tick_saled"),
               QStringLiteral("passenger || ' ' || tkt_no || ' ' || CAST(conj_id_sub AS VARCHAR(4)) || ' ' || co_no")),
        (QStringList{"LI/SI 23000012 0 C001", "LI/SI 23000014 1 C001", "ZHANG/SAN 23000011 0 C001",
                     "ZHANG/SAN 23000013 1 C001"}));
    const QStringList sets = stored(QStringLiteral("tick_saled"), QStringLiteral("CAST(conj_tkt_id AS VARCHAR(12))"));
    EXPECT_EQ(QSet<QString>(sets.begin(), sets.end()).size(), 2);
    EXPECT_FALSE(w->cb_save->isEnabled());
    EXPECT_EQ(rt::ui::close(w), 1);
}

}  // namespace
