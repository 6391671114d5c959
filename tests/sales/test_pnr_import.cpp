// A booking imported into the sale entry: the PNR button's offer, the
// paste dialog's answer split into type, record number and text, the
// 50-byte rule, a display pasted with real keys, a chunk from the serial
// line while the dialog waits, and the passengers and segments filled from
// hand-built parsed bookings.
#include "pnr_support.h"
#include "sales_fixture.h"
#include "support/layoutcheck.h"
#include "support/pty.h"
#include "support/runtimefolder.h"

#include "framework-ext/n_msgattributes.h"
#include "framework/base/qarn_base.h"
#include "runtime/registry.h"
#include "runtime/strings.h"
#include "runtime/ui/serialport.h"
#include "sharedkit/serialsettings.h"
#include "sharedkit/w_mscomm.h"
#include "support/tempfolder.h"

#include <QClipboard>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace {

using pnrtest::clickInto;
using pnrtest::texts;
using testsupport::click;
using testsupport::settle;

class PnrImport : public salestest::SaleSheetTest {
protected:
    // The grid's rows as "col1 col2 ...", one text per row; a null cell "-".
    static QStringList rowsOf(u_dw* dw, const QStringList& columns)
    {
        QStringList out;
        for (long r = 1; r <= dw->rowCount(); ++r) {
            QStringList cells;
            for (const QString& c : columns) {
                const rt::Value v = dw->getItem(r, c);
                cells << (v.isNull() ? QStringLiteral("-") : v.toString());
            }
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    }
    QStringList passengers() const { return rowsOf(w->dw_pass, {"pass", "air_code3", "tkt_no"}); }
    // The PNR button pressed, the dialog closed with `answer` as it stands.
    void importAnswer(const QString& answer)
    {
        pnrtest::whenPasteDialogShows(ui, [answer](w_pnr_trans* d) { rt::ui::closeWithReturn(d, answer); });
        click(w->cb_pnr);
        settle();
    }
    // The fill from a hand-built booking for passenger type `type`.
    void fill(const str_pnr& pnr, const QString& type)
    {
        w->istr_pnr.assign(1, pnr);
        w->is_tkt_in_chd = type;
        w->ue_fill_tick();
    }
    QStringList faceCalls;
};

// The question an import of all passengers asks when those of `who` have
// fares of their own.
QString fareQuestion(const QString& who)
{
    return QStringLiteral("订座记录含") + who
           + QStringLiteral("票价，与成人票价不同。\r\n按“所有”导入，票面一律按成人票价填写。\r\n"
                            "请按旅客类型分别导入。是否仍按成人票价填写？");
}

// The button offers the last text and its record number when that has five
// characters, always with "所有" chosen.
TEST_F(PnrImport, TheButtonOffersTheLastTextAndItsRecordNumber)
{
    struct Case {
        QString pnrNo, pnr, record, box;
    } cases[] = {
        {QString(), QString(), "", ""}, {"KQ8N2", " 1.LI/SI KQ8N2", "KQ8N2", " 1.LI/SI KQ8N2"},
        {"KQ8N", "TEXT", "", "TEXT"},   {"     ", "TEXT", "", "TEXT"},
        {"KQ8N23", "TEXT", "", "TEXT"},
    };
    for (const Case& c : cases) {
        w->is_pnr_no = c.pnrNo;
        w->is_pnr = c.pnr;
        w->is_tkt_in_chd = QStringLiteral("C");
        QString record, box;
        bool all = false;
        pnrtest::whenPasteDialogShows(ui, [&](w_pnr_trans* d) {
            record = d->sle_1->text();
            box = d->mle_1->text();
            all = d->rb_d->isChecked();
            click(d->cb_cancel);
        });
        click(w->cb_pnr);
        settle();
        EXPECT_EQ(record, c.record) << qPrintable(c.pnrNo);
        EXPECT_EQ(box, c.box) << qPrintable(c.pnrNo);
        EXPECT_TRUE(all) << qPrintable(c.pnrNo);
    }
    EXPECT_EQ(w->dw_pass->rowCount(), 0);
}

// The dialog's answer: character 1 the type, 2 to 6 the record number, the
// rest the text; "cancel" and blanks change nothing.
TEST_F(PnrImport, TheAnswerIsSplitIntoTypeRecordAndText)
{
    const QString display = pnrtest::familyDisplay();
    const QString noLocator = QStringLiteral("RT NO RECORD LOCATOR ON THIS SCREEN, ONLY A LONG LINE OF TEXT");
    struct Case {
        const char* name;
        QString answer;
        QString type, record, pnr;
        QString message;     // the one message shown, if any
        QString parsedWith;  // the locator the parser was given ("<old>" not parsed again)
        int passengerRows;
    } cases[] = {
        {"cancel", "cancel", "B", "OLD12", "OLD", "", "<old>", 0},
        {"blank", "   ", "B", "OLD12", "OLD", "", "<old>", 0},
        {"empty_box", "A#####", "A", "", "", "PNR信息不完整。", "", 0},
        {"record_given", "CZZZ99" + display, "C", "ZZZ99", display, "", "ZZZ99", -1},
        // a letter of no type is all passengers: asked about the child's and
        // the infant's fares, answered 是
        {"record_from_text_lower_type", "a#####" + display, "A", "KQ8N2", display, fareQuestion("儿童、婴儿"), "KQ8N2",
         6},
        // the parser refuses a text without a record number: incomplete
        {"no_record_anywhere", "A#####" + noLocator, "A", "", noLocator, "PNR信息不完整。", "", 0},
    };
    for (const Case& c : cases) {
        click(w->cb_reset);
        w->is_tkt_in_chd = QStringLiteral("B");
        w->is_pnr_no = QStringLiteral("OLD12");
        w->is_pnr = QStringLiteral("OLD");
        str_pnr old;
        old.agent_rec = QStringLiteral("<old>");
        w->istr_pnr.assign(1, old);
        clearMessages();
        faceCalls.clear();
        pnrtest::recordFaceFill(w, faceCalls);
        importAnswer(c.answer);
        EXPECT_EQ(w->is_tkt_in_chd, c.type) << c.name;
        EXPECT_EQ(w->is_pnr_no, c.record) << c.name;
        EXPECT_EQ(w->is_pnr, c.pnr) << c.name;
        EXPECT_EQ(messages().size(), c.message.isEmpty() ? 0u : 1u) << c.name;
        if (!c.message.isEmpty() && !messages().empty())
            EXPECT_EQ(messages()[0].text, c.message) << c.name;
        ASSERT_EQ(w->istr_pnr.size(), 1u) << c.name;
        EXPECT_EQ(w->istr_pnr[0].agent_rec, c.parsedWith) << c.name;
        if (c.passengerRows >= 0)
            EXPECT_EQ(w->dw_pass->rowCount(), c.passengerRows) << c.name;
    }
}

// Under 50 bytes of text is incomplete and not parsed, counted in GBK bytes:
// 25 Chinese characters reach the parser, 24 and a letter do not (these
// texts, parsed, yield nothing and are incomplete all the same). Without a
// record number the one the text carries is kept.
TEST_F(PnrImport, TextsUnderFiftyGbkBytesAreIncomplete)
{
    const QString han = QStringLiteral("张");
    struct Case {
        const char* name;
        QString text;
        bool incomplete;
    } cases[] = {
        {"null", QString(), true},
        {"blanks", QString(60, QLatin1Char(' ')), true},
        {"ascii_49", QString(49, QLatin1Char('X')), true},
        {"ascii_50", QString(50, QLatin1Char('X')), false},
        {"han_24_and_a_letter", han.repeated(24) + QLatin1Char('X'), true},
        {"han_25", han.repeated(25), false},
    };
    for (const Case& c : cases) {
        clearMessages();
        w->is_pnr_no = QStringLiteral("OLD12");
        w->istr_pnr.assign(1, str_pnr{});
        const qint32 result = w->ue_pnr_info(c.text, QStringLiteral("KQ8N2"));
        ASSERT_EQ(messages().size(), 1u) << c.name;
        EXPECT_EQ(messages()[0].text, QStringLiteral("PNR信息不完整。")) << c.name;
        EXPECT_EQ(result, -1) << c.name;
        EXPECT_EQ(w->istr_pnr[0].agent_rec, c.incomplete ? QString() : QStringLiteral("KQ8N2"))
            << c.name << ": parsed";
        EXPECT_EQ(w->is_pnr_no, QStringLiteral("OLD12")) << c.name;
    }
    clearMessages();
    EXPECT_EQ(w->ue_pnr_info(pnrtest::familyDisplay(), QString()), 0);
    EXPECT_EQ(w->is_pnr_no, QStringLiteral("KQ8N2"));
    EXPECT_TRUE(messages().empty());
}

// Texts that yield nothing, pasted into the dialog and confirmed, with the
// record number left empty and typed: each says "PNR信息不完整。" once and the
// sheet stays empty.
TEST_F(PnrImport, EveryPastedTextThatYieldsNothingSaysSo)
{
    QString lines;
    while (lines.size() < 1024 * 1024)
        lines += QStringLiteral(" 1.AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n");
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"full-width quotes", QString(60, QChar(0x201C)) + QString(60, QChar(0x201D))},
        {"an expression", QStringLiteral("=SUM(A1:A9)*2+CHAR(10)&\"PNR\" ${7*7} {{7*7}} <%= 7*7 %> (1+2)*(3-4)/5^6")},
        {"100,000 digits", QString(100000, QLatin1Char('7'))},
        {"20,000 quotes", QString(20000, QLatin1Char('"'))},
        {"1 MB of lines", lines},
        {"a run of NULs", QString(200, QChar(0))},
    };
    for (const auto& c : cases) {
        for (const QString& record : {QString(), QStringLiteral("KQ8N2")}) {
            SCOPED_TRACE(std::string(c.what) + " record \"" + record.toStdString() + "\"");
            click(w->cb_reset);
            clearMessages();
            bool pasted = false;
            pnrtest::whenPasteDialogShows(ui, [&](w_pnr_trans* d) {
                d->sle_1->setText(record);
                d->mle_1->setText(c.text);
                pasted = true;
                click(d->cb_ok);
            });
            click(w->cb_pnr);
            settle();
            ASSERT_TRUE(pasted);
            QStringList shown;
            for (const auto& m : messages())
                shown << m.text;
            EXPECT_EQ(shown, QStringList{QStringLiteral("PNR信息不完整。")});
            EXPECT_EQ(w->dw_pass->rowCount(), 0);
            EXPECT_EQ(w->dw_seg->rowCount(), 0);
        }
    }
}

