// The collection and reward payout sheets as windows: their state after
// opening, the stacked grids and splitters in layout units, the lookup's
// input rule and gate, a failed lookup read, the question before entries of
// another sale are dropped, the company button, and their pictures.
#include "collection_fixture.h"

#include "support/layoutcheck.h"

namespace {

using collecttest::CollectionTest;
using CollectionSheet = CollectionTest;

void collectWorkspace(w_tkt_sk* sheet, int w, int h)
{
    sheet->setSize(sheet->width() + w - sheet->workSpaceWidth(), sheet->height() + h - sheet->workSpaceHeight());
    testsupport::settle();
}

QString collectGeometry(const rt::ui::Visual* v)
{
    return QStringLiteral("%1,%2 %3x%4").arg(v->x()).arg(v->y()).arg(v->width()).arg(v->height());
}

// Right after opening, on both sheets: one empty face row, a read-only
// history, the payment list read, both buttons off; the three grids share
// the height in thirds. With workspace height 1192 (ll_h 1000) the bars'
// limits are 500/644 and 547/892; releasing st_horz1 at 550 and st_horz2 at
// 850 gives the shares 0.4 and 0.3 and the heights 400, 300, 300, kept as
// shares when the window grows (ll_h 2000: 800, 600, 600). Bars released
// closer than 200 are put 200 apart first.
TEST_F(CollectionSheet, OpeningAndTheStackedGridsInUnits)
{
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind);
        w_tkt_sk* w = kind == 0 ? openCollect<w_tkt_sk>() : openCollect<w_cust_back>();
        ASSERT_TRUE(w && w->dw_3);
        EXPECT_EQ(w->text(), kind == 0 ? QStringLiteral("机票收款") : QStringLiteral("客户奖励"));
        EXPECT_EQ(w->dw_1->dataObject(),
                  kind == 0 ? QStringLiteral("dw_sk_tkt_face") : QStringLiteral("dw_bouns_back_face"));
        EXPECT_EQ(w->dw_3->dataObject(), kind == 0 ? QStringLiteral("dw_sk") : QStringLiteral("dw_bouns_back"));
        EXPECT_EQ(w->dw_1->rowCount(), 1);
        EXPECT_EQ(w->dw_2->describe(QStringLiteral("datawindow.readonly")).toLower(), QStringLiteral("yes"));
        ASSERT_TRUE(w->idwc_payment);
        EXPECT_EQ(w->idwc_payment->rowCount(), 2);
        EXPECT_FALSE(w->cb_check->isEnabled());
        EXPECT_FALSE(w->cb_save->isEnabled());
        EXPECT_EQ(w->st_1->width(), 87);
        EXPECT_EQ(w->st_2->height(), w->st_1->height());

        collectWorkspace(w, 2597, 1192);
        ASSERT_EQ(w->workSpaceHeight(), 1192);
        EXPECT_EQ(collectGeometry(w->dw_1), QStringLiteral("10,150 %1x333").arg(w->workSpaceWidth() - 20));
        EXPECT_EQ(w->dw_2->height(), 333);
        EXPECT_EQ(w->dw_3->height(), 333);
        EXPECT_EQ(w->st_horz1->of_get_toplimit(), 500);
        EXPECT_EQ(w->st_horz1->of_get_bottomlimit(), 644);
        EXPECT_EQ(w->st_horz2->of_get_toplimit(), 547);
        EXPECT_EQ(w->st_horz2->of_get_bottomlimit(), 892);

        w->st_horz1->setY(550);
        w->st_horz1_qarn_mouseup(0, 0, 0);
        w->st_horz2->setY(850);
        w->st_horz2_qarn_mouseup(0, 0, 0);
        EXPECT_EQ(w->id_bl_h1, rt::Decimal::fromParts(4, 1));
        EXPECT_EQ(w->id_bl_h2, rt::Decimal::fromParts(3, 1));
        EXPECT_EQ(collectGeometry(w->dw_1), QStringLiteral("10,150 %1x400").arg(w->workSpaceWidth() - 20));
        EXPECT_EQ(collectGeometry(w->st_horz1), QStringLiteral("10,550 %1x16").arg(w->workSpaceWidth() - 20 - 87));
        EXPECT_EQ(collectGeometry(w->st_1), QStringLiteral("10,576 87x%1").arg(w->st_1->height()));
        EXPECT_EQ(collectGeometry(w->dw_2), QStringLiteral("107,566 %1x300").arg(w->workSpaceWidth() - 117));
        EXPECT_EQ(w->st_horz2->y(), 866);
        EXPECT_EQ(collectGeometry(w->dw_3), QStringLiteral("107,882 %1x300").arg(w->workSpaceWidth() - 117));
        EXPECT_EQ(w->dw_3->y() + w->dw_3->height(), 1192 - 10);
        EXPECT_EQ(testsupport::layoutFaults(w), QStringList()) << testsupport::layoutFaults(w).join("\n").toStdString();

