// The money rounds from the main window, with real keys and clicks: the
// office fixture's sale round with a payment kind, the main window open, and
// the steps a manager's figures follow: a ticket sold in "机票维护" with
// the face's figures typed, a sold ticket loaded there again with "&B 浏览
// 修改", a collection on "机票收款", a refund on "退    票" and a void on
// "机票作废" (fees typed, a payback typed over), the airline settlement of a
// range on "航空结算及后返", the release settlement of a range on "放票结算
// 及后返", "收款情况" and "客户消费记录" listed, and a report of a number
// range read from "综合查询" with its column as shown.
#pragma once

#include "office_fixture.h"

#include "support/fieldkeys.h"
#include "support/gridui.h"
#include "support/menubar.h"
#include "support/mouse.h"

#include "finance/w_settle_air.h"
#include "finance/w_settle_fang.h"
#include "finance/w_tkt_refund.h"
#include "finance/w_tkt_sk.h"
#include "finance/w_tkt_sk_ask.h"
#include "finance/w_tkt_waste.h"
#include "framework/dialogs/qarn_w_getdate.h"
#include "sales/w_tkt_input_bws.h"

#include <QLineEdit>

namespace testsupport {

class MoneyRoundTest : public SaleRoundTest {
protected:
    void setUpFixture() override
    {
        SaleRoundTest::setUpFixture();
        exec(QStringLiteral("INSERT INTO payment (payment_id, payment, priority) VALUES (1, '现金', 1)"));
        ASSERT_COMMITS(tr());
        ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
        if (!gnv_app->of_is_basesvr())
            gnv_app->of_set_basesvr(true);  // as the application's start-up leaves it
    }

    // "机票维护": 999-`number` sold to C001 with the face's figures typed
    // (column, text pairs), one segment.
    void sell(const QString& number, std::initializer_list<std::pair<const char*, const char*>> figures)
    {
        auto* w = openSaleEntry();
        ASSERT_TRUE(w);
        typePassenger(w, number);
        ASSERT_NO_FATAL_FAILURE(pickCustomer(w));
        ASSERT_NO_FATAL_FAILURE(typeJourney(w, QStringLiteral("PEK/CAN"), 1));
        u_dw* face = w->tab_face->uf_face(w->tab_face->uf_get_index());
        for (const auto& [column, text] : figures)
            typeIntoCell(face, 1, QString::fromLatin1(column), QString::fromLatin1(text));
        clearMessages();
        ASSERT_NO_FATAL_FAILURE(confirmAndClose(w, w->cb_save, QStringLiteral("保存成功！")));
    }

    // "机票维护": a conjunction set for `passenger` on 999-`numbers` (the
    // first typed with the name, the others in rows without one), sold to
    // C001 over `segments` segments (two to a domestic ticket) with the
    // face's figures typed, the numbers given in the allocation dialog.
    void sellSet(const QString& passenger, const QStringList& numbers, int segments,
                 std::initializer_list<std::pair<const char*, const char*>> figures)
    {
        auto* w = openSaleEntry();
        ASSERT_TRUE(w);
        for (qsizetype k = 0; k < numbers.size(); ++k)
            ASSERT_NO_FATAL_FAILURE(typePassenger(w, long(k + 1), k == 0 ? passenger : QString(), numbers[k]));
        ASSERT_NO_FATAL_FAILURE(pickCustomer(w));
        ASSERT_NO_FATAL_FAILURE(typeJourney(w, QStringLiteral("PEK/SHA/CAN/PEK"), segments));
        u_dw* face = w->tab_face->uf_face(w->tab_face->uf_get_index());
        for (const auto& [column, text] : figures)
            typeIntoCell(face, 1, QString::fromLatin1(column), QString::fromLatin1(text));
        std::vector<std::pair<QString, QString>> gifts;
        for (qsizetype k = 1; k < numbers.size(); ++k)
            gifts.emplace_back(passenger.toUpper(), numbers[k]);
        clearMessages();
        ASSERT_TRUE(saveAllocating(w, gifts));
        ASSERT_EQ(lastText(), QStringLiteral("联程票保存成功！"));
        EXPECT_EQ(rt::ui::close(w), 1);
    }

