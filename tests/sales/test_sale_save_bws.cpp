// Saving a modified sale (ue_save_bws) and the save button around the saves:
// what a change writes, the stock rows of a changed ticket, a failed write
// that keeps the edits pending, and a sale changed elsewhere since loading.
#include "save_support.h"

namespace {

using savetest::SaveTest;

class SaleModify : public SaveTest {
protected:
    void setUpFixture() override
    {
        SaveTest::setUpFixture();
        enter({{"张三", "C001", "1000000001"}}, 2);
        ASSERT_EQ(w->ue_save(1), 0);
        load(1);
        clearMessages();
        plain.clear();
    }
    void setFare(const char* fare)
    {
        face(1)->setItem(1, QStringLiteral("face_fare"), rt::Value(*rt::Decimal::parse(fare)));
    }
    QStringList saleLog()
    {
        return rows(QStringLiteral("SELECT sub_id, sub_type, tkt_no FROM ticket_log ORDER BY sub_id"));
    }
    QStringList stockLog()
    {
        return rows(
            QStringLiteral("SELECT tkt_id, tkt_sub_type, tkt_status FROM tkt_status_log ORDER BY dt_log, tkt_id"));
    }
};

// A fare changed: the row in place, one UPD entry with the new fare, no
// stock entry; the page's flags cleared after the commit.
TEST_F(SaleModify, AFareChangeWritesUpdOnly)
{
    setFare("999");
    EXPECT_EQ(w->ue_save_bws(1), 0);
    EXPECT_TRUE(shown(QStringLiteral("修改保存成功！")));
    EXPECT_EQ(rows(QStringLiteral("SELECT flow_id, face_fare, tkt_id FROM tick_saled")), QStringList{"1|999|1"});
    EXPECT_EQ(saleLog(), (QStringList{"1|INS|1000000001", "2|UPD|1000000001"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT face_fare FROM ticket_log WHERE sub_id = 2")), QStringList{"999"});
    EXPECT_EQ(stockLog(), QStringList{"1|SALE|S"});
    EXPECT_EQ(face(1)->getItemStatus(1, 0), rt::dw::RowStatus::NotModified);
}

// Another ticket: the sale keeps its flow number with the new ticket; the
// new stock row is sold under it, the given-up one blank again; UPD, then
// STN for the old ticket and SALE for the new one.
TEST_F(SaleModify, AChangedTicketMovesTheStockRows)
{
    w->dw_pass->setItem(1, QStringLiteral("tkt_no"), QStringLiteral("1000000003"));
    w->triggerEvent(QStringLiteral("ue_fill_tkt_prop"));
    EXPECT_EQ(w->ue_save_bws(1), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT flow_id, tkt_id, tkt_no FROM tick_saled")), QStringList{"1|3|1000000003"});
    EXPECT_EQ(rows(QStringLiteral("SELECT tkt_id, tkt_status, flow_id FROM ticket WHERE tkt_id IN (1, 3) "
                                  "ORDER BY tkt_id")),
              (QStringList{"1|N|-", "3|S|1"}));
    EXPECT_EQ(saleLog(), (QStringList{"1|INS|1000000001", "2|UPD|1000000003"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT tkt_id, tkt_sub_id, tkt_sub_type, tkt_status FROM tkt_status_log "
                                  "ORDER BY tkt_id, tkt_sub_id")),
              (QStringList{"1|1|SALE|S", "1|2|STN|N", "3|1|SALE|S"}));

    // The new ticket taken by another sale meanwhile: refused, nothing moves.
    load(1);
    w->dw_pass->setItem(1, QStringLiteral("tkt_no"), QStringLiteral("1000000004"));
    w->triggerEvent(QStringLiteral("ue_fill_tkt_prop"));
    exec(QStringLiteral("UPDATE ticket SET tkt_status = 'S' WHERE tkt_id = 4"));
    ASSERT_COMMITS(tr());
    const QString before = footprint();
    EXPECT_EQ(w->ue_save_bws(1), -1);
    EXPECT_EQ(footprint(), before);
    EXPECT_EQ(plain,
              QStringList{QStringLiteral("错误信息|票证号 999 票号 1000000004 已不是库存中的空白票，修改未保存！！")});
}

// The segment write fails: nothing is stored, the face keeps its edit
// pending, and once the segment is mended the same edits save.
TEST_F(SaleModify, AFailedSegmentWriteKeepsTheEditsPending)
{
    setFare("999");
    const long row = w->dw_seg->insertRow(0);
    w->dw_seg->setItem(row, QStringLiteral("flow_id"), 1);
    w->dw_seg->setItem(row, QStringLiteral("seg_id"), 2);  // taken
    w->dw_seg->setItem(row, QStringLiteral("pfrom"), QStringLiteral("PEK"));
    w->dw_seg->setItem(row, QStringLiteral("pto"), QStringLiteral("CAN"));
    const QString before = footprint();
    EXPECT_EQ(w->ue_save_bws(1), -1);
    EXPECT_EQ(footprint(), before);
    EXPECT_FALSE(shown(QStringLiteral("修改保存成功！")));
    EXPECT_EQ(rows(QStringLiteral("SELECT face_fare FROM tick_saled")), QStringList{"1234.5"});
    EXPECT_EQ(face(1)->getItemStatus(1, 0), rt::dw::RowStatus::DataModified);

    w->dw_seg->setItem(row, QStringLiteral("seg_id"), 3);
    EXPECT_EQ(w->ue_save_bws(1), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT face_fare, hd_ct_code3 FROM tick_saled")),
              QStringList{"999|PEK-SHA-PEK-CAN"});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM tick_seg")), QStringList{"3"});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM ticket_seg_log WHERE sub_id = 2")), QStringList{"3"});
}

// A sale refunded by another operator since it was loaded is not
// overwritten; nor is one whose segment was refunded.
TEST_F(SaleModify, ASaleChangedElsewhereIsRefused)
{
    const struct {
        const char* what;
        const char* change;
        const char* stored;
    } cases[] = {
        {"sale refunded", "UPDATE tick_saled SET refund_fare = 10, emp_no = 'E02' WHERE flow_id = 1", "1234.5|10|E02"},
        {"segment refunded", "UPDATE tick_seg SET seg_if_refund = 'Y' WHERE flow_id = 1 AND seg_id = 2",
         "1234.5|-|E01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load(1);
        setFare("999");
        w->dw_seg->setItem(2, QStringLiteral("flight"), QStringLiteral("CA9999"));
        {
            std::unique_ptr<rt::Transaction> other = connectAnother();
            ASSERT_DB_OK(*other, other->execute(QString::fromLatin1(c.change)));
            ASSERT_COMMITS(*other);
        }
        const QString before = footprint();
        clearMessages();
        plain.clear();
        EXPECT_EQ(w->ue_save_bws(1), -1);
        EXPECT_EQ(footprint(), before);
        EXPECT_EQ(rows(QStringLiteral("SELECT face_fare, refund_fare, emp_no FROM tick_saled")),
                  QStringList{QString::fromLatin1(c.stored)});
        EXPECT_EQ(plain.size(), 1);
        exec(QStringLiteral("UPDATE tick_saled SET refund_fare = NULL, emp_no = 'E01'"));
        exec(QStringLiteral("UPDATE tick_seg SET seg_if_refund = 'N'"));
        ASSERT_COMMITS(tr());
    }
}

// The save button: in browse-and-modify mode more segments than a ticket
// holds are refused before anything opens, the button enabled; a save that
// stored nothing leaves it enabled and the same button then stores the
// sale; a stored sale disables it until the reset.
TEST_F(SaleModify, SaveButton)
{
    const long row = w->dw_seg->insertRow(0);
    w->dw_seg->setItem(row, QStringLiteral("seg_id"), 3);
    testsupport::click(w->cb_save);
    EXPECT_EQ(messages().back().text, QStringLiteral("机票浏览修改，航段数超过一张机票？？"));
    EXPECT_EQ(saleLog().size(), 1);
    EXPECT_TRUE(w->cb_save->isEnabled());

    w->cb_reset->triggerEvent(QStringLiteral("clicked"));
    enter({{"李四", "C001", "1000000002"}}, 2);
    exec(QStringLiteral("UPDATE ticket SET tkt_status = 'S' WHERE tkt_id = 2"));
    ASSERT_COMMITS(tr());
    answerWith({1});
    testsupport::click(w->cb_save);  // the check refuses: the ticket is sold
    EXPECT_EQ(count("tick_saled"), 1);
    EXPECT_TRUE(w->cb_save->isEnabled()) << "no save ran";

    exec(QStringLiteral("UPDATE ticket SET tkt_status = 'N' WHERE tkt_id = 2"));
    ASSERT_COMMITS(tr());
    {
        savetest::FailingProcedure failing("ap_tktface_log");
        answerWith({1});
        testsupport::click(w->cb_save);  // the save fails and rolls back
    }
    EXPECT_EQ(count("tick_saled"), 1);
    EXPECT_TRUE(w->cb_save->isEnabled()) << "a save that stored nothing leaves it enabled";

    clearMessages();
    answerWith({1});
    testsupport::click(w->cb_save);
    EXPECT_EQ(messages().back().text, QStringLiteral("保存成功！"));
    EXPECT_EQ(rows(QStringLiteral("SELECT passenger FROM tick_saled WHERE flow_id = 2")), QStringList{"李四"});
    EXPECT_FALSE(w->cb_save->isEnabled());
    testsupport::click(w->cb_save);
    EXPECT_EQ(count("tick_saled"), 2) << "a disabled button saves nothing";

    w->cb_reset->triggerEvent(QStringLiteral("clicked"));
    EXPECT_TRUE(w->cb_save->isEnabled());
}

// Two tickets stored as one conjunction set sold at 2,400.00 (as the
// conjunction save leaves them: one set, places 0 and 1), then one of them
// loaded for change: a figure the money rule reads from the set's first
// ticket alone is refused on the second before anything is written, naming
// each such figure and the first ticket; a value typed otherwise but equal,
// and any other field, save; on the first ticket the figure saves.
TEST_F(SaleModify, AFigureOfASetChangesOnItsFirstTicketOnly)
{
    w->cb_reset->triggerEvent(QStringLiteral("clicked"));
    enter({{"李四", "C001", "1000000002"}, {"王五", "C001", "1000000003"}}, 2);
    face(1)->setItem(1, QStringLiteral("sale_fare"), rt::Value(rt::Decimal(2400)));
    ASSERT_EQ(w->ue_save(1), 0);
    exec(QStringLiteral("UPDATE tick_saled SET conj_tkt_id = 9, conj_id_sub = flow_id - 2 WHERE flow_id IN (2, 3)"));
    ASSERT_COMMITS(tr());
    const QString refusal = QStringLiteral("联程票的%1以第1张（票证号 999 票号 1000000002）为准，请在第1张上修改！！");
    const struct {
        const char* what;
        qint32 flow;
        std::vector<std::pair<const char*, rt::Value>> typed;
        const char* refused;  // the figures named; nullptr: saved
    } cases[] = {
        {"the price on the second", 3, {{"sale_fare", rt::Value(rt::Decimal(2600))}}, "销售价"},
        {"a currency and two rewards on the second",
         3,
         {{"kind_face", QStringLiteral("USD")},
          {"bouns_co", rt::Value(rt::Decimal(20))},
          {"bonus_back", rt::Value(rt::Decimal(5))}},
         "面价币种、公司奖励、后返奖励"},
        {"the price typed as it was, a remark",
         3,
         {{"sale_fare", rt::Value(*rt::Decimal::parse("2400.00"))}, {"tick_comment", QStringLiteral("改签")}},
         nullptr},
        {"the price on the first", 2, {{"sale_fare", rt::Value(rt::Decimal(2600))}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.flow);
        for (const auto& [column, value] : c.typed)
            face(1)->setItem(1, QString::fromLatin1(column), value);
        clearMessages();
        const QString before = footprint();
        if (c.refused) {
            EXPECT_EQ(w->ue_save_bws(1), -1);
            EXPECT_EQ(footprint(), before);
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0].text, refusal.arg(QString::fromUtf8(c.refused)));
            EXPECT_EQ(face(1)->getItemStatus(1, 0), rt::dw::RowStatus::DataModified) << "the edits stay";
        } else {
            EXPECT_EQ(w->ue_save_bws(1), 0);
            EXPECT_TRUE(shown(QStringLiteral("修改保存成功！")));
        }
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT flow_id, sale_fare, kind_face, tick_comment, tkt_ml FROM tick_saled "
                                  "WHERE flow_id IN (2, 3) ORDER BY flow_id")),
              (QStringList{"2|2600|CNY|-|1365.5", "3|2400|CNY|改签|0"}));
}

}  // namespace