// Two adults and a child on CA, one ticket each, the first two in stock.
QString importTwoAdultsAndAChild()
{
    return QStringLiteral(" 1.ZHANG/SAN 2.LI/SI 3.LI/XIAOMEI CHD HX4P7\r\n"
                          " 4.  CA1501 Y   SU20DEC  PEKSHA HK3   0800 1010          E\r\n"
                          " 5.  CA1502 C   TH24DEC  SHAPEK HK3   1830 2040          E\r\n"
                          " 6.PEK/T PEK/T 010-66667777/NORTH TRAVEL ABCDEFG\r\n"
                          " 7.FN/FCNY1130.00/SCNY1130.00/C3.00/XCNY100.00/TCNY100.00CN/ACNY1230.00\r\n"
                          " 8.FN/FCNY570.00/SCNY570.00/C3.00/XCNY0.00/TEXEMPTCN/ACNY570.00/P3\r\n"
                          " 9.TN/999-2300000011/P1\r\n"
                          "10.TN/999-2300000012/P2\r\n"
                          "11.TN/999-2300000013/P3\r\n"
                          "12.FP/CASH,CNY\r\n"
                          "13.PEK999\r\n");
}

// The clerk pastes a display, leaves the record number empty, picks 成人 and
// confirms: the adults with their tickets and stock properties, both
// segments, the face filled (the documentation's picture).
TEST_F(PnrImport, APastedDisplayFillsTheSheet)
{
    exec(QStringLiteral(
        "INSERT INTO city_code3 (ct_code3, ct_nm_ch, ct_i_d, if_often) VALUES ('PEK', '北京', 'D', 'Y')"));
    exec(QStringLiteral(
        "INSERT INTO city_code3 (ct_code3, ct_nm_ch, ct_i_d, if_often) VALUES ('SHA', '上海', 'D', 'Y')"));
    ASSERT_COMMITS(tr());
    addTicket({1, "999", "2300000011", "N", "S"});
    addTicket({2, "999", "2300000012", "N", "S"});
    w->close();
    w = openSheet<w_tkt_input>();  // the drop-down lists read the new cities
    ASSERT_NE(w, nullptr);

    QApplication::clipboard()->setText(importTwoAdultsAndAChild());
    pnrtest::whenPasteDialogShows(ui, [](w_pnr_trans* d) {
        clickInto(d->mle_1);
        testsupport::keyClick(Qt::Key_V, Qt::ControlModifier);
        click(d->rb_a);
        click(d->cb_ok);
    });
    click(w->cb_pnr);
    settle();
    EXPECT_TRUE(messages().empty()) << qPrintable(messages().empty() ? QString() : messages()[0].text);
    EXPECT_EQ(w->is_pnr_no, QStringLiteral("HX4P7"));
    EXPECT_EQ(w->is_tkt_in_chd, QStringLiteral("A"));
    EXPECT_EQ(rowsOf(w->dw_pass, {"xh", "pass", "air_code3", "tkt_no", "tkt_id", "tkt_status", "tkt_i_d"}),
              (QStringList{"1 ZHANG/SAN 999 2300000011 1 N D", "2 LI/SI 999 2300000012 2 N D"}));
    EXPECT_EQ(rowsOf(w->dw_seg,
                     {"seg_id", "pfrom", "pto", "air_code2", "flight", "class", "status", "allow", "seg_if_refund"}),
              (QStringList{"1 PEK SHA CA 1501 Y HK 20KG N", "2 SHA PEK CA 1502 C HK 30KG N"}));
    const QDateTime first = w->dw_seg->getItem(1, QStringLiteral("dt_travel")).toDateTime();
    EXPECT_EQ(first.toString(QStringLiteral("MM-dd HH:mm")), QStringLiteral("12-20 08:00"));
    settle();
    EXPECT_EQ(testsupport::layoutFaults(w).join(QLatin1Char('\n')).toStdString(), "");
    testsupport::screenshot(w, QStringLiteral("w_tkt_input-pnr.png"));
}