    // "&B 浏览修改" on the open sale entry: the proposed week taken, the
    // sale of 999-`number` double-clicked in the list and confirmed.
    void browse(w_tkt_input* w, const QString& number)
    {
        bool picked = false;
        ui.onWindow(QStringLiteral("w_get_date"), [](rt::ui::Window* window) {
            auto* prompt = qobject_cast<qarn_w_getdate*>(window);
            ASSERT_TRUE(prompt);
            mouseClick(prompt->cb_ok->widget());
        });
        ui.onWindow(QStringLiteral("w_tkt_input_bws"), [&](rt::ui::Window* window) {
            auto* list = qobject_cast<w_tkt_input_bws*>(window);
            ASSERT_TRUE(list);
            const long row = rowOf(list->dw_1, "tkt_no", number);
            if (row == 0) {
                mouseClick(list->cb_cancel->widget());
                return;
            }
            const QPoint at = gridCell(list->dw_1, row, QStringLiteral("passenger"));
            mouseDoubleClick(list->dw_1->view()->viewport(), at);
            QApplication::processEvents();
            mouseClick(list->cb_ok->widget());
            picked = true;
        });
        click(w->cb_bws);
        settle();
        ASSERT_TRUE(picked) << number.toStdString() << " is not listed";
        ASSERT_TRUE(w->ib_bro_save);
    }
    // "&S 保存" on the sale entry, the check's question answered 是: the
    // last message.
    QString saveSale(w_tkt_input* w)
    {
        clearMessages();
        answerWith({1});
        click(w->cb_save);
        settle();
        return lastText();
    }

    // A collection of `amount` on 999-`number`, saved on "机票收款".
    void collect(const QString& number, const QString& amount)
    {
        auto* w = sheet<w_tkt_sk>();
        if (!w) {
            chooseFromMenu(ui, main, QStringLiteral("财务结算[&F]"), QStringLiteral("机票收款"));
            w = sheet<w_tkt_sk>();
            ASSERT_TRUE(w);
            settle();
        }
        ASSERT_NO_FATAL_FAILURE(recordEntry(w, number, amount));
    }

    // A lookup sheet with 999-`number` searched.
    void search(w_tkt_lookup_sheet* w, const QString& number)
    {
        ASSERT_NO_FATAL_FAILURE(lookUp(w, number));
        ASSERT_TRUE(w->cb_ok->isEnabled());
        click(w->cb_ok);
        settle();
        ASSERT_TRUE(w->cb_save->isEnabled()) << qPrintable(lastText());
    }

    // "退    票" on 999-`number` with the fees typed: what it pays back, as
    // shown before the save; saved when `save`.
    QString refund(const QString& number, const QString& fee, const QString& charge, bool save,
                   const QString& typedBack = {})
    {
        auto* w = sheet<w_tkt_refund>();
        if (!w) {
            chooseFromMenu(ui, main, QStringLiteral("财务结算[&F]"), QStringLiteral("退    票"));
            w = sheet<w_tkt_refund>();
            if (!w)
                return QStringLiteral("no sheet");
            settle();
        }
        search(w, number);
        typeIntoCell(w->dw_1, 1, QStringLiteral("refund_fare"), fee);
        if (!charge.isEmpty())
            typeIntoCell(w->dw_1, 1, QStringLiteral("refund_sx_fare"), charge);
        const QString back = shownText(w->dw_1, 1, QStringLiteral("refund_back"));
        if (!typedBack.isEmpty())
            typeIntoCell(w->dw_1, 1, QStringLiteral("refund_back"), typedBack);
        if (save) {
            clearMessages();
            click(w->cb_save);
            settle();
            EXPECT_EQ(lastText(), QStringLiteral("退票成功！"));
        }
        return back;
    }

    // The report of a number range on a profit sheet.
    template <class W> W* reportRange(const QString& item, const QString& from, const QString& to)
    {
        chooseFromMenu(ui, main, QStringLiteral("综合查询[&Q]"), item);
        auto* w = sheet<W>();
        if (!w)
            return nullptr;
        settle();
        typeInto(w->ddlb_1->lineEdit(), QStringLiteral("9"));
        typeInto(w->em_min->lineEdit(), from);
        typeInto(w->em_max->lineEdit(), to);
        EXPECT_TRUE(w->cb_tkt_no->isEnabled());
        click(w->cb_tkt_no);
        settle();
        return w;
    }

    // "航空结算及后返": 999-`from`..`to` settled at `price` with the
    // back-rebate `back` by the fill, then saved.
    void settleAir(const QString& from, const QString& to, const char* price, const char* back)
    {
        chooseFromMenu(ui, main, QStringLiteral("财务结算[&F]"), QStringLiteral("航空结算及后返"));
        auto* air = sheet<w_settle_air>();
        ASSERT_TRUE(air);
        settle();
        typeInto(air->ddlb_1->lineEdit(), QStringLiteral("9"));
        typeInto(air->em_min->lineEdit(), from);
        typeInto(air->em_max->lineEdit(), to);
        click(air->cb_check);
        settle();
        ASSERT_GE(air->dw_1->rowCount(), 1);
        for (auto [edit, text] : {std::pair{air->em_settle_fare.data(), price}, {air->em_back.data(), back}}) {
            typeInto(edit->lineEdit(), QString());
            testsupport::keyClick(edit->lineEdit(), Qt::Key_A, Qt::ControlModifier);
            typeInto(edit->lineEdit(), QString::fromLatin1(text));
        }
        ASSERT_TRUE(air->cb_fill->isEnabled());
        answerWith({1});
        click(air->cb_fill);
        settle();
        clearMessages();
        answerWith({1});
        click(air->cb_save);
        settle();
        ASSERT_EQ(lastText(), QStringLiteral("保存成功！"));
        EXPECT_EQ(rt::ui::close(air), 1);
    }

