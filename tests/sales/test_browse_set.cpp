// Browse-and-modify of a conjunction set's tickets, driven as a clerk does:
// "&B 浏览修改", the period as proposed, the ticket double-clicked in the
// list and confirmed, then fields typed into and "&S 保存". A ticket shows
// and keeps its place in its set, and its save leaves the set's other
// ticket as it was; a figure of the set changed on a later ticket is refused
// before the check asks anything; a sale changed by another clerk while the
// list was open is shown and saved as stored, not as listed.
#include "browse_support.h"
#include "save_support.h"

#include "support/fieldkeys.h"
#include "support/mouse.h"

namespace {

const QString kBrowseCheckQuestion = QStringLiteral("票号及公司编号检查成功！\r\n是否保存?");
const QString kBrowseSaved = QStringLiteral("修改保存成功！");

class BrowseSet : public savetest::SaveTest {
protected:
    void setUpFixture() override
    {
        SaveTest::setUpFixture();
        // 王五's set as the conjunction save stores it: 1000000002 (flow 1,
        // 第1张) and 1000000003 (flow 2, 第2张), two segments each, sold at
        // 2,400.00.
        enter({{"王五", "C001", "1000000002"}, {"王五", "C001", "1000000003"}}, 4);
        w->dw_pass->setItem(2, QStringLiteral("conj_id_sub"), rt::Value(qint32(1)));
        face(1)->setItem(1, QStringLiteral("sale_fare"), rt::Value(rt::Decimal(2400)));
        ASSERT_EQ(w->ue_save_lc(1, 2, 4), 0);
        w->cb_reset->triggerEvent(QStringLiteral("clicked"));
        set_ = rows(QStringLiteral("SELECT conj_tkt_id FROM tick_saled WHERE flow_id = 1")).value(0);
        ASSERT_EQ(rows(QStringLiteral("SELECT flow_id, conj_tkt_id, conj_id_sub FROM tick_saled ORDER BY flow_id")),
                  (QStringList{"1|" + set_ + "|0", "2|" + set_ + "|1"}));
        clearMessages();
        plain.clear();
        testsupport::showActive(w->widget()->window());  // the clerk's window, for keys and clicks
    }

    // "&B 浏览修改" used to load the ticket of `flow`.
    void loadByList(qint32 flow, const std::function<void()>& meanwhile = {})
    {
        ASSERT_TRUE(browsetest::browse(ui, w, flow, false, meanwhile).listShown);
        ASSERT_TRUE(w->ib_bro_save);
        ASSERT_EQ(face(w->tab_face->uf_get_index())->getItemString(1, QStringLiteral("flow_id")),
                  QString::number(flow));
    }
    // Keys typed into a field of the face in front, replacing its text, and
    // the field left with Tab.
    void typeIntoFace(const char* column, const QString& keys)
    {
        QWidget* editor = testsupport::focusCell(face(w->tab_face->uf_get_index()), 1, QString::fromLatin1(column));
        ASSERT_TRUE(editor) << column;
        testsupport::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClicks(keys);
        testsupport::keyClick(Qt::Key_Tab);
    }
    // "&S 保存" clicked, the check's question answered 是: what was said.
    QStringList save()
    {
        clearMessages();
        answerWith({1});
        testsupport::click(w->cb_save);
        dropAnswers();
        QStringList said;
        for (const auto& m : messages())
            said << m.text;
        return said;
    }
    // The passenger row's 联程序号 clicked as a clerk would move the ticket
    // to the next place: where the click opens the list (`opens`), Down and
    // Enter in it; where it opens none, Down into the grid. The place shown
    // then.
    QString placeAfterDown(bool opens)
    {
        const QString column = QStringLiteral("conj_id_sub");
        EXPECT_TRUE(testsupport::makeActive(w->dw_pass->widget()));
        testsupport::mouseClick(w->dw_pass->view()->viewport(), testsupport::gridCell(w->dw_pass, 1, column));
        testsupport::settle();
        QWidget* list = QApplication::activePopupWidget();
        EXPECT_EQ(list != nullptr, opens);
        if (list) {
            EXPECT_TRUE(QTest::qWaitFor([list] { return list->isAncestorOf(QApplication::focusWidget()); }, 5000));
            testsupport::keyClick(Qt::Key_Down);
            testsupport::keyClick(Qt::Key_Return);
        } else if (QWidget* keys = testsupport::gridFocus(w->dw_pass)) {
            testsupport::keyClick(keys, Qt::Key_Down);
        }
        return testsupport::shownText(w->dw_pass, 1, column);
    }
    // A sale row as stored, apart from the money the rule keeps.
    QString saleRow(qint32 flow)
    {
        return rows(QStringLiteral("SELECT flow_id, conj_tkt_id, conj_id_sub, tkt_id, air_code3, tkt_no, passenger, "
                                   "co_no, tkt_type, tkt_i_d, sale_fare, face_fare, hd_ct_code3, tick_comment, dt_do "
                                   "FROM tick_saled WHERE flow_id = ?"),
                    {flow})
            .value(0);
    }