// Which passengers and tickets each type takes, one ticket a passenger in
// booking order, and what it hands to the face fill.
TEST_F(PnrImport, EachTypeTakesItsPassengersAndTickets)
{
    // ZHANG/SAN and LI/SI adults, WANG/XIAO CHD a child, one infant; tickets
    // of the letters given, numbered 1..n; the fourth without a letter.
    str_pnr family;
    family.passenger = texts({"ZHANG/SAN", "WANG/XIAO CHD", "LI/SI"});
    family.baby_nm = texts({"ZHANG/BABY INF"});
    family.air_code3 = texts({"999", "999", "999", "999", "999", "999"});
    family.tkt_no = texts({"0000000001", "0000000002", "0000000003", "0000000004", "0000000005", "0000000006"});
    family.tkt_in_chd = texts({"A", "C", "A", "", "B", "A"});
    family.router = texts({"PEKSHA"});
    str_pnr oneAdultTwoTickets;
    oneAdultTwoTickets.passenger = texts({"ZHANG/SAN"});
    oneAdultTwoTickets.air_code3 = texts({"999", "999"});
    oneAdultTwoTickets.tkt_no = texts({"0000000001", "0000000002"});
    oneAdultTwoTickets.tkt_in_chd = texts({"A", "A"});
    str_pnr childrenOnly;
    childrenOnly.passenger = texts({"WANG/XIAO CHD"});
    childrenOnly.router = texts({"PEKSHA"});
    str_pnr nobody;
    nobody.router = texts({"PEKSHA"});

    struct Case {
        const char* name;
        const str_pnr* pnr;
        QString type;
        QStringList rows;
        QString typeAfter;
        QStringList face;
    } cases[] = {
        {"adults", &family, "A", {"ZHANG/SAN 999 0000000001", "LI/SI 999 0000000003"}, "A", {"PEK/SHA|A"}},
        {"children", &family, "C", {"WANG/XIAO CHD 999 0000000002"}, "C", {"PEK/SHA|C"}},
        {"infants", &family, "B", {"ZHANG/BABY INF 999 0000000005"}, "B", {"PEK/SHA|B"}},
        {"all",
         &family,
         "D",
         {"ZHANG/SAN 999 0000000001", "WANG/XIAO CHD 999 0000000002", "LI/SI 999 0000000003",
          "ZHANG/BABY INF 999 0000000004", "- 999 0000000005", "- 999 0000000006"},
         "A",
         {"PEK/SHA|A"}},
        {"unknown_type_as_all", &nobody, "x", {}, "A", {"PEK/SHA|A"}},
        {"empty_type_as_all", &nobody, "", {}, "A", {"PEK/SHA|A"}},
        {"second_of_a_set_not_placed", &oneAdultTwoTickets, "A", {"ZHANG/SAN 999 0000000001"}, "A", {"|A"}},
        {"no_infant", &childrenOnly, "B", {}, "B", {}},
        {"adults_among_children_only", &childrenOnly, "A", {}, "A", {}},
    };
    pnrtest::recordFaceFill(w, faceCalls);
    for (const Case& c : cases) {
        click(w->cb_reset);
        faceCalls.clear();
        fill(*c.pnr, c.type);
        EXPECT_EQ(passengers(), c.rows) << c.name;
        EXPECT_EQ(w->is_tkt_in_chd, c.typeAfter) << c.name;
        EXPECT_EQ(faceCalls, c.face) << c.name;
        EXPECT_EQ(w->dw_seg->rowCount(), c.face.isEmpty() || c.pnr->router.isEmpty() ? 0 : 1) << c.name;
    }
    // Type "D" put the infant behind the passengers of the sheet's booking.
    fill(family, QStringLiteral("D"));
    EXPECT_EQ(w->istr_pnr[0].passenger.list(),
              (QList<QString>{"ZHANG/SAN", "WANG/XIAO CHD", "LI/SI", "ZHANG/BABY INF"}));
}

