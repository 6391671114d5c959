// Two clerks on one conjunction set press 保存 together: each save holds the
// set (its sale rows by flow number, then their stock rows by ticket id)
// before its first write, so the second save waits for the first, then sees
// what it stored: it is told in the system's words that the sale changed
// (or it saves too, when nothing it was worked out from changed), never a
// deadlock or the server's words, and the set's figures are the rule's, its
// paybacks within what it received.
//
// The other clerk is another copy of this program on the same database
// (support/peerclerk.h), working the same sheets as told. The set: tickets
// 999-1000000001 and -0002 (stock rows 1 and 2), sales 11 and 12 of set 7,
// 2,400.00 collected on the first, its figures as the money rule leaves them.
#include "support/businessfixture.h"
#include "support/fieldkeys.h"
#include "support/gridui.h"
#include "support/peerclerk.h"
#include "support/queryrows.h"
#include "support/uidriver.h"

#include "finance/w_cust_back.h"
#include "finance/w_settle_air.h"
#include "finance/w_settle_fang.h"
#include "finance/w_tkt_refund.h"
#include "finance/w_tkt_sk.h"
#include "finance/w_tkt_waste.h"
#include "runtime/decimal.h"
#include "runtime/files.h"
#include "runtime/strings.h"
#include "runtime/ui/messagebox.h"
#include "runtime/ui/windows.h"
#include "sales/u_tkt_face.h"
#include "sales/w_tkt_input.h"
#include "sharedkit/salemoney.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <functional>
#include <optional>