    QString set_;  // the set's number
};

// Each ticket shows its own place (联程序号) as it loads; the clerk cannot
// change it there; a save of a remark or of another ticket number keeps the
// ticket's set and place and leaves the set's other ticket as it was.
TEST_F(BrowseSet, ATicketShowsAndKeepsItsPlaceInItsSet)
{
    const struct {
        const char* what;
        qint32 flow;
        const char* place;
        const char* typed;   // typed into the remark; nullptr: the ticket number changed
        const char* ticket;  // stored after the save: stock key and number
    } cases[] = {
        {"the first ticket, a remark", 1, "第1张", "GQ1", "2|1000000002"},
        {"the second ticket, a remark", 2, "第2张", "GQ2", "3|1000000003"},
        {"the second ticket, another ticket number", 2, "第2张", nullptr, "4|1000000004"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        loadByList(c.flow);
        EXPECT_EQ(testsupport::shownText(w->dw_pass, 1, QStringLiteral("conj_id_sub")), QString::fromUtf8(c.place));

        EXPECT_EQ(placeAfterDown(false), QString::fromUtf8(c.place)) << "the place cannot be changed";

        const qint32 other = 3 - c.flow;
        const QString otherBefore = saleRow(other);
        if (c.typed)
            typeIntoFace("tick_comment", QString::fromLatin1(c.typed));
        else
            testsupport::typeIntoCell(w->dw_pass, 1, QStringLiteral("tkt_no"), QStringLiteral("1000000004"));
        EXPECT_EQ(save(), (QStringList{kBrowseCheckQuestion, kBrowseSaved}));
        EXPECT_EQ(rows(QStringLiteral("SELECT conj_tkt_id, conj_id_sub, tkt_id, tkt_no FROM tick_saled "
                                      "WHERE flow_id = ?"),
                       {c.flow}),
                  QStringList{set_ + QLatin1Char('|') + QString::number(c.flow - 1) + QLatin1Char('|')
                              + QString::fromLatin1(c.ticket)});
        EXPECT_EQ(saleRow(other), otherBefore) << "the set's other ticket is the money rule's only";
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT tkt_id, tkt_status, flow_id FROM ticket WHERE tkt_id IN (2, 3, 4) "
                                  "ORDER BY tkt_id")),
              (QStringList{"2|S|1", "3|N|-", "4|S|2"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT flow_id, sub_type FROM ticket_log ORDER BY flow_id, sub_id")),
              (QStringList{"1|INS", "1|UPD", "2|INS", "2|UPD", "2|UPD"}));

    // "&N 新机票": a new sale's place can be chosen again.
    w->cb_reset->triggerEvent(QStringLiteral("clicked"));
    w->dw_pass->triggerEvent(QStringLiteral("qarn_add"));
    EXPECT_EQ(placeAfterDown(true), QStringLiteral("第2张"));
}

// The set's price typed on its second ticket: "&S 保存" says at once that
// the set's price is the first ticket's, and asks nothing; nothing is
// written and the face keeps the typed price. Typed back as stored, the
// save asks and stores the rest.
TEST_F(BrowseSet, ASetFigureOnALaterTicketIsRefusedBeforeAnythingIsAsked)
{
    loadByList(2);
    typeIntoFace("sale_fare", QStringLiteral("2600"));
    typeIntoFace("tick_comment", QStringLiteral("GQ"));
    const QString before = footprint();
    const QString stored = saleRow(2);
    EXPECT_EQ(save(), QStringList{QStringLiteral(
                          "联程票的销售价以第1张（票证号 999 票号 1000000002）为准，请在第1张上修改！！")});
    EXPECT_EQ(footprint(), before);
    EXPECT_EQ(saleRow(2), stored);
    EXPECT_EQ(face(1)->getItem(1, QStringLiteral("sale_fare")).toDecimal(), rt::Decimal(2600));
    EXPECT_EQ(face(1)->getItemString(1, QStringLiteral("tick_comment")), QStringLiteral("GQ"));
    EXPECT_TRUE(w->cb_save->isEnabled());

    typeIntoFace("sale_fare", QStringLiteral("2400"));
    EXPECT_EQ(save(), (QStringList{kBrowseCheckQuestion, kBrowseSaved}));
    EXPECT_EQ(rows(QStringLiteral("SELECT sale_fare, tick_comment FROM tick_saled WHERE flow_id = 2")),
              QStringList{"2400|GQ"});
}

// The list read, then another clerk gives the second ticket a new number
// and name (or another kind) before this clerk picks it: the sheet shows
// the sale as stored, and its save keeps the other clerk's change.
TEST_F(BrowseSet, TheSaleIsLoadedAsStoredNotAsListed)
{
    loadByList(2, [this] {
        exec(QStringLiteral("UPDATE tick_saled SET tkt_id = 4, tkt_no = '1000000004', passenger = ? WHERE flow_id = 2"),
             {QStringLiteral("赵六")});
        exec(QStringLiteral("UPDATE ticket SET tkt_status = 'N', flow_id = NULL WHERE tkt_id = 3"));
        exec(QStringLiteral("UPDATE ticket SET tkt_status = 'S', flow_id = 2 WHERE tkt_id = 4"));
        ASSERT_COMMITS(tr());
    });
    EXPECT_EQ(testsupport::rowTexts(w->dw_pass, {QStringLiteral("pass"), QStringLiteral("tkt_no")}),
              QStringList{QStringLiteral("赵六 1000000004")});
    EXPECT_EQ(w->il_tkt_id_old, 4);
    typeIntoFace("tick_comment", QStringLiteral("GQ"));
    EXPECT_EQ(save(), (QStringList{kBrowseCheckQuestion, kBrowseSaved}));
    EXPECT_EQ(rows(QStringLiteral("SELECT tkt_id, tkt_no, passenger, tick_comment FROM tick_saled WHERE flow_id = 2")),
              QStringList{QStringLiteral("4|1000000004|赵六|GQ")});
    EXPECT_EQ(rows(QStringLiteral("SELECT tkt_id, tkt_status, flow_id FROM ticket WHERE tkt_id IN (3, 4) "
                                  "ORDER BY tkt_id")),
              (QStringList{"3|N|-", "4|S|2"}));

    w->cb_reset->triggerEvent(QStringLiteral("clicked"));
    loadByList(2, [this] {
        exec(QStringLiteral("UPDATE tick_saled SET tkt_type = 'B' WHERE flow_id = 2"));
        ASSERT_COMMITS(tr());
    });
    EXPECT_EQ(w->tab_face->uf_get_index(), 2) << "the page of the kind as stored";
}

}  // namespace

// A passenger added while a ticket is browsed and modified: "&S 保存" says
// that browse-and-modify saves the loaded ticket only, and stores nothing;
// the added row stays on the page for the clerk to take off (or to enter
// as a new sale after "&N 新机票"). Taken off, the save stores the change.
TEST_F(BrowseSet, APassengerAddedWhileModifyingIsRefusedNotDropped)
{
    loadByList(2);
    typeIntoFace("tick_comment", QStringLiteral("GQ"));
    testsupport::click(w->cb_pass_i);
    ASSERT_EQ(w->dw_pass->rowCount(), 2);
    testsupport::typeIntoCell(w->dw_pass, 2, QStringLiteral("pass"), QStringLiteral("赵六"));
    testsupport::typeIntoCell(w->dw_pass, 2, QStringLiteral("co_no"), QStringLiteral("C001"));
    testsupport::typeIntoCell(w->dw_pass, 2, QStringLiteral("air_code3"), QStringLiteral("999"));
    testsupport::typeIntoCell(w->dw_pass, 2, QStringLiteral("tkt_no"), QStringLiteral("1000000004"));
    const QString before = footprint();
    const QString stored = saleRow(2);
    EXPECT_EQ(save(), QStringList{QStringLiteral(
                          "机票浏览修改只能保存调出的一张机票，新增的乘客请删除后保存，或复位后作为新销售录入！！")});
    EXPECT_EQ(footprint(), before);
    EXPECT_EQ(saleRow(2), stored);
    EXPECT_EQ(w->dw_pass->rowCount(), 2);
    EXPECT_TRUE(w->cb_save->isEnabled());

    w->dw_pass->setRow(2);
    testsupport::click(w->cb_pass_d);
    ASSERT_EQ(w->dw_pass->rowCount(), 1);
    EXPECT_EQ(save(), (QStringList{kBrowseCheckQuestion, kBrowseSaved}));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM tick_saled")), QStringList{"2"});
    EXPECT_EQ(rows(QStringLiteral("SELECT tick_comment FROM tick_saled WHERE flow_id = 2")), QStringList{"GQ"});
}
