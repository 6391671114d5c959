// The release settlement's batch fill on the range-fill core: the status
// of rows in N, R, W and K, the price steps after the face fare and the
// rate, the answers that switch columns off, the one enabling rule of the
// fill fields, their widths, and 按票号检索's code check.
#include "settle_fang_fixture.h"

#include "support/layoutcheck.h"
#include "support/procedurestandin.h"
#include "support/windowmenu.h"

#include "finance/w_settle_fang.h"
#include "runtime/events.h"

namespace {

class SettleFangFill : public testsupport::SettleFangTest {
protected:
    void setUpFixture() override
    {
        SettleFangTest::setUpFixture();
        const char* statuses[] = {"N", "R", "W", "K"};
        for (int k = 0; k < 4; ++k) {
            Ticket t;
            t.id = k + 1;
            const QByteArray number = QByteArray::number(12345678 + k);
            t.number = number.constData();
            t.status = statuses[k];
            addTicket(t);
        }
        w = openSettle();
        ASSERT_TRUE(w);
        listRange(w, QStringLiteral("999"), QStringLiteral("12345678"), QStringLiteral("12345681"));
        ASSERT_EQ(w->dw_1->rowCount(), 4);
        clearMessages();
    }
    // The fill inputs set as the operator leaves them, then 填入.
    void fill(const char* start, const char* end, const char* price, const char* face = "", const char* rate = "",
              const char* back = "0")
    {
        w->em_ts->setText(QString::fromLatin1(start));
        w->em_te->setText(QString::fromLatin1(end));
        w->em_settle_fare->setText(QString::fromLatin1(price));
        w->em_face_fare->setText(QString::fromLatin1(face));
        w->em_rate->setText(QString::fromLatin1(rate));
        w->em_back->setText(QString::fromLatin1(back));
        w->cb_fill_clicked();
    }
    // A grid row as "status face rate price settled rebate rebated carriers segments remark".
    QString shown(long row) const
    {
        QStringList cells;
        for (const char* c :
             {"tkt_status", "face_fare", "tkt_take_settle_rate", "settle_fare_fang", "if_settle_take",
              "tkt_take_bouns_back", "if_take_bouns_back", "tkt_carriers", "hd_ct_code3", "tkt_live_cmt"}) {
            const rt::Value v = w->dw_1->getItem(row, QString::fromLatin1(c));
            cells << (v.isNull()                      ? QStringLiteral("-")
                      : v.type() == rt::Type::Decimal ? v.toDecimal().normalized().toString()
                                                      : v.toString());
        }
        return cells.join(QLatin1Char(' '));
    }
    QStringList askedTexts() const
    {
        QStringList out;
        for (const auto& m : messages())
            out << m.text.section(QStringLiteral("\r\n"), 0, 0);
        return out;
    }

