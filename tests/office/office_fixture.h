// The fixture of the office's rounds from the main window: the business
// fixture with two airlines whose tickets the stock sheets list
// ("999-国航", "781-东航"), the open sheet of a class, keys typed into a
// field as the operator does, tickets stocked in and issued from the menu,
// the sale entry opened from the menu, and the customer finder answered.
// SaleRoundTest adds the customer the sale rounds sell to, picked and typed
// into the sale entry as the operator does, with the journey.
#pragma once

#include "support/businessfixture.h"
#include "support/menubar.h"
#include "support/uidriver.h"

#include "sales/faces_support.h"

#include "customers/w_find_co_no.h"
#include "runtime/ui/windows.h"
#include "sales/w_tkt_input.h"
#include "stock/w_tkt_in.h"
#include "stock/w_tkt_out.h"

#include <QApplication>
#include <QTest>

namespace testsupport {

class OfficeTest : public BusinessTest {
protected:
    void SetUp() override
    {
        BusinessTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        addAirline(QStringLiteral("CA"), QStringLiteral("国航"), QStringLiteral("999"));
        addAirline(QStringLiteral("MU"), QStringLiteral("东航"), QStringLiteral("781"));
    }

    // The main window's open sheet of the class, or null.
    template <class T> T* sheet() const
    {
        for (rt::ui::Window* s : main->sheets())
            if (auto* w = qobject_cast<T*>(s))
                return w;
        return nullptr;
    }
    // A click into the field, then its keys. Leaving a changed field may
    // send the focus on (a ticket number to its search button), as the
    // sheets' rules say: the operator then clicks into the field once more.
    static void typeInto(QWidget* into, const QString& keys)
    {
        if (!into->window()->isActiveWindow()) {
            QApplication::setActiveWindow(into->window());
            (void)QTest::qWaitFor([&] { return into->window()->isActiveWindow(); }, 2000);
        }
        for (int click = 0; click < 2 && !into->hasFocus(); ++click) {
            into->setFocus(Qt::MouseFocusReason);
            (void)QTest::qWaitFor([&] { return into->hasFocus(); }, 500);
        }
        ASSERT_TRUE(into->hasFocus());
        for (QChar ch : keys)
            QTest::keyClick(into, char(ch.unicode()));
    }
    // "票证入库" chosen from the main window's menu: 999-start .. end typed
    // in and stocked (the question answered 确定), the sheet closed again.
    void stockInFromMenu(const QString& start, const QString& end)
    {
        chooseFromMenu(ui, main, QStringLiteral("票证管理[&T]"), QStringLiteral("票证入库"));
        auto* in = sheet<w_tkt_in>();
        ASSERT_TRUE(in);
        typeInto(in->ddlb_1->lineEdit(), QStringLiteral("9"));
        typeInto(in->em_min->lineEdit(), start);
        typeInto(in->em_max->lineEdit(), end);
        ASSERT_TRUE(in->cb_1->isEnabled());
        answerWith({1});
        click(in->cb_1);
        settle();
        EXPECT_EQ(rt::ui::close(in), 1);
    }
    // "票证领用" chosen from the main window's menu: 999-start .. end listed
    // and issued to 业务部 / 张三 for their own use (the question answered
    // 确定), the sheet closed again and the messages cleared.
    void issueFromMenu(const QString& start, const QString& end)
    {
        chooseFromMenu(ui, main, QStringLiteral("票证管理[&T]"), QStringLiteral("票证领用"));
        auto* out = sheet<w_tkt_out>();
        ASSERT_TRUE(out);
        settle();
        typeInto(out->ddlb_1->lineEdit(), QStringLiteral("9"));
        typeInto(out->em_min->lineEdit(), start);
        typeInto(out->em_max->lineEdit(), end);
        click(out->cb_1);
        settle();
        typeInto(out->ddlb_3->lineEdit(), QStringLiteral("D"));
        typeInto(out->ddlb_4->lineEdit(), QStringLiteral("E"));
        settle();
        answerWith({1});
        click(out->cb_2);
        settle();
        ASSERT_EQ(lastText(), QStringLiteral("自用发放成功！"));
        EXPECT_EQ(rt::ui::close(out), 1);
        clearMessages();
    }
    // 999-start .. end stocked in and issued to 业务部 / 张三.
    void stockAndIssue(const QString& start, const QString& end)
    {
        ASSERT_NO_FATAL_FAILURE(stockInFromMenu(start, end));
        issueFromMenu(start, end);
    }
    // "机票维护" chosen from the main window's menu: its sheet (null when it
    // did not open), the events its opening posted run.
    w_tkt_input* openSaleEntry()
    {
        chooseFromMenu(ui, main, QStringLiteral("运行管理[&C]"), QStringLiteral("机票维护"));
        auto* w = sheet<w_tkt_input>();
        settle();
        return w;
    }
    // The text of the last message shown ("" when none).
    QString lastText() const { return messages().empty() ? QString() : messages().back().text; }
};

// The sale rounds: the customer C001 "东方公司" of type A, whose salesman
// is 张三 (E01).
class SaleRoundTest : public OfficeTest {
protected:
    void SetUp() override
    {
        OfficeTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        addCustomer(QStringLiteral("C001"), QStringLiteral("东方公司"));
        exec(QStringLiteral("UPDATE cust_co SET co_type = 'A', emp_no_sales = 'E01' WHERE co_no = 'C001'"));
        ASSERT_EQ(tr().commit(), 0);
    }