        collectWorkspace(w, 2800, 2192);
        EXPECT_EQ(w->dw_1->height(), 800);
        EXPECT_EQ(w->dw_2->height(), 600);
        EXPECT_EQ(w->dw_3->height(), 600);
        EXPECT_EQ(testsupport::layoutFaults(w), QStringList()) << testsupport::layoutFaults(w).join("\n").toStdString();

        // Released 50 below the upper bar: moved to 200 below it first.
        w->st_horz2->setY(w->st_horz1->y() + 50);
        w->st_horz2_qarn_mouseup(0, 0, 0);
        EXPECT_EQ(w->dw_2->height(), 200) << "the share of a 200 gap";
        // No room for the grids: the shares are kept, no size below 0.
        const rt::Decimal kept = w->id_bl_h1;
        collectWorkspace(w, 2800, 160);
        w->st_horz1_qarn_mouseup(0, 0, 0);
        EXPECT_EQ(w->id_bl_h1, kept);
        EXPECT_GE(w->dw_3->height(), 0);
        EXPECT_EQ(rt::ui::close(w), 1);
    }
}

// 检索 is on exactly while a code is chosen and the number, trimmed, is not
// empty; a refused lookup leaves it on, an admitted one turns it off.
TEST_F(CollectionSheet, LookupButtonRule)
{
    auto* w = openCollect<w_tkt_sk>();
    ASSERT_TRUE(w && w->em_min);
    QLineEdit* number = w->em_min->lineEdit();
    testsupport::giveFocus(number);
    testsupport::keyClicks(number, QStringLiteral("12345678"));
    EXPECT_FALSE(w->cb_check->isEnabled()) << "no code chosen";
    testsupport::giveFocus(w->ddlb_1->lineEdit());
    testsupport::keyClicks(w->ddlb_1->lineEdit(), QStringLiteral("9"));
    EXPECT_GT(w->ddlb_1->of_get_currentindex(), 0);
    EXPECT_TRUE(w->cb_check->isEnabled()) << "choosing a code after the number";
    testsupport::giveFocus(number);
    testsupport::keyClick(number, Qt::Key_A, Qt::ControlModifier);
    testsupport::keyClick(number, Qt::Key_Delete);
    EXPECT_FALSE(w->cb_check->isEnabled()) << "number cleared";
    testsupport::keyClicks(number, QStringLiteral("   "));
    EXPECT_FALSE(w->cb_check->isEnabled()) << "blanks only";
    testsupport::keyClicks(number, QStringLiteral("87654321"));
    testsupport::keyClick(number, Qt::Key_Return);
    testsupport::settle();
    EXPECT_TRUE(w->cb_check->widget()->hasFocus()) << "Enter after a changed number goes on to 检索";
    testsupport::giveFocus(number);
    testsupport::keyClick(number, Qt::Key_A, Qt::ControlModifier);
    testsupport::keyClick(number, Qt::Key_Delete);
    testsupport::keyClicks(number, QStringLiteral("12a3"));
    EXPECT_EQ(w->em_min->text().trimmed(), QStringLiteral("123")) << "digits only";
}