    QPointer<w_settle_fang> w;
};

TEST_F(SettleFangFill, OnlyRowsReadAsBlankBecomeSoldAndTheSaveKeepsTheOthers)
{
    w->sle_carriers->setText(QStringLiteral(" mu-fm "));
    w->sle_seg->setText(QStringLiteral("sha-pek-sha"));
    w->sle_cmt->setText(QStringLiteral(" 三月 "));
    w->rb_n->setChecked(true);
    answerWith({1});
    fill("12345678", "12345681", "880.5", "", "", "12");
    EXPECT_EQ(askedTexts(), QStringList({"填入放票结算价：", "面价为 0 ", "放票扣率为 0 "}));
    EXPECT_EQ(shown(1), QStringLiteral("S 0 0 880.5 N 12 Y MU-FM SHA-PEK-SHA 三月"));
    EXPECT_EQ(shown(2), QStringLiteral("R 0 0 880.5 N 12 Y MU-FM SHA-PEK-SHA 三月"));
    EXPECT_EQ(shown(3).left(2), QStringLiteral("W "));
    EXPECT_EQ(shown(4).left(2), QStringLiteral("K "));
    EXPECT_FALSE(w->cb_fill->isEnabled());
    EXPECT_TRUE(w->cb_save->isEnabled());

    clearMessages();
    answerWith({1});
    testsupport::click(w->cb_save);
    EXPECT_TRUE(messages().back().text == QStringLiteral("保存成功！"));
    EXPECT_EQ(
        testsupport::queryRows(tr(), QStringLiteral("SELECT tkt_status, settle_fare_fang FROM ticket ORDER BY tkt_id")),
        QStringList({"S|880.5", "R|880.5", "W|880.5", "K|880.5"}));
    EXPECT_EQ(stockEntries("FSET").size(), 4);
}

TEST_F(SettleFangFill, AnswersAndThePriceStepsDecideWhatIsWritten)
{
    const struct {
        const char* price;
        const char* face;
        const char* rate;
        const char* back;
        const char* rowRate;          // the first row's rate before the fill
        const char* rowPrice;         // and its price
        std::vector<qint16> answers;  // after the confirmation's 确定
        const char* written;          // the first row afterwards
    } cases[] = {
        // Only the range and a price: 否 to face, rate and rebate.
        {"500", "", "", "0", "0.030", "0", {2, 2, 2}, "S 1000 0.03 500 Y - N MU SHA-PEK 旧"},
        // Price 0 answered 是, a face fare on a row at 3 %: the price follows.
        {"0", "800", "", "5", "0.030", "0", {2, 1}, "S 800 0.03 776 Y 5 Y MU SHA-PEK 旧"},
        // Face and rate on a row at 2 % without price: the face step prices
        // with the row's old rate, the rate step finds a price and stops.
        {"0", "1000", "0.05", "5", "0.020", "0", {1}, "S 1000 0.05 980 Y 5 Y MU SHA-PEK 旧"},
        // A price other than 0 is written first, so nothing replaces it.
        {"600", "1000", "0.05", "5", "0.020", "0", {}, "S 1000 0.05 600 Y 5 Y MU SHA-PEK 旧"},
        // Price 0 answered 否: the row's price stays, the mark is still written.
        {"0", "", "", "5", "0.030", "450", {2, 2, 2}, "S 1000 0.03 450 Y 5 Y MU SHA-PEK 旧"},
        // Half a cent: 999 at 3.3 % is 966.033, set as 966.03.
        {"0", "999", "", "5", "0.033", "0", {2, 1}, "S 999 0.033 966.03 Y 5 Y MU SHA-PEK 旧"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.price) + "/" + c.face + "/" + c.rate);
        w->dw_1->setItem(1, QStringLiteral("face_fare"), rt::Value(*rt::Decimal::parse("1000")));
        w->dw_1->setItem(1, QStringLiteral("tkt_take_settle_rate"), rt::Value(*rt::Decimal::parse(c.rowRate)));
        w->dw_1->setItem(1, QStringLiteral("settle_fare_fang"), rt::Value(*rt::Decimal::parse(c.rowPrice)));
        w->dw_1->setItem(1, QStringLiteral("tkt_take_bouns_back"), rt::Value::null(rt::Type::Decimal));
        w->dw_1->setItem(1, QStringLiteral("if_take_bouns_back"), QStringLiteral("N"));
        w->sle_carriers->setText(QStringLiteral("mu"));
        w->sle_seg->setText(QStringLiteral("sha-pek"));
        w->sle_cmt->setText(QStringLiteral("旧"));
        clearMessages();
        answerWith({1});
        for (const qint16 a : c.answers)
            answerWith({a});
        fill("12345678", "12345678", c.price, c.face, c.rate, c.back);
        EXPECT_EQ(shown(1), QString::fromUtf8(c.written));
        EXPECT_EQ(shown(2).left(2), QStringLiteral("R "));  // outside the sub-range: untouched
    }
}