namespace {

const char* const kPeerTest = "TwoClerks.DISABLED_TheOtherClerk";

class TwoClerks : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        rt::ui::setMessageBoxHook([this](const rt::ui::MessageBoxRequest& r) {
            plain_ << r.title + QLatin1Char('|') + r.text;
            return 1;
        });
        if (!testsupport::peerDatabase().isEmpty())
            return;
        addAirline(QStringLiteral("CA"), QStringLiteral("国航"), QStringLiteral("999"));
        addCustomer(QStringLiteral("C001"), QStringLiteral("东方公司"));
        addCustomer(QStringLiteral("T01"), QStringLiteral("同行一"), QStringLiteral("Y"));
        exec(QStringLiteral("UPDATE cust_co SET co_type = 'A', emp_no_sales = 'E01' WHERE co_no = 'C001'"));
        exec(QStringLiteral("INSERT INTO payment (payment_id, payment, priority) VALUES (1, '现金', 1)"));
        ASSERT_COMMITS(tr());
    }
    void TearDown() override
    {
        drop();
        rt::ui::setMessageBoxHook({});
        BusinessTest::TearDown();
    }

    // The set afresh, committed, its figures the rule's: both tickets sold
    // (released to T01 as well, for the release settlement), the price,
    // face and 2,400.00 collected on the first.
    void freshSet()
    {
        for (const char* table : {"tkt_history_sk", "tick_saled_back", "ticket_log", "ticket_seg_log", "tkt_status_log",
                                  "tick_seg", "tick_saled", "ticket"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        for (qint32 k = 1; k <= 2; ++k) {
            const QString number = QStringLiteral("100000000%1").arg(k);
            exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, if_valid, "
                                "flow_id, tkt_i_d, tkt_type, jpls, cplb, origin_type, co_no_take, if_settle_air, "
                                "if_settle_take, settle_fare, face_fare, tkt_carriers, hd_ct_code3) "
                                "VALUES (?, 'CA', '999', ?, 'S', 'Y', ?, 'D', 'P', 2, 'T', 'A', 'T01', 'N', 'N', 0, "
                                "1200, 'CA', 'PEK-SHA-PEK')"),
                 {k, number, 10 + k});
            exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, tkt_type, tkt_i_d, "
                                "jpls, passenger, co_no, sale_fare, face_fare, kind_face, receive_fare, "
                                "tkt_sk_status, bouns_tl_fang, emp_no, live_cmt, if_voucher, conj_tkt_id, "
                                "conj_id_sub) "
                                "VALUES (?, ?, '999', ?, 'P', 'D', 2, '张三', 'C001', 2400, 2300, 'CNY', 2400, 'Y', "
                                "0, 'E01', '售出', 'N', 7, ?)"),
                 {10 + k, k, number, k - 1});
            exec(QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, pfrom, pto, air_code2, flight, "
                                "seg_if_refund) VALUES (?, 1, ?, ?, 'CA', 'CA1501', 'N')"),
                 {10 + k, k == 1 ? QStringLiteral("PEK") : QStringLiteral("SHA"),
                  k == 1 ? QStringLiteral("SHA") : QStringLiteral("PEK")});
        }
        exec(QStringLiteral("INSERT INTO tkt_history_sk (flow_id, sk_id, sk_lb, sk_fare, emp_no, payment_id) "
                            "VALUES (11, 1, '0', 2400, 'E01', 1)"));
        // 60.00 of rewards due on the set: 30.00 a ticket.
        exec(QStringLiteral("UPDATE tick_saled SET bouns_co = 60"));
        ASSERT_EQ(sk_sale_money(tr(), 11, 12), 1);
        ASSERT_COMMITS(tr());
    }

    // The clerk's work, the same here and in the other copy: `prepare`
    // opens a sheet on the set and types the operation ("refund <ticket>
    // <fee> [<payback>]", "void <ticket> <fee> [<payback>]", "collect|reward
    // <ticket> <amount>",
    // "settle <price>" (airline), "release <price>", "modify <flow>"),
    // answering "ready" or what went wrong; `save` clicks its 保存 and
    // answers the boxes shown ("title|text", questions answered 1 and left
    // out), joined by " / ".
    QString prepare(const QStringList& w)
    {
        drop();
        const QString what = w.value(0);
        const QString number = QStringLiteral("100000000") + w.value(1);
        if (what == QLatin1String("refund") || what == QLatin1String("void")) {
            const bool refund = what == QLatin1String("refund");
            w_tkt_lookup_sheet* s = refund ? static_cast<w_tkt_lookup_sheet*>(openSheet<w_tkt_refund>())
                                           : openSheet<w_tkt_waste>();
            if (!s)
                return QStringLiteral("no sheet");
            sheet_ = s;
            testsupport::settle();
            s->ddlb_1->of_selectitem(1);
            s->ddlb_1_selectionchanged(1);
            s->em_tkt_no->setText(number);
            s->em_tkt_no_qarn_editchanged();
            s->cb_ok_clicked();
            testsupport::settle();
            testsupport::typeIntoCell(s->dw_1, 1, refund ? QStringLiteral("refund_fare") : QStringLiteral("waste_fare"),
                                      w.value(2));
            if (w.size() > 3)  // the payback typed over the proposal
                testsupport::typeIntoCell(
                    s->dw_1, 1, refund ? QStringLiteral("refund_back") : QStringLiteral("refund_back_w"), w.value(3));
            save_ = s->cb_save;
        } else if (what == QLatin1String("collect") || what == QLatin1String("reward")) {
            w_tkt_sk* s = what == QLatin1String("collect") ? openSheet<w_tkt_sk>() : openSheet<w_cust_back>();
            if (!s)
                return QStringLiteral("no sheet");
            sheet_ = s;
            testsupport::settle();
            testsupport::giveFocus(s->ddlb_1->lineEdit());
            testsupport::keyClicks(s->ddlb_1->lineEdit(), QStringLiteral("9"));
            testsupport::giveFocus(s->em_min->lineEdit());
            testsupport::keyClicks(s->em_min->lineEdit(), number);
            testsupport::settle();
            testsupport::click(s->cb_check);
            testsupport::typeIntoCell(s->dw_3, 1, QStringLiteral("sk_fare"), w.value(2));
            save_ = s->cb_save;
        } else if (what == QLatin1String("settle")) {
            auto* s = openSheet<w_settle_air>();
            if (!s)
                return QStringLiteral("no sheet");
            sheet_ = s;
            s->ddlb_1->of_selectitem(1);
            s->ddlb_1_selectionchanged(1);
            s->em_min->setText(QStringLiteral("1000000001"));
            s->em_max->setText(QStringLiteral("1000000002"));
            s->cb_check_clicked();
            for (long r = 1; r <= s->dw_1->rowCount(); ++r) {
                s->dw_1->setItem(r, QStringLiteral("settle_fare"), rt::Value(*rt::Decimal::parse(w.value(1))));
                s->dw_1->setItem(r, QStringLiteral("if_settle_air"), QStringLiteral("Y"));
            }
            grid_ = s->dw_1;
            save_ = s->cb_save;
        } else if (what == QLatin1String("release")) {
            auto* s = openSheet<w_settle_fang>();
            if (!s)
                return QStringLiteral("no sheet");
            sheet_ = s;
            s->ddlb_1->of_selectitem(1);
            s->em_min->setText(QStringLiteral("1000000001"));
            s->em_max->setText(QStringLiteral("1000000002"));
            s->cb_check_clicked();
            for (long r = 1; r <= s->dw_1->rowCount(); ++r) {
                s->dw_1->setItem(r, QStringLiteral("settle_fare_fang"), rt::Value(*rt::Decimal::parse(w.value(1))));
                s->dw_1->setItem(r, QStringLiteral("if_settle_take"), QStringLiteral("Y"));
            }
            grid_ = s->dw_1;
            save_ = s->cb_save;
        } else if (what == QLatin1String("modify")) {
            auto* s = openSheet<w_tkt_input>();
            if (!s)
                return QStringLiteral("no sheet");
            sheet_ = s;
            entry_ = s;
            const qint32 flow = w.value(1).toInt();
            u_dw* face = s->tab_face->uf_face(1);
            s->tab_face->selectTab(1);
            if (face->retrieve({flow}) != 1 || s->dw_seg->retrieve({flow}) < 1)
                return QStringLiteral("no sale %1").arg(flow);
            face->resetUpdate();
            s->dw_pass->reset();
            const long row = s->dw_pass->insertRow(0);
            for (const char* c : {"co_no", "air_code3", "tkt_no", "tkt_type", "tkt_i_d"})
                s->dw_pass->setItem(row, QString::fromLatin1(c), face->getItem(1, QString::fromLatin1(c)));
            s->dw_pass->setItem(row, QStringLiteral("pass"), face->getItem(1, QStringLiteral("passenger")));
            s->il_tkt_id_old = face->getItem(1, QStringLiteral("tkt_id")).toLong();
            s->triggerEvent(QStringLiteral("ue_fill_tkt_prop"));
            s->ib_bro_save = true;
            face->setItem(1, QStringLiteral("tour_code"), QStringLiteral("TC1"));
            save_ = s->cb_save;
        } else {
            return QStringLiteral("unknown: ") + what;
        }
        return save_ && save_->isEnabled() ? QStringLiteral("ready") : QStringLiteral("nothing to save");
    }
    QString save()
    {
        clearMessages();
        plain_.clear();
        if (!save_)
            return QStringLiteral("no sheet");
        testsupport::click(save_);
        QStringList shown;
        for (const auto& m : messages())
            if (m.buttons == rt::Button::OK)
                shown << m.title + QLatin1Char('|') + m.text;
        return (shown + plain_).join(QStringLiteral(" / "));
    }
    // The sheet of the last operation closed, whatever it holds.
    void drop()
    {
        if (grid_)
            grid_->resetUpdate();
        if (entry_ && entry_->cb_reset)
            entry_->cb_reset->triggerEvent(QStringLiteral("clicked"));
        if (auto* collection = qobject_cast<w_tkt_sk*>(sheet_.data()))
            collection->dw_3->reset();
        if (sheet_)
            closeUnsaved(sheet_);
        sheet_ = nullptr;
    }

    // What a stored figure of the set differs from the rule's, run again on
    // the rows as they stand ("" when none): each sale's received amount,
    // states, rewards paid and margin, each stock row's profit.
    QString figuresOffTheRule()
    {
        const QString sales = QStringLiteral("SELECT flow_id, receive_fare, tkt_sk_status, if_bouns_back, "
                                             "bouns_tl_fang, tkt_ml FROM tick_saled ORDER BY flow_id");
        const QString stock = QStringLiteral("SELECT tkt_id, tkt_profit FROM ticket ORDER BY tkt_id");
        const QStringList before = read(sales) + read(stock);
        EXPECT_EQ(sk_ticket_money(tr(), {1, 2}), 1);
        const QStringList after = read(sales) + read(stock);
        tr().rollback();
        return before == after ? QString() : before.join(QLatin1Char(';')) + QStringLiteral(" -> ") + after.join(';');
    }
    // What a take-back recorded (what it was paid toward, its share of the
    // rewards paid) differs from what the sale's history replays ("" when
    // nothing).
    QString factsOffTheReplay()
    {
        const QString facts = QStringLiteral("SELECT flow_id, paid_toward, bouns_share FROM tick_saled ORDER BY flow_id");
        const QStringList recorded = read(facts);
        EXPECT_DB_OK(tr(),
                     tr().execute(QStringLiteral("UPDATE tick_saled SET paid_toward = NULL, bouns_share = NULL")));
        EXPECT_EQ(sk_money_fill(tr()), 1);
        const QStringList replayed = read(facts);
        tr().rollback();
        return recorded == replayed ? QString()
                                    : recorded.join(QLatin1Char(';')) + QStringLiteral(" -> ") + replayed.join(';');
    }
    QString one(const QString& sql) { return testsupport::queryRows(tr(), sql).value(0); }
    // What the saves may change on the set.
    QString footprint()
    {
        return (testsupport::queryRows(tr(),
                                       QStringLiteral("SELECT flow_id, refund_back, refund_back_w, receive_fare, "
                                                      "tour_code, tkt_ml, emp_no FROM tick_saled ORDER BY flow_id"))
                + testsupport::queryRows(tr(), QStringLiteral("SELECT tkt_id, tkt_status, settle_fare, "
                                                              "if_settle_air, tkt_profit FROM ticket ORDER BY tkt_id"))
                + testsupport::queryRows(tr(), QStringLiteral("SELECT (SELECT COUNT(*) FROM tkt_history_sk), (SELECT "
                                                              "COUNT(*) FROM tick_saled_back), (SELECT COUNT(*) FROM "
                                                              "ticket_log), (SELECT COUNT(*) FROM tkt_status_log)")))
            .join(QLatin1Char(';'));
    }
    // A query's rows as text, read in the transaction as it stands.
    QStringList read(const QString& sql)
    {
        QStringList out;
        rt::Cursor c = tr().declareCursor(sql);
        EXPECT_EQ(c.open(), 0) << tr().sqlErrText().toStdString();
        std::vector<rt::Value> row;
        while (c.fetch(row) == 0) {
            QStringList cells;
            for (const rt::Value& v : row)
                cells << (v.isNull() ? QStringLiteral("-") : v.toString());
            out << cells.join(QLatin1Char('|'));
        }
        c.close();
        return out;
    }

    // The checks after two saves: no box of either clerk outside `known`
    // (the saves' successes and refusals: never a busy database, a deadlock
    // or the server's words); what each save that succeeded stored is
    // there; the figures are the rule's; the set never paid back more than
    // it received.
    void expectSound(const QStringList& answers, const QStringList& known)
    {
        for (const QString& a : answers) {
            for (const QString& box : a.split(QStringLiteral(" / ")))
                EXPECT_TRUE(known.contains(box)) << "shown: " << box.toStdString();
        }
        EXPECT_EQ(figuresOffTheRule().toStdString(), "");
        EXPECT_EQ(factsOffTheReplay().toStdString(), "");
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM tick_saled WHERE COALESCE(refund_back, 0) + "
                                     "COALESCE(refund_back_w, 0) > 0 AND (SELECT SUM(COALESCE(o.refund_back, 0) + "
                                     "COALESCE(o.refund_back_w, 0)) FROM tick_saled o WHERE o.conj_tkt_id = 7) > "
                                     "(SELECT f.receive_fare FROM tick_saled f WHERE f.flow_id = 11)")),
                  QStringLiteral("0"))
            << "paid back above what the set received";
        // Each operation stored whole: its stock status with its own row.
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM ticket t WHERE (t.tkt_status IN ('R', 'W')) <> EXISTS "
                                     "(SELECT 1 FROM tick_saled_back b WHERE b.flow_id = t.flow_id)")),
                  QStringLiteral("0"));
    }

    // The other clerk's program on this test's database.
    std::unique_ptr<testsupport::PeerClerk> otherClerk()
    {
        return std::make_unique<testsupport::PeerClerk>(QString::fromLatin1(kPeerTest), databaseForPeer());
    }

    QPointer<rt::ui::Window> sheet_;
    QPointer<u_cb> save_;
    QPointer<u_dw> grid_;
    QPointer<w_tkt_input> entry_;
    QStringList plain_;
};