// The lines of a display after its names line, numbered from `first` as
// the terminal numbers them.
QString importNumbered(const QString& names, qsizetype first, const QStringList& lines)
{
    QString out = QStringLiteral(" 1.") + names + QStringLiteral("\r\n");
    for (qsizetype k = 0; k < lines.size(); ++k)
        out += QStringLiteral("%1.").arg(first + k, 2) + lines[k] + QStringLiteral("\r\n");
    return out;
}

// An adult and a child on CA, a ticket each, locator JX5M3, with the fare
// lines given; the child's ends in "/P2".
QString importAdultAndChild(const QStringList& fareLines)
{
    return importNumbered(QStringLiteral("ZHAO/YI 2.ZHAO/XIAOER CHD JX5M3"), 3,
                          QStringList{"  CA1831 Y   MO15DEC  PEKSHA HK2   0800 1010          E",
                                      "PEK/T PEK/T 010-66667777/NORTH TRAVEL ABCDEFG"}
                              + fareLines
                              + QStringList{"TN/999-2300000021/P1", "TN/999-2300000022/P2", "FP/CASH,CNY", "PEK999"});
}
const QString kAdultFare = QStringLiteral(
    "FN/FCNY1500.00/SCNY1500.00/C3.00/XCNY100.00/TCNY50.00CN/TCNY50.00YQ/ACNY1600.00");
