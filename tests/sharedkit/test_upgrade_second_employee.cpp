// The upgrade gives each stock history entry stored without a second
// employee (an empty emp_no_bedone, as the programs before wrote it) a null
// there, so the entries without one are found by it; an employee's number
// and a null stay, and nothing else of an entry changes.
#include "support/dbfixture.h"
#include "support/queryrows.h"

#include "runtime/schema.h"

namespace {

using rt::Value;

class UpgradeSecondEmployee : public testsupport::DbTest {};

TEST_F(UpgradeSecondEmployee, AnEmptySecondEmployeeBecomesNull)
{
    ASSERT_NO_FATAL_FAILURE(applyBuiltInSchemaUpTo(31));
    const struct {
        int tktId;
        const char* subType;
        Value stored;
        const char* after;  // "-": null
    } cases[] = {
        {1, "SALE", QStringLiteral(""), "-"},
        {2, "BW", QStringLiteral(""), "-"},
        {3, "NSELF", QStringLiteral("E02"), "E02"},
        {4, "REFUND", Value::null(rt::Type::String), "-"},
    };
    for (const auto& c : cases)
        exec(QStringLiteral("INSERT INTO tkt_status_log (tkt_id, tkt_sub_id, tkt_sub_type, emp_no, emp_no_bedone, "
                            "dt_log, tkt_no) VALUES (?, 1, ?, 'E01', ?, '2025-10-01 08:00:00', ?)"),
             {c.tktId, QString::fromLatin1(c.subType), c.stored, QStringLiteral("100000000%1").arg(c.tktId)});
    ASSERT_COMMITS(tr());
    const QString others = QStringLiteral(
        "SELECT tkt_id, tkt_sub_id, tkt_sub_type, emp_no, dt_log, tkt_no FROM tkt_status_log ORDER BY tkt_id");
    const QStringList before = testsupport::queryRows(tr(), others);

    ASSERT_EQ(rt::Schema::builtIn().upgrade(tr()), 0) << tr().sqlErrText().toStdString();

    QStringList expected;
    for (const auto& c : cases)
        expected << QStringLiteral("%1|%2").arg(c.tktId).arg(QString::fromLatin1(c.after));
    EXPECT_EQ(testsupport::queryRows(tr(), QStringLiteral("SELECT tkt_id, emp_no_bedone FROM tkt_status_log "
                                                          "ORDER BY tkt_id")),
              expected);
    EXPECT_EQ(testsupport::queryRows(tr(), others), before);
}

}  // namespace