TEST_F(SettleFangFill, RangeChecksAndAFilteredNumberStopTheFill)
{
    const QString before = shown(1);
    fill("1234567", "12345679", "5");
    EXPECT_EQ(messages().back().text, QStringLiteral("成批填入票号至少八位！！"));
    fill("12345677", "12345679", "5");
    EXPECT_EQ(messages().back().text, QStringLiteral("成批填入票号不在检索票号范围内！！"));
    // A place of the masked start emptied as a clerk does (the caret moved
    // back one place and Backspace): a blank inside eight characters.
    QLineEdit* start = w->em_ts->lineEdit();
    testsupport::retypeKeys(start, QStringLiteral("12345678"));
    testsupport::keyClick(start, Qt::Key_Left);
    testsupport::keyClick(start, Qt::Key_Backspace);
    ASSERT_EQ(w->em_ts->text(), QStringLiteral("123456 8"));
    w->cb_fill_clicked();
    EXPECT_EQ(messages().back().text, QStringLiteral("成批填入票号只能由数字组成！！"));
    fill("12345678", "12345679", "");
    EXPECT_EQ(messages().back().text, QStringLiteral("成批填入放票结算价不能为空！！"));
    EXPECT_EQ(shown(1), before);

    ASSERT_EQ(w->dw_1->setFilter(QStringLiteral("tkt_no <> '12345680'")), 1);
    ASSERT_EQ(w->dw_1->filter(), 1);
    w->cb_save->setEnabled(false);
    clearMessages();
    answerWith({1});
    fill("12345678", "12345681", "5", "900", "0.1", "1");
    EXPECT_EQ(messages().back().title, QStringLiteral("错误信息"));
    EXPECT_EQ(messages().back().text, QStringLiteral("票号999-12345680\r\n被过滤掉，请先去掉过滤？"));
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("tkt_status")), QStringLiteral("S"));
    EXPECT_EQ(w->dw_1->getItemDecimal(2, QStringLiteral("settle_fare_fang")), rt::Decimal(5));
    EXPECT_EQ(w->dw_1->getItemDecimal(3, QStringLiteral("settle_fare_fang")), rt::Decimal(0));  // 12345681
    EXPECT_FALSE(w->cb_save->isEnabled());
}

TEST_F(SettleFangFill, EveryFillFieldEnablesByOneRuleAndKeepsToItsColumnWidth)
{
    // The rule: range and price filled; the edited field does not matter.
    const struct {
        const char* ts;
        const char* price;
        const char* back;
        bool enabled;
    } cases[] = {
        {"12345678", "0", "0", true},
        {"12345678", "0", "", true},  // the rebate is not looked at
        {"", "0", "0", false},
        {"12345678", "", "0", false},
    };
    u_em* ems[] = {w->em_ts, w->em_te, w->em_settle_fare, w->em_back, w->em_face_fare, w->em_rate};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ts) + "/" + c.price + "/" + c.back);
        w->em_ts->setText(QString::fromLatin1(c.ts));
        w->em_te->setText(QStringLiteral("12345679"));
        w->em_settle_fare->setText(QString::fromLatin1(c.price));
        w->em_back->setText(QString::fromLatin1(c.back));
        for (u_em* field : ems) {
            w->cb_fill->setEnabled(!c.enabled);
            rt::trigger<qint32>(field, QStringLiteral("qarn_editchanged"));
            EXPECT_EQ(w->cb_fill->isEnabled(), c.enabled) << field->objectName().toStdString();
        }
        for (u_sle* field : {w->sle_carriers.data(), w->sle_seg.data()}) {
            w->cb_fill->setEnabled(!c.enabled);
            rt::trigger<qint32>(field, QStringLiteral("qarn_editchanged"));
            EXPECT_EQ(w->cb_fill->isEnabled(), c.enabled) << field->objectName().toStdString();
        }
    }
    // The fill's texts take what the grid's columns and their cells take.
    EXPECT_EQ(w->sle_carriers->limit(), 11);
    EXPECT_EQ(w->sle_carriers->characterLimit(), 11);
    EXPECT_EQ(w->sle_seg->limit(), 40);
    EXPECT_EQ(w->sle_seg->characterLimit(), 40);
    EXPECT_EQ(w->sle_cmt->limit(), 0);
    EXPECT_EQ(w->sle_cmt->characterLimit(), 255);
    EXPECT_EQ(w->em_back->mask(), QStringLiteral("###,###.00"));
}