const QString kChildFare = QStringLiteral(
    "FN/FCNY750.00/SCNY750.00/C3.00/XCNY50.00/TEXEMPTCN/TCNY50.00YQ/ACNY800.00/P2");

// The adult alone, at 1,500.00.
QString importAdultOnly()
{
    return importNumbered(QStringLiteral("ZHAO/YI JX5M3"), 2,
                          {"  CA1831 Y   MO15DEC  PEKSHA HK1   0800 1010          E",
                           "PEK/T PEK/T 010-66667777/NORTH TRAVEL ABCDEFG", kAdultFare, "TN/999-2300000021/P1",
                           "FP/CASH,CNY", "PEK999"});
}

// 所有 fills the face with the adults' fare line. When children or infants
// among the passengers have a different line of their own the clerk is
// asked first: 否 leaves the sheet as it was, 是 fills it as before. An
// import of one type takes that type's line and asks nothing, nor does
// 所有 when nobody else has a different fare.
TEST_F(PnrImport, AllPassengersAtTheAdultFareOnlyWhenTheClerkSaysSo)
{
    const QString adultAndChild = importAdultAndChild({kAdultFare, kChildFare});
    const QStringList both{"ZHAO/YI 999 2300000021", "ZHAO/XIAOER CHD 999 2300000022"};
    const QStringList family{"WANG/DA 781 2345678901",
                             "WANG/XIAOMING CHD 781 2345678902",
                             "WANG/XIAOBAO INF(MAR25)/P1 781 2345678903",
                             "- 781 2345678904",
                             "- 781 2345678905",
                             "- 781 2345678906"};
    struct Case {
        const char* name;
        QString display;
        QString type;
        qint16 reply;      // the answer to the question, 0 when none is asked
        QString who;       // whose fares the question names
        QStringList rows;  // empty: the sheet as it was
        const char* fare;
        const char* total;
    } cases[] = {
        {"all, a child's fare: 否", adultAndChild, "D", 2, "儿童", {}, nullptr, nullptr},
        {"all, a child's fare: 是", adultAndChild, "D", 1, "儿童", both, "1500", "1600"},
        {"all, a child's and an infant's fares: 否",
         pnrtest::familyDisplay(),
         "D",
         2,
         "儿童、婴儿",
         {},
         nullptr,
         nullptr},
        {"all, a child's and an infant's fares: 是", pnrtest::familyDisplay(), "D", 1, "儿童、婴儿", family, "1360",
         "1470"},
        {"adults", adultAndChild, "A", 0, "", {"ZHAO/YI 999 2300000021"}, "1500", "1600"},
        {"children", adultAndChild, "C", 0, "", {"ZHAO/XIAOER CHD 999 2300000022"}, "750", "800"},
        {"all, an adult only", importAdultOnly(), "D", 0, "", {"ZHAO/YI 999 2300000021"}, "1500", "1600"},
        {"all, the child's line the adult's", importAdultAndChild({kAdultFare, kAdultFare + "/P2"}), "D", 0, "", both,
         "1500", "1600"},
        {"all, no line of the child's own", importAdultAndChild({kAdultFare}), "D", 0, "", both, "1500", "1600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        click(w->cb_reset);
        w->of_mark_clean();
        clearMessages();
        dropAnswers();
        if (c.reply)
            answerWith({c.reply});
        importAnswer(c.type + "#####" + c.display);
        if (c.reply) {
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));
            EXPECT_EQ(messages()[0].text, fareQuestion(c.who));
            EXPECT_EQ(messages()[0].icon, rt::Icon::Question);
            EXPECT_EQ(messages()[0].buttons, rt::Button::YesNo);
            EXPECT_EQ(messages()[0].defaultButton, 2);
        } else {
            EXPECT_TRUE(messages().empty()) << qPrintable(lastMessage());
        }
        if (c.rows.isEmpty()) {
            EXPECT_FALSE(w->of_sale_changed());
            continue;
        }
        EXPECT_EQ(passengers(), c.rows);
        EXPECT_EQ(w->dw_seg->rowCount(), c.display == pnrtest::familyDisplay() ? 2 : 1);
        u_dw* face = w->tab_face->uf_face(w->tab_face->uf_get_index());
        ASSERT_TRUE(face);
        EXPECT_EQ(face->getItem(1, QStringLiteral("face_fare")).toDecimal(), rt::toDec(QString::fromLatin1(c.fare)));
        EXPECT_EQ(face->getItem(1, QStringLiteral("total_fare")).toDecimal(), rt::toDec(QString::fromLatin1(c.total)));
        EXPECT_EQ(face->getItemString(1, QStringLiteral("agent_rec")),
                  c.display == pnrtest::familyDisplay() ? QStringLiteral("KQ8N2") : QStringLiteral("JX5M3"));
    }

    // After 否 the button offers the display again: 儿童 picked, the child
    // alone at the child's fare.
    click(w->cb_reset);
    clearMessages();
    answerWith({2});
    importAnswer("D#####" + adultAndChild);
    ASSERT_EQ(messages().size(), 1u);
    QString offered;
    pnrtest::whenPasteDialogShows(ui, [&offered](w_pnr_trans* d) {
        offered = d->mle_1->text();
        click(d->rb_c);
        click(d->cb_ok);
    });
    click(w->cb_pnr);
    settle();
    EXPECT_EQ(offered, adultAndChild);
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(passengers(), QStringList{"ZHAO/XIAOER CHD 999 2300000022"});
    EXPECT_EQ(w->tab_face->uf_face(w->tab_face->uf_get_index())->getItem(1, QStringLiteral("face_fare")).toDecimal(),
              rt::Decimal(750));
}

