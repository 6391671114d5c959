// Browse-and-modify: a period proposed from the server's date, the sold
// tickets of the period listed, the chosen one loaded on the face page of
// its kind, and what the sheet keeps when the operator cancels or the ticket
// cannot be loaded.
#include "browse_support.h"
#include "faces_support.h"

#include "runtime/datetime.h"
#include "runtime/strings.h"
#include "runtime/ui/messagebox.h"
#include "sales/w_tkt_input_bws.h"
#include "support/layoutcheck.h"
#include "support/mouse.h"
#include "support/procedurestandin.h"

#include <gtest/gtest.h>

namespace {

class Browse : public salestest::SaleSheetTest {
protected:
    void setUpFixture() override
    {
        SaleSheetTest::setUpFixture();
        // The server's clock: 10 March 2026, afternoon.
        clock_ = std::make_unique<testsupport::ServerClockStandIn>("2026-03-10 15:20:00");
        addTicket({31, "999", "0000000031", "S", "S", "P", "D"});
        addTicket({32, "781", "0000000032", "S", "S", "B", "I"});
        addTicket({33, "999", "0000000033", "S", "S", "A", "I", 4});
        addSale(11, 31, "999", "0000000031", "P", "D", "张一", "2026-03-03 00:00:00");  // first day of the period
        addSale(12, 32, "781", "0000000032", "b", "i", "张二", "2026-03-10 23:59:59.500");  // within its last second
        addSale(13, 33, "999", "0000000033", "A", "D", "张三", "2026-03-05 09:00:00");
        addSale(14, 34, "999", "0000000001", "P", "X", "张四", "2026-03-06 09:00:00");  // a kind without a page
        addSale(15, 35, "999", "0000000035", "P", "I", "张五", "2026-03-11 00:00:00");  // the day after
        addSale(16, 36, "999", "0000000036", "P", "I", "张六", "2026-03-02 23:59:59");  // the day before
        addSegment(11, 1, "PEK", "SHA");
        addSegment(11, 2, "SHA", "CAN");
        addSegment(12, 1, "PEK", "NRT");
        addSegment(13, 1, "PEK", "LAX");
    }
    void TearDown() override
    {
        clock_.reset();
        SaleSheetTest::TearDown();
    }

    void addSale(qint32 flowId, qint32 tktId, const char* code, const char* number, const char* type, const char* kind,
                 const char* passenger, const char* stamp)
    {
        // The origin and destination and the booking references of a sale.
        const QString route = QStringList{"PEK/CAN", "PEK/NRT", "PEK/LAX", "PEK/SHA", "PEK/HKG", "PEK/SIN"}.value(
            (flowId - 11) % 6);
        exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, tkt_type, tkt_i_d, passenger, "
                            "co_no, origin_des, agent_rec, air_rec, emp_no_sales, dt_do) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, 'C001', ?, ?, ?, 'E01', ?)"),
             {flowId, tktId, QString::fromLatin1(code), QString::fromLatin1(number), QString::fromLatin1(type),
              QString::fromLatin1(kind), QString::fromUtf8(passenger), route, QStringLiteral("HX%1K2").arg(flowId),
              QStringLiteral("CA/NQ%1TZ").arg(flowId), rt::Value(rt::datetime(QString::fromLatin1(stamp)))});
        ASSERT_COMMITS(tr());
    }
    void addSegment(qint32 flowId, qint32 segId, const char* from, const char* to)
    {
        exec(QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, pfrom, pto, air_code2) VALUES (?, ?, ?, ?, 'CA')"),
             {flowId, segId, QString::fromLatin1(from), QString::fromLatin1(to)});
        ASSERT_COMMITS(tr());
    }

    using Run = browsetest::Run;
    // "&B 浏览修改" as a clerk uses it (browse_support.h).
    Run browse(qint32 pick, bool cancelDates = false, const std::function<void()>& meanwhile = {})
    {
        return browsetest::browse(ui, w, pick, cancelDates, meanwhile);
    }

    // The sheet as the operator sees it, for "nothing changed" checks.
    QString sheetState() const
    {
        QStringList s;
        s << QString::number(w->tab_face->uf_get_index()) << QString::number(w->ib_bro_save)
          << QString::number(w->il_tkt_id_old);
        for (long r = 1; r <= w->dw_pass->rowCount(); ++r)
            s << w->dw_pass->getItemString(r, QStringLiteral("pass"));
        for (long r = 1; r <= w->dw_seg->rowCount(); ++r)
            s << w->dw_seg->getItemString(r, QStringLiteral("pfrom"));
        for (int page = 1; page <= 5; ++page) {
            u_dw* face = w->tab_face->uf_face(page);
            s << QString::number(face->rowCount())
              << (face->rowCount() ? face->getItemString(1, QStringLiteral("origin_des")) : QString());
        }
        return s.join(QLatin1Char('|'));
    }

    std::unique_ptr<testsupport::ServerClockStandIn> clock_;
};

