// Checks of a database call's answer that name the database's sentence when
// the call fails, so a failure says why ("database or disk is full"), not
// only "-1":
//
//     ASSERT_COMMITS(tr());                            // tr().commit() == 0
//     EXPECT_DB_OK(tr(), tr().execute(sql, args));     // the call answers 0
//     ASSERT_DB_OK(*other, p.execute());               // a procedure of *other
//     ASSERT_DB_OK(ds, ds.update());                   // 1 from a data store
//
// The first argument is where the answer's status is kept: a transaction
// (success 0; its SQLCode, SQLDBCode, SQLErrText and SQLReturnData are
// printed), or a DataStore or DataWindow (success 1; its lastError() and
// its transaction's sentence). It is read only after the call has run.
// Extra words stream as with any assertion: ASSERT_COMMITS(tr()) << "why".
#pragma once

#include "runtime/transaction.h"

#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

namespace detail {

inline std::string transactionStatus(const rt::Transaction& t)
{
    QString out = QStringLiteral("SQLCode %1").arg(t.sqlCode());
    if (t.sqlCode() == 100)
        return (out + QStringLiteral(" (no row)")).toStdString();
    if (t.sqlDbCode() != 0)
        out += QStringLiteral(", SQLDBCode %1").arg(t.sqlDbCode());
    if (!t.sqlReturnData().isEmpty())
        out += QStringLiteral(", SQLReturnData \"%1\"").arg(t.sqlReturnData());
    out += t.sqlErrText().isEmpty() ? QStringLiteral(": the database gave no sentence")
                                    : QStringLiteral(": ") + t.sqlErrText();
    return out.toStdString();
}

}  // namespace detail

// The predicate formatter of the macros below.
template <class Source>
testing::AssertionResult dbAnswered(const char* callText, const char* /*sourceText*/, long answer, const Source& source)
{
    if constexpr (requires { source.sqlErrText(); }) {
        if (answer == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << callText << " answered " << answer << ", not 0; " << detail::transactionStatus(source);
    } else {
        if (answer == 1)
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure()
                       << callText << " answered " << answer << ", not 1: "
                       << (source.lastError().isEmpty() ? std::string("no sentence of its own")
                                                        : source.lastError().toStdString());
        if (const rt::Transaction* t = source.transObject(); t && t->sqlCode() != 0)
            failure << "; its transaction: " << detail::transactionStatus(*t);
        return failure;
    }
}

}  // namespace testsupport

#define EXPECT_DB_OK(source, call) EXPECT_PRED_FORMAT2(::testsupport::dbAnswered, call, source)
#define ASSERT_DB_OK(source, call) ASSERT_PRED_FORMAT2(::testsupport::dbAnswered, call, source)
#define EXPECT_COMMITS(t) EXPECT_DB_OK(t, (t).commit())
#define ASSERT_COMMITS(t) ASSERT_DB_OK(t, (t).commit())