// Text from the serial line while the fare question waits (the capture
// window raises the sheet's event with it) opens no second import under the
// question and is not lost: once the import asking is over, the paste
// dialog offers it.
TEST_F(PnrImport, AChunkWhileTheFareQuestionWaitsIsOfferedAfterIt)
{
    const QString chunk = importAdultOnly();
    auto asked = std::make_shared<QStringList>();
    auto questionOpen = std::make_shared<bool>(false);
    QStringList offered;  // the dialog's text, and whether the question was still open
    QPointer<w_tkt_input> sheet = w;
    qarn_set_messagebox_hook([=, this, &offered](n_msgattributes& box) {
        *asked << box.is_text;
        box.ii_buttonclicked = 2;
        if (asked->size() != 1 || !sheet)
            return;
        pnrtest::whenPasteDialogShows(ui, [questionOpen, &offered](w_pnr_trans* d) {
            offered << d->mle_1->text() << (*questionOpen ? "under the question" : "after it");
            click(d->cb_ok);
        });
        *questionOpen = true;
        sheet->triggerEvent(QStringLiteral("ue_res_result"), {rt::Value(chunk), rt::Value(QString(""))});
        *questionOpen = false;
    });
    importAnswer("D#####" + importAdultAndChild({kAdultFare, kChildFare}));
    settle();
    ASSERT_EQ(*asked, QStringList{fareQuestion(QStringLiteral("儿童"))});
    EXPECT_EQ(offered, (QStringList{chunk, "after it"}));
    EXPECT_EQ(passengers(), QStringList{"ZHAO/YI 999 2300000021"});
    EXPECT_EQ(w->dw_seg->rowCount(), 1);
}

