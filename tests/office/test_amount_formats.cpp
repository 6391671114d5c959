// Every amount a clerk reads shows its two decimals, as the amounts beside
// it do: in every DataWindow object the program holds, each column or
// computed field of two decimal places that is drawn (not hidden, not
// placed outside its band, no code table or drop-down of its own) shows 30
// as "30.00" and 1234.5 as "1,234.50" or "1234.50", as the painter draws it.
#include "runtime/decimal.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/objectregistry.h"
#include "runtime/format.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/datawindow_paint.h"

#include <gtest/gtest.h>

namespace {

using rt::dw::ObjectKind;

bool twoPlaces(const rt::dw::ColumnType& type) { return type.valueType == rt::Type::Decimal && type.scale == 2; }

TEST(AmountFormats, EveryAmountDrawnShowsItsTwoDecimals)
{
    const struct {
        const char* value;
        QStringList shown;
    } amounts[] = {{"30", {"30.00"}}, {"1234.5", {"1,234.50", "1234.50"}}};
    QStringList bare, met;
    for (const QString& name : rt::dw::objectNames()) {
        auto* dw = rt::create<rt::ui::DataWindow>();
        if (dw->setDataObject(name) != 1
            || dw->dataStore()->definition()->presentation().compare(QLatin1String("graph"), Qt::CaseInsensitive)
                   == 0) {
            rt::destroy(dw);
            continue;
        }
        const rt::dw::Definition* def = dw->dataStore()->definition();
        rt::ui::DwPainter* p = dw->painter();
        p->sync();
        const long row = dw->insertRow(0);
        for (const rt::ui::DwItem& it : p->items()) {
            if (it.outside || it.rect.width() <= 0 || !p->isVisible(it, row) || it.hasCodeTable
                || it.editStyle == QLatin1String("dddw"))
                continue;
            rt::dw::ColumnType type;
            if (it.kind == ObjectKind::Column)
                type = def->columns[size_t(it.column - 1)].type;
            else if (it.kind != ObjectKind::Compute
                     || !rt::dw::ColumnType::parse(def->object(it.name)->prop(QStringLiteral("coltype")), &type))
                continue;
            if (!twoPlaces(type))
                continue;
            met << name + QLatin1Char('.') + it.name;
            for (const auto& a : amounts) {
                const rt::Value value(*rt::Decimal::parse(QString::fromLatin1(a.value)));
                QString shown;
                if (it.kind == ObjectKind::Column) {
                    dw->setItem(row, it.column, value);
                    shown = p->displayText(it, row);
                } else {
                    shown = rt::formatValue(value, it.format);
                }
                if (!a.shown.contains(shown)) {
                    bare << QStringLiteral("%1.%2 shows %3 as \"%4\"").arg(name, it.name, a.value, shown);
                    break;
                }
            }
        }
        rt::destroy(dw);
    }
    // The walk met the amounts of the sheets (the collection's face, the
    // profit list and its total).
    for (const char* amount :
         {"dw_sk_tkt_face.bouns_tl_fang", "dw_profit_tkt.tkt_bouns_back", "dw_profit_tkt.sum_tkt_bouns_back"})
        EXPECT_TRUE(met.contains(QString::fromLatin1(amount))) << amount;
    EXPECT_TRUE(bare.isEmpty()) << bare.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