const QString kRefunded = QStringLiteral("提示|退票成功！");
const QString kRefundRefused = QStringLiteral("错误信息|该机票的销售记录已被修改，本次退票未保存，请重新检索！！");
const QString kVoided = QStringLiteral("提示|费票成功！");
const QString kVoidRefused = QStringLiteral("错误信息|该机票的销售记录已被修改，本次作废未保存，请重新检索！！");
const QString kCollected = QStringLiteral("提示信息|收款成功！");
const QString kEntryTakenBack = QStringLiteral("错误信息|该机票已退过!!");
const QString kRewardChanged = QStringLiteral("错误信息|该机票的销售记录已被修改，本次奖励未保存，请重新检索！！");
const QString kRewardPaidAlready = QStringLiteral("错误信息|本次奖励合计（60.00）超过尚未发放的奖励（0.00），不能保存！！");
const QString kCollectionChanged = QStringLiteral("错误信息|该机票的销售记录已被修改，本次收款未保存，请重新检索！！");
const QString kSettled = QStringLiteral("提示信息|保存成功！");
const QString kSettleRefused = QStringLiteral("错误信息|票号 1000000002 已被他人修改，本次结算未保存，请重新检索！！");
const QString kModified = QStringLiteral("提示信息|修改保存成功！");
const QString kModifyRefused = QStringLiteral("错误信息|该机票的销售记录已被修改，本次修改未保存，请重新检索！！");

