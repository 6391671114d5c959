// The fixture of the office's rounds from the main window: the business
// fixture with two airlines whose tickets the stock sheets list
// ("999-国航", "781-东航"), keys typed into a field as the operator does,
// a list's rows read as text, tickets stocked in, listed on "票证领用" and
// issued from the menu, a sheet's confirmed action with its closing, the
// sale entry opened from the menu, and the customer finder answered
// (support/finderanswer.h). SaleRoundTest adds the customer the sale rounds
// sell to, picked and typed into the sale entry as the operator does, with
// the passenger and the journey, a conjunction sale's allocation dialog
// worked, a ticket looked up on the refund and void
// sheets, a collection or reward entry recorded, and the customer clicked in
// the consumption sheet's tree.
#pragma once

#include "support/businessfixture.h"
#include "support/fieldkeys.h"
#include "support/finderanswer.h"
#include "support/gridui.h"
#include "support/menubar.h"
#include "support/mouse.h"
#include "support/pty.h"
#include "support/queryrows.h"
#include "support/shown.h"
#include "support/uidriver.h"

#include "sales/faces_support.h"

#include "customers/w_cust_consume.h"
#include "finance/w_tkt_lookup_sheet.h"
#include "finance/w_tkt_sk.h"
#include "runtime/ui/windows.h"
#include "sales/w_tkt_input.h"
#include "sales/w_tkt_mulit_hd.h"
#include "shell/sheets.h"
#include "stock/w_tkt_in.h"
#include "stock/w_tkt_out.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace testsupport {

