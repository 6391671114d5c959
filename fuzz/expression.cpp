// The expression language: the input is an expression, parsed on its own and
// then used as every kind of DataWindow expression over five rows in two
// groups: evaluated for each row (and rows out of range), as a condition, a
// find, a filter, a sort and a conditional property. Nothing may crash, throw
// or hang; the filter must keep every row in one of the two buffers.
#include "fuzz/fuzz.h"

#include "runtime/dw/datastore.h"

using namespace rt;
using namespace rt::dw;

namespace {

const char* const kObject = R"Y(
table: { select: "SELECT id, name, city, fare, rate, dt, d, t, grp, note FROM t", updatetable: t }
columns:
  - { name: id, type: long, key: yes, update: yes }
  - { name: name, type: char(10), update: yes }
  - { name: city, type: char(10) }
  - { name: fare, type: decimal(2), format: "#,##0.00" }
  - { name: rate, type: number }
  - { name: dt, type: datetime }
  - { name: d, type: date }
  - { name: t, type: time }
  - { name: grp, type: char(1) }
  - { name: note, type: char(20) }
computes:
  - { name: c_total, expression: "sum(fare for all)", band: summary }
  - { name: c_grp, expression: "count(id for group 1)", band: trailer.1 }
groups:
  - { by: [grp] }
)Y";

DataStore& store()
{
    static DataStore* ds = [] {
        auto* s = new DataStore;
        QString error;
        s->setDefinition(parseDefinition(QString::fromUtf8(kObject), QStringLiteral("d_fuzz_expr"), &error));
        const struct {
            int id;
            const char *name, *city, *fare;
            double rate;
            const char *dt, *grp, *note;
        } rows[] = {
            {1, "张三", "北京", "100.50", 0.5, "2024-03-01T08:30:00", "A", "x"},
            {2, "李四", "上海", "200.25", -1.25, "2024-03-02T09:00:00", "A", nullptr},
            {3, "王五", "北京", nullptr, 1e300, nullptr, "B", "y"},
            {4, "WANG", "广州", "-50", 0, "2024-02-29T23:59:59", "B", ""},
            {5, "wang", nullptr, "99999999999.99", 3, "2024-04-01T00:00:00", "B", "%_~"},
        };
        for (const auto& r : rows) {
            const long row = s->insertRow(0);
            s->setItem(row, QStringLiteral("id"), Value(r.id));
            s->setItem(row, QStringLiteral("name"), Value(r.name));
            s->setItem(row, QStringLiteral("city"), r.city ? Value(r.city) : Value::null(Type::String));
            s->setItem(row, QStringLiteral("fare"), r.fare ? Value(*Decimal::parse(r.fare)) : Value::null(Type::Decimal));
            s->setItem(row, QStringLiteral("rate"), Value(r.rate));
            const QDateTime dt = r.dt ? QDateTime::fromString(QString::fromLatin1(r.dt), Qt::ISODate) : QDateTime();
            s->setItem(row, QStringLiteral("dt"), Value(dt));
            s->setItem(row, QStringLiteral("d"), Value(dt.date()));
            s->setItem(row, QStringLiteral("t"), Value(dt.time()));
            s->setItem(row, QStringLiteral("grp"), Value(r.grp));
            s->setItem(row, QStringLiteral("note"), r.note ? Value(r.note) : Value::null(Type::String));
        }
        s->setRow(2);
        return s;
    }();
    return *ds;
}

}  // namespace

FUZZ_TARGET(data, size)
{
    const QString text = fuzz::text(data, size);
    DataStore& ds = store();
    const ExpressionContext& ctx = ds.expressionContext();

    // Parsing alone, then binding, evaluating and testing every row.
    if (const auto parsed = Expression::parse(text)) {
        parsed->evaluate(ctx, 1);   // unbound: names looked up per call
        if (parsed->bind(ctx)) {
            for (long row = -1; row <= ds.rowCount() + 1; ++row) {
                parsed->evaluate(ctx, row);
                parsed->test(ctx, row);
            }
            parsed->columns();
            parsed->resultType();
        }
    }
    ds.find(text, 1, ds.rowCount());
    ds.find(text, ds.rowCount(), 1);
    ConditionalValue::parse(QStringLiteral("0\t") + text).valueFor(ctx, 1);
    evaluateToText(text, ctx, 3);

    // As a filter: every row stays in one of the buffers; then all come back.
    const long rows = ds.rowCount();
    if (ds.setFilter(text) == 1) {
        ds.filter();
        FUZZ_CHECK(ds.rowCount() + ds.filteredCount() == rows, text);
        ds.setFilter(QString());
        ds.filter();
        FUZZ_CHECK(ds.rowCount() == rows && ds.filteredCount() == 0, text);
    }
    // As a sort key; the rows stay the same set.
    if (ds.setSort(text) == 1) {
        ds.sort();
        FUZZ_CHECK(ds.rowCount() == rows, text);
        ds.setSort(QStringLiteral("id A"));
        ds.sort();
    }
}
