// A sale imported from a booking display, from the main window: three blank
// tickets stocked in through "票证入库" and issued through "票证领用", then
// "机票维护", "PNR翻译", the display of two adults and a child naming the
// tickets pasted into the dialog, "成人" picked and confirmed. The sheet
// fills; "&S 保存" and the check's question store one sale per adult with
// its segments, the tickets sold and both histories. "&N 新机票", then
// "&B 浏览修改" loads one sale, its fare changed and saved: "修改保存成功！"
// and an UPD entry.
#include "office_fixture.h"
#include "support/gridui.h"
#include "support/menubar.h"
#include "support/mouse.h"
#include "support/queryrows.h"

#include "framework/dialogs/qarn_w_getdate.h"
#include "sales/u_tkt_face.h"
#include "sales/w_pnr_trans.h"
#include "sales/w_tkt_input.h"
#include "sales/w_tkt_input_bws.h"

#include <QClipboard>
#include <QPlainTextEdit>

namespace {

using testsupport::click;
using testsupport::settle;

// Each row comes back from queryRows as one string with its columns joined by "|", so the expected
// lists below read as whole table rows.
class PnrSaleRound : public testsupport::OfficeTest {
protected:
    // Rows of a query as text (testsupport::queryRows).
    QStringList rows(const QString& sql) { return testsupport::queryRows(tr(), sql); }
};

const QString kRoundDisplay = QStringLiteral(" 1.ZHANG/SAN 2.LI/SI 3.LI/XIAOMEI CHD HX4P7\r\n"
                                             " 4.  CA1501 Y   SU20DEC  PEKSHA HK3   0800 1010          E\r\n"
                                             " 5.  CA1502 Y   TH24DEC  SHAPEK HK3   1830 2040          E\r\n"
                                             " 6.PEK/T PEK/T 010-66667777/NORTH TRAVEL ABCDEFG\r\n"
                                             " 7.FN/FCNY1130/SCNY1130/C3.00/XCNY100.00/TCNY100.00CN/ACNY1230.00\r\n"
                                             " 8.FN/FCNY570.00/SCNY570.00/C3.00/XCNY0.00/TEXEMPTCN/ACNY570.00/P3\r\n"
                                             " 9.TN/999-2300000011/P1\r\n"
                                             "10.TN/999-2300000012/P2\r\n"
                                             "11.TN/999-2300000013/P3\r\n"
                                             "12.FP/CASH,CNY\r\n"
                                             "13.PEK999\r\n");

TEST_F(PnrSaleRound, ABookingImportedSavedAndChanged)
{
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    // The range ...11 to ...13 matches the three TN numbers in the display, so the child's ticket
    // is in stock as well, even though it is not sold.
    stockAndIssue(QStringLiteral("2300000011"), QStringLiteral("2300000013"));
    auto* w = openSaleEntry();
    ASSERT_TRUE(w);

    // The display pasted into the dialog, 成人 picked, confirmed.
    QApplication::clipboard()->setText(kRoundDisplay);
    // Starts false so that the check after the click also fails when the dialog never opened: an
    // ASSERT inside the handler leaves only the lambda, and the test body goes on.
    bool pasted = false;
    // The handler has to be in place before cb_pnr is clicked, because it works the dialog which
    // that click opens. It captures by reference, so it must run while this test body is still
    // active.
    ui.when([] { return rt::ui::findOpenWindow(QStringLiteral("w_pnr_trans")) != nullptr; },
            [&] {
                auto* d = qobject_cast<w_pnr_trans*>(rt::ui::findOpenWindow(QStringLiteral("w_pnr_trans")));
                ASSERT_TRUE(d);
                testsupport::showActive(d->widget());
                // The key press below names no widget and goes wherever the focus is, so the
                // window is made active and the edit clicked first. The click goes to the
                // viewport, which is the part of a QPlainTextEdit that receives mouse events.
                testsupport::mouseClick(d->mle_1->textEdit()->viewport());
                testsupport::keyClick(Qt::Key_V, Qt::ControlModifier);
                // A QPlainTextEdit holds its line ends as \n, so this equality also requires
                // mle_1->text() to give them back as \r\n.
                pasted = d->mle_1->text() == kRoundDisplay;
                click(d->rb_a);
                click(d->cb_ok);
            });
    click(w->cb_pnr);
    settle();
    EXPECT_TRUE(pasted);
    // Three passengers are in the display and two rows arrive: with rb_a picked, the child is left
    // out.
    ASSERT_EQ(w->dw_pass->rowCount(), 2);
    EXPECT_EQ(w->dw_pass->getItemString(2, QStringLiteral("pass")), QStringLiteral("LI/SI"));
    EXPECT_EQ(w->dw_pass->getItemString(2, QStringLiteral("tkt_status")), QStringLiteral("N"));
    ASSERT_EQ(w->dw_seg->rowCount(), 2);
    u_dw* face = w->tab_face->uf_face(1);
    ASSERT_TRUE(face);
    // The trip goes PEK to SHA and back, so origin and destination are both PEK. The booking code
    // at the end of the name line, HX4P7, lands in agent_rec.
    EXPECT_EQ(face->getItemString(1, QStringLiteral("origin_des")), QStringLiteral("PEK/PEK"));
    EXPECT_EQ(face->getItemString(1, QStringLiteral("agent_rec")), QStringLiteral("HX4P7"));
    // The import itself says nothing. This also makes messages()[0] and [1] below belong to the
    // save alone.
    EXPECT_TRUE(messages().empty()) << qPrintable(lastText());

    // Saved: the check's question answered 是.
    answerWith({1});
    // The answer is queued before the click because the question comes up while the save is
    // running.
    click(w->cb_save);
    settle();
    // Stops the test here when a message is missing, since the next two lines index into the list.
    ASSERT_EQ(messages().size(), 2u) << qPrintable(lastText());
    EXPECT_EQ(messages()[0].text, QStringLiteral("票号及公司编号检查成功！\r\n是否保存?"));
    EXPECT_EQ(messages()[1].text, QStringLiteral("保存成功！"));
    // The stored face_fare is the 1130 of the FCNY field, not the 1230 total with tax. Ordering by
    // number also proves the pairing: P1 got ...11 and P2 got ...12.
    EXPECT_EQ(rows(QStringLiteral("SELECT passenger, air_code3, tkt_no, face_fare, origin_des, agent_rec "
                                  "FROM tick_saled ORDER BY tkt_no")),
              (QStringList{"ZHANG/SAN|999|2300000011|1130|PEK/PEK|HX4P7", "LI/SI|999|2300000012|1130|PEK/PEK|HX4P7"}));
    // Two distinct flow_id values over two rows: each adult is a separate sale, so the joins on
    // flow_id below cannot mix the passengers.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(DISTINCT flow_id), COUNT(*) FROM tick_saled")), QStringList{"2|2"});
    // Two sales with two segments each give four rows. The flight is stored without its carrier,
    // CA1501 as 1501, and the 20KG allowance does not appear in the pasted display.
    EXPECT_EQ(rows(QStringLiteral("SELECT s.tkt_no, g.seg_id, g.pfrom, g.pto, g.flight, g.allow FROM tick_seg g "
                                  "JOIN tick_saled s ON s.flow_id = g.flow_id ORDER BY s.tkt_no, g.seg_id")),
              (QStringList{"2300000011|1|PEK|SHA|1501|20KG", "2300000011|2|SHA|PEK|1502|20KG",
                           "2300000012|1|PEK|SHA|1501|20KG", "2300000012|2|SHA|PEK|1502|20KG"}));
    // Only the adults' tickets turn to S; ...13 keeps the N of an unsold ticket.
    EXPECT_EQ(rows(QStringLiteral("SELECT tkt_no, tkt_status FROM ticket ORDER BY tkt_no")),
              (QStringList{"2300000011|S", "2300000012|S", "2300000013|N"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT s.tkt_no, l.sub_type FROM ticket_log l JOIN tick_saled s "
                                  "ON s.flow_id = l.flow_id ORDER BY s.tkt_no, l.sub_id")),
              (QStringList{"2300000011|INS", "2300000012|INS"}));
    // The filter on SALE keeps entries of any other kind in the same log, such as those for stock
    // movements, out of the comparison.
    EXPECT_EQ(rows(QStringLiteral("SELECT t.tkt_no, l.tkt_sub_type FROM tkt_status_log l JOIN ticket t "
                                  "ON t.tkt_id = l.tkt_id WHERE l.tkt_sub_type = 'SALE' ORDER BY t.tkt_no")),
              (QStringList{"2300000011|SALE", "2300000012|SALE"}));

    // A new sheet, then LI/SI's sale loaded for change and its fare changed.
    click(w->cb_reset);
    settle();
    clearMessages();
    // One click on cb_bws leads through two windows, the date prompt and then the list, so both
    // handlers are set up before it. Each waits for its own window name, and the prompt is
    // confirmed with the date it already shows.
    ui.when([] { return rt::ui::findOpenWindow(QStringLiteral("w_get_date")) != nullptr; },
            [] {
                auto* prompt = qobject_cast<qarn_w_getdate*>(rt::ui::findOpenWindow(QStringLiteral("w_get_date")));
                ASSERT_TRUE(prompt);
                testsupport::mouseClick(prompt->cb_ok->widget());
            });
    QStringList listed;
    ui.when([] { return rt::ui::findOpenWindow(QStringLiteral("w_tkt_input_bws")) != nullptr; },
            [&] {
                auto* list = qobject_cast<w_tkt_input_bws*>(rt::ui::findOpenWindow(QStringLiteral("w_tkt_input_bws")));
                ASSERT_TRUE(list);
                testsupport::showActive(list->widget());
                // Rows count from 1, so 0 stands for "not found" and the ASSERT_GT below catches
                // it.
                long row = 0;
                for (long r = 1; r <= list->dw_1->rowCount(); ++r) {
                    listed << list->dw_1->getItemString(r, QStringLiteral("passenger"));
                    if (listed.back() == QLatin1String("LI/SI"))
                        row = r;
                }
                ASSERT_GT(row, 0);
                const QPoint at = testsupport::gridCell(list->dw_1, row, QStringLiteral("passenger"));
                testsupport::mouseDoubleClick(list->dw_1->view()->viewport(), at);
                settle();
                testsupport::mouseClick(list->cb_ok->widget());
            });
    click(w->cb_bws);
    settle();
    // Sorted because the order in which the list shows its rows is not part of this check.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"LI/SI", "ZHANG/SAN"}));
    // The same cb_save serves new sales and changes; with ib_bro_save set, the save below is
    // expected to update the loaded sale rather than insert another.
    ASSERT_TRUE(w->ib_bro_save);
    // The face is asked for by its current index instead of the 1 used after the import, so the
    // check does not depend on which face the loaded sale occupies.
    face = w->tab_face->uf_face(w->tab_face->uf_get_index());
    ASSERT_TRUE(face);
    ASSERT_EQ(face->getItemString(1, QStringLiteral("passenger")), QStringLiteral("LI/SI"));
    testsupport::typeIntoCell(face, 1, QStringLiteral("face_fare"), QStringLiteral("1100"));
    answerWith({1});
    click(w->cb_save);
    settle();
    EXPECT_EQ(lastText(), QStringLiteral("修改保存成功！"));
    // Still two rows, and only LI/SI's fare moved from 1130 to 1100: the change made no new sale
    // and left the other passenger alone.
    EXPECT_EQ(rows(QStringLiteral("SELECT passenger, face_fare FROM tick_saled ORDER BY tkt_no")),
              (QStringList{"ZHANG/SAN|1130", "LI/SI|1100"}));
    // The history keeps the fare as of each save: the INS entry of ...12 stays at 1130 and the UPD
    // entry carries the new 1100. Ordering by sub_id puts them in that sequence.
    EXPECT_EQ(rows(QStringLiteral("SELECT s.tkt_no, l.sub_type, l.face_fare FROM ticket_log l JOIN tick_saled s "
                                  "ON s.flow_id = l.flow_id ORDER BY s.tkt_no, l.sub_id")),
              (QStringList{"2300000011|INS|1130", "2300000012|INS|1130", "2300000012|UPD|1100"}));
    EXPECT_EQ(rt::ui::close(w), 1);
}

}  // namespace