// Two saves on the set: the other clerk's, then this clerk's.
struct Overlap {
    const char* what;
    const char* other;              // the other clerk's operation (prepare's words)
    const char* stop;               // the table of its first write where it is held in flight
    const char* mine;               // this clerk's
    QString otherSaved, mineAfter;  // the answers when the other's save is first
    QStringList known;              // every answer either may get when they race
};

const std::vector<Overlap>& overlaps()
{
    static const std::vector<Overlap> all{
        {"two refunds",
         "refund 2 100",
         "tick_saled_back",
         "refund 1 100",
         kRefunded,
         kRefundRefused,
         {kRefunded, kRefundRefused}},
        {"a void and a refund",
         "void 2 50",
         "tick_saled_back",
         "refund 1 100",
         kVoided,
         kRefundRefused,
         {kVoided, kVoidRefused, kRefunded, kRefundRefused}},
        {"an airline settlement over the set and a refund",
         "settle 1000",
         "ticket",
         "refund 2 100",
         kSettled,
         kRefunded,
         {kSettled, kSettleRefused, kRefunded}},
        {"a refund and an airline settlement over the set",
         "refund 2 100",
         "tick_saled_back",
         "settle 1000",
         kRefunded,
         kSettleRefused,
         {kSettled, kSettleRefused, kRefunded}},
        {"a browse-modify of one ticket and a collection on the other",
         "modify 12",
         "tick_saled",
         "collect 1 100",
         kModified,
         kCollected,
         {kModified, kModifyRefused, kCollected}},
        {"a collection on one ticket and a browse-modify of the other",
         "collect 1 100",
         "tkt_history_sk",
         "modify 12",
         kCollected,
         kModifyRefused,
         {kModified, kModifyRefused, kCollected}},
        // The whole reward due, paid out by two clerks at once: paid once.
        {"two payouts of the set's whole reward",
         "reward 1 60",
         "tkt_history_sk",
         "reward 2 60",
         kCollected,
         kRewardPaidAlready,
         {kCollected, kRewardPaidAlready}},
        {"a reward payout and a refund",
         "reward 1 30",
         "tkt_history_sk",
         "refund 2 100",
         kCollected,
         kRefundRefused,
         {kCollected, kRefunded, kRefundRefused, kRewardChanged}},
        // An entry whose ticket or sale is taken back while it is being
        // saved: the entry's save, held behind the take-back, reads the
        // ticket again and is refused in the sheet's words.
        {"a refund and a collection on the ticket refunded",
         "refund 1 0",
         "tick_saled_back",
         "collect 1 100",
         kRefunded,
         kEntryTakenBack,
         {kRefunded, kRefundRefused, kCollected, kEntryTakenBack}},
        {"a refund and a reward payout on the ticket refunded",
         "refund 1 0",
         "tick_saled_back",
         "reward 1 30",
         kRefunded,
         kEntryTakenBack,
         {kRefunded, kRefundRefused, kCollected, kEntryTakenBack}},
        {"a void of one ticket and a collection on the other",
         "void 2 50",
         "tick_saled_back",
         "collect 1 100",
         kVoided,
         kCollectionChanged,
         {kVoided, kVoidRefused, kCollected, kCollectionChanged}},
        // The same ticket taken back twice: the second save is told the
        // sale changed, whatever the first kept or paid back.
        {"two refunds of one ticket",
         "refund 1 100",
         "tick_saled_back",
         "refund 1 300",
         kRefunded,
         kRefundRefused,
         {kRefunded, kRefundRefused}},
        {"a void and a refund of one ticket",
         "void 1 50",
         "tick_saled_back",
         "refund 1 100",
         kVoided,
         kRefundRefused,
         {kVoided, kVoidRefused, kRefunded, kRefundRefused}},
        {"a refund and a void of one ticket, neither keeping nor paying back anything",
         "refund 1 0 0",
         "tick_saled_back",
         "void 1 0 0",
         kRefunded,
         kVoidRefused,
         {kVoided, kVoidRefused, kRefunded, kRefundRefused}},
        {"a release settlement over the set and a refund",
         "release 900",
         "ticket",
         "refund 2 100",
         kSettled,
         kRefunded,
         {kSettled, kSettleRefused, kRefunded}},
        // A ticket taken back under a browse-modify of its sale: the modify
        // is told the sale changed, in the refund's words.
        {"a refund and a browse-modify of one ticket",
         "refund 2 100",
         "tick_saled_back",
         "modify 12",
         kRefunded,
         kModifyRefused,
         {kRefunded, kRefundRefused, kModified, kModifyRefused}},
        {"a void and a browse-modify of one ticket",
         "void 2 50",
         "tick_saled_back",
         "modify 12",
         kVoided,
         kModifyRefused,
         {kVoided, kVoidRefused, kModified, kModifyRefused}},
    };
    return all;
}

