// Nothing the clerk typed goes with a sheet closed without a question: every
// sheet of the catalogue, opened from the main window, is given a change its
// save would write (with real clicks and keys: a ticket or a company looked
// up first where the sheet lists nothing until then, then a value typed into
// a cell its save writes), then closed with the main menu's 系统 / 关闭. The
// save question shows: 取消 keeps the sheet, with the change; 否 then closes
// it. The sheets that save nothing are named: whatever their cells take,
// they close without a question. (The stock-in sheet's change is made in
// its maintenance form: its stock-in form is the order of an act, 确定, as
// the issue sheet's inputs are.)
#include "office_fixture.h"
#include "sheetcontrols.h"

#include "customers/u_tab_co_wh.h"
#include "customers/w_wh_co.h"
#include "finance/w_settle_air.h"
#include "finance/w_settle_fang.h"
#include "finance/w_tkt_lookup_sheet.h"
#include "finance/w_tkt_sk.h"
#include "sharedkit/w_wh_ygb.h"
#include "stock/w_tkt_stock.h"

#include <functional>
#include <map>

namespace {

using namespace officetest;
using testsupport::click;
using testsupport::mouseClick;
using testsupport::settle;

const QString kSaveQuestion = QStringLiteral("数据已经修改！！\r\n\r\n是否保存?");

// The sheets that hold nothing a save of theirs writes: queries, reports,
// charts, the stock issue's acts and the serial capture.
const QStringList kSavesNothing = {
    "w_ask_co",
    "w_ask_ct_code3",
    "w_ask_cust_contacter",
    "w_ask_kuzc",
    "w_cust_consume",
    "w_ml_rp",
    "w_mscomm",
    "w_profit",
    "w_sale_figue",
    "w_sale_seg",
    "w_ticket_no_ask",
    "w_tkt_blank_waste_rp",
    "w_tkt_history",
    "w_tkt_out",
    "w_tkt_sk_ask",
    "w_tkt_status_log_ask",
    "w_ask_tree_ygb",
    "w_tree_set_ygqx",
};

class CloseQuestion : public testsupport::SaleRoundTest {
protected:
    void setUpFixture() override
    {
        SaleRoundTest::setUpFixture();
        // A row in each list a code sheet keeps.
        exec(QStringLiteral("INSERT INTO city_phone (city_area_code, city_code, city_nm_ch, city_nm_en, ct_code3) "
                            "VALUES ('010', 'BJ', '北京', 'BEIJING', 'PEK')"));
        exec(QStringLiteral("INSERT INTO payment (payment_id, payment, priority) VALUES (1, '现金', 1)"));
        exec(QStringLiteral("INSERT INTO settlement (settle_mode_id, settle_mode) VALUES (1, 'MONTH')"));
        exec(QStringLiteral("INSERT INTO card_type (card_type, card_comment) VALUES ('GOLD', '金卡')"));
        exec(QStringLiteral("INSERT INTO co_type (co_type, co_comment) VALUES ('ENT', '企业')"));
        ASSERT_NO_FATAL_FAILURE(addListRowsAndOpenMain());
        // 999-12345678 sold, -79 issued, -80 released to a peer agency.
        ASSERT_NO_FATAL_FAILURE(stockAndIssue(QStringLiteral("12345678"), QStringLiteral("12345680")));
        ASSERT_NO_FATAL_FAILURE(sellFromMenu(QStringLiteral("12345678"), 1));
        exec(QStringLiteral("UPDATE ticket SET cplb = 'T', co_no_take = 'C001' WHERE tkt_no = '12345680'"));
        ASSERT_COMMITS(tr());
        clearMessages();
    }

    // The code and range typed into a range sheet's inputs, then its search
    // button clicked.
    void listRange(u_ddlb* code, u_em* from, u_em* to, rt::ui::Visual* search, const QString& start, const QString& end)
    {
        typeInto(code->lineEdit(), QStringLiteral("9"));
        typeInto(from->lineEdit(), start);
        if (to)
            typeInto(to->lineEdit(), end);
        ASSERT_TRUE(search->isEnabled());
        click(search);
        settle();
    }