// Rows already in the grid keep what they hold: the names and tickets go
// to the rows the import appended.
TEST_F(PnrImport, AnImportIntoAGridHoldingRowsFillsTheRowsItAppended)
{
    str_pnr two;
    two.passenger = texts({"ZHANG/SAN", "LI/SI"});
    two.air_code3 = texts({"999", "999"});
    two.tkt_no = texts({"0000000001", "0000000002"});
    two.tkt_in_chd = texts({"A", "A"});
    pnrtest::recordFaceFill(w, faceCalls);
    for (const QString& type : {QStringLiteral("A"), QStringLiteral("D")}) {
        click(w->cb_reset);
        click(w->cb_pass_i);
        w->dw_pass->setItem(1, QStringLiteral("pass"), QStringLiteral("TYPED/ONE"));
        w->dw_pass->setItem(1, QStringLiteral("air_code3"), QStringLiteral("781"));
        w->dw_pass->setItem(1, QStringLiteral("tkt_no"), QStringLiteral("1111111111"));
        fill(two, type);
        EXPECT_EQ(passengers(),
                  (QStringList{"TYPED/ONE 781 1111111111", "ZHANG/SAN 999 0000000001", "LI/SI 999 0000000002"}))
            << qPrintable(type);
        EXPECT_EQ(rowsOf(w->dw_pass, {"xh"}), (QStringList{"1", "2", "3"})) << qPrintable(type);
    }
}

// Each segment as parsed, the baggage allowance by class (upper-cased for
// the test only), the route from the first origin to the last destination;
// a value missing from a shorter array is null.
TEST_F(PnrImport, SegmentsTheirAllowanceAndTheRoute)
{
    str_pnr trip;
    trip.passenger = texts({"ZHANG/SAN"});
    trip.router = texts({"PEKSHA", "SHACAN", "CANCTU", "CTUKMG", "KMGXIY", "XIYPEK", "PEKSH", "SHAURC"});
    trip.class_ = texts({"F", "f", "P", "a", "C", "j", "Y", "W"});
    trip.seg_type = texts({"", "", "", "", "", "", "OPEN"});
    trip.carrier = texts({"CA", "MU", "CZ", "3U", "MU", "CA", "CA", "CZ"});
    trip.flight = texts({"1501", "5301", "3401", "8801", "5701", "1203", "OPEN", "6901"});
    trip.status = texts({"HK", "HK", "HK", "HK", "HK", "HK", "", "HK"});
    trip.fare_basis = texts({"F", "F", "P", "A", "C", "J", "Y", "W"});
    trip.not_valid_bef = texts({"20DEC", "", "", "", "", "", "", ""});
    trip.not_valid_af = texts({"20DEC", "", "", "", "", "", "", ""});
    trip.dt_travel.set(1, QDateTime(QDate(2026, 12, 20), QTime(8, 0), Qt::UTC));
    pnrtest::recordFaceFill(w, faceCalls);
    fill(trip, QStringLiteral("A"));
    EXPECT_EQ(rowsOf(w->dw_seg, {"seg_id", "seg_type", "pfrom", "pto", "air_code2", "flight", "class", "status",
                                 "fare_basis", "not_valid_bef", "allow"}),
              (QStringList{"1  PEK SHA CA 1501 F HK F 20DEC 40KG", "2  SHA CAN MU 5301 f HK F  40KG",
                           "3  CAN CTU CZ 3401 P HK P  40KG", "4  CTU KMG 3U 8801 a HK A  40KG",
                           "5  KMG XIY MU 5701 C HK C  30KG", "6  XIY PEK CA 1203 j HK J  30KG",
                           "7 OPEN PEK SH CA OPEN Y  Y  20KG", "8 - SHA URC CZ 6901 W HK W  20KG"}));
    EXPECT_EQ(w->dw_seg->getItem(1, QStringLiteral("dt_travel")).toDateTime(),
              QDateTime(QDate(2026, 12, 20), QTime(8, 0), Qt::UTC));
    EXPECT_TRUE(w->dw_seg->getItem(2, QStringLiteral("dt_travel")).isNull());
    EXPECT_EQ(faceCalls, QStringList{"PEK/URC|A"});

    // The route after one leg, a return, a five-letter router and no leg;
    // a class missing from its array gives 20KG.
    struct Case {
        QStringList routers, classes;
        QString route, allowances;
    } cases[] = {
        {{"PEKSHA"}, {"Y"}, "PEK/SHA", "20KG"},
        {{"PEKSHA", "SHAPEK"}, {"D", "Y"}, "PEK/PEK", "30KG 20KG"},
        {{"PEKSHA", "SHACAN"}, {"F"}, "PEK/CAN", "40KG 20KG"},
        {{"PEKSH"}, {"Y"}, "PEK/KSH", "20KG"},
        {{}, {}, "", ""},
    };
    for (const Case& c : cases) {
        click(w->cb_reset);
        faceCalls.clear();
        str_pnr p;
        p.passenger = texts({"ZHANG/SAN"});
        p.router = texts(c.routers);
        p.class_ = texts(c.classes);
        fill(p, QStringLiteral("A"));
        EXPECT_EQ(faceCalls, QStringList{c.route + "|A"}) << qPrintable(c.routers.join(','));
        EXPECT_EQ(rowsOf(w->dw_seg, {"allow"}).join(' '), c.allowances) << qPrintable(c.routers.join(','));
    }
}

