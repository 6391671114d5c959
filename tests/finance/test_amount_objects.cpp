// The two amount objects on both backends: one sale record by flow number
// (the void row only with its stock row), and updates that write tick_saled
// alone and refuse a row another operator changed meanwhile; on the sheets,
// every field and caption of the two rows apart from the others.
#include "refund_fixture.h"

#include "framework-ext/n_ds.h"
#include "runtime/object.h"
#include "runtime/ui/datawindow_paint.h"
#include "shell/orvex_globals.h"

namespace {

using refundtest::RefundTest;
using AmountObjects = RefundTest;

n_ds* amountStore(const char* object)
{
    n_ds* ds = rt::create<n_ds>();
    ds->setDataObject(QString::fromLatin1(object));
    ds->of_settransobject(sqlca.data());
    return ds;
}

TEST_F(AmountObjects, OneSaleRecordByFlowNumber)
{
    addSale(11, 1, "1000000001", "1000.00", "50.00");
    exec(QStringLiteral("UPDATE ticket SET tkt_waste_fare = 20, tkt_material_fare = 5.5"));
    exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, receive_fare) VALUES (12, 99, 300)"));
    ASSERT_COMMITS(tr());
    std::unique_ptr<n_ds> refund(amountStore("dw_tkt_refund"));
    std::unique_ptr<n_ds> waste(amountStore("dw_tkt_refund_to_waste"));
    ASSERT_EQ(refund->of_retrieve(rt::Value(11)), 1);
    EXPECT_EQ(refund->getItem(1, QStringLiteral("receive_fare")).toDecimal(), *rt::Decimal::parse("1000"));
    EXPECT_EQ(refund->of_retrieve(rt::Value(13)), 0);
    EXPECT_EQ(refund->of_retrieve(rt::Value(12)), 1);
    ASSERT_EQ(waste->of_retrieve(rt::Value(11)), 1);
    EXPECT_EQ(waste->getItem(1, QStringLiteral("ticket_tkt_material_fare")).toDecimal(), *rt::Decimal::parse("5.5"));
    EXPECT_EQ(waste->of_retrieve(rt::Value(12)), 0) << "a sale without its stock row";
    tr().rollback();
}

TEST_F(AmountObjects, UpdatesWriteTheSaleRecordOnlyAndNeverOverwrite)
{
    addSale(11, 1, "1000000001", "1000.00", "50.00");
    exec(QStringLiteral("UPDATE ticket SET tkt_waste_fare = 20"));
    ASSERT_COMMITS(tr());
    std::unique_ptr<n_ds> waste(amountStore("dw_tkt_refund_to_waste"));
    ASSERT_EQ(waste->of_retrieve(rt::Value(11)), 1);
    waste->setItem(1, QStringLiteral("waste_fare"), rt::Value(*rt::Decimal::parse("30")));
    waste->setItem(1, QStringLiteral("ticket_tkt_waste_fare"), rt::Value(*rt::Decimal::parse("99")));
    ASSERT_DB_OK(*waste, waste->of_update(true, true, false, false));
    ASSERT_COMMITS(tr());
    EXPECT_EQ(stored(QStringLiteral("tick_saled"), QStringLiteral("waste_fare")).size(), 1);
    std::unique_ptr<n_ds> check(amountStore("dw_tkt_refund_to_waste"));
    ASSERT_EQ(check->of_retrieve(rt::Value(11)), 1);
    EXPECT_EQ(check->getItem(1, QStringLiteral("waste_fare")).toDecimal(), *rt::Decimal::parse("30"));
    EXPECT_EQ(check->getItem(1, QStringLiteral("ticket_tkt_waste_fare")).toDecimal(), *rt::Decimal::parse("20"));
    tr().rollback();

    // The refund row read, then its fee changed by another operator: the
    // update compares the changed column and writes nothing.
    std::unique_ptr<n_ds> refund(amountStore("dw_tkt_refund"));
    ASSERT_EQ(refund->of_retrieve(rt::Value(11)), 1);
    tr().rollback();
    auto other = connectAnother();
    ASSERT_DB_OK(*other, other->execute(QStringLiteral("UPDATE tick_saled SET refund_fare = 70 WHERE flow_id = 11")));
    ASSERT_COMMITS(*other);
    refund->setItem(1, QStringLiteral("refund_fare"), rt::Value(*rt::Decimal::parse("100")));
    EXPECT_NE(refund->of_update(true, true, false, false), 1);
    tr().rollback();
    ASSERT_EQ(check->of_retrieve(rt::Value(11)), 1);
    std::unique_ptr<n_ds> again(amountStore("dw_tkt_refund"));
    ASSERT_EQ(again->of_retrieve(rt::Value(11)), 1);
    EXPECT_EQ(again->getItem(1, QStringLiteral("refund_fare")).toDecimal(), *rt::Decimal::parse("70"));
    tr().rollback();
}

// The rows as the sheets show them, a sale with earlier paybacks loaded:
// no field or caption of the detail band covers another.
TEST_F(AmountObjects, EveryFieldOfTheRowsStandsApart)
{
    addSale(11, 1, "1000000001", "1280.00", "30.00");
    exec(QStringLiteral("UPDATE tick_saled SET refund_back = 600, refund_back_w = 100, tax = 50"));
    ASSERT_COMMITS(tr());
    for (w_tkt_lookup_sheet* w :
         {static_cast<w_tkt_lookup_sheet*>(openRefund()), static_cast<w_tkt_lookup_sheet*>(openWaste())}) {
        SCOPED_TRACE(w->dw_1->dataObject().toStdString());
        lookUp(w, QStringLiteral("1000000001"));
        rt::ui::DwPainter* painter = w->dw_1->painter();
        painter->sync();
        std::vector<const rt::ui::DwItem*> shown;
        for (const rt::ui::DwItem& item : painter->items())
            if (item.band == rt::ui::BandKind::Detail && painter->isVisible(item, 1) && !item.rect.isEmpty())
                shown.push_back(&item);
        EXPECT_GT(shown.size(), 20u);
        QStringList overlaps;
        for (size_t a = 0; a < shown.size(); ++a)
            for (size_t b = a + 1; b < shown.size(); ++b)
                if (shown[a]->rect.intersects(shown[b]->rect))
                    overlaps << shown[a]->name + QLatin1Char('/') + shown[b]->name;
        EXPECT_EQ(overlaps.join(QLatin1Char(' ')).toStdString(), "");
    }
}

}  // namespace