    // C001 picked with the customer finder, then filled into the passenger
    // rows with the fill button.
    void pickCustomer(w_tkt_input* w)
    {
        facestest::FinderSeen seen;
        facestest::whenFinderOpens(ui, seen, QStringLiteral("C001"));
        click(w->cb_co_no);
        settle();
        ASSERT_TRUE(seen.shown);
        ASSERT_TRUE(w->cb_co_no_fill->isEnabled());
        click(w->cb_co_no_fill);
        settle();
    }
    // "机票维护" from the menu: one passenger with 999-`number`, the
    // customer, PEK/CAN and `segments` segments saved through "&S 保存"
    // (the check answered 是), the sheet closed again.
    void sellFromMenu(const QString& number, int segments)
    {
        auto* w = openSaleEntry();
        ASSERT_TRUE(w);
        click(w->cb_pass_i);
        typeIntoCell(w->dw_pass, 1, QStringLiteral("pass"), QStringLiteral("zhang/san"));
        typeIntoCell(w->dw_pass, 1, QStringLiteral("air_code3"), QStringLiteral("999"));
        typeIntoCell(w->dw_pass, 1, QStringLiteral("tkt_no"), number);
        ASSERT_EQ(w->dw_pass->getItemString(1, QStringLiteral("tkt_status")), QStringLiteral("N"));
        ASSERT_NO_FATAL_FAILURE(pickCustomer(w));
        ASSERT_NO_FATAL_FAILURE(typeJourney(w, QStringLiteral("PEK/CAN"), segments));
        clearMessages();
        answerWith({1});
        click(w->cb_save);
        settle();
        ASSERT_EQ(lastText(), QStringLiteral("保存成功！"));
        EXPECT_EQ(rt::ui::close(w), 1);
        clearMessages();
    }
    // The route typed on the face in front, then `segments` segments
    // inserted with their flights typed ("ca1501", "ca1502" ...).
    void typeJourney(w_tkt_input* w, const QString& route, int segments)
    {
        u_dw* face = w->tab_face->uf_face(w->tab_face->uf_get_index());
        ASSERT_TRUE(face);
        typeIntoCell(face, 1, QStringLiteral("origin_des"), route);
        for (long r = 1; r <= segments; ++r) {
            click(w->cb_seg_i);
            typeIntoCell(w->dw_seg, r, QStringLiteral("flight"), QStringLiteral("ca150") + QString::number(r));
        }
    }
};

// Answers the customer finder (w_find_co_no) when it next opens: the
// company `pick` highlighted and 确定, or 取消 when `pick` is empty. Gives
// the number the finder highlighted as it opened ("" for none) through
// `openedOn`, left as it was when the finder never showed. Keep `driver`
// alive over the click that opens the finder.
inline void answerFinder(UiDriver& driver, const QString& pick, QString* openedOn = nullptr)
{
    driver.soon([pick, openedOn] {
        auto* finder = qobject_cast<w_find_co_no*>(rt::ui::findOpenWindow(QStringLiteral("w_find_co_no")));
        if (!finder)
            return;
        const long first = finder->dw_1->getSelectedRow(0);
        if (openedOn)
            *openedOn = first > 0 ? finder->dw_1->getItemString(first, QStringLiteral("co_no")).trimmed() : QString();
        if (pick.isEmpty()) {
            finder->cb_cancel_clicked();
            return;
        }
        finder->dw_1->selectRow(0, false);
        for (long r = 1; r <= finder->dw_1->rowCount(); ++r)
            if (finder->dw_1->getItemString(r, QStringLiteral("co_no")).trimmed() == pick)
                finder->dw_1->selectRow(r, true);
        finder->cb_ok_clicked();
    });
}

}  // namespace testsupport