// The other clerk's save held in flight (its first writes made, its commit
// not) when this clerk's save is clicked: this one waits for it, then is
// told what the other stored changed, or saves over it.
TEST_F(TwoClerks, TheSecondSaveWaitsForTheFirstInFlight)
{
    if (!isPg())
        GTEST_SKIP() << "SQLite writes one save at a time: no save waits in flight";
    for (const char* table : {"tick_saled_back", "ticket", "tick_saled", "tkt_history_sk"})
        testsupport::InFlight::install(tr(), QString::fromLatin1(table));
    const auto other = otherClerk();
    for (const Overlap& o : overlaps()) {
        SCOPED_TRACE(o.what);
        freshSet();
        ASSERT_EQ(other->ask(QString::fromLatin1(o.other)), QStringLiteral("ready"));
        ASSERT_EQ(prepare(QString::fromLatin1(o.mine).split(QLatin1Char(' '))), QStringLiteral("ready"));
        other->send(QStringLiteral("save ") + QString::fromLatin1(o.stop));
        ASSERT_EQ(other->answer(), QStringLiteral("in flight"));
        const QString mine = save();
        const QString theirs = other->answer();
        EXPECT_EQ(theirs, o.otherSaved);
        EXPECT_EQ(mine, o.mineAfter);
        expectSound({theirs, mine}, o.known);
    }
}