// The terminal sends a display in two chunks; the second arrives while the
// paste dialog that the first opened waits. It joins the dialog's text and
// nothing is imported until the clerk confirms; then the whole display is.
class PnrImportSerial : public PnrImport {
protected:
    void setUpFixture() override
    {
        PnrImport::setUpFixture();
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(testsupport::madeFolder(registryDir_));
        rt::setRegistryFile(registryDir_.filePath(QStringLiteral("registry.ini")));
        ASSERT_EQ(
            rt::registrySet(QString::fromLatin1(kSerialRegistryKey), QStringLiteral("com_port"), QStringLiteral("3")),
            1);
        device_ = std::make_unique<ScopedEnv>("TICKETRY_COMM3", pty.path());
    }
    void TearDown() override
    {
        PnrImport::TearDown();
        device_.reset();
        rt::setRegistryFile(QString());
    }
    testsupport::Pty pty;
    QTemporaryDir registryDir_;
    std::unique_ptr<ScopedEnv> device_;
};

TEST_F(PnrImportSerial, AChunkWhileTheDialogWaitsJoinsItsText)
{
    QPointer<w_mscomm> capture = openSheet<w_mscomm>();
    ASSERT_TRUE(capture);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !capture || capture->ole_mscomm->portOpen(); }, 3000));
    ASSERT_TRUE(capture);

    // The first chunk alone is a display the parser reads (names, locator,
    // a segment), so importing it early would show.
    const QString display = pnrtest::familyDisplay();
    const qsizetype cut = display.indexOf(QStringLiteral(" 4."));
    const QString first = display.left(cut), second = display.mid(cut);
    ASSERT_GE(rt::len(first), 50);

    bool joined = false;
    int rowsWhileOpen = -1;
    size_t messagesWhileOpen = 99;
    QString boxWhileOpen;
    pnrtest::whenPasteDialogShows(ui, [&](w_pnr_trans* d) {
        pty.send(rt::toGbk(second));
        joined = QTest::qWaitFor([&] { return d->mle_1->text().endsWith(QStringLiteral("15.SHA888\r\n")); }, 5000);
        boxWhileOpen = d->mle_1->text();
        rowsWhileOpen = int(w->dw_pass->rowCount() + w->dw_seg->rowCount());
        messagesWhileOpen = messages().size();
        click(d->cb_ok);
    });
    pty.send(rt::toGbk(first));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return w->dw_seg->rowCount() > 0 || ui.driven > 0 && !pnrtest::openPasteDialog(); }, 10000));
    settle();
    EXPECT_TRUE(joined);
    EXPECT_EQ(boxWhileOpen, display);
    EXPECT_EQ(rowsWhileOpen, 0) << "nothing is imported while the dialog waits";
    EXPECT_EQ(messagesWhileOpen, 0u);
    // 所有 with the child's and the infant's own fares: asked, answered 是.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, fareQuestion(QStringLiteral("儿童、婴儿")));
    EXPECT_EQ(messages()[0].answer, 1);
    EXPECT_EQ(w->is_pnr, display);
    EXPECT_EQ(w->is_pnr_no, QStringLiteral("KQ8N2"));
    EXPECT_EQ(passengers(), (QStringList{"WANG/DA 781 2345678901", "WANG/XIAOMING CHD 781 2345678902",
                                         "WANG/XIAOBAO INF(MAR25)/P1 781 2345678903", "- 781 2345678904",
                                         "- 781 2345678905", "- 781 2345678906"}));
    EXPECT_EQ(w->dw_seg->rowCount(), 2);
}

}  // namespace
