// The customer number of a sale: typed or picked in the finder, then filled
// into every passenger row, with the customer's salesman on the face in
// front only.
#include "faces_support.h"

#include "runtime/strings.h"
#include "support/mouse.h"

#include <gtest/gtest.h>

namespace {

// Drives the customer entry sle_co_no and its fill button with real keys and clicks, then reads
// the result from the passenger grid and the faces. addPassengers and faceRows seed the values
// OLDn and E09, which mark what a step left alone. typeNumber and clickFill then play the
// operator, and passengerNumbers and salesman read back. The helpers work on the fixture's one
// sheet w, so anything set earlier in a test still holds later in it.
class CustomerFill : public salestest::SaleSheetTest {
protected:
    // Passenger rows with their own customer numbers, as the grid holds them.
    void addPassengers(int count)
    {
        for (int i = 1; i <= count; ++i) {
            // insertRow hands back the number of the new row, counted from 1, and the setItem
            // calls below depend on it. A failed assertion here ends this helper, not the test
            // that called it.
            const long row = w->dw_pass->insertRow(0);
            ASSERT_GE(row, 1);
            w->dw_pass->setItem(row, QStringLiteral("pass"), rt::Value(QStringLiteral("乘客%1").arg(i)));
            w->dw_pass->setItem(row, QStringLiteral("co_no"), rt::Value(QStringLiteral("OLD%1").arg(i)));
        }
    }
    QStringList passengerNumbers() const
    {
        QStringList out;
        for (long r = 1; r <= w->dw_pass->rowCount(); ++r)
            out << w->dw_pass->getItemString(r, QStringLiteral("co_no"));
        return out;
    }
    // Every face with one row and the salesman "E09".
    void faceRows()
    {
        for (int page = 1; page <= 5; ++page) {
            u_dw* dw = w->tab_face->uf_face(page);
            dw->reset();
            ASSERT_EQ(dw->insertRow(0), 1);
            dw->setItem(1, QStringLiteral("emp_no_sales"), rt::Value(QStringLiteral("E09")));
        }
    }
    QString salesman(int page) const
    {
        const rt::Value v = w->tab_face->uf_face(page)->getItem(1, QStringLiteral("emp_no_sales"));
        // Null gets a text of its own because the tests must tell it from an empty salesman: C003
        // ends as null, C999 as "".
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
    void typeNumber(const QString& text)
    {
        testsupport::giveFocus(w->sle_co_no->widget());
        // Ctrl+A selects what the entry still holds, so the new text replaces it. Without this,
        // the second case of a loop would be appended to the first. Focus comes first because
        // these key calls name no widget.
        testsupport::keyClick(Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClicks(text);
        QApplication::processEvents();
    }
    void clickFill()
    {
        testsupport::mouseClick(w->cb_co_no_fill->widget());
        QApplication::processEvents();
    }
};

TEST_F(CustomerFill, TypingEnablesTheFillAndLeavingGoesToIt)
{
    EXPECT_FALSE(w->cb_co_no_fill->isEnabled());
    // One letter is enough to enable the fill; it need not be the number of a customer.
    typeNumber(QStringLiteral("c"));
    EXPECT_TRUE(w->cb_co_no_fill->isEnabled());
    testsupport::keyClick(Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(testsupport::focus(), w->cb_co_no_fill->widget());
}

TEST_F(CustomerFill, TheFinderAnswerGoesIntoTheEntryOnly)
{
    addPassengers(2);
    w->sle_co_no->setText(QStringLiteral(" c002 "));
    // Disabled by hand after setText, so that the check after the cancelled finder shows whether
    // cancelling enables it.
    w->cb_co_no_fill->setEnabled(false);

    facestest::FinderSeen seen;
    // The answer is prepared before the click that opens the finder. A null string cancels; a
    // number picks that customer.
    facestest::whenFinderOpens(ui, seen, QString());  // cancelled
    testsupport::mouseClick(w->cb_co_no->widget());
    QApplication::processEvents();
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.highlighted, QStringLiteral("C002")) << "the finder gets the number trimmed and upper-cased";
    EXPECT_EQ(w->sle_co_no->text(), QStringLiteral(" c002 "));
    EXPECT_FALSE(w->cb_co_no_fill->isEnabled());

    seen = {};
    facestest::whenFinderOpens(ui, seen, QStringLiteral("C001"));
    testsupport::mouseClick(w->cb_co_no->widget());
    QApplication::processEvents();
    EXPECT_EQ(w->sle_co_no->text(), QStringLiteral("C001"));
    EXPECT_TRUE(w->cb_co_no_fill->isEnabled());
    EXPECT_EQ(passengerNumbers(), (QStringList{"OLD1", "OLD2"})) << "nothing is written before the fill";
}

TEST_F(CustomerFill, FillWritesEveryPassengerAndTheSalesmanOfTheFaceInFront)
{
    addPassengers(4);
    faceRows();
    // The page has to be in front before the fill, since the salesman goes to that face and the
    // other four must keep E09.
    ASSERT_EQ(w->tab_face->selectTab(4), 1);
    typeNumber(QStringLiteral("  c001 "));
    clickFill();
    EXPECT_EQ(passengerNumbers(), (QStringList{"C001", "C001", "C001", "C001"}));
    EXPECT_EQ(w->sle_co_no->text(), QStringLiteral("  c001 ")) << "the entry keeps what was typed";
    EXPECT_EQ(salesman(4), QStringLiteral("E01"));
    u_dw* face = w->tab_face->uf_face(4);
    QApplication::processEvents();
    // The painter is brought up to date before it is asked for the item and its text. The cell
    // holds the number E01, while the face displays the name.
    face->painter()->sync();
    const rt::ui::DwItem* shown = face->painter()->item(QStringLiteral("emp_no_sales"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(face->painter()->displayText(*shown, 1), QStringLiteral("张三")) << "a new face names the salesman";
    for (int page : {1, 2, 3, 5})
        EXPECT_EQ(salesman(page), QStringLiteral("E09")) << page;
    EXPECT_FALSE(w->cb_co_no_fill->isEnabled());
    EXPECT_TRUE(messages().empty());
}

TEST_F(CustomerFill, NumbersWithoutACustomerOrWithoutRows)
{
    addCustomer(QStringLiteral("C003"), QStringLiteral("无营销员公司"));
    struct Case {
        const char* typed;
        int passengers;
        const char* written;   // every passenger row afterwards ("OLD" kept)
        const char* salesman;  // on the face in front
        bool enabledAfter;
        const char* message;
    };
    const Case cases[] = {
        {"C999", 2, "C999", "", false, nullptr},                  // written all the same; no salesman
        {"x' or '1'='1", 1, "X' OR '1'='1", "", false, nullptr},  // found by value only
        {"C003", 1, "C003", "<null>", false, nullptr},            // a customer without a salesman
        {"   ", 2, "OLD", "E09", false, nullptr},                 // blank: nothing written
        {"C001", 0, "", "E09", true, "乘客票号中没有行？"},       // no passengers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The cases share one sheet, so rows, faces and messages are set up anew for each;
        // otherwise C999 from the first case would still stand in the second.
        w->dw_pass->reset();
        addPassengers(c.passengers);
        faceRows();
        clearMessages();
        typeNumber(QString::fromLatin1(c.typed));
        // Typing enables the fill even for blanks; that nothing is written is decided on the
        // click.
        ASSERT_TRUE(w->cb_co_no_fill->isEnabled());
        clickFill();
        // Compared by prefix so that "OLD" fits both OLD1 and OLD2. With no passengers the loop
        // has nothing to check, and the message below carries the case.
        for (const QString& number : passengerNumbers())
            EXPECT_TRUE(number.startsWith(QString::fromLatin1(c.written))) << qPrintable(number);
        // No tab is selected in this test, so page 1 is the face in front.
        EXPECT_EQ(salesman(1), QString::fromUtf8(c.salesman));
        EXPECT_EQ(w->cb_co_no_fill->isEnabled(), c.enabledAfter);
        if (c.message) {
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));
            EXPECT_EQ(messages()[0].text, QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(messages().empty());
        }
    }
}

TEST_F(CustomerFill, AFaceWithoutARowGetsNoSalesman)
{
    addPassengers(1);
    // The face is emptied and gets no new row. The fill must still write the passengers, and must
    // not insert a face row to hold the salesman.
    w->tab_face->uf_face(1)->reset();
    typeNumber(QStringLiteral("C001"));
    clickFill();
    EXPECT_EQ(passengerNumbers(), QStringList{"C001"});
    EXPECT_EQ(w->tab_face->uf_face(1)->rowCount(), 0);
}

}  // namespace