// Both clerks press 保存 at once, round after round, each operation of a
// pair on either side: one save, or both, stored with figures that add up,
// never a deadlock.
TEST_F(TwoClerks, SavingAtOnceNeverDeadlocks)
{
    const int rounds = isPg() ? 8 : 4;
    const auto other = otherClerk();
    for (const Overlap& o : overlaps()) {
        SCOPED_TRACE(o.what);
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(round);
            const bool swap = round % 2 == 1;
            freshSet();
            ASSERT_EQ(other->ask(QString::fromLatin1(swap ? o.mine : o.other)), QStringLiteral("ready"));
            ASSERT_EQ(prepare(QString::fromLatin1(swap ? o.other : o.mine).split(QLatin1Char(' '))),
                      QStringLiteral("ready"));
            other->send(QStringLiteral("save"));
            const QString mine = save();
            const QString theirs = other->answer();
            expectSound({theirs, mine}, o.known);
        }
    }
}

// A browse-modify loaded before another clerk took its ticket back or
// changed its sale, saved after that one's save: told the sale changed, as
// a refund's loser is, whether its check (the ticket no longer sold) or its
// save (the sale as read gone) finds it; nothing of it stored.
TEST_F(TwoClerks, ABrowseModifyAfterTheOthersSaveIsToldTheSaleChanged)
{
    const auto other = otherClerk();
    const struct {
        const char* other;
        QString otherSaved;
    } cases[] = {{"refund 2 100", kRefunded}, {"void 2 50", kVoided}, {"modify 12", kModified}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.other);
        freshSet();
        ASSERT_EQ(prepare({QStringLiteral("modify"), QStringLiteral("12")}), QStringLiteral("ready"));
        ASSERT_EQ(other->ask(QString::fromLatin1(c.other)), QStringLiteral("ready"));
        other->send(QStringLiteral("save"));
        ASSERT_EQ(other->answer(), c.otherSaved);
        const QString before = footprint();
        EXPECT_EQ(save(), kModifyRefused);
        EXPECT_EQ(footprint(), before) << "nothing stored";
        expectSound({}, {});
    }
}