    // A settlement sheet's range listed.
    template <class Sheet> std::function<void(rt::ui::Window*)> settleRange(const QString& start, const QString& end)
    {
        return [=, this](rt::ui::Window* w) {
            auto* s = qobject_cast<Sheet*>(w);
            ASSERT_TRUE(s);
            listRange(s->ddlb_1, s->em_min, s->em_max, s->cb_check, start, end);
        };
    }

    // What a sheet that lists nothing as it opens needs before a change:
    // its rows looked up as the clerk looks them up.
    std::map<QString, std::function<void(rt::ui::Window*)>> lookups()
    {
        const auto ticketSheet = [this](rt::ui::Window* w) {
            auto* s = qobject_cast<w_tkt_sk*>(w);
            ASSERT_TRUE(s);
            listRange(s->ddlb_1, s->em_min, nullptr, s->cb_check, QStringLiteral("12345678"), {});
        };
        const auto takeBack = [this](rt::ui::Window* w) {
            auto* s = qobject_cast<w_tkt_lookup_sheet*>(w);
            ASSERT_TRUE(s);
            lookUp(s, QStringLiteral("12345678"));
            click(s->cb_ok);
            settle();
        };
        return {
            {"w_settle_air", settleRange<w_settle_air>(QStringLiteral("12345678"), QStringLiteral("12345680"))},
            {"w_settle_fang", settleRange<w_settle_fang>(QStringLiteral("12345680"), QStringLiteral("12345680"))},
            {"w_tkt_sk", ticketSheet},
            {"w_cust_back", ticketSheet},
            {"w_tkt_refund", takeBack},
            {"w_tkt_waste", takeBack},
            {"w_tkt_in",
             [this](rt::ui::Window* w) {
                 auto* s = qobject_cast<w_tkt_stock*>(w);
                 ASSERT_TRUE(s);
                 listRange(s->ddlb_2, s->em_tick_no, nullptr, s->cb_check, QStringLiteral("12345679"), {});
             }},
            {"w_tkt_input",
             [](rt::ui::Window* w) {
                 auto* s = qobject_cast<w_tkt_input*>(w);
                 ASSERT_TRUE(s);
                 click(s->cb_pass_i);
                 settle();
             }},
            {"w_wh_co",
             [](rt::ui::Window* w) {
                 auto* s = qobject_cast<w_wh_co*>(w);
                 ASSERT_TRUE(s && s->tab_1);
                 typeInto(s->tab_1->sle_co_no->lineEdit(), QStringLiteral("C001"));
                 click(s->tab_1->cb_ok);
                 settle();
             }},
            {"w_wh_ygb",
             [](rt::ui::Window* w) {
                 auto* s = qobject_cast<w_wh_ygb*>(w);
                 ASSERT_TRUE(s);
                 typeInto(s->sle_emp_no->lineEdit(), QString::fromLatin1(kOperator));
                 click(s->cb_ok);
                 settle();
             }},
        };
    }

    // The active sheet closed with the main menu's "系统" / "关闭", a
    // question it asks answered `answer`: the texts shown.
    QStringList closeAnswering(qint16 answer)
    {
        clearMessages();
        answerWith({answer});
        testsupport::chooseFromMenu(ui, main, QStringLiteral("系统[&S]"), QStringLiteral("关闭"));
        settle();
        dropAnswers();
        return messageTexts();
    }

