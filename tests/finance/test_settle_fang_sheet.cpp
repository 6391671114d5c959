// The release settlement sheet as it opens: its defaults, the grid's place,
// the ticket panel's rule and copies, the focus chain, the fill panel's
// enabling rules, its layout and its rights check.
#include "settle_fang_fixture.h"

#include "support/layoutcheck.h"

#include "shell/sheets.h"

namespace {

class SettleFangSheet : public testsupport::SettleFangTest {};

TEST_F(SettleFangSheet, OpensWithTheDefaultTakePeriodAndEverythingDisabledToTheGridsPlace)
{
    auto* w = openSettle();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->text(), QStringLiteral("放票结算及后返"));
    // Server date 2026-03-10: from the same day of February.
    EXPECT_EQ(w->em_ds->data().toDate(), QDate(2026, 2, 10));
    EXPECT_EQ(w->em_de->data().toDate(), QDate(2026, 3, 10));
    for (u_cb* b : {w->cb_check.data(), w->cb_co_check.data(), w->cb_save.data(), w->cb_fill.data()})
        EXPECT_FALSE(b->isEnabled()) << qPrintable(b->text());
    EXPECT_TRUE(w->cb_cono->isEnabled());
    EXPECT_EQ(w->em_settle_fare->data().toDecimal(), rt::Decimal(0));
    EXPECT_EQ(w->em_back->data().toDecimal(), rt::Decimal(0));
    EXPECT_TRUE(w->filled(w->em_settle_fare) && w->filled(w->em_back));
    EXPECT_TRUE(w->rb_y->isChecked());
    EXPECT_TRUE(w->rb_bouns_y->isChecked());
    EXPECT_EQ(w->ddlb_1->of_get_currentindex(), 0);
    EXPECT_EQ(w->ddlb_2->of_get_currentindex(), 0);
    EXPECT_EQ(w->ddlb_1->totalItems(), 2);
    EXPECT_EQ(w->ddlb_2->totalItems(), 2);  // the peer agencies only
    EXPECT_EQ(w->dw_1->rowCount(), 0);
    EXPECT_EQ(w->dw_1->dataObject(), QStringLiteral("dw_settle_fang_tkt_no"));
    EXPECT_TRUE(w->dw_1->of_is_filtersvr() && w->dw_1->of_is_sortsvr() && w->dw_1->of_is_rowselectsvr());
    EXPECT_FALSE(w->dw_1->of_is_allowinsert() || w->dw_1->of_is_allowdelete());

    for (QSize size : {QSize(), QSize(3600, 2400), QSize(2400, 1500)}) {
        if (size.isValid())
            w->setSize(size.width(), size.height());
        testsupport::settle();
        EXPECT_EQ(w->dw_1->x(), 10);
        EXPECT_EQ(w->dw_1->y(), 490);
        EXPECT_EQ(w->dw_1->width(), w->workSpaceWidth() - 20);
        EXPECT_EQ(w->dw_1->height(), w->workSpaceHeight() - 500);
        if (size.width() != 2400)  // smaller than designed: the control area does not move
            EXPECT_EQ(testsupport::layoutFaults(w), QStringList());
    }
    EXPECT_TRUE(messages().empty());
}

