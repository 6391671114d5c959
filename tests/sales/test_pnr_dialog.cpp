// The booking-record paste dialog w_pnr_trans on its own: what it shows
// from the parameter, the answer it gives for what the operator types and
// picks (real keys and clicks), the refused record number, cancel, erase,
// text arriving while it is open, and its layout.
#include "pnr_support.h"
#include "support/businessfixture.h"
#include "support/layoutcheck.h"

#include "runtime/sysobjects.h"
#include "runtime/units.h"

#include <gtest/gtest.h>

namespace {

using pnrtest::clickInto;
using testsupport::click;
using testsupport::settle;
using testsupport::keyClicks;

class PnrDialog : public testsupport::BusinessTest {
protected:
    // Opens the dialog with `parm`, lets `drive` work it once it shows and
    // gives the answer ("<not closed>" when drive left it open: the driver
    // then closes it).
    QString run(const QString& parm, std::function<void(w_pnr_trans*)> drive)
    {
        rt::message()->setStringParm(QStringLiteral("<not closed>"));
        pnrtest::whenPasteDialogShows(ui, std::move(drive));
        rt::ui::openWithParm(QStringLiteral("w_pnr_trans"), rt::Value(parm));
        return rt::message()->stringParm();
    }
    static QString chosen(const w_pnr_trans* d)
    {
        QString out;
        for (const auto* rb : {d->rb_a, d->rb_b, d->rb_c, d->rb_d})
            if (rb->isChecked())
                out += rb->text();
        return out;
    }
};

// The first letter picks the type (any case; anything else "所有"), the next
// five the record number shown upper-cased ("#####" none), the rest the box.
TEST_F(PnrDialog, OpensOnTheParameter)
{
    struct Case {
        QString parm, type, record, box;
    } cases[] = {
        {"D#####", "所有", "", ""},
        {"", "所有", "", ""},
        {"bkq8n2 1.LI/SI", "婴儿", "KQ8N2", " 1.LI/SI"},
        {"CAB12C\r\n 2.SHA888", "儿童", "AB12C", "\r\n 2.SHA888"},
        {"x#####张三", "所有", "", "张三"},
        {"A", "成人", "A", ""},  // shorter than six: the record field takes what there is
    };
    for (const Case& c : cases) {
        QString type, record, box;
        const QString answer = run(c.parm, [&](w_pnr_trans* d) {
            type = chosen(d);
            record = d->sle_1->text();
            box = d->mle_1->text();
            click(d->cb_cancel);
        });
        EXPECT_EQ(answer, QStringLiteral("cancel")) << qPrintable(c.parm);
        EXPECT_EQ(type, c.type) << qPrintable(c.parm);
        EXPECT_EQ(record, c.record) << qPrintable(c.parm);
        EXPECT_EQ(box, c.box) << qPrintable(c.parm);
    }
}

// What the operator types and picks, and the answer: type letter, record
// number or "#####", the box upper-cased (letters only), nothing between.
TEST_F(PnrDialog, AnswersWhatTheOperatorTypedAndPicked)
{
    struct Case {
        const char* name;
        QString parm, recordKeys, boxKeys;
        int radio;  // 0..3 for A..D, -1 leaves the one the parameter chose
        QString answer;
    } cases[] = {
        {"adults_no_record", "D#####", "", "1.zhang/san kq8n2", 0, "A#####1.ZHANG/SAN KQ8N2"},
        {"children_typed_record", "D#####", "kq8n2", "张三chd", 2, "CKQ8N2张三CHD"},
        {"blank_record_infants_kept", "B#####", "   ", "", -1, "B#####"},
        {"record_stops_at_five", "D#####", "ab12cd", "x", 3, "DAB12CX"},
        {"box_kept_and_extended", "Akq8n2 1.li/si ", "", "2.x", -1, "AKQ8N2 1.LI/SI 2.X"},
    };
    for (const Case& c : cases) {
        const QString answer = run(c.parm, [&](w_pnr_trans* d) {
            if (!c.recordKeys.isEmpty()) {
                clickInto(d->sle_1);
                keyClicks(c.recordKeys);
            }
            if (!c.boxKeys.isEmpty()) {
                clickInto(d->mle_1);
                testsupport::keyClick(Qt::Key_End, Qt::ControlModifier);
                keyClicks(c.boxKeys);
            }
            if (c.radio >= 0)
                click(std::array{d->rb_a, d->rb_b, d->rb_c, d->rb_d}[size_t(c.radio)]);
            click(d->cb_ok);
        });
        EXPECT_EQ(answer, c.answer) << c.name;
    }
    EXPECT_TRUE(messages().empty());
}

// A record number of one to four characters is refused with the focus back
// in its field and the dialog open; corrected, it goes through.
TEST_F(PnrDialog, ARecordNumberOfThreeIsRefused)
{
    bool stillOpen = false;
    bool focusInField = false;
    const QString answer = run(QStringLiteral("D#####TEXT"), [&](w_pnr_trans* d) {
        clickInto(d->sle_1);
        keyClicks(QStringLiteral("kq8"));
        clickInto(d->mle_1);
        click(d->cb_ok);
        settle();
        stillOpen = pnrtest::openPasteDialog() == d;
        focusInField = QApplication::focusWidget() == d->sle_1->lineEdit();
        keyClicks(QStringLiteral("n2"));
        click(d->cb_ok);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(focusInField);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));
    EXPECT_EQ(messages()[0].text, QStringLiteral("记录编号非为五位字符，请修改！\r\n或将其设为空！"));
    EXPECT_EQ(messages()[0].icon, rt::Icon::Question);
    EXPECT_EQ(answer, QStringLiteral("DKQ8N2TEXT"));
}

// Cancel answers "cancel" whatever the box holds.
TEST_F(PnrDialog, CancelAnswersCancel)
{
    const QString answer = run(QStringLiteral("AKQ8N2 1.LI/SI"), [&](w_pnr_trans* d) {
        clickInto(d->mle_1);
        keyClicks(QStringLiteral("more"));
        click(d->cb_cancel);
    });
    EXPECT_EQ(answer, QStringLiteral("cancel"));
}

// Text arriving while the dialog is open: it replaces a text of blanks,
// joins what is there without a separator and replaces the operator's own
// changes; after 清空 the box shows only what comes next, the type stays.
TEST_F(PnrDialog, ArrivingTextJoinsTheTextAndErasedStartsOver)
{
    QStringList seen;
    const QString answer = run(QStringLiteral("bKQ8N2   "), [&](w_pnr_trans* d) {
        d->wf_add_string(QStringLiteral(" 1.LI/SI"));
        seen << d->mle_1->text();
        d->wf_add_string(QStringLiteral(" KQ8N2\r\n"));
        seen << d->mle_1->text();
        clickInto(d->mle_1);
        keyClicks(QStringLiteral("typed"));
        d->wf_add_string(QStringLiteral(" 2."));
        seen << d->mle_1->text();
        click(d->cb_erase);
        seen << d->mle_1->text() + QLatin1Char('|') + d->sle_1->text() + QLatin1Char('|') + chosen(d);
        EXPECT_EQ(QApplication::focusWidget(), d->mle_1->textEdit());
        d->wf_add_string(QStringLiteral("new"));
        seen << d->mle_1->text();
        click(d->cb_ok);
    });
    EXPECT_EQ(seen, (QStringList{" 1.LI/SI", " 1.LI/SI KQ8N2\r\n", " 1.LI/SI KQ8N2\r\n 2.", "||婴儿", "new"}));
    EXPECT_EQ(answer, QStringLiteral("B#####NEW"));
}

// As it stands on screen, with a booking in it (the documentation's picture).
TEST_F(PnrDialog, Layout)
{
    QStringList faults;
    QString title;
    QRect box;
    const QString answer = run(QStringLiteral("DKQ8N2") + pnrtest::familyDisplay(), [&](w_pnr_trans* d) {
        settle();
        faults = testsupport::layoutFaults(d);
        title = d->text();
        box = QRect(d->mle_1->x(), d->mle_1->y(), d->mle_1->width(), d->mle_1->height());
        EXPECT_EQ(box, QRect(10, 90, d->workSpaceWidth() - 20, d->workSpaceHeight() - 210));
        // The strip 120 units above the foot, or a pixel lower where the
        // box's pixels reach it: the box keeps its foot in sight.
        EXPECT_GE(d->gb_1->y(), d->workSpaceHeight() - 120);
        EXPECT_LE(rt::unitsToPixelsY(d->gb_1->y()) - rt::unitsToPixelsY(d->workSpaceHeight() - 120), 1);
        EXPECT_LE(d->mle_1->widget()->geometry().bottom() + 1, d->gb_1->widget()->geometry().top());
        EXPECT_FALSE(d->controlMenu());
        testsupport::screenshot(d, QStringLiteral("w_pnr_trans.png"));
        click(d->cb_cancel);
    });
    EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(title, QStringLiteral("PNR内容"));
    EXPECT_EQ(answer, QStringLiteral("cancel"));
}

// The booking text is a terminal's display: its columns line up only in a
// fixed-pitch face, every Latin letter, digit and sign one column wide and a
// Chinese character two.
TEST_F(PnrDialog, TheBookingShowsInFixedColumns)
{
    QFont font;
    run(QStringLiteral("D#####") + pnrtest::familyDisplay(), [&](w_pnr_trans* d) {
        font = d->mle_1->textEdit()->font();
        click(d->cb_cancel);
    });
    const QFontMetrics fm(font);
    const int column = fm.horizontalAdvance(QLatin1Char('M'));
    ASSERT_GT(column, 0);
    QString odd;
    for (char c = ' '; c <= '~'; ++c)
        if (fm.horizontalAdvance(QLatin1Char(c)) != column)
            odd += QLatin1Char(c);
    EXPECT_EQ(odd.toStdString(), "") << "not one column wide in " << font.family().toStdString();
    EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("张")), 2 * column);
    EXPECT_EQ(fm.horizontalAdvance(QStringLiteral(" 1.张三 2.LI/SI")), 15 * column);
}

}  // namespace