TEST_F(Browse, TheWeekUpToTheServerDateIsListedByTicketNumber)
{
    w->il_tkt_id_old = 77;
    const QString before = sheetState();
    const Run run = browse(0);
    // The prompt shows the dates in its own form.
    const auto shownDate = [](QString text) {
        return QDate::fromString(text.replace(QLatin1Char('-'), QLatin1Char('/')), QStringLiteral("yyyy/MM/dd"));
    };
    EXPECT_EQ(shownDate(run.proposedStart), QDate(2026, 3, 3)) << run.proposedStart.toStdString();
    EXPECT_EQ(shownDate(run.proposedEnd), QDate(2026, 3, 10)) << run.proposedEnd.toStdString();
    ASSERT_TRUE(run.listShown);
    // Both ends of the period included, by stock code and number.
    EXPECT_EQ(run.listed, (QStringList{"12", "14", "11", "13"}));
    EXPECT_EQ(sheetState(), before) << "a cancelled list keeps the sheet and the old key";
    EXPECT_TRUE(messages().empty());
}

TEST_F(Browse, EachKindLoadsOnItsPage)
{
    struct Case {
        qint32 flow;
        int page;
        qint32 tktId;
        QStringList segments;
    };
    const Case cases[] = {
        {11, 1, 31, {"PEK", "SHA"}},
        {12, 4, 32, {"PEK"}},  // codes stored in lower case
        {13, 5, 33, {"PEK"}},  // a hand-written ticket whatever its code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flow);
        const Run run = browse(c.flow);
        ASSERT_TRUE(run.listShown);
        EXPECT_EQ(w->tab_face->uf_get_index(), c.page);
        u_dw* face = w->tab_face->uf_face(c.page);
        ASSERT_EQ(face->rowCount(), 1);
        EXPECT_EQ(face->getItemString(1, QStringLiteral("flow_id")), QString::number(c.flow));
        EXPECT_EQ(face->getItemString(1, QStringLiteral("agent_rec")), QStringLiteral("HX%1K2").arg(c.flow));
        EXPECT_EQ(face->getItemStatus(1, 0, rt::dw::Buffer::Primary), rt::dw::RowStatus::NotModified)
            << "the face is the stored row, saved back in place";
        QStringList segments;
        for (long r = 1; r <= w->dw_seg->rowCount(); ++r)
            segments << w->dw_seg->getItemString(r, QStringLiteral("pfrom"));
        EXPECT_EQ(segments, c.segments);
        ASSERT_EQ(w->dw_pass->rowCount(), 1);
        EXPECT_EQ(w->dw_pass->getItemString(1, QStringLiteral("co_no")), QStringLiteral("C001"));
        EXPECT_EQ(rt::trim(w->dw_pass->getItemString(1, QStringLiteral("tkt_no"))),
                  QStringLiteral("00000000%1").arg(c.tktId));
        EXPECT_TRUE(w->ib_bro_save);
        EXPECT_EQ(w->il_tkt_id_old, c.tktId);
        EXPECT_TRUE(w->cb_save->isEnabled());
        for (int page = 1; page <= 5; ++page)
            EXPECT_EQ(w->tab_face->uf_face(page)->describe(QStringLiteral("check_co_no.Visible")), QStringLiteral("1"));
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(Browse, ATicketThatCannotBeLoadedIsRefusedAndTheSheetStays)
{
    ASSERT_TRUE(browse(11).listShown);  // a ticket loaded, in the mode
    const QString loaded = sheetState();

    browse(14);  // kind "P" with "X": no page
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].text.contains(QStringLiteral("14"))) << qPrintable(messages()[0].text);
    EXPECT_EQ(sheetState(), loaded);

    clearMessages();
    browse(13, false, [this] {  // its face row removed while the list is open
        exec(QStringLiteral("DELETE FROM tick_saled WHERE flow_id = 13"));
        ASSERT_COMMITS(tr());
    });
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].text.contains(QStringLiteral("13"))) << qPrintable(messages()[0].text);
    EXPECT_EQ(sheetState(), loaded);
    EXPECT_EQ(w->il_tkt_id_old, 31);
}