// The gate, all under "错误信息"; nothing is loaded and 检索 stays on after a
// refusal. Tickets: stock rows of every state, one with if_valid 'N', a
// voided one stored as "w", a blank-voided one without sale, a sold one
// whose flow number is 0, and one sold properly.
TEST_F(CollectionSheet, GateRefusesByStockStateAndMissingSale)
{
    addTicket(1, "10000001", "I");
    addTicket(2, "10000002", "N");
    addSale(3, 3, "10000003", "100", "0", 1, "R");
    addSale(4, 4, "10000004", "100", "0", 1, "w");
    addTicket(5, "10000005", "K");
    addTicket(6, "10000006", "S");
    exec(QStringLiteral("UPDATE ticket SET flow_id = 0 WHERE tkt_id = 6"));
    exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, if_valid) "
                        "VALUES (7, 'CA', '999', '10000007', 'S', 'N')"));
    ASSERT_COMMITS(tr());
    addSale(8, 8, "10000008", "100", "0");
    addSale(9, 9, "10000009", "100", "0", 1, "K");  // a blank-voided ticket with a sale passes

    const struct {
        const char* number;
        const char* shown;  // nullptr: admitted
    } cases[] = {
        {"1000001", "票号至少八位！！"},
        {"10000001", "机票状态不对，\r\n现状态为'入库'"},
        {"10000002", "机票状态不对，\r\n现状态为'空白票'"},
        {"10000003", "该机票已退过!!"},
        {"10000004", "该机票已处理为'废票'"},
        {"10000005", "该机票没有做过票面信息录入！"},
        {"10000006", "该机票没有做过票面信息录入！"},
        {"10000007", "本机票不在本票库中？"},
        {"99999999", "本机票不在本票库中？"},
        {"10000008", nullptr},
        {"10000009", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        auto* w = openCollect<w_tkt_sk>();
        ASSERT_TRUE(w && w->dw_3);
        clearShown();
        lookUp(w, QString::fromLatin1(c.number));
        if (c.shown) {
            EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("错误信息|") + QString::fromUtf8(c.shown)});
            EXPECT_EQ(w->il_flow_id, 0);
            EXPECT_EQ(w->dw_3->rowCount(), 0);
            EXPECT_EQ(w->dw_1->getItem(1, QStringLiteral("flow_id")).isNull(), true);
            EXPECT_TRUE(w->cb_check->isEnabled());
            EXPECT_FALSE(w->cb_save->isEnabled());
        } else {
            EXPECT_EQ(shownTexts(), QStringList());
            EXPECT_EQ(w->dw_1->getItem(1, QStringLiteral("flow_id")).toLong(), w->il_flow_id);
            EXPECT_GT(w->il_flow_id, 0);
            EXPECT_EQ(w->dw_3->rowCount(), 1);
            EXPECT_FALSE(w->cb_check->isEnabled());
            EXPECT_TRUE(w->cb_save->isEnabled());
        }
        EXPECT_EQ(rt::ui::close(w), 1);
    }
}

// A lookup whose read fails stops with the restart message: no sale is
// taken, nothing is added.
TEST_F(CollectionSheet, FailedLookupReadStops)
{
    addSale(8, 8, "10000008", "100", "0");
    auto* w = openCollect<w_tkt_sk>();
    ASSERT_TRUE(w && w->dw_3);
    exec(QStringLiteral("ALTER TABLE ticket RENAME TO ticket_away"));
    ASSERT_COMMITS(tr());
    clearShown();
    lookUp(w, QStringLiteral("10000008"));
    exec(QStringLiteral("ALTER TABLE ticket_away RENAME TO ticket"));
    ASSERT_COMMITS(tr());
    EXPECT_EQ(lastShown(), QStringLiteral("错误信息|请检查票号，\r\n如再出现该提示，请重起本系统!!"));
    EXPECT_EQ(w->il_flow_id, 0);
    EXPECT_EQ(w->dw_3->rowCount(), 0);
    EXPECT_FALSE(w->cb_save->isEnabled());
}