// Every save that holds the set, and what it calls what it did not store.
const struct HoldingSave {
    const char* operation;
    const char* unsaved;
} kHoldingSaves[] = {
    {"refund 2 100", "本次退票未保存"}, {"void 1 50", "本次作废未保存"},   {"collect 1 100", "本次收款未保存"},
    {"reward 1 30", "本次奖励未保存"},  {"settle 1000", "本次结算未保存"}, {"release 900", "本次结算未保存"},
    {"modify 12", "修改未保存"},
};

// A save whose holds fail stores nothing, is told once and logged once: the
// database-error log gains one entry, naming the hold's statement as it ran.
class SaveKeptWaiting : public TwoClerks {
protected:
    // The hold statement that runs first (and fails) in each save.
    QString heldSql() const { return isPg() ? sk_hold_sales_sql() : sk_hold_claim_sql(); }
    // The entries of the database-error log holding `text`.
    qsizetype logged(const QString& text)
    {
        QByteArray bytes;
        rt::readWholeFile(appFolder() + QStringLiteral("dberror1.log"), bytes);
        return rt::fromGbk(bytes).count(text);
    }
    // Each save made while `block` holds its way (and `unblock` gives it
    // back): nothing stored, the box `shown` gives for its unsaved words, one
    // entry logged naming the hold's statement and holding `inLog`.
    void expectToldOnce(const std::function<void()>& block, const std::function<void()>& unblock,
                        const std::function<void(const QString& unsaved, const QString& shown)>& expectShown,
                        const QString& inLog)
    {
        gnv_app->of_set_dberrorlogsvr(true);
        const QString entry = QStringLiteral("sql 语法：");
        for (const HoldingSave& c : kHoldingSaves) {
            SCOPED_TRACE(c.operation);
            freshSet();
            ASSERT_EQ(prepare(QString::fromLatin1(c.operation).split(QLatin1Char(' '))), QStringLiteral("ready"));
            const QString before = footprint();
            const qsizetype entries = logged(entry);
            const qsizetype naming = logged(entry + heldSql());
            const qsizetype withText = logged(inLog);
            block();
            const QString shown = save();
            unblock();
            expectShown(QString::fromUtf8(c.unsaved), shown);
            EXPECT_EQ(footprint(), before) << "nothing stored";
            EXPECT_EQ(logged(entry), entries + 1) << "one entry";
            EXPECT_EQ(logged(entry + heldSql()), naming + 1) << "naming the statement that ran";
            EXPECT_GT(logged(inLog), withText) << "the server's error logged";
        }
    }
    // Each save made while another connection holds sale 11: its busy
    // sentence, the entry holding `inLog`.
    void expectOneSentence(const QString& inLog)
    {
        std::unique_ptr<rt::Transaction> other;
        expectToldOnce(
            [&] {
                other = connectAnother();
                ASSERT_DB_OK(*other, other->execute(
                                         QStringLiteral("UPDATE tick_saled SET flow_id = flow_id WHERE flow_id = 11")));
            },
            [&] { EXPECT_DB_OK(*other, other->rollback()); },
            [](const QString& unsaved, const QString& shown) {
                EXPECT_EQ(shown, QStringLiteral("错误信息|数据库正忙（其他程序正在写入），") + unsaved
                                     + QStringLiteral("，请稍后再保存！！"));
            },
            inLog);
    }
    // This clerk's session setting `name` (PostgreSQL), for the test.
    void setPg(const char* name, const char* value)
    {
        std::vector<rt::Value> row;
        ASSERT_DB_OK(
            tr(), tr().selectInto(QStringLiteral("SELECT set_config(?, ?, false)"),
                                  {rt::Value(QString::fromLatin1(name)), rt::Value(QString::fromLatin1(value))}, row));
    }
    // This clerk's connection refusing every write (and every row lock), or
    // writing again.
    void readOnly(bool on)
    {
        if (isPg())
            return setPg("default_transaction_read_only", on ? "on" : "off");
        ASSERT_DB_OK(tr(), tr().executeImmediate(on ? QStringLiteral("PRAGMA query_only = 1")
                                                    : QStringLiteral("PRAGMA query_only = 0")));
        ASSERT_COMMITS(tr());
    }
};

