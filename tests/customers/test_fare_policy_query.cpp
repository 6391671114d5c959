// The fare policy query: the grants read once at opening and filtered by
// the company number typed (trimmed, upper case) or picked in the customer
// finder; a quote in the number is part of it; the buttons' states; the
// layout.
#include "farepolicy_fixture.h"

#include "customers/w_find_co_no.h"
#include "runtime/ui/windows.h"
#include "support/fieldkeys.h"
#include "support/uidriver.h"

namespace {

class FarePolicyQuery : public testsupport::FarePolicyTest {
protected:
    w_ask_kuzc* openQuery()
    {
        q = openSheet<w_ask_kuzc>();
        EXPECT_TRUE(q && q->dw_1);
        testsupport::settle();
        return q;
    }
    // Types into the number box with real keys (the box emptied first).
    void type(const QString& text)
    {
        testsupport::giveFocus(q->sle_1->widget());
        testsupport::keyClick(q->sle_1->widget(), Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClick(q->sle_1->widget(), Qt::Key_Delete);
        testsupport::keyClicks(text);
        testsupport::settle();
    }
    void enter()
    {
        testsupport::keyClick(Qt::Key_Return);
        testsupport::settle();
    }
    // The finder's answer to the next cb_co: the company `pick`, or cancel
    // when empty; `openedOn` gets the company it opened on.
    void answerFinder(const QString& pick, QString* openedOn)
    {
        ui.onWindow(QStringLiteral("w_find_co_no"), [pick, openedOn](rt::ui::Window* window) {
            auto* finder = qobject_cast<w_find_co_no*>(window);
            ASSERT_TRUE(finder);
            const long first = finder->dw_1->getSelectedRow(0);
            *openedOn = first > 0 ? finder->dw_1->getItemString(first, QStringLiteral("co_no")) : QString();
            if (pick.isEmpty()) {
                finder->cb_cancel_clicked();
                return;
            }
            finder->dw_1->selectRow(0, false);
            finder->dw_1->selectRow(rowOf(finder->dw_1, QStringLiteral("co_no"), rt::Value(pick)), true);
            finder->cb_ok_clicked();
        });
    }
    // cb_co, cb_check enabled, as two digits.
    QString buttons() const
    {
        return QString::number(int(q->cb_co->isEnabled())) + QString::number(int(q->cb_check->isEnabled()));
    }
    QString found() const
    {
        QStringList out;
        for (long r = 1; r <= q->dw_1->rowCount(); ++r)
            out << q->dw_1->getItem(r, QStringLiteral("zc_xh")).toString() + QLatin1Char(':')
                       + q->dw_1->getItemString(r, QStringLiteral("co_no"));
        out.sort();
        return out.join(QLatin1Char(' '));
    }

    QPointer<w_ask_kuzc> q;
};

TEST_F(FarePolicyQuery, AQueryShowsTheGrantsOfTheTypedOrPickedCompany)
{
    addCompanies();
    addCustomer(QStringLiteral("O'K"), QStringLiteral("奥凯"));
    addCustomer(QStringLiteral("A\"B"), QStringLiteral("艾比"));
    addPolicy(1, QStringLiteral("SHA-PEK"));
    addPolicy(2, QStringLiteral("PEK-CAN"), QStringLiteral("CA"));
    addGrant(1, QStringLiteral("C1"));
    addGrant(2, QStringLiteral("C1"));
    addGrant(2, QStringLiteral("C2"));
    addGrant(1, QStringLiteral("O'K"));
    addGrant(2, QStringLiteral("A\"B"));
    ASSERT_TRUE(openQuery());
    EXPECT_EQ(q->dw_1->rowCount(), 0);  // all read, none shown
    EXPECT_EQ(q->dw_1->filteredCount(), 5);
    EXPECT_EQ(buttons(), QStringLiteral("10"));

    const struct {
        const char* typed;
        const char* found;
    } cases[] = {
        {" c1 ", "1:C1 2:C1"},  // trimmed, upper case
        {"o'k", "1:O'K"},       // a quote is part of the number
        {"a\"b", "2:A\"B"},    {"C9", ""}, {"\" or \"\"=\"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        type(QString::fromLatin1(c.typed));
        EXPECT_EQ(buttons(), QStringLiteral("11"));
        enter();  // to 检索政策
        EXPECT_EQ(testsupport::focus(), q->cb_check->widget());
        enter();  // runs it
        EXPECT_EQ(found(), QString::fromLatin1(c.found));
        EXPECT_EQ(buttons(), QStringLiteral("10"));
    }
    EXPECT_TRUE(messages().empty());

    // A grant made after the opening is not seen; the finder opens on the
    // number typed and answers a company.
    byAnother(QStringLiteral("INSERT INTO kuzc_co (zc_xh, co_no) VALUES (1, 'C2')"));
    type(QStringLiteral("c1"));
    QString openedOn;
    answerFinder(QStringLiteral("C2"), &openedOn);
    testsupport::click(q->cb_co);
    testsupport::settle();
    EXPECT_EQ(openedOn, QStringLiteral("C1"));
    EXPECT_EQ(q->sle_1->text(), QStringLiteral("C2"));
    EXPECT_EQ(buttons(), QStringLiteral("01"));
    EXPECT_EQ(q->cb_check->widget()->window()->focusWidget(), q->cb_check->widget());
    testsupport::click(q->cb_check);
    testsupport::settle();
    EXPECT_EQ(found(), QStringLiteral("2:C2"));

    // Cancelled, the finder leaves cb_co off until the number is edited.
    answerFinder(QString(), &openedOn);
    testsupport::click(q->cb_co);
    testsupport::settle();
    EXPECT_EQ(openedOn, QStringLiteral("C2"));
    EXPECT_EQ(buttons(), QStringLiteral("00"));
    type(QStringLiteral("C1"));
    EXPECT_EQ(buttons(), QStringLiteral("11"));
}

TEST_F(FarePolicyQuery, TheSheetLiesWithinItsFrame)
{
    ASSERT_NO_FATAL_FAILURE(addFilledPolicies());
    addGrant(1, QStringLiteral("C1"));
    addGrant(2, QStringLiteral("C1"));
    ASSERT_TRUE(openQuery());
    type(QStringLiteral("C1"));
    testsupport::click(q->cb_check);
    testsupport::settle();
    ASSERT_EQ(q->dw_1->rowCount(), 2);
    EXPECT_EQ(testsupport::layoutFaults(q), QStringList());
    testsupport::screenshot(q, QStringLiteral("w_ask_kuzc.png"));
    q->setSize(3000, 1800);
    testsupport::settle();
    EXPECT_EQ(q->dw_1->width(), q->workSpaceWidth() - 20);
    EXPECT_EQ(testsupport::layoutFaults(q), QStringList());
}

}  // namespace
