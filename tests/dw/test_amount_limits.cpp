// Amounts that fit their column: the digits a decimal column holds before
// the point (the built-in schema's precision, else 15 less the column's
// places), a typed value measured as the column keeps it and refused in the
// operator's words, and an update that would send a value too large failing
// before the database, on the backend the test run names.
#include "runtime/dberror.h"
#include "runtime/dw/datastore.h"
#include "runtime/schema.h"
#include "support/dbfixture.h"

#include <gtest/gtest.h>

using namespace rt;
using namespace rt::dw;

namespace {

Value amountOf(const char* text) { return Value(*Decimal::parse(text)); }

// The schema's declaration of a decimal column, from its table or from a
// later migration that adds it; any other column has none.
TEST(DwAmounts, TheSchemaGivesADecimalColumnsPrecisionAndScale)
{
    const Schema schema = Schema::fromTexts({
        {QStringLiteral("0001_fares.yaml"),
         QStringLiteral(
             "tables:\n"
             "  - {name: fare, columns: [{name: id, type: integer}, {name: price, type: \"decimal(12,2)\"}]}\n")},
        {QStringLiteral("0002_rates.yaml"),
         QStringLiteral("add_columns:\n"
                        "  - {table: fare, columns: [{name: rate, type: \"decimal(9,4)\"}]}\n"
                        "tables:\n"
                        "  - {name: old_fare, columns: [{name: price, type: \"decimal(15,2)\"}]}\n")},
    });
    ASSERT_TRUE(schema.isValid()) << schema.error().toStdString();
    const auto declared = [&](const char* table, const char* column) {
        const auto d = schema.decimalColumn(QString::fromLatin1(table), QString::fromLatin1(column));
        return d ? QStringLiteral("%1,%2").arg(d->precision).arg(d->scale) : QStringLiteral("-");
    };
    EXPECT_EQ(declared("fare", "price"), QStringLiteral("12,2"));
    EXPECT_EQ(declared("FARE", "Rate"), QStringLiteral("9,4"));
    EXPECT_EQ(declared("old_fare", "price"), QStringLiteral("15,2"));
    EXPECT_EQ(declared("fare", "id"), QStringLiteral("-"));
    EXPECT_EQ(declared("fare", "note"), QStringLiteral("-"));
    EXPECT_EQ(declared("ticket", "face_fare"), QStringLiteral("-"));
    EXPECT_EQ(Schema::builtIn().decimalColumn(QStringLiteral("ticket"), QStringLiteral("face_fare"))->precision,
              Schema::MaxDecimalPrecision);
}

TEST(DwAmounts, WholeDigitsByTheSchemaElseByTheColumnsPlaces)
{
    DataStore ds;
    ASSERT_EQ(ds.setDataObject(QStringLiteral("d_amount_limits")), 1);
    const struct {
        const char* column;
        int digits;
    } cases[] = {
        {"refund_fare", 13},    // tick_saled.refund_fare, decimal(15,2)
        {"bsp_comm_rate", 12},  // a bare name under the update table: decimal(15,3)
        {"take_rate", 12},      // the schema's decimal(15,3) before the column's own two places
        {"note_fare", 13},      // no such table: 15 - 2
        {"note_ratio", 11},     // 15 - 4
        {"note_total", 15},     // no places given
        {"note_count", 15},     // none wanted
        {"tkt_id", -1},         // not decimal
        {"passenger", -1},      // nor text
    };
    for (const auto& c : cases)
        EXPECT_EQ(ds.wholeDigits(ds.columnIndex(QString::fromLatin1(c.column))), c.digits) << c.column;
}

TEST(DwAmounts, TypedValuesAreMeasuredAsTheColumnKeepsThem)
{
    DataStore ds;
    ASSERT_EQ(ds.setDataObject(QStringLiteral("d_amount_limits")), 1);
    ds.insertRow(0);
    const struct {
        const char* column;
        Value typed;
        int result;
    } cases[] = {
        {"refund_fare", Value("9999999999999.99"), 1},
        {"refund_fare", Value("-9999999999999.99"), 1},
        {"refund_fare", amountOf("9999999999999.994"), 1},  // rounds down to 9999999999999.99
        {"refund_fare", Value("9999999999999.995"), -2},    // rounds up to 14 digits
        {"refund_fare", Value("10000000000000"), -2},
        {"refund_fare", Value("-10000000000000"), -2},
        {"refund_fare", Value("99999999999999999999"), -2},
        {"refund_fare", Value(QString(38, QLatin1Char('9'))), -2},  // past what two more places could hold
        {"refund_fare", Value(QString(39, QLatin1Char('9'))), -1},  // no number at all
        {"refund_fare", Value("1e13"), -2},
        {"refund_fare", Value("12a"), -1},
        {"refund_fare", Value::null(Type::Decimal), 1},
        {"refund_fare", amountOf("10000000000000.00"), -2},
        {"bsp_comm_rate", Value("999999999999.999"), 1},
        {"bsp_comm_rate", Value("-999999999999.999"), 1},
        {"bsp_comm_rate", Value("1000000000000"), -2},
        {"take_rate", Value("999999999999.99"), 1},
        {"take_rate", Value("1000000000000"), -2},
        {"note_ratio", Value("99999999999.9999"), 1},
        {"note_ratio", Value("100000000000"), -2},
        {"note_total", Value("999999999999999.123"), 1},
        {"note_total", Value("1000000000000000"), -2},
        {"passenger", Value("99999999999999999999"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed.toString().toStdString());
        const int col = ds.columnIndex(QString::fromLatin1(c.column));
        QString message;
        EXPECT_EQ(ds.validateItem(1, col, c.typed, &message), c.result);
        EXPECT_EQ(ds.fitsColumn(col, c.typed), c.result != -2);
        if (c.result == -2)
            EXPECT_EQ(message, ds.tooLargeText(col));
    }
    // Typed with more places than the column keeps, a number is refused for
    // them (it would fit once rounded, and would be stored rounded unseen);
    // blanks around it and zeros past the places change nothing.
    const int fare = ds.columnIndex(QStringLiteral("refund_fare"));
    QString message;
    EXPECT_EQ(ds.validateItem(1, fare, Value(" 9999999999999.994 "), &message), -2);
    EXPECT_EQ(message, QStringLiteral("数据项“退票费”的小数部分最多2位！！"));
    EXPECT_EQ(ds.validateItem(1, fare, Value(" 1200.0100 "), &message), 1);
    EXPECT_TRUE(ds.getItem(1, QStringLiteral("refund_fare")).isNull()) << "validation sets nothing";
}

TEST(DwAmounts, TheRefusalNamesTheCaption)
{
    DataStore ds;
    ASSERT_EQ(ds.setDataObject(QStringLiteral("d_amount_limits")), 1);
    const auto text = [&](const char* column) { return ds.tooLargeText(ds.columnIndex(QString::fromLatin1(column))); };
    EXPECT_EQ(text("refund_fare"), QStringLiteral("数据项“退票费”的数值太大，整数部分最多13位！！"));
    EXPECT_EQ(text("take_rate"), QStringLiteral("数据项“放票扣率”的数值太大，整数部分最多12位！！"));
    EXPECT_EQ(text("note_fare"), QStringLiteral("数据项“Fare”的数值太大，整数部分最多13位！！"));
    EXPECT_EQ(text("note_ratio"), QStringLiteral("数据项“note_ratio”的数值太大，整数部分最多11位！！"));
    // A caption changed at run time is the one named.
    ASSERT_EQ(ds.modify(QStringLiteral("refund_fare_t.text='手续费'")), QString());
    EXPECT_EQ(text("refund_fare"), QStringLiteral("数据项“手续费”的数值太大，整数部分最多13位！！"));
}

// Code may set any value; one that more places would carry past the
// decimal's range does not convert (it used to wrap around).
TEST(DwAmounts, CodeSetsValuesAsGivenUnlessThePlacesOverflow)
{
    DataStore ds;
    ASSERT_EQ(ds.setDataObject(QStringLiteral("d_amount_limits")), 1);
    ds.insertRow(0);
    EXPECT_EQ(ds.setItem(1, QStringLiteral("refund_fare"), amountOf("99999999999999999999")), 1);
    EXPECT_EQ(ds.getItemDecimal(1, QStringLiteral("refund_fare")), *Decimal::parse("99999999999999999999"));
    const Value huge = Value(*Decimal::parse(std::string(38, '9')));
    EXPECT_EQ(ds.setItem(1, QStringLiteral("refund_fare"), huge), -1);
    EXPECT_EQ(ds.getItemDecimal(1, QStringLiteral("refund_fare")), *Decimal::parse("99999999999999999999"));
}

class DwSqlAmounts : public testsupport::DbTest {
protected:
    void setUpFixture() override
    {
        DbTest::setUpFixture();
        exec(
            QStringLiteral("CREATE TABLE fare_amount (id INTEGER PRIMARY KEY, fee NUMERIC(15,2), rate NUMERIC(15,3))"));
        exec(QStringLiteral("INSERT INTO fare_amount VALUES (1, 10, 0.5), (2, 20, 0.25)"));
        ASSERT_COMMITS(tr());
        ds.setDataObject(QStringLiteral("d_fare_amounts"));
        ds.setTransObject(&tr());
        ds.on(QStringLiteral("dberror"), [this](Object*, const Args& a) {
            errors << QStringLiteral("%1|%2|%3|%4")
                          .arg(a[0].toLong())
                          .arg(a[1].toString())
                          .arg(a[3].toLong())
                          .arg(a[4].toLong());
            return Value(1);
        });
        ASSERT_EQ(ds.retrieve(), 2);
    }
    QStringList stored()
    {
        QStringList out;
        Cursor c = tr().declareCursor(QStringLiteral("SELECT id, fee, rate FROM fare_amount ORDER BY id"));
        EXPECT_EQ(c.open(), 0) << tr().sqlErrText().toStdString();
        std::vector<Value> row;
        const auto amount = [](const Value& v) {
            return v.isNull() ? QStringLiteral("null") : v.toDecimal().normalized().toString();
        };
        while (c.fetch(row) == 0)
            out << QStringLiteral("%1 %2 %3").arg(row[0].toString(), amount(row[1]), amount(row[2]));
        c.close();
        return out;
    }

    DataStore ds;
    QStringList errors;
};

// The first row is sent; the second, too large, is refused as the database
// refuses it (8115), in the operator's words, without reaching it: the
// transaction goes on and still reads, and rolls back whole.
TEST_F(DwSqlAmounts, AValueTooLargeFailsTheUpdateBeforeTheDatabase)
{
    ASSERT_EQ(ds.setItem(1, QStringLiteral("fee"), amountOf("-9999999999999.99")), 1);
    ASSERT_EQ(ds.setItem(1, QStringLiteral("rate"), amountOf("999999999999.999")), 1);
    ASSERT_EQ(ds.setItem(2, QStringLiteral("fee"), amountOf("10000000000000")), 1);
    EXPECT_EQ(ds.update(), -1);
    EXPECT_EQ(errors, QStringList{QStringLiteral("8115|数据项“手续费”的数值太大，整数部分最多13位！！|0|2")});
    EXPECT_EQ(tr().sqlDbCode(), DbCode::NumericOverflow);
    EXPECT_EQ(stored(),
              (QStringList{QStringLiteral("1 -9999999999999.99 999999999999.999"), QStringLiteral("2 20 0.25")}));
    ASSERT_DB_OK(tr(), tr().rollback());
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1 10 0.5"), QStringLiteral("2 20 0.25")}));
    EXPECT_EQ(ds.getItemStatus(1, 0), RowStatus::DataModified) << "the rows keep their changes";

    // Mended, the same rows save; a new row is measured as well.
    errors.clear();
    ASSERT_EQ(ds.setItem(2, QStringLiteral("fee"), amountOf("9999999999999.99")), 1);
    const long added = ds.insertRow(0);
    ds.setItem(added, QStringLiteral("id"), Value(3));
    ds.setItem(added, QStringLiteral("rate"), amountOf("-1000000000000"));
    EXPECT_EQ(ds.update(), -1);
    EXPECT_EQ(errors, QStringList{QStringLiteral("8115|数据项“扣率”的数值太大，整数部分最多12位！！|0|3")});
    ASSERT_DB_OK(tr(), tr().rollback());
    ds.setItem(added, QStringLiteral("rate"), amountOf("-999999999999.999"));
    ASSERT_DB_OK(ds, ds.update());
    ASSERT_COMMITS(tr());
    EXPECT_EQ(stored(),
              (QStringList{QStringLiteral("1 -9999999999999.99 999999999999.999"),
                           QStringLiteral("2 9999999999999.99 0.25"), QStringLiteral("3 null -999999999999.999")}));
}

}  // namespace