TEST_F(SettleFangFill, TheRangeRetrievalNeedsATicketCode)
{
    // A text matching no item leaves no code while 按票号检索 stays enabled.
    w->em_min->setText(QStringLiteral("12345678"));
    w->em_max->setText(QStringLiteral("12345679"));
    w->ddlb_1_selectionchanged(1);
    ASSERT_TRUE(w->cb_check->isEnabled());
    w->ddlb_1->setText(QStringLiteral("5"));
    w->ddlb_1->modified();
    ASSERT_EQ(w->ddlb_1->of_get_currentindex(), 0);
    clearMessages();
    testsupport::click(w->cb_check);
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().back().text, QStringLiteral("请选择票证号"));
    EXPECT_EQ(w->dw_1->rowCount(), 4);  // the rows listed before
}

// The fill fields in the order a clerk clicks them, each a field the chain
// of the one left does not name: what is typed after each click lands in
// the field clicked, the chain's own work still done (填入 enabled), and
// the fill and the save store it as typed.
TEST_F(SettleFangFill, KeysAfterAClickLandInTheFieldClickedAndAreStoredAsTyped)
{
    w->sle_seg->setText(QStringLiteral("PEK-SHA"));
    w->cb_fill->setEnabled(false);
    ASSERT_NO_FATAL_FAILURE(testsupport::clickAndTypeEach({
        {w->sle_carriers->lineEdit(), "CA"},    // chain: on to 航段
        {w->em_face_fare->lineEdit(), "1000"},  // on to 扣率
        {w->sle_seg->lineEdit(), "X"},          // on to 结算价
        {w->em_settle_fare->lineEdit(), "880.5"},
        {w->em_ts->lineEdit(), "12345678"},  // on to 后返
        {w->em_te->lineEdit(), "12345679"},  // on to 备注
        {w->em_back->lineEdit(), "12"},
    }));
    testsupport::click(w->em_rate);
    EXPECT_EQ(w->sle_carriers->text(), QStringLiteral("CA"));
    EXPECT_EQ(w->em_face_fare->text(), QStringLiteral("1,000.00"));
    EXPECT_EQ(w->sle_seg->text(), QStringLiteral("PEK-SHAX"));
    EXPECT_EQ(w->em_settle_fare->text(), QStringLiteral("880.50"));
    EXPECT_EQ(w->em_ts->text(), QStringLiteral("12345678"));
    EXPECT_EQ(w->em_te->text(), QStringLiteral("12345679"));
    EXPECT_EQ(w->em_back->text(), QStringLiteral("12.00"));
    EXPECT_EQ(w->sle_cmt->text(), QString());
    EXPECT_EQ(w->em_rate->text(), QString());
    EXPECT_TRUE(w->cb_fill->isEnabled());

    answerWith({1, 2});  // the fill confirmed, the rate of 0 not filled
    testsupport::click(w->cb_fill);
    EXPECT_EQ(askedTexts(), QStringList({"填入放票结算价：", "放票扣率为 0 "}));
    clearMessages();
    answerWith({1});
    testsupport::click(w->cb_save);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back().text, QStringLiteral("保存成功！"));
    EXPECT_EQ(settled(1), QStringLiteral("1000|0.03|880.5|Y|CA|PEK-SHAX"));
    EXPECT_EQ(settled(2), QStringLiteral("1000|0.03|880.5|Y|CA|PEK-SHAX"));
    EXPECT_EQ(settled(3), QStringLiteral("1000|0.03|0|N|MU|SHA-PEK"));  // outside the range typed
}