TEST_F(SaveKeptWaiting, PastTheLockWaitIsOneSentence)
{
    if (isPg())
        ASSERT_NO_FATAL_FAILURE(setPg("lock_timeout", "200"));
    expectOneSentence(QStringLiteral("错误代码：1205"));
    if (isPg())
        setPg("lock_timeout", "0");
}

// The server's statement time-out ends the wait (SQLSTATE 57014): the same
// sentence, the server's own text in the log.
TEST_F(SaveKeptWaiting, PastTheServersStatementTimeOutIsOneSentence)
{
    if (!isPg())
        GTEST_SKIP() << "SQLite has no statement time-out: its busy time-out is the wait above";
    std::vector<rt::Value> row;
    ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT current_setting('statement_timeout')"), {}, row));
    const QByteArray kept = row.at(0).toString().toLatin1();
    ASSERT_NO_FATAL_FAILURE(setPg("statement_timeout", "300"));
    expectOneSentence(QStringLiteral("statement timeout"));
    setPg("statement_timeout", kept.constData());
}

// Holds the database refuses outright (a connection that may not write):
// the database's error box naming the hold's statement, not another, with
// the server's reason.
TEST_F(SaveKeptWaiting, ARefusedHoldIsOneBoxNamingItsStatement)
{
    expectToldOnce(
        [this] { readOnly(true); }, [this] { readOnly(false); },
        [this](const QString&, const QString& shown) {
            EXPECT_EQ(shown.count(QStringLiteral(" / ")), 0) << "one box: " << shown.toStdString();
            EXPECT_TRUE(shown.startsWith(QStringLiteral("错误信息|错误代码："))) << shown.toStdString();
            EXPECT_TRUE(shown.contains(QStringLiteral("sql 语法：") + heldSql())) << shown.toStdString();
            EXPECT_TRUE(shown.contains(isPg() ? QStringLiteral("read-only transaction") : QStringLiteral("readonly")))
                << shown.toStdString();
        },
        QStringLiteral("错误信息："));
}

// The other clerk: started by the tests above beside them.
TEST_F(TwoClerks, DISABLED_TheOtherClerk)
{
    if (testsupport::peerDatabase().isEmpty())
        GTEST_SKIP() << "runs only as the other clerk of a test";
    testsupport::servePeer([this](const QStringList& w) {
        if (w.value(0) != QLatin1String("save"))
            return prepare(w);
        std::optional<testsupport::InFlight> stop;
        if (w.size() > 1)
            stop.emplace(tr(), w.value(1), [this] { return newTransaction(); });
        const QString shown = save();
        stop.reset();
        return shown;
    });
    drop();
}

}  // namespace