// A sale loaded for change is no typed work until it changes: closing the
// sheet then asks nothing; a face changed after the load asks the save
// question, and 取消 keeps the sheet with the change.
TEST_F(Browse, ClosingAsksOnlyOnceTheLoadedSaleChanged)
{
    ASSERT_TRUE(browse(11).listShown);
    EXPECT_EQ(rt::ui::close(w), 1);
    EXPECT_TRUE(messages().empty());

    w = openSheet<w_tkt_input>();
    ASSERT_TRUE(w);
    ASSERT_TRUE(browse(11).listShown);
    u_dw* face = w->tab_face->uf_face(1);
    face->setItem(1, QStringLiteral("tour_code"), QStringLiteral("IT26CA"));
    answerWith({3});
    EXPECT_EQ(rt::ui::close(w), -1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("数据已经修改！！\r\n\r\n是否保存?"));
    EXPECT_EQ(face->getItemString(1, QStringLiteral("tour_code")), QStringLiteral("IT26CA"));
    EXPECT_TRUE(w->ib_bro_save);
}

// A sale refunded or voided before the clerk looked it up, nobody touching
// it since: the save is refused naming the refund or the void; "已被修改"
// only for a sale taken back (or taken back again) after the look-up.
TEST_F(Browse, ASaleTakenBackBeforeItsLookUpIsRefusedAsSuch)
{
    QStringList boxes;
    rt::ui::setMessageBoxHook([&boxes](const rt::ui::MessageBoxRequest& r) {
        boxes << r.title + QLatin1Char('|') + r.text;
        return 1;
    });
    struct HookOff {
        ~HookOff() { rt::ui::setMessageBoxHook({}); }
    } hookOff;
    // As the box shows it: its lines broken by "\n".
    const QString changed = QStringLiteral("错误信息|该机票的销售记录已被修改，本次修改未保存，请重新检索！！");
    const struct {
        const char* what;
        const char* before;  // the stock status when looked up
        const char* after;   // set by another clerk after the look-up (nullptr: none)
        QString refusal;
    } cases[] = {
        {"refunded before", "R", nullptr, QStringLiteral("错误信息|该机票已退过!!\n本次修改未保存！！")},
        {"voided before", "W", nullptr, QStringLiteral("错误信息|该机票已处理为'废票'\n本次修改未保存！！")},
        {"refunded after", "S", "R", changed},
        {"voided after", "S", "W", changed},
        {"voided before, refunded after", "W", "R", changed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("UPDATE ticket SET tkt_status = ? WHERE tkt_id = 31"), {QString::fromLatin1(c.before)});
        ASSERT_COMMITS(tr());
        testsupport::click(w->cb_reset);
        ASSERT_TRUE(browse(11).listShown);
        ASSERT_TRUE(w->ib_bro_save);
        if (c.after) {
            std::unique_ptr<rt::Transaction> other = connectAnother();
            ASSERT_DB_OK(*other, other->execute(QStringLiteral("UPDATE ticket SET tkt_status = ? WHERE tkt_id = 31"),
                                                {QString::fromLatin1(c.after)}));
            ASSERT_COMMITS(*other);
        }
        boxes.clear();
        clearMessages();
        answerWith({1});
        testsupport::click(w->cb_save);
        EXPECT_EQ(boxes, QStringList{c.refusal});
        EXPECT_TRUE(w->cb_save->isEnabled());
    }
}

