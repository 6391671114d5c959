// The consumption sheet's tree of companies and cards: its three levels,
// labels, pictures and order, the cards a company does not list, a quote
// in a company number, and what a choice in the tree hands to the sheet.
#include "consume_fixture.h"

namespace {

using consumetest::ConsumeTest;

class CompanyTree : public ConsumeTest {};

TEST_F(CompanyTree, ShowsEveryCompanyByNumberWithItsCardsBeneath)
{
    // Stored after the sheet opens: not shown until a sheet opened later.
    auto* w = openConsume();
    ASSERT_TRUE(w);
    addCustomer(QStringLiteral("C000"), QStringLiteral("后来公司"));
    u_tv* tv = w->tv_1;

    const qint64 top = root(tv);
    rt::ui::TreeViewItem item;
    ASSERT_EQ(tv->getItem(top, item), 1);
    EXPECT_EQ(item.label, QStringLiteral("公司及联系人"));
    EXPECT_EQ(item.level, 1);
    EXPECT_EQ(item.pictureIndex, 1);
    EXPECT_EQ(tv->findItem(rt::ui::TreeView::NextTreeItem, top), -1) << "the only top-level item";
    EXPECT_EQ(labels(tv, top), QStringList({"C001-东方公司", "C002", "C003-无卡公司", "O'K1-奥克公司"}))
        << "by number; a company without a name shows its number alone";

    const struct {
        const char* company;
        QStringList cards;
    } cases[] = {
        {"C001-东方公司", {"K001-李四", "K002-王五"}},  // by card number
        {"C002", {}},
        {"C003-无卡公司", {}},
        {"O'K1-奥克公司", {"K010"}},  // the quote matches itself; no holder: the number alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.company);
        const qint64 company = child(tv, top, QString::fromUtf8(c.company));
        ASSERT_GT(company, 0);
        ASSERT_EQ(tv->getItem(company, item), 1);
        EXPECT_EQ(item.level, 2);
        EXPECT_EQ(item.pictureIndex, 2);
        EXPECT_FALSE(item.expanded) << "the build expands nothing";
        EXPECT_EQ(labels(tv, company), c.cards);
        for (qint64 card = tv->findItem(rt::ui::TreeView::ChildTreeItem, company); card > 0;
             card = tv->findItem(rt::ui::TreeView::NextTreeItem, card)) {
            ASSERT_EQ(tv->getItem(card, item), 1);
            EXPECT_EQ(item.level, 3);
            EXPECT_EQ(item.pictureIndex, 3);
        }
    }
    // The card of no company is nowhere; neither is the late company.
    EXPECT_EQ(tv->totalItems(), 1 + 4 + 3);
    EXPECT_TRUE(messages().empty());
}

TEST_F(CompanyTree, AChoiceSetsTheCompanyOrTheCardKindAndTheButton)
{
    auto* w = openConsume();
    ASSERT_TRUE(w);
    testsupport::showActive(w->widget());
    EXPECT_TRUE(w->is_co_no.isNull());
    EXPECT_FALSE(w->cb_ok->isEnabled());

    ASSERT_NO_FATAL_FAILURE(chooseCompany(w, QStringLiteral("O'K1-奥克公司")));
    EXPECT_EQ(w->is_co_no.toString(), QStringLiteral("O'K1"));
    EXPECT_EQ(w->if_co_card, QStringLiteral("CO"));
    EXPECT_TRUE(w->cb_ok->isEnabled());

    // The root after a company: no company, the kind and the button kept.
    ASSERT_NO_FATAL_FAILURE(clickItem(w->tv_1, root(w->tv_1)));
    EXPECT_TRUE(w->is_co_no.isNull());
    EXPECT_EQ(w->if_co_card, QStringLiteral("CO"));
    EXPECT_TRUE(w->cb_ok->isEnabled());

    // A card: no company, the kind "CARD", the button off.
    const qint64 c001 = child(w->tv_1, root(w->tv_1), QStringLiteral("C001-东方公司"));
    ASSERT_NO_FATAL_FAILURE(clickItem(w->tv_1, child(w->tv_1, c001, QStringLiteral("K002-王五"))));
    EXPECT_TRUE(w->is_co_no.isNull());
    EXPECT_EQ(w->if_co_card, QStringLiteral("CARD"));
    EXPECT_FALSE(w->cb_ok->isEnabled());

    // The keyboard moves the choice as well: up from the card to K001,
    // up again to its company.
    testsupport::keyClick(w->tv_1->treeWidget(), Qt::Key_Up);
    testsupport::keyClick(w->tv_1->treeWidget(), Qt::Key_Up);
    testsupport::settle();
    EXPECT_EQ(w->is_co_no.toString(), QStringLiteral("C001"));
    EXPECT_EQ(w->if_co_card, QStringLiteral("CO"));
    EXPECT_TRUE(w->cb_ok->isEnabled());
}

}  // namespace
