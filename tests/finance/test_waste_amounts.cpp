// The void sheet's amounts and gate: refund_back_w recalculated exactly as
// the operator types, the protection price from the stock's fees, and the
// gate by status and sale record with the void dialog each ticket goes to.
#include "refund_fixture.h"

#include "finance/tktlookup.h"
#include "finance/w_tkt_void_base.h"
#include "support/gridui.h"
#include "support/shown.h"
#include "support/uidriver.h"

namespace wastetest {

using refundtest::RefundTest;

// Empties a cell of row 1 with Delete (after typing 7 into it) and leaves it with Tab.
void wasteClearCell(u_dw* dw, const QString& column)
{
    testsupport::typeIntoCell(dw, 1, column, QStringLiteral("7"));
    testsupport::typeIntoCell(dw, 1, column, QString());
}

class WasteSheet : public RefundTest {
protected:
    // Looks `number` up on `w`; a void dialog that opens is noted as
    // "class code|number" and closed.
    QString lookUpNotingDialog(w_tkt_waste* w, const QString& number, bool blankButton = false)
    {
        testsupport::UiDriver driver;
        QString dialog;
        driver.onWindow(QStringLiteral("w_tkt_void_base"), [&](rt::ui::Window* win) {
            auto* d = qobject_cast<w_tkt_void_base*>(win);
            dialog = QString::fromLatin1(d->metaObject()->className()) + QLatin1Char(' ') + d->em_tkt_code3->text()
                     + QLatin1Char('|') + d->em_tkt_no->text();
            rt::ui::close(d);
        });
        if (blankButton) {
            w->ddlb_1->of_selectitem(1);
            w->ddlb_1_selectionchanged(1);
            w->em_tkt_no->setText(number);
            w->em_tkt_no_qarn_editchanged();
            EXPECT_TRUE(w->cb_blank->isEnabled());
            w->cb_blank_clicked();
            testsupport::settle();
        } else {
            lookUp(w, number);
        }
        return dialog;
    }
    void setStockFees(qint32 tktId, const char* waste, const char* material)
    {
        exec(QStringLiteral("UPDATE ticket SET tkt_waste_fare = ?, tkt_material_fare = ? WHERE tkt_id = ?"),
             {money(waste), money(material), tktId});
        ASSERT_COMMITS(tr());
    }
    static QString shown(const rt::Value& v)
    {
        return v.isNull() ? QStringLiteral("null") : v.toDecimal().rounded(2).toString();
    }
};

TEST_F(WasteSheet, RefundBackWFollowsTheVoidFeeExactly)
{
    const struct {
        const char* received;
        const char* refunded;
        const char* paid;
        const char* typed;  // the void fee as typed
        const char* back;
    } cases[] = {
        {"1000.00", nullptr, "50.00", "100", "850"},
        {"1000.00", "600.00", "0", "100", "300"},
        {"1000.00", "600.00", "0", "1200", "-800"},
        {"1000.00", "600.00", "50.00", "", "350"},  // a cleared fee is 0
        {nullptr, nullptr, nullptr, "100", "-100"},
        {"0.30", "0.10", "0.10", "0.01", "0.09"},  // cents a binary float gets wrong
    };
    qint32 n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        ++n;
        addSale(10 + n, n, QStringLiteral("10000000%1").arg(n, 2, 10, QLatin1Char('0')).toLatin1().constData(),
                c.received, c.paid);
        exec(QStringLiteral("UPDATE tick_saled SET refund_back = ? WHERE flow_id = ?"), {money(c.refunded), 10 + n});
        ASSERT_COMMITS(tr());
        auto* w = openWaste();
        lookUp(w, QStringLiteral("10000000%1").arg(n, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(w->cb_save->isEnabled());
        if (*c.typed)
            testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("waste_fare"), QString::fromLatin1(c.typed));
        else
            wasteClearCell(w->dw_1, QStringLiteral("waste_fare"));
        EXPECT_EQ(w->dw_1->getItem(1, QStringLiteral("refund_back_w")).toDecimal(), *rt::Decimal::parse(c.back));
        rt::ui::close(w);
    }
    // A fee typed with a third place is refused in words, never rounded
    // unseen: the payback stays as it was.
    addSale(18, 8, "1000000008", "1000.00", "0");
    auto* w = openWaste();
    lookUp(w, QStringLiteral("1000000008"));
    const rt::Decimal before = w->dw_1->getItem(1, QStringLiteral("refund_back_w")).toDecimal();
    plain.clear();
    testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("waste_fare"), QStringLiteral("100.005"));
    ASSERT_EQ(plain.size(), 1);
    EXPECT_TRUE(plain[0].endsWith(QStringLiteral("的小数部分最多2位！！"))) << qPrintable(plain[0]);
    EXPECT_EQ(w->dw_1->getItem(1, QStringLiteral("refund_back_w")).toDecimal(), before);
    testsupport::keyClick(Qt::Key_Escape);
    rt::ui::close(w);
}