// The take period starts one month back: the same day, or the previous
// month's last day from a month's last day or a day the previous month lacks.
TEST_F(SettleFangSheet, TheTakePeriodStartsOneMonthBackAndAMonthEndStaysAMonthEnd)
{
    const struct {
        const char* now;
        QDate start;
    } cases[] = {
        {"2026-12-16 09:30:00", QDate(2026, 11, 16)}, {"2026-12-31 23:59:59", QDate(2026, 11, 30)},
        {"2026-11-30 08:00:00", QDate(2026, 10, 31)}, {"2024-03-31 12:00:00", QDate(2024, 2, 29)},
        {"2026-03-31 12:00:00", QDate(2026, 2, 28)},  {"2026-03-29 12:00:00", QDate(2026, 2, 28)},
        {"2026-01-15 00:00:00", QDate(2025, 12, 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        clock_.reset();  // the clock as built, then stopped anew
        clock_ = std::make_unique<testsupport::ServerClockStandIn>(c.now);
        auto* w = openSettle();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->em_ds->data().toDate(), c.start);
        EXPECT_EQ(w->em_de->data().toDate(), rt::datetime(c.now).date());
        EXPECT_EQ(w->em_ds->text(), c.start.toString(QStringLiteral("yyyy-MM-dd")));
        EXPECT_EQ(rt::ui::close(w), 1);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(SettleFangSheet, TheRangeButtonNeedsACodeAndBothNumbersAndTheFillRangeFollowsKeyByKey)
{
    auto* w = openSettle();
    ASSERT_TRUE(w);
    typeInto(w->em_min->lineEdit(), QStringLiteral("12"));
    EXPECT_EQ(w->em_ts->text(), QStringLiteral("12"));
    typeInto(w->em_max->lineEdit(), QStringLiteral("3"));
    EXPECT_EQ(w->em_te->text(), QStringLiteral("3"));
    EXPECT_FALSE(w->cb_check->isEnabled()) << "no code chosen";
    typeInto(w->ddlb_1->lineEdit(), QStringLiteral("7"));  // type-ahead chooses 781
    EXPECT_TRUE(w->cb_check->isEnabled()) << "chosen last";
    EXPECT_EQ(w->listValue(w->ddlb_1, QStringLiteral("air_code3")).toString(), QStringLiteral("781"));
    // Back in the end by a click after its number, its one digit erased.
    QLineEdit* end = w->em_max->lineEdit();
    testsupport::mouseClick(end, QPoint(end->width() - 4, end->height() / 2));
    testsupport::keyClick(end, Qt::Key_Backspace);
    EXPECT_FALSE(w->cb_check->isEnabled()) << "end emptied";
    EXPECT_EQ(w->em_te->text(), QString());
    // Typing into the fill range copies nothing back; the next key in the
    // range overwrites it again.
    typeInto(w->em_ts->lineEdit(), QStringLiteral("9"));
    EXPECT_EQ(w->em_min->text(), QStringLiteral("12"));
    typeInto(w->em_min->lineEdit(), QStringLiteral("4"));
    EXPECT_EQ(w->em_ts->text(), w->em_min->text());
}

TEST_F(SettleFangSheet, AConfirmedEntryMovesTheFocusOnOnlyWhenFilled)
{
    auto* w = openSettle();
    ASSERT_TRUE(w);
    typeInto(w->ddlb_1->lineEdit(), QStringLiteral("9"));
    typeInto(w->em_min->lineEdit(), QStringLiteral("12345678"));
    testsupport::keyClick(w->em_min->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(testsupport::focus(), w->em_max->lineEdit());
    typeInto(w->em_max->lineEdit(), QStringLiteral("12345679"));
    testsupport::keyClick(w->em_max->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(testsupport::focus(), w->cb_check->widget());
    // An emptied number keeps the focus.
    typeInto(w->em_min->lineEdit(), QString());
    testsupport::keyClick(w->em_min->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    testsupport::keyClick(w->em_min->lineEdit(), Qt::Key_Delete);
    testsupport::keyClick(w->em_min->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(testsupport::focus(), w->em_min->lineEdit());
    // The fill panel's chain passes over the radio buttons.
    const std::pair<QWidget*, QWidget*> chain[] = {
        {w->em_ts->lineEdit(), w->em_te->lineEdit()},          {w->em_te->lineEdit(), w->sle_cmt->lineEdit()},
        {w->sle_cmt->lineEdit(), w->em_face_fare->lineEdit()}, {w->em_settle_fare->lineEdit(), w->em_back->lineEdit()},
        {w->em_back->lineEdit(), w->cb_fill->widget()},
    };
    for (const auto& [from, to] : chain) {
        typeInto(from, QStringLiteral("1"));
        testsupport::keyClick(from, Qt::Key_Return);
        EXPECT_EQ(testsupport::focus(), to) << qPrintable(from->objectName());
    }
}

TEST_F(SettleFangSheet, EveryFillFieldSetsTheFillButtonByOneRule)
{
    auto* w = openSettle();
    ASSERT_TRUE(w);
    const auto key = [&](u_em* field, const char* keys) {
        typeInto(field->lineEdit(), QString());
        testsupport::keyClick(field->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        if (!*keys)  // clear the field
            testsupport::keyClick(field->lineEdit(), Qt::Key_Delete);
        else  // replace its text
            testsupport::keyClicks(QString::fromLatin1(keys));
    };
    const QMap<QString, u_em*> fields = {{"em_ts", w->em_ts},
                                         {"em_te", w->em_te},
                                         {"em_settle_fare", w->em_settle_fare},
                                         {"em_back", w->em_back},
                                         {"em_face_fare", w->em_face_fare},
                                         {"em_rate", w->em_rate}};
    // Each step: the field, what is typed ("" clears it), 填入 afterwards:
    // enabled exactly when the range and the price are filled, whichever
    // fill field was edited.
    const struct {
        const char* field;
        const char* keys;
        bool enabled;
    } steps[] = {
        {"em_ts", "12345678", false},    // the end is still empty
        {"em_te", "12345679", true},     // the price's "0" counts as filled
        {"em_settle_fare", "", false},   // the price emptied
        {"em_ts", "12345670", false},
        {"em_face_fare", "1", false},    // its own text does not enable
        {"em_settle_fare", "5", true},
        {"em_back", "", true},           // the rebate is not looked at
        {"em_settle_fare", "1", true},
        {"em_face_fare", "", true},      // nor is the face fare
        {"em_rate", "1", true},
        {"em_te", "", false},
        {"em_rate", "", false},
        {"em_te", "12345671", true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.field) + " '" + s.keys + "'");
        key(fields.value(QString::fromLatin1(s.field)), s.keys);
        EXPECT_EQ(w->cb_fill->isEnabled(), s.enabled)
            << w->em_ts->text().toStdString() << "|" << w->em_te->text().toStdString() << "|"
            << w->em_settle_fare->text().toStdString() << "|" << w->em_back->text().toStdString();
    }
    for (u_sle* field : {w->sle_carriers.data(), w->sle_seg.data()}) {
        w->cb_fill->setEnabled(false);
        typeInto(field->lineEdit(), QStringLiteral("m"));
        EXPECT_TRUE(w->cb_fill->isEnabled());
        w->cb_fill->setEnabled(false);
        testsupport::keyClick(field->lineEdit(), Qt::Key_Backspace);
        EXPECT_TRUE(w->cb_fill->isEnabled());
    }
    EXPECT_TRUE(w->rb_y->isChecked());
}

TEST_F(SettleFangSheet, OpensOnlyForAnOperatorHoldingItsItem)
{
    EXPECT_EQ(shell_sheet_refusal(QStringLiteral("w_settle_fang")), QString());
    exec(QStringLiteral("DELETE FROM czyqxb WHERE xh IN (SELECT xh FROM qxb WHERE w_name = 'w_settle_fang')"));
    ASSERT_COMMITS(tr());
    EXPECT_EQ(shell_sheet_refusal(QStringLiteral("w_settle_fang")),
              QStringLiteral("您没有使用《放票结算及后返》的权限！！！"));
}

}  // namespace