    // A cell of a grid whose save writes it (of the grid named `only`, when
    // given), clicked and typed over as the clerk types (a text "新", a
    // number 1), then left with Tab: where a change took, its name ("" when
    // no cell of the sheet takes one).
    QString changeACell(const Controls& controls, const char* only)
    {
        for (const auto& g : controls.grids) {
            u_dw* dw = g.control;
            if (*only && dw->objectName() != QLatin1String(only))
                continue;
            show(g, controls);
            rt::dw::DataStore* ds = dw->dataStore();
            if (!dw->widget()->isVisible() || !dw->view()->viewport()->isEnabled() || dw->rowCount() < 1
                || ds->describe(QStringLiteral("datawindow.table.updatetable")).trimmed().isEmpty())
                continue;
            for (const rt::ui::DwItem* item : columnsShown(dw, 1)) {
                const rt::dw::Column* column = ds->column(item->column);
                if (!column || !column->isUpdatable() || item->editStyle != QLatin1String("edit")
                    || item->tabSequence <= 0 || dw->painter()->isProtected(*item, 1))
                    continue;
                const rt::Type type = column->type.valueType;
                const bool number = type == rt::Type::Long || type == rt::Type::Decimal || type == rt::Type::Double;
                if (!number && type != rt::Type::String)
                    continue;
                const QString text = number ? QStringLiteral("1") : QStringLiteral("新");
                if (ds->getItemString(1, item->column).trimmed() == text)
                    continue;
                mouseClick(dw->view()->viewport(), cellPoint(dw, 1, *item));
                settle();
                if (!QApplication::focusWidget() || !dw->widget()->isAncestorOf(QApplication::focusWidget()))
                    continue;
                testsupport::keyClick(Qt::Key_A, Qt::ControlModifier);
                testsupport::keyClicks(text);
                testsupport::keyClick(Qt::Key_Tab);
                settle();
                if (ds->modifiedCount() > 0)
                    return nameOf(dw) + QLatin1Char('.') + item->name;
            }
        }
        return {};
    }
};

TEST_F(CloseQuestion, EverySheetAsksBeforeAChangeItsSaveWouldWriteIsLost)
{
    const QStringList sheets = catalogueSheets();
    ASSERT_GE(sheets.size(), 37);
    const auto prepare = lookups();
    QStringList faults;
    int asked = 0;
    for (const QString& name : sheets) {
        SCOPED_TRACE(qPrintable(name));
        QPointer<rt::ui::Window> sheet = openFromCatalogue(name);
        if (!sheet || !sheet->widget()->isVisible()) {
            if (!kSavesNothing.contains(name))
                faults << name + QStringLiteral(": did not open");
            if (sheet)
                closeUnsaved(sheet);  // a window that never shows (the serial capture)
            continue;
        }
        ASSERT_TRUE(testsupport::makeActive(sheet->widget()));
        if (auto found = prepare.find(name); found != prepare.end())
            ASSERT_NO_FATAL_FAILURE(found->second(sheet));
        Controls controls;
        collect(sheet, nullptr, 0, controls);
        const QString changed = changeACell(controls, name == QLatin1String("w_tkt_in") ? "dw_3" : "");
        const QString where = name + (changed.isEmpty() ? QString() : QStringLiteral(" (") + changed + u')');
        if (kSavesNothing.contains(name)) {
            // Whatever its cells took (a query's change only the screen),
            // it goes without a question.
            if (const QStringList shown = closeAnswering(3); !shown.isEmpty())
                faults << where + QStringLiteral(": saves nothing, yet closing showed ") + shown.join(u'/');
            if (sheet && sheet->isOpen())
                faults << where + QStringLiteral(": saves nothing, yet stayed open");
        } else if (changed.isEmpty()) {
            faults << name + QStringLiteral(": no cell took a change");
        } else {
            // 取消: the sheet stays, with the change; then 否: it closes.
            if (const QStringList shown = closeAnswering(3); shown != QStringList{kSaveQuestion})
                faults << where + QStringLiteral(": closing showed [") + shown.join(u'/')
                              + QStringLiteral("], not the save question");
            else
                ++asked;
            if (!sheet || !sheet->isOpen())
                faults << where + QStringLiteral(": 取消 closed the sheet");
            else if (closeAnswering(2); sheet && sheet->isOpen())
                faults << where + QStringLiteral(": 否 kept the sheet open");
        }
        if (sheet)
            closeUnsaved(sheet);
        clearMessages();
        settle();
    }
    EXPECT_EQ(asked, int(sheets.size() - kSavesNothing.size()));
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(u'\n'));
}

}  // namespace