TEST_F(Browse, CancellingKeepsTheLoadedTicketAndItsKey)
{
    ASSERT_TRUE(browse(12).listShown);
    const QString loaded = sheetState();
    EXPECT_EQ(w->il_tkt_id_old, 32);

    browse(0, true);  // the period cancelled
    EXPECT_EQ(sheetState(), loaded);
    browse(0);  // the list cancelled
    EXPECT_EQ(sheetState(), loaded);
    EXPECT_TRUE(w->ib_bro_save);
    EXPECT_EQ(w->il_tkt_id_old, 32) << "the save still knows the ticket as it was saved";
}

TEST_F(Browse, APeriodAnswerNotExactlyTwoDatesStopsBeforeTheList)
{
    ASSERT_TRUE(browse(12).listShown);
    const QString loaded = sheetState();
    for (const char* answer : {"2026/3/3\r\n2026/03/10", "2026/03/03 2026/03/10", "2026/02/30\r\n2026/03/10",
                               "2026/03/03\r\n2026/03/10\r\n", "2026-03-03\r\n2026-03-10"}) {
        SCOPED_TRACE(answer);
        bool listed = false;
        ui.onWindow(QStringLiteral("w_get_date"), [answer](rt::ui::Window* window) {
            rt::ui::closeWithReturn(window, rt::Value(QString::fromLatin1(answer)));
        });
        ui.onWindow(QStringLiteral("w_tkt_input_bws"), [&listed](rt::ui::Window* window) {
            listed = true;
            rt::ui::closeWithReturn(window, rt::Value(QStringLiteral("cancel")));
        });
        testsupport::mouseClick(w->cb_bws->widget());
        QApplication::processEvents();
        EXPECT_FALSE(listed);
        EXPECT_EQ(sheetState(), loaded);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(Browse, TheListFillsItsWindow)
{
    ui.onWindow(QStringLiteral("w_get_date"), [](rt::ui::Window* window) {
        auto* prompt = qobject_cast<qarn_w_getdate*>(window);
        ASSERT_TRUE(prompt);
        testsupport::mouseClick(prompt->cb_ok->widget());
    });
    ui.onWindow(QStringLiteral("w_tkt_input_bws"), [](rt::ui::Window* window) {
        auto* list = qobject_cast<w_tkt_input_bws*>(window);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->text(), QStringLiteral("浏览窗"));
        EXPECT_EQ(list->dw_1->x(), 10);
        EXPECT_EQ(list->dw_1->y(), 0);
        EXPECT_EQ(list->dw_1->width(), list->workSpaceWidth() - 20);
        EXPECT_EQ(list->dw_1->height(), list->workSpaceHeight() - 120);
        EXPECT_TRUE(testsupport::layoutFaults(list).empty())
            << testsupport::layoutFaults(list).join("\n").toStdString();
        const QPoint at = testsupport::gridCell(list->dw_1, 3, QStringLiteral("passenger"));
        testsupport::mouseDoubleClick(list->dw_1->view()->viewport(), at);
        QApplication::processEvents();
        testsupport::screenshot(list, QStringLiteral("w_tkt_input_bws.png"));
        testsupport::mouseClick(list->cb_cancel->widget());
    });
    testsupport::mouseClick(w->cb_bws->widget());
    QApplication::processEvents();
}

}  // namespace
