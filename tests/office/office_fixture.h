// The fixture of the office's rounds from the main window: the business
// fixture with two airlines whose tickets the stock sheets list
// ("999-国航", "781-东航"), the open sheet of a class, keys typed into a
// field as the operator does, and the customer finder answered.
#pragma once

#include "support/businessfixture.h"
#include "support/menubar.h"
#include "support/uidriver.h"

#include "customers/w_find_co_no.h"
#include "stock/w_tkt_in.h"
#include "runtime/ui/windows.h"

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
