// The issue sheet's 公司查找 with the real customer finder: the chosen
// company becomes the release's agency when it is one; the answer is
// compared as a value.
#include "office_fixture.h"

#include "runtime/sysobjects.h"
#include "stock/w_tkt_out.h"
#include "support/mouse.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class ReleaseFinder : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        addCustomer(QStringLiteral("T01"), QStringLiteral("同行一"), QStringLiteral("Y"));
        addCustomer(QStringLiteral("C01\"x"), QStringLiteral("客户一"));
        addCustomer(QStringLiteral("T02"), QStringLiteral("同行二"), QStringLiteral("Y"));
        w = openSheet<w_tkt_out>();
        ASSERT_NE(w, nullptr);
    }

    // Clicks 公司查找; the finder, once shown, answers `pick` (a number:
    // that company highlighted and 确定; empty: 取消). Gives the number the
    // finder was opened on (the one it highlighted at once).
    QString findWith(const QString& pick)
    {
        testsupport::UiDriver driver;
        QString openedOn = QStringLiteral("(not shown)");
        testsupport::answerFinder(driver, pick, &openedOn);
        testsupport::mouseClick(w->cb_cono->widget());
        return openedOn;
    }
    QString agency() const { return w->listValue(w->ddlb_5, QStringLiteral("co_no")).toString().trimmed(); }

    QPointer<w_tkt_out> w;
};

TEST_F(ReleaseFinder, TheFoundPeerAgencyIsChosenAndAnyOtherAnswerKeepsTheChoice)
{
    ASSERT_EQ(w->ids_co_no_th->rowCount(), 2);
    EXPECT_EQ(findWith(QStringLiteral("T02")), QString()) << "none chosen: opened on the empty number";
    EXPECT_EQ(agency(), QStringLiteral("T02"));
    EXPECT_TRUE(w->cb_3->isEnabled());
    // A customer that is no peer agency (its number holding a quote) and
    // 取消 both leave the agency chosen.
    EXPECT_EQ(findWith(QStringLiteral("C01\"x")), QStringLiteral("T02"));
    EXPECT_EQ(agency(), QStringLiteral("T02"));
    EXPECT_EQ(findWith(QString()), QStringLiteral("T02"));
    EXPECT_EQ(agency(), QStringLiteral("T02"));
    EXPECT_EQ(findWith(QStringLiteral("T01")), QStringLiteral("T02"));
    EXPECT_EQ(agency(), QStringLiteral("T01"));
}

}  // namespace