class OfficeTest : public BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        // The serial capture's sheet opens a line of this program's own,
        // never the machine's /dev/ttyS0, which another test program
        // running beside this one may hold.
        static const Pty line;
        ASSERT_TRUE(line.ok()) << "no pseudo-terminal for the serial line";
        for (const char* port : {"TICKETRY_COMM1", "TICKETRY_COMM2", "TICKETRY_COMM3"})
            qputenv(port, line.path().toLocal8Bit());
        addStockAirlines();
    }
    // A sale a round leaves on the sale entry is dropped ("&N 新机票")
    // before the main window closes, so closing asks nothing.
    void TearDown() override
    {
        if (w_tkt_input* open = w_tkt_input::running(); open && open->cb_reset)
            open->cb_reset->triggerEvent(QStringLiteral("clicked"));
        BusinessTest::TearDown();
    }

    // A click into the field (testsupport::clickInto), then its keys.
    // Leaving a changed field may send the focus on (a ticket number to its
    // search button), as the sheets' rules say: the operator then clicks
    // into the field once more.
    static void typeInto(QWidget* into, const QString& keys)
    {
        ASSERT_NO_FATAL_FAILURE(clickInto(into));
        keyClicks(into, keys);
    }
    // "column column ..." of every row of a list, blanks trimmed.
    static QStringList rows(u_dw* dw, const QStringList& columns) { return rowTexts(dw, columns); }
    // The confirming button of an open sheet clicked with its question
    // answered 确定 / 是, the message `said` expected last, the sheet closed
    // and the messages cleared.
    void confirmAndClose(rt::ui::Window* w, rt::ui::Visual* button, const QString& said)
    {
        answerWith({1});
        click(button);
        settle();
        ASSERT_EQ(lastText(), said);
        EXPECT_EQ(rt::ui::close(w), 1);
        clearMessages();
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
    // A range sheet chosen from the main window's "票证管理[&T]" menu by
    // its `entry` ("票证领用", "票号查询", "票号历史查询" ...): 999-start ..
    // end typed into its ddlb_1, em_min and em_max, then its search button
    // (the member `search`, expected enabled by then) clicked. The sheet, null
    // when it did not open.
    template <class T, class Button>
    T* rangeFromMenu(const QString& entry, Button T::*search, const QString& start, const QString& end)
    {
        chooseFromMenu(ui, main, QStringLiteral("票证管理[&T]"), entry);
        auto* w = sheet<T>();
        if (!w)
            return nullptr;
        settle();
        typeInto(w->ddlb_1->lineEdit(), QStringLiteral("9"));
        typeInto(w->em_min->lineEdit(), start);
        typeInto(w->em_max->lineEdit(), end);
        EXPECT_TRUE((w->*search)->isEnabled()) << qPrintable(entry);
        click(w->*search);
        settle();
        return w;
    }
    // "票证领用" with 999-start .. end listed (rangeFromMenu).
    w_tkt_out* listOnTicketOut(const QString& start, const QString& end)
    {
        return rangeFromMenu(QStringLiteral("票证领用"), &w_tkt_out::cb_1, start, end);
    }
    // "票证领用": 999-start .. end listed and released to the peer agency
    // `agency` (found with the customer finder), the sheet closed again.
    void releaseFromMenu(const QString& start, const QString& end, const QString& agency)
    {
        auto* out = listOnTicketOut(start, end);
        ASSERT_TRUE(out);
        {
            UiDriver driver;
            answerFinder(driver, agency);
            click(out->cb_cono);
            settle();
        }
        confirmAndClose(out, out->cb_3, QStringLiteral("放票成功！"));
    }
    // "票证领用" chosen from the main window's menu: 999-start .. end listed
    // and issued to 业务部 / 张三 for their own use (the question answered
    // 确定), the sheet closed again and the messages cleared.
    void issueFromMenu(const QString& start, const QString& end)
    {
        auto* out = listOnTicketOut(start, end);
        ASSERT_TRUE(out);
        typeInto(out->ddlb_3->lineEdit(), QStringLiteral("D"));
        typeInto(out->ddlb_4->lineEdit(), QStringLiteral("E"));
        settle();
        confirmAndClose(out, out->cb_2, QStringLiteral("自用发放成功！"));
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

    // The classes of the catalogue's sheets, as the menu and the navigation
    // bar open them, in name order.
    QStringList catalogueSheets()
    {
        QStringList sheets;
        for (const QString& name :
             queryRows(tr(), QStringLiteral("SELECT DISTINCT w_name FROM qxb WHERE yyid = 1 ORDER BY w_name")))
            sheets << name.trimmed();
        return sheets;
    }
    // The sheet of the class opened from the main window by name, as the
    // catalogue opens it, once open; null when it did not open.
    rt::ui::Window* openFromCatalogue(const QString& className)
    {
        if (!shell_open_sheet(main, className))
            return nullptr;
        settle();
        for (rt::ui::Window* s : main->sheets())
            if (s->className().compare(className, Qt::CaseInsensitive) == 0)
                return s;
        return nullptr;
    }
};

// The sale rounds: the customer C001 "东方公司" of type A, whose salesman
// is 张三 (E01).
class SaleRoundTest : public OfficeTest {
protected:
    void setUpFixture() override
    {
        OfficeTest::setUpFixture();
        addCustomer(QStringLiteral("C001"), QStringLiteral("东方公司"));
        exec(QStringLiteral("UPDATE cust_co SET co_type = 'A', emp_no_sales = 'E01' WHERE co_no = 'C001'"));
        ASSERT_COMMITS(tr());
    }

    // A row for the lists that show stored rows when they open, committed
    // with what the test added before: a city (the code grids), a fare
    // policy granted to C001 (the policy pages). Then the main window opened
    // for the operator, active: the catalogue's sweeps start from it.
    void addListRowsAndOpenMain()
    {
        exec(QStringLiteral("INSERT INTO city_code3 (ct_code3, airport_nm_ch, airport_nm_en, ct_nm_en, ct_nm_ch, "
                            "ct_i_d, if_often) VALUES ('PEK', '首都机场', 'CAPITAL', 'BEIJING', '北京', 'D', 'Y')"));
        exec(QStringLiteral("INSERT INTO kuzczb (zc_xh, zc_router, air_code2, zc_dt_s, zc_dt_e) VALUES (1, 'PEK-SHA', "
                            "'MU', '2026-12-01 00:00:00', '2027-03-31 00:00:00')"));
        exec(QStringLiteral("INSERT INTO kuzc_co (zc_xh, co_no) VALUES (1, 'C001')"));
        ASSERT_COMMITS(tr());
        ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
        ASSERT_TRUE(makeActive(main->widget()));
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
    // One passenger row added: zhang/san on 999-`number`.
    static void typePassenger(w_tkt_input* w, const QString& number)
    {
        click(w->cb_pass_i);
        typeIntoCell(w->dw_pass, 1, QStringLiteral("pass"), QStringLiteral("zhang/san"));
        typeIntoCell(w->dw_pass, 1, QStringLiteral("air_code3"), QStringLiteral("999"));
        typeIntoCell(w->dw_pass, 1, QStringLiteral("tkt_no"), number);
    }
    // A passenger row added with "插入", its name (none when empty) and its
    // ticket typed.
    static void typePassenger(w_tkt_input* w, long row, const QString& name, const QString& number)
    {
        click(w->cb_pass_i);
        if (!name.isEmpty())
            typeIntoCell(w->dw_pass, row, QStringLiteral("pass"), name);
        typeIntoCell(w->dw_pass, row, QStringLiteral("air_code3"), QStringLiteral("999"));
        typeIntoCell(w->dw_pass, row, QStringLiteral("tkt_no"), number);
        ASSERT_EQ(w->dw_pass->getItemString(row, QStringLiteral("tkt_status")), QStringLiteral("N")) << row;
    }
    static long rowOf(u_dw* dw, const char* column, const QString& value)
    {
        for (long r = 1; r <= dw->rowCount(); ++r)
            if (dw->getItemString(r, QString::fromLatin1(column)).trimmed() == value)
                return r;
        return 0;
    }
    // In the conjunction allocation dialog: the passenger clicked, the number
    // double-clicked, "<<---".
    static void give(w_tkt_mulit_hd* dlg, const QString& passenger, const QString& number)
    {
        const long who = rowOf(dlg->dw_1, "pass", passenger);
        ASSERT_GT(who, 0) << passenger.toStdString();
        mouseClick(dlg->dw_1->view()->viewport(), gridCell(dlg->dw_1, who, QStringLiteral("pass")));
        settle();
        const long which = rowOf(dlg->dw_3, "tkt_no", number);
        ASSERT_GT(which, 0) << number.toStdString();
        const QPoint at = gridCell(dlg->dw_3, which, QStringLiteral("tkt_no"));
        mouseDoubleClick(dlg->dw_3->view()->viewport(), at);
        settle();
        mouseClick(dlg->cb_add->widget());
        settle();
    }
    // "&S 保存" of a conjunction sale: when the allocation dialog shows, each
    // (passenger, number) pair is given, then "&O 确定"; the check's question
    // answered 是. Whether the dialog was worked.
    bool saveAllocating(w_tkt_input* w, const std::vector<std::pair<QString, QString>>& gifts)
    {
        answerWith({1});
        bool allocated = false;
        ui.when([] { return rt::ui::findOpenWindow(QStringLiteral("w_tkt_mulit_hd")) != nullptr; },
                [&] {
                    auto* dlg = qobject_cast<w_tkt_mulit_hd*>(rt::ui::findOpenWindow(QStringLiteral("w_tkt_mulit_hd")));
                    if (!dlg)
                        return;
                    showActive(dlg->widget());
                    settle();
                    for (const auto& [passenger, number] : gifts)
                        give(dlg, passenger, number);
                    allocated = true;
                    mouseClick(dlg->cb_ok->widget());
                });
        click(w->cb_save);
        settle();
        return allocated;
    }
    // "机票维护" from the menu: one passenger with 999-`number`, the
    // customer, PEK/CAN and `segments` segments saved through "&S 保存"
    // (the check answered 是), the sheet closed again.
    void sellFromMenu(const QString& number, int segments)
    {
        auto* w = openSaleEntry();
        ASSERT_TRUE(w);
        typePassenger(w, number);
        ASSERT_EQ(w->dw_pass->getItemString(1, QStringLiteral("tkt_status")), QStringLiteral("N"));
        ASSERT_NO_FATAL_FAILURE(pickCustomer(w));
        ASSERT_NO_FATAL_FAILURE(typeJourney(w, QStringLiteral("PEK/CAN"), segments));
        clearMessages();
        confirmAndClose(w, w->cb_save, QStringLiteral("保存成功！"));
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
    // A refund or void sheet's code picked by its first digit and the number
    // typed; a number shown already is selected first (Ctrl+A) and typed over.
    void lookUp(w_tkt_lookup_sheet* w, const QString& number)
    {
        QLineEdit* edit = w->em_tkt_no->lineEdit();
        if (edit->text().trimmed().isEmpty()) {
            typeInto(w->ddlb_1->lineEdit(), QStringLiteral("9"));
        } else {
            ASSERT_NO_FATAL_FAILURE(typeInto(edit, QString()));
            testsupport::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        }
        typeInto(edit, number);
    }
    // On a collection or reward sheet: 999-`number` looked up and `amount`
    // typed into the new entry.
    void typeEntry(w_tkt_sk* w, const QString& number, const QString& amount)
    {
        if (w->ddlb_1->of_get_currentindex() < 1)
            typeInto(w->ddlb_1->lineEdit(), QStringLiteral("9"));
        QLineEdit* field = w->em_min->lineEdit();
        giveFocus(field);
        testsupport::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClick(field, Qt::Key_Delete);
        typeInto(field, number);
        ASSERT_TRUE(w->cb_check->isEnabled());
        click(w->cb_check);
        settle();
        ASSERT_EQ(w->dw_3->rowCount(), 1);
        typeIntoCell(w->dw_3, 1, QStringLiteral("sk_fare"), amount);
    }
    // The same, then saved.
    void recordEntry(w_tkt_sk* w, const QString& number, const QString& amount)
    {
        ASSERT_NO_FATAL_FAILURE(typeEntry(w, number, amount));
        clearMessages();
        click(w->cb_save);
        settle();
        ASSERT_EQ(lastText(), QStringLiteral("收款成功！"));
        EXPECT_EQ(w->dw_3->rowCount(), 0);
    }
    // "C001-东方公司" clicked in the consumption sheet's tree, as the
    // operator clicks it.
    static void clickCompany(w_cust_consume* w)
    {
        QTreeWidget* tw = w->tv_1->treeWidget();
        tw->expandAll();
        const QList<QTreeWidgetItem*> found = tw->findItems(QStringLiteral("C001-东方公司"),
                                                            Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        mouseClick(tw->viewport(), tw->visualItemRect(found.first()).center());
        settle();
    }
};

}  // namespace testsupport
