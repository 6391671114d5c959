// The upgrade gives each sale stored under its customer number as typed
// (" C001", "c001 ") the number of the one customer the sale entry's check
// matched it with (without its end blanks, upper case), so the customer's
// lists and the reports that join the sales to the customers find it. A
// number that names no customer and one stored as the customer has it stay
// as they are, as does one the check never matched: it takes off spaces
// only and upper-cases the ASCII letters only, whatever the database's own
// UPPER does; the sale history keeps what was written then.
#include "support/dbfixture.h"
#include "support/queryrows.h"

#include "runtime/schema.h"

namespace {

using rt::Value;

class UpgradeCustomerNumbers : public testsupport::DbTest {};

TEST_F(UpgradeCustomerNumbers, ASaleStoredAsTypedTakesItsCustomersNumber)
{
    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(30));
    exec(QStringLiteral("INSERT INTO cust_co (co_no, co_nm_ch) VALUES ('C001', '远方旅行社')"));
    exec(QStringLiteral("INSERT INTO cust_co (co_no, co_nm_ch) VALUES ('c002', '小写旅行社')"));
    exec(QStringLiteral("INSERT INTO cust_co (co_no, co_nm_ch) VALUES ('Ｃ004', '全角旅行社')"));
    exec(QStringLiteral("INSERT INTO cust_co (co_no, co_nm_ch) VALUES ('É05', '重音旅行社')"));
    const struct {
        int flow;
        Value stored;
        const char* after;
    } cases[] = {
        {1, QStringLiteral(" C001"), "C001"},    {2, QStringLiteral("c001"), "C001"},
        {3, QStringLiteral(" c001  "), "C001"},  {4, QStringLiteral("C001"), "C001"},
        {5, QStringLiteral(" c009"), " c009"},  // no such customer
        {6, QStringLiteral("c002"), "c002"},    // the check never matched a lower-case number
        {7, Value::null(rt::Type::String), "-"}, {8, QStringLiteral("  "), "  "},
        // Letters beyond ASCII stay as typed, a tab stays: the check never
        // matched these with the customers "Ｃ004", "É05", "C001".
        {9, QStringLiteral("ｃ004"), "ｃ004"},    {10, QStringLiteral("é05"), "é05"},
        {11, QStringLiteral("\tC001"), "\tC001"},
    };
    for (const auto& c : cases) {
        exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, co_no) VALUES (?, ?, ?)"),
             {c.flow, c.flow, c.stored});
        exec(QStringLiteral("INSERT INTO ticket_log (flow_id, sub_id, sub_type, co_no) VALUES (?, 1, 'INS', ?)"),
             {c.flow, c.stored});
    }
    ASSERT_COMMITS(tr());
    const QStringList history = testsupport::queryRows(
        tr(), QStringLiteral("SELECT flow_id, co_no FROM ticket_log ORDER BY flow_id"));

    ASSERT_EQ(rt::Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();

    QStringList expected;
    for (const auto& c : cases)
        expected << QStringLiteral("%1|%2").arg(c.flow).arg(QString::fromUtf8(c.after));
    EXPECT_EQ(testsupport::queryRows(tr(), QStringLiteral("SELECT flow_id, co_no FROM tick_saled ORDER BY flow_id")),
              expected);
    EXPECT_EQ(testsupport::queryRows(tr(), QStringLiteral("SELECT COUNT(*) FROM tick_saled s JOIN cust_co c "
                                                          "ON c.co_no = s.co_no WHERE c.co_no = 'C001'")),
              QStringList{"4"});
    EXPECT_EQ(testsupport::queryRows(tr(), QStringLiteral("SELECT flow_id, co_no FROM ticket_log ORDER BY flow_id")),
              history);
}

}  // namespace