// A fill left unsaved is never lost without a question: closing the sheet
// from its window menu asks as 保存 does. 是 stores the fill and closes the
// sheet, 否 closes it storing nothing, 取消 keeps it with the fill; a save
// that fails keeps it open with the fill too.
TEST_F(SettleFangFill, ClosingAfterAFillAsksAndOnlyAStoredSaveCloses)
{
    const QString question = QStringLiteral("数据已经修改！！\r\n\r\n是否保存?");
    const struct {
        const char* name;
        qint16 answer;
        bool failing;  // the save's history entry refused
        bool closes;
        bool stored;
    } cases[] = {{"否", 2, false, true, false},
                 {"取消", 3, false, false, false},
                 {"是, the save failing", 1, true, false, false},
                 {"是", 1, false, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!w) {
            w = openSettle();
            ASSERT_TRUE(w);
            listRange(w, QStringLiteral("999"), QStringLiteral("12345678"), QStringLiteral("12345681"));
        }
        retype(w->sle_carriers->lineEdit(), QStringLiteral("MU"));
        retype(w->sle_seg->lineEdit(), QStringLiteral("SHA-PEK"));
        retype(w->em_settle_fare->lineEdit(), QStringLiteral("880.5"));
        clearMessages();
        answerWith({1, 2, 2, 2});  // the fill confirmed; face fare, rate and rebate of 0 not filled
        testsupport::click(w->cb_fill);
        ASSERT_EQ(askedTexts(), QStringList({"填入放票结算价：", "面价为 0 ", "放票扣率为 0 ", "后返代理金额为 0 "}));
        ASSERT_EQ(w->dw_1->modifiedCount(), 4);

        clearMessages();
        answerWith({c.answer});
        {
            std::unique_ptr<testsupport::ProcedureStandIn> refused;
            if (c.failing)
                refused = std::make_unique<testsupport::ProcedureStandIn>(
                    QStringLiteral("ap_tkt_status_log"),
                    [](rt::ProcedureCall& call) { return call.fail(QStringLiteral("测试故障")); });
            testsupport::closeFromWindowMenu(ui, w);
            testsupport::settle();
        }
        ASSERT_FALSE(messages().empty()) << "closing asked nothing";
        EXPECT_EQ(messages().front().text, question);
        EXPECT_EQ(messages().front().buttons, rt::Button::YesNoCancel);
        EXPECT_EQ(!w || !w->isOpen(), c.closes);
        if (c.failing)
            EXPECT_TRUE(messages().back().text.startsWith(QStringLiteral("写入票证历史失败")))
                << messages().back().text.toStdString();
        for (qint32 id = 1; id <= 4; ++id)
            EXPECT_EQ(settled(id).section(QLatin1Char('|'), 2, 2),
                      c.stored ? QStringLiteral("880.5") : QStringLiteral("0"));
        EXPECT_EQ(stockEntries("FSET").size(), c.stored ? 4 : 0);
        if (c.closes)
            continue;
        // Kept open with the fill as it stood, to be saved yet.
        EXPECT_EQ(w->dw_1->modifiedCount(), 4);
        EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("settle_fare_fang")).toDouble(), 880.5);
        EXPECT_TRUE(w->cb_save->isEnabled());
        EXPECT_EQ(closeUnsaved(w), 1);
        testsupport::settle();
    }
}

TEST_F(SettleFangFill, Screenshot)
{
    w->sle_carriers->setText(QStringLiteral("MU"));
    w->sle_seg->setText(QStringLiteral("SHA-PEK"));
    w->sle_cmt->setText(QStringLiteral("三月结算"));
    w->em_face_fare->setText(QStringLiteral("1000"));
    w->em_rate->setText(QStringLiteral("0.03"));
    w->em_back->setText(QStringLiteral("12"));
    answerWith({1});
    fill("12345678", "12345679", "0", "1000", "0.03", "12");
    EXPECT_EQ(testsupport::layoutFaults(w), QStringList());
    testsupport::screenshot(w, QStringLiteral("w_settle_fang-fill.png"));
}

}  // namespace