// Entries held for one sale, then another sale looked up: the question;
// 否 keeps sale, face and entries as they were, 是 drops the entries and
// takes the new sale. The same sale again only appends an entry.
TEST_F(CollectionSheet, EntriesOfAnotherSaleAreDroppedOnlyWhenTheOperatorSaysSo)
{
    addRewardedSale(11, 11, "10000011");
    addRewardedSale(12, 12, "10000012");
    auto* w = openCollect<w_tkt_sk>();
    ASSERT_TRUE(w && w->dw_3);
    lookUp(w, QStringLiteral("10000011"));
    ASSERT_EQ(w->il_flow_id, 11);
    lookUp(w, QStringLiteral("10000011"));
    EXPECT_EQ(ids(w->dw_3), (QStringList{"1", "2"})) << "the same sale: one more entry, no question";
    EXPECT_TRUE(messages().empty());

    lookUp(w, QStringLiteral("99999999"));
    EXPECT_EQ(lastShown(), QStringLiteral("错误信息|本机票不在本票库中？"));
    EXPECT_EQ(w->il_flow_id, 11) << "a refused lookup takes no sale";
    EXPECT_TRUE(w->cb_save->isEnabled());
    clearShown();

    answerWith({2});
    lookUp(w, QStringLiteral("10000012"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("本次输入尚未保存，是否放弃？"));
    EXPECT_EQ(messages()[0].icon, rt::Icon::Question);
    EXPECT_EQ(messages()[0].buttons, rt::Button::YesNo);
    EXPECT_EQ(w->il_flow_id, 11);
    EXPECT_EQ(w->dw_1->getItem(1, QStringLiteral("flow_id")).toLong(), 11);
    EXPECT_EQ(ids(w->dw_3), (QStringList{"1", "2"}));

    clearShown();
    answerWith({1});
    lookUp(w, QStringLiteral("10000012"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(w->il_flow_id, 12);
    EXPECT_EQ(w->dw_1->getItem(1, QStringLiteral("flow_id")).toLong(), 12);
    ASSERT_EQ(w->dw_3->rowCount(), 1);
    EXPECT_EQ(w->dw_3->getItem(1, QStringLiteral("flow_id")).toLong(), 12);
}

// The company button on the empty face: no number to show.
TEST_F(CollectionSheet, CompanyButtonOnAnEmptyFace)
{
    auto* w = openCollect<w_cust_back>();
    ASSERT_TRUE(w && w->dw_1);
    testsupport::clickFaceObject(w->dw_1, QStringLiteral("cono_check"));
    EXPECT_EQ(lastShown(), QStringLiteral("错误信息|没有公司编号？"));
}

// Each face shows its own state at line 6 right; the other stands below the
// band. The pictures of both sheets with a sale, its history and an entry.
TEST_F(CollectionSheet, FacesAndPictures)
{
    addRewardedSale(21, 21, "10000021");
    addEntry(21, 1, "0", "400");
    addEntry(21, 1, "1", "20");
    exec(QStringLiteral("UPDATE tick_saled SET tkt_sk_status = 'Y', if_bouns_back = 'P', bouns_tl_fang = 20, "
                        "passenger = '王芳', kind_face = 'CNY', face_fare = 1000, tax = 50 WHERE flow_id = 21"));
    ASSERT_COMMITS(tr());
    const struct {
        bool reward;
        const char* shows;
        const char* hides;
        const char* shown;
        const char* picture;
    } cases[] = {{false, "tkt_sk_status", "if_bouns_back", "已收讫", "w_tkt_sk.png"},
                 {true, "if_bouns_back", "tkt_sk_status", "部分奖", "w_cust_back.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        w_tkt_sk* w = c.reward ? openCollect<w_cust_back>() : openCollect<w_tkt_sk>();
        ASSERT_TRUE(w && w->dw_3);
        collectWorkspace(w, 3950, 2400);
        lookUp(w, QStringLiteral("10000021"));
        ASSERT_EQ(w->dw_2->rowCount(), 1);
        const int band = w->dw_1->describe(QStringLiteral("datawindow.detail.height")).toInt();
        EXPECT_LT(w->dw_1->describe(QString::fromLatin1(c.shows) + QStringLiteral(".y")).toInt(), band);
        EXPECT_GT(w->dw_1->describe(QString::fromLatin1(c.hides) + QStringLiteral(".y")).toInt(), band);
        EXPECT_EQ(testsupport::shownText(w->dw_1, 1, QString::fromLatin1(c.shows)), QString::fromUtf8(c.shown));
        testsupport::typeIntoCell(w->dw_3, 1, QStringLiteral("sk_fare"), QStringLiteral("600"));
        EXPECT_EQ(testsupport::layoutFaults(w), QStringList()) << testsupport::layoutFaults(w).join("\n").toStdString();
        testsupport::screenshot(w, QString::fromLatin1(c.picture));
        EXPECT_EQ(closeUnsaved(w), 1);
    }
}

}  // namespace