    // "放票结算及后返": 999-`from`..`to` listed and filled with the carriers
    // MU, the segments SHA-PEK, the release price `price` and the rebate to
    // the peer `back`, 已结 when `settled` (else 未结); every question
    // answered 是, then saved.
    void settleRelease(const QString& from, const QString& to, const char* price, const char* back, bool settled)
    {
        chooseFromMenu(ui, main, QStringLiteral("财务结算[&F]"), QStringLiteral("放票结算及后返"));
        auto* fang = sheet<w_settle_fang>();
        ASSERT_TRUE(fang);
        settle();
        typeInto(fang->ddlb_1->lineEdit(), QStringLiteral("9"));
        typeInto(fang->em_min->lineEdit(), from);
        typeInto(fang->em_max->lineEdit(), to);
        click(fang->cb_check);
        settle();
        ASSERT_GE(fang->dw_1->rowCount(), 1);
        typeInto(fang->sle_carriers->lineEdit(), QStringLiteral("MU"));
        typeInto(fang->sle_seg->lineEdit(), QStringLiteral("SHA-PEK"));
        typeInto(fang->em_settle_fare->lineEdit(), QString::fromLatin1(price));
        typeInto(fang->em_back->lineEdit(), QString::fromLatin1(back));
        click(settled ? fang->rb_y : fang->rb_n);
        ASSERT_TRUE((settled ? fang->rb_y : fang->rb_n)->isChecked());
        ASSERT_TRUE(fang->cb_fill->isEnabled());
        click(fang->cb_fill);
        settle();
        clearMessages();
        answerWith({1});
        click(fang->cb_save);
        settle();
        ASSERT_EQ(lastText(), QStringLiteral("保存成功！"));
        EXPECT_EQ(rt::ui::close(fang), 1);
    }

    // "机票作废" of 999-`number` with the void fee typed, then the payback
    // typed over when `typedBack` is given; saved.
    void voidTicket(const QString& number, const QString& fee, const QString& typedBack = {})
    {
        auto* waste = sheet<w_tkt_waste>();
        if (!waste) {
            chooseFromMenu(ui, main, QStringLiteral("财务结算[&F]"), QStringLiteral("机票作废"));
            waste = sheet<w_tkt_waste>();
            ASSERT_TRUE(waste);
            settle();
        }
        ASSERT_NO_FATAL_FAILURE(search(waste, number));
        typeIntoCell(waste->dw_1, 1, QStringLiteral("waste_fare"), fee);
        if (!typedBack.isEmpty())
            typeIntoCell(waste->dw_1, 1, QStringLiteral("refund_back_w"), typedBack);
        clearMessages();
        click(waste->cb_save);
        settle();
        ASSERT_EQ(lastText(), QStringLiteral("费票成功！"));
    }

    // "收款情况" with 999-`from`..`to` listed (the sheet left open).
    w_tkt_sk_ask* collectionsOf(const QString& from, const QString& to)
    {
        chooseFromMenu(ui, main, QStringLiteral("综合查询[&Q]"), QStringLiteral("收款情况"));
        auto* ask = sheet<w_tkt_sk_ask>();
        if (!ask)
            return nullptr;
        settle();
        typeInto(ask->ddlb_1->lineEdit(), QStringLiteral("9"));
        typeInto(ask->em_min->lineEdit(), from);
        typeInto(ask->em_max->lineEdit(), to);
        click(ask->cb_tkt_no);
        settle();
        return ask;
    }

    // "客户消费记录" with C001's sales of the default period listed (the
    // sheet left open).
    w_cust_consume* consumptionOfC001()
    {
        chooseFromMenu(ui, main, QStringLiteral("客户管理[&O]"), QStringLiteral("客户消费记录"));
        auto* consume = sheet<w_cust_consume>();
        if (!consume)
            return nullptr;
        settle();
        clickCompany(consume);
        EXPECT_TRUE(consume->cb_ok->isEnabled());
        click(consume->cb_ok);
        settle();
        return consume;
    }

    static QStringList shownColumn(u_dw* dw, const char* column)
    {
        QStringList out;
        for (long r = 1; r <= dw->rowCount(); ++r)
            out << shownText(dw, r, QString::fromLatin1(column)).trimmed();
        return out;
    }
};

}  // namespace testsupport