TEST_F(WasteSheet, ATypedAmountStaysUntilTheNextFeeAndTheProtectionPriceIsTheStocksFees)
{
    addSale(11, 1, "1000000001", "1000.00", "50.00");
    setStockFees(1, "30.10", nullptr);
    exec(QStringLiteral("UPDATE tick_saled SET protect_fare = 999 WHERE flow_id = 11"));
    ASSERT_COMMITS(tr());
    auto* w = openWaste();
    lookUp(w, QStringLiteral("1000000001"));
    EXPECT_EQ(shown(w->dw_1->getItem(1, QStringLiteral("protect_fare"))), QStringLiteral("30.10"));
    testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("waste_fare"), QStringLiteral("100"));
    testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("refund_back_w"), QStringLiteral("700"));
    EXPECT_EQ(w->dw_1->getItem(1, QStringLiteral("refund_back_w")).toDecimal(), rt::Decimal(700));
    testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("waste_fare"), QStringLiteral("200"));
    EXPECT_EQ(w->dw_1->getItem(1, QStringLiteral("refund_back_w")).toDecimal(), rt::Decimal(750));
}

// Status x sale record: the messages in order, the dialog with its
// parameter, and whether the sale is loaded for a save.
TEST_F(WasteSheet, GateByStatusAndSaleRecord)
{
    const QString blank = QStringLiteral("w_tkt_blank_waste 999|");
    const QString take = QStringLiteral("w_tkt_take_waste 999|");
    const struct {
        const char* status;
        bool sale;
        const char* texts;  // "/"-joined
        const char* dialog;
        bool admitted;
    } cases[] = {
        {"I", true, "错误信息|机票状态不对，\r\n现状态为'入库'", "", false},
        {"N", true, "提示信息|现状态为'空白票'", "", true},
        {"n", false, "提示信息|现状态为'空白票'/错误信息|该机票没有做过票面信息录入！\r\n作废?", "blank", false},
        {"R", true, "错误信息|该机票曾退过!!", "", true},
        {"W", true, "错误信息|该机票已处理为'废票'", "", true},
        {"S", true, "", "", true},
        {"S", false, "错误信息|该机票没有做过票面信息录入！\r\n该机票曾被领用作废!", "take", false},
        {"K", false, "错误信息|该机票已处理为'空票作废'/错误信息|该机票没有做过票面信息录入！\r\n该机票曾被领用作废!",
         "take", false},
        {nullptr, true, "", "", true},
    };
    addSale(90, 90, "1000000090", "500.00", "0");  // loaded first: every refusal must clear it
    qint32 n = 0;
    for (const auto& c : cases) {
        ++n;
        SCOPED_TRACE(n);
        const QString number = QStringLiteral("20000000%1").arg(n, 2, 10, QLatin1Char('0'));
        if (c.sale)
            addSale(n, n, number.toLatin1().constData(), "800.00", "0", 1, c.status);
        else
            addTicket(n, number.toLatin1().constData(), c.status);
        auto* w = openWaste();
        lookUp(w, QStringLiteral("1000000090"));
        ASSERT_TRUE(w->cb_save->isEnabled());
        clearShown();
        const QString dialog = lookUpNotingDialog(w, number);
        const QString want = QString::fromUtf8(c.texts);
        EXPECT_EQ(shownTexts().join(QLatin1Char('/')), want);
        const QString wantDialog = QLatin1String(c.dialog) == QLatin1String("blank")  ? blank + number
                                   : QLatin1String(c.dialog) == QLatin1String("take") ? take + number
                                                                                      : QString();
        EXPECT_EQ(dialog, wantDialog);
        EXPECT_EQ(w->cb_save->isEnabled(), c.admitted);
        if (!c.admitted) {
            // Nothing of the sale loaded before is saved after a refusal.
            w->cb_save_clicked();
            EXPECT_TRUE(stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_sub_type")).isEmpty());
        }
        if (c.admitted)
            EXPECT_EQ(w->dw_1->getItem(1, QStringLiteral("flow_id")).toLong(), n);
        rt::ui::close(w);
    }
}

// A status stored in lower case: the sheet hands the ticket to the dialog it
// names upper-cased, and that dialog judges it the same way. A stored "n"
// is voided as a blank; a stored "w" is not voided again.
TEST_F(WasteSheet, AStatusStoredInLowerCaseIsJudgedAlikeBySheetAndDialog)
{
    const struct {
        const char* status;
        const char* dialog;
        const char* after;  // the status stored after the dialog's save
        const char* shown;  // the dialog's answer to its save
    } cases[] = {
        {"n", "w_tkt_blank_waste", "K", "提示信息|空白票作废保存成功！"},
        {"w", "w_tkt_take_waste", "w", "错误信息|该机票状态不能作废！！"},
    };
    qint32 n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        ++n;
        const QString number = QStringLiteral("300000000%1").arg(n);
        addTicket(n, number.toLatin1().constData(), c.status);
        auto* w = openWaste();
        testsupport::UiDriver driver;
        QString opened;
        driver.soon([&] {
            for (rt::ui::Window* win : rt::ui::openWindows())
                if (auto* d = qobject_cast<w_tkt_void_base*>(win)) {
                    testsupport::showActive(d->widget());
                    opened = QString::fromLatin1(d->metaObject()->className());
                    const QPointer<w_tkt_void_base> open(d);
                    EXPECT_TRUE(d->cb_save->isEnabled());
                    clearShown();
                    testsupport::click(d->cb_save);
                    if (open && rt::isValid(open.data()))
                        rt::ui::close(open.data());
                    return;
                }
        });
        lookUp(w, number);
        EXPECT_EQ(opened, QString::fromLatin1(c.dialog));
        EXPECT_EQ(shownTexts().value(0), QString::fromUtf8(c.shown));
        EXPECT_EQ(stored(QStringLiteral("ticket WHERE tkt_id = %1").arg(n), QStringLiteral("tkt_status")),
                  QStringList{QString::fromLatin1(c.after)});
        rt::ui::close(w);
    }
}

// cb_blank hands any ticket found to the blank dialog with the trimmed
// number, sold ones too, and changes nothing on the sheet; no stock row opens nothing.
TEST_F(WasteSheet, BlankButtonHandsTheTicketOver)
{
    addSale(11, 1, "1000000001", "1000.00", "0");
    auto* w = openWaste();
    EXPECT_FALSE(w->cb_blank->isEnabled());
    lookUp(w, QStringLiteral("1000000001"));
    clearShown();
    EXPECT_EQ(lookUpNotingDialog(w, QStringLiteral("1000000001"), true),
              QStringLiteral("w_tkt_blank_waste 999|1000000001"));
    EXPECT_TRUE(w->cb_save->isEnabled());
    EXPECT_EQ(w->il_tkt_id, 1);
    EXPECT_EQ(lookUpNotingDialog(w, QStringLiteral("1000000009"), true), QString());
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("错误信息|本机票不在本票库中？")});
    EXPECT_EQ(finance::tl_dialog_parm(QStringLiteral("999"), QStringLiteral(" 1234567890 ")).size(), 15);
}

}  // namespace wastetest
