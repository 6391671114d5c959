// Retrieve and update through the runtime Transaction, on the backend the
// test run names (SQLite or PostgreSQL).
#include "runtime/datetime.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/objectregistry.h"
#include "runtime/format.h"
#include "support/dbfixture.h"
#include "support/wallclock.h"

#include <QSqlDriver>
#include <algorithm>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace rt;
using namespace rt::dw;

namespace {

// One record shape serves both events the fixture listens to. From sqlpreview, type holds the
// SqlType of the statement; from dberror, it holds the database code, such as -3 or 2627. The sql,
// buffer and row fields come from the same argument positions in both.
struct Statement {
    int type;
    QString sql;
    int buffer;
    long row;
};

// Gives each test a filled stock_ticket table, a DataStore bound to the transaction, and handlers
// that record what the store announces. A test edits ds, may replace previewAnswer to steer the
// update, calls update, then compares the recorded statements and errors with the rows that
// column() reads back. Those reads go through the same transaction, so they also see changes that
// are not committed yet.
class DwSql : public testsupport::DbTest {
protected:
    void setUpFixture() override
    {
        DbTest::setUpFixture();
        // PostgreSQL has no DATETIME type, so the date-time column is declared with the name that
        // suits the backend of the run.
        const QString ts = isPg() ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME");
        exec(QStringLiteral("CREATE TABLE stock_ticket (tkt_id INTEGER PRIMARY KEY, air_code3 VARCHAR(3), "
                            "tkt_no VARCHAR(10), tkt_status VARCHAR(1), face_fare NUMERIC(12,2), dt_input %1)").arg(ts));
        // Four tickets of code '999' whose row numbers after a retrieve equal their ids. Tests
        // rely on the statuses: the filter for 'N' keeps tickets 2 and 4 and puts 1 and 3 aside.
        const char* rows[][4] = {{"1", "00000001", "I", "100.10"}, {"2", "00000002", "N", "200.20"},
                                 {"3", "00000003", "S", "300.30"}, {"4", "00000004", "N", "400.40"}};
        // The values are bound, not written into the SQL text. The fare is parsed to a Decimal so
        // that 100.10 never passes through a binary floating-point number.
        for (auto& r : rows)
            exec(QStringLiteral("INSERT INTO stock_ticket VALUES (?, '999', ?, ?, ?, ?)"),
                 {Value(QString::fromLatin1(r[0]).toInt()), Value(r[1]), Value(r[2]), Value(*Decimal::parse(QString::fromLatin1(r[3]))),
                  Value(QDateTime(QDate(2024, 1, 2), QTime(9, 30)))});
        // A ticket of another code, with a null date. Retrieves for '999' must leave it out, while
        // queries without that condition count it: status 'I' is found twice, in tickets 1 and 9.
        exec(QStringLiteral("INSERT INTO stock_ticket VALUES (9, '781', '00000009', 'I', 1, NULL)"));
        // Committed so that a rollback inside a test goes back to these rows instead of taking the
        // table away.
        ASSERT_COMMITS(tr());
        ds.setDataObject(QStringLiteral("d_stock"));
        ds.setTransObject(&tr());
        // The statement is recorded before it is answered, so skipped and stopped ones are in the
        // list too. The answer decides what follows: 0 sends the statement, 1 stops the update and
        // 2 skips this statement.
        ds.on(QStringLiteral("sqlpreview"), [this](Object*, const Args& a) {
            statements.push_back({int(a[1].toLong()), a[2].toString(), int(a[3].toLong()), long(a[4].toLong())});
            return Value(previewAnswer(statements.back()));
        });
        // Fills dbErrors and dbErrorTexts together, so the same index in both belongs to the same
        // error.
        ds.on(QStringLiteral("dberror"), [this](Object*, const Args& a) {
            dbErrors.push_back({int(a[0].toLong()), a[2].toString(), int(a[3].toLong()), long(a[4].toLong())});
            dbErrorTexts << a[1].toString();
            return Value(1);
        });
    }

    // Returns the first column of each row as text, with a null written as "null". The loop runs
    // while fetch answers 0, so the end of the rows and an error both end the list; a query that
    // fails shows up as rows absent from the comparison.
    QStringList column(const char* sql)
    {
        QStringList out;
        Cursor c = tr().declareCursor(QString::fromLatin1(sql));
        c.open();
        std::vector<Value> row;
        while (c.fetch(row) == 0)
            out << (row[0].isNull() ? QStringLiteral("null") : row[0].toString());
        c.close();
        return out;
    }

    // A retrieve raises sqlpreview as well, so its SELECT is left out here. The order of sending
    // is kept, which the tests compare by index.
    std::vector<Statement> changing() const
    {
        std::vector<Statement> out;
        for (const auto& s : statements)
            if (s.type != int(SqlType::Select))
                out.push_back(s);
        return out;
    }

    // Called through the member at each preview, so a test can assign a new answer between two
    // updates without registering the handler again.
    std::function<int(const Statement&)> previewAnswer = [](const Statement&) { return 0; };
    DataStore ds;
    // Grows over the whole test, as neither retrieve nor update empties it. Tests clear it before
    // an update whose statements they count.
    std::vector<Statement> statements;
    std::vector<Statement> dbErrors;
    QStringList dbErrorTexts;
};

}  // namespace

TEST_F(DwSql, RetrieveTypesRowsAndEvents)
{
    long retrieveEnd = -1;
    int rowEvents = 0;
    // Answering 0 lets the retrieve go on; the last part of this test answers 1 to end it early.
    ds.on(QStringLiteral("retrieverow"), [&](Object*, const Args&) { ++rowEvents; return Value(0); });
    ds.on(QStringLiteral("retrieveend"), [&](Object*, const Args& a) { retrieveEnd = long(a[0].toLong()); return Value(0); });
    // Surplus arguments are ignored.
    ASSERT_EQ(ds.retrieve({Value("999"), Value("surplus"), Value(3)}), 4);
    EXPECT_EQ(rowEvents, 4);
    EXPECT_EQ(retrieveEnd, 4);
    EXPECT_EQ(ds.getRow(), 1);
    // The text keeps the final zero: the column's two decimals survive the trip, which a
    // floating-point value would not show.
    EXPECT_EQ(ds.getItemDecimal(2, QStringLiteral("face_fare")).toString(), QStringLiteral("200.20"));
    EXPECT_EQ(ds.getItemDateTime(1, QStringLiteral("dt_input")), rt::datetime(QDate(2024, 1, 2), QTime(9, 30)));
    EXPECT_EQ(ds.getItemString(3, QStringLiteral("tkt_no")), QStringLiteral("00000003"));
    EXPECT_EQ(ds.getItemStatus(1, 0), RowStatus::NotModified);
    EXPECT_EQ(ds.modifiedCount(), 0);
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_EQ(statements[0].type, int(SqlType::Select));
    // The argument travels as a bound value, so the previewed text holds a placeholder and not the
    // code asked for.
    EXPECT_FALSE(statements[0].sql.contains(QStringLiteral("999")));
    EXPECT_TRUE(statements[0].sql.contains(QStringLiteral("air_code3 = ?")));

    // A null argument is passed as null (no row matches); the filter and
    // sort of the DataWindow apply to retrieved rows.
    EXPECT_EQ(ds.retrieve({Value::null(Type::String)}), 0);
    // Setting the filter and sort moves no rows yet; the next retrieve applies both. Tickets 2 and
    // 4 pass, 1 and 3 go to the filter buffer, and the descending sort puts ticket 4 in row 1. The
    // answer of retrieve counts just the rows that passed.
    ds.setFilter(QStringLiteral("tkt_status = 'N'"));
    ds.setSort(QStringLiteral("tkt_id D"));
    ASSERT_EQ(ds.retrieve({Value("999")}), 2);
    EXPECT_EQ(ds.filteredCount(), 2);
    EXPECT_EQ(ds.getItemNumber(1, QStringLiteral("tkt_id")), 4.0);

    // retrieverow answering 1 stops after that row.
    ds.setFilter(QString());
    ds.on(QStringLiteral("retrieverow"), [](Object*, const Args&) { return Value(1); });
    // Four tickets match again, as the filter is gone, yet the retrieve answers 1: the row at
    // which the handler said stop is kept and counted.
    EXPECT_EQ(ds.retrieve({Value("999")}), 1);
}

// One update carries a delete, a change and a new row, to fix the order of sending and the shape
// of each statement. The SQL text must show placeholders, because it is what a sqlpreview handler
// can write to a log.
TEST_F(DwSql, UpdateSendsDeletesFirstWithPlaceholdersAndOnlyChangedColumns)
{
    ASSERT_EQ(ds.retrieve({Value("999")}), 4);
    ds.setItem(1, QStringLiteral("tkt_status"), Value("secret"));   // a value that must not reach a log
    // A second change of the same cell replaces the first, so the UPDATE has one SET item and the
    // earlier value is never sent.
    ds.setItem(1, QStringLiteral("tkt_status"), Value("K"));
    // Ticket 4 moves up to row 3, so the row appended next becomes row 4, the number used in the
    // last check of this test.
    ds.deleteRow(3);
    const long r = ds.insertRow(0);
    ds.setItem(r, QStringLiteral("tkt_id"), Value(10));
    ds.setItem(r, QStringLiteral("air_code3"), Value("999"));
    ds.setItem(r, QStringLiteral("tkt_no"), Value("00000010"));
    statements.clear();
    ASSERT_DB_OK(ds, ds.update());

    const auto sent = changing();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].type, int(SqlType::Delete));
    EXPECT_EQ(sent[0].buffer, int(Buffer::Delete));
    EXPECT_EQ(sent[1].type, int(SqlType::Update));
    EXPECT_EQ(sent[1].row, 1);
    // The text is cut before WHERE because only the SET list matters here: one changed column
    // gives one assignment, and the untouched columns stay out.
    EXPECT_EQ(sent[1].sql.left(sent[1].sql.indexOf(QStringLiteral(" WHERE"))),
              QStringLiteral("UPDATE stock_ticket SET tkt_status = ?"));
    EXPECT_EQ(sent[2].type, int(SqlType::Insert));
    for (const auto& s : sent) {
        EXPECT_FALSE(s.sql.contains(QStringLiteral("secret")));
        EXPECT_FALSE(s.sql.contains(QStringLiteral("'K'")));
        EXPECT_TRUE(s.sql.contains(QLatin1Char('?')));
    }
    ASSERT_COMMITS(tr());
    // The rows are tickets 1, 2, 4 and 10, as ticket 3 was deleted.
    EXPECT_EQ(column("SELECT tkt_status FROM stock_ticket WHERE air_code3 = '999' ORDER BY tkt_id"),
              (QStringList{"K", "N", "N", "I"}));   // the new row took the initial status "I"
    // A successful update with default arguments leaves nothing pending: changed and new rows
    // become NotModified and the delete buffer is emptied.
    EXPECT_EQ(ds.modifiedCount(), 0);
    EXPECT_EQ(ds.deletedCount(), 0);
    EXPECT_EQ(ds.getItemStatus(4, 0), RowStatus::NotModified);
}

// Follows one deleted row through three updates, to show that a statement counts as done only if
// it was sent and the flags were allowed to reset. A skipped delete stays, a sent delete with the
// reset held back stays too, and resetUpdate finally drops it.
TEST_F(DwSql, SkippedStatementsStayPendingAndFlagsFollowResetFlag)
{
    ASSERT_EQ(ds.retrieve({Value("999")}), 4);
    ds.setItem(1, QStringLiteral("tkt_status"), Value("A"));
    ds.setItem(2, QStringLiteral("tkt_status"), Value("B"));
    ds.deleteRow(4);
    // Deletes skipped, as an update argument "IU" would make the framework do.
    previewAnswer = [](const Statement& s) { return s.type == int(SqlType::Delete) ? 2 : 0; };
    // The second argument asks for the flags to be reset. The two changed rows were sent and
    // become unmodified, while the delete answered with 2 keeps its place in the delete buffer.
    ASSERT_DB_OK(ds, ds.update(true, true));
    EXPECT_EQ(ds.modifiedCount(), 0);
    EXPECT_EQ(ds.deletedCount(), 1);   // still pending
    previewAnswer = [](const Statement&) { return 0; };
    statements.clear();
    ASSERT_DB_OK(ds, ds.update(true, false));
    // Just the delete is left to send, as the changes of rows 1 and 2 were settled by the first
    // update.
    ASSERT_EQ(changing().size(), 1u);
    EXPECT_EQ(changing()[0].type, int(SqlType::Delete));
    EXPECT_EQ(ds.deletedCount(), 1);   // resetflag false keeps it
    // Clears the flags by hand, as a caller does who updates without reset and is then content
    // with the result. Without it the next update would send the same delete again.
    ds.resetUpdate();
    EXPECT_EQ(ds.deletedCount(), 0);
    ASSERT_COMMITS(tr());
    EXPECT_EQ(column("SELECT tkt_status FROM stock_ticket WHERE air_code3 = '999' ORDER BY tkt_id"),
              (QStringList{"A", "B", "S"}));

    // sqlpreview answering 1 stops the update with -1.
    ds.setItem(1, QStringLiteral("tkt_status"), Value("C"));
    previewAnswer = [](const Statement&) { return 1; };
    EXPECT_EQ(ds.update(), -1);
    // The stopped statement was not sent, so its row still counts as modified and a later update
    // can send it.
    EXPECT_EQ(ds.modifiedCount(), 1);
}

// A second connection changes or removes a row between the retrieve and the update. The update
// then matches no row and must answer -3 instead of reporting a save.
TEST_F(DwSql, ConcurrentChangeGivesMinusThree)
{
    ASSERT_EQ(ds.retrieve({Value("999")}), 4);
    // Ends the transaction the rows were read in. The store keeps its rows and their original
    // values, which are what the later update compares with.
    ASSERT_DB_OK(tr(), tr().rollback());
    auto other = connectAnother();
    // The other connection changes the fare and ds changes the status, so no column is written by
    // both. The conflict shows because the WHERE clause also compares the original fare: it looks
    // for 200.20 and the row now holds 1.
    ASSERT_DB_OK(*other, other->execute(QStringLiteral("UPDATE stock_ticket SET face_fare = 1 WHERE tkt_id = 2")));
    ASSERT_COMMITS(*other);
    ds.setItem(2, QStringLiteral("tkt_status"), Value("S"));
    EXPECT_EQ(ds.update(), -3);
    ASSERT_EQ(dbErrors.size(), 1u);
    // The conflict reaches the dberror handler with -3 in the place of a database code, and with
    // the row number in the buffer, so a form can point at the row.
    EXPECT_EQ(dbErrors[0].type, -3);
    EXPECT_EQ(dbErrors[0].row, 2);
    EXPECT_EQ(ds.getItemStatus(2, 0), RowStatus::DataModified);   // flags not reset
    tr().rollback();
    // A delete whose row is gone gives -3 too.
    ASSERT_EQ(ds.retrieve({Value("999")}), 4);
    ASSERT_DB_OK(*other, other->execute(QStringLiteral("DELETE FROM stock_ticket WHERE tkt_id = 3")));
    ASSERT_COMMITS(*other);
    // The delete below then starts in a new transaction, begun after the other connection's
    // commit.
    tr().rollback();
    ds.deleteRow(3);
    EXPECT_EQ(ds.update(), -3);
}

// Splits one set of changes over two passes by kind. The kinds left out of a pass must not reach
// sqlpreview, or a handler would see a statement twice, and must not be marked as done by that
// pass.
TEST_F(DwSql, KindsHeldBackAreNeitherPreviewedNorSent)
{
    ASSERT_EQ(ds.retrieve({Value("999")}), 4);
    ds.setItem(1, QStringLiteral("tkt_status"), Value("C"));
    ds.deleteRow(2);
    const long row = ds.insertRow(0);
    ds.setItem(row, QStringLiteral("tkt_id"), Value(10));
    ds.setItem(row, QStringLiteral("air_code3"), Value("999"));
    // Deletes alone, then the rest: each statement previewed once, in order.
    SqlKinds deletes;
    // The kinds not named stay switched on, so turning two of them off leaves deletes alone.
    deletes.inserts = deletes.updates = false;
    // The flags are not reset in this pass, so the changed row and the new row are still pending
    // for the second one.
    ASSERT_DB_OK(ds, ds.update(true, false, deletes));
    ASSERT_EQ(changing().size(), 1u);
    EXPECT_EQ(changing()[0].type, int(SqlType::Delete));
    SqlKinds rest;
    rest.deletes = false;
    statements.clear();
    // This pass resets the flags, but only for what it sent: the update of row 1 and the insert.
    ASSERT_DB_OK(ds, ds.update(true, true, rest));
    ASSERT_EQ(changing().size(), 2u);
    EXPECT_EQ(changing()[0].type, int(SqlType::Update));
    EXPECT_EQ(changing()[1].type, int(SqlType::Insert));
    // The delete held back in the second pass is not taken for sent.
    EXPECT_EQ(ds.deletedCount(), 1);
    EXPECT_EQ(ds.modifiedCount(), 0);
    ASSERT_COMMITS(tr());
    // Ticket 2 is gone through the first pass, although its row still waits in the delete buffer;
    // both passes ran in one transaction and are committed together.
    EXPECT_EQ(column("SELECT tkt_id FROM stock_ticket WHERE air_code3 = '999' ORDER BY tkt_id"),
              (QStringList{"1", "3", "4", "10"}));
    EXPECT_EQ(column("SELECT tkt_status FROM stock_ticket WHERE tkt_id = 1"), QStringList{"C"});
}

// A row changed and then filtered out of view still has to be saved, so the update must go through
// the filter buffer as well as the primary one.
TEST_F(DwSql, FilteredRowsAreSavedToo)
{
    ASSERT_EQ(ds.retrieve({Value("999")}), 4);
    // Ticket 3 has status 'S', so the filter set next moves it out of the primary buffer along
    // with ticket 1. The fare is given as text and is stored as the number 333.33.
    ds.setItem(3, QStringLiteral("face_fare"), Value("333.33"));
    ds.setFilter(QStringLiteral("tkt_status = 'N'"));
    ds.filter();
    ASSERT_EQ(ds.filteredCount(), 2);
    ASSERT_DB_OK(ds, ds.update());
    ASSERT_EQ(changing().size(), 1u);
    // The preview names the buffer as well as the row, since a row number alone would point into
    // the primary buffer.
    EXPECT_EQ(changing()[0].buffer, int(Buffer::Filter));
    ASSERT_COMMITS(tr());
    EXPECT_EQ(column("SELECT face_fare FROM stock_ticket WHERE tkt_id = 3"), (QStringList{"333.33"}));
}

// An insert that breaks the primary key must answer -1, raise dberror once with the statement, and
// leave the row marked as new, so that the user can correct the key and save again.
TEST_F(DwSql, DatabaseErrorRaisesDbErrorAndKeepsFlags)
{
    ASSERT_EQ(ds.retrieve({Value("999")}), 4);
    const long r = ds.insertRow(0);
    ds.setItem(r, QStringLiteral("tkt_id"), Value(1));   // duplicate key
    ds.setItem(r, QStringLiteral("tkt_no"), Value("X"));
    EXPECT_EQ(ds.update(), -1);
    ASSERT_EQ(dbErrors.size(), 1u);
    // The test expects the same code for a duplicate key on either backend, so callers need not
    // know which database is in use.
    EXPECT_EQ(dbErrors[0].type, 2627);
    // Only columns that hold something are listed: the two set here, and tkt_status, which the new
    // row received as its initial value. The fare, the date and the code are left to the database.
    EXPECT_TRUE(dbErrors[0].sql.startsWith(QStringLiteral("INSERT INTO stock_ticket (tkt_id, tkt_no, tkt_status) VALUES (?, ?, ?)")));
    EXPECT_EQ(ds.getItemStatus(r, 0), RowStatus::NewModified);
    // PostgreSQL refuses further statements in a transaction after an error until it is rolled
    // back.
    tr().rollback();
}

// A failed check of a database call (support/dbanswer.h) names the call and
// the database's sentence, not only the answer: a statement refused, a data
// store's update refused, a commit refused (a reference checked at the
// commit); a call that succeeds passes.
TEST_F(DwSql, AFailedCheckOfADatabaseCallNamesTheDatabasesSentence)
{
    // The deferred reference lets an INSERT with an unknown ticket succeed and makes the commit
    // fail, which gives a refused commit without any refused statement.
    exec(QStringLiteral("CREATE TABLE held (id INTEGER PRIMARY KEY, tkt_id INTEGER REFERENCES stock_ticket (tkt_id) "
                        "DEFERRABLE INITIALLY DEFERRED)"));
    ASSERT_COMMITS(tr());
    ASSERT_EQ(ds.retrieve({Value("999")}), 4);
    const long r = ds.insertRow(0);
    ds.setItem(r, QStringLiteral("tkt_id"), Value(1));  // duplicate key
    QStringList sentences;
    ::testing::TestPartResultArray failures;
    {
        // While this object lives, failures raised on this thread are collected in the array
        // instead of failing the test. The inner block ends its life, so the checks after the
        // block count again.
        const ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        EXPECT_DB_OK(tr(), tr().execute(QStringLiteral("INSERT INTO stock_ticket (tkt_id) VALUES (2)")));
        // Read before the rollback, while the text still belongs to the refused call.
        sentences << tr().sqlErrText();
        tr().rollback();
        EXPECT_DB_OK(ds, ds.update());
        sentences << ds.lastError();
        tr().rollback();
        // A fatal check returns from the function it stands in. Inside this lambda it leaves only
        // the lambda, so the sentence is still stored and the remaining steps still run. Ticket 77
        // does not exist, so the commit is what fails.
        [&] {
            exec(QStringLiteral("INSERT INTO held (id, tkt_id) VALUES (1, 77)"));
            ASSERT_COMMITS(tr()) << "the reference";
        }();
        sentences << tr().sqlErrText();
        tr().rollback();
        EXPECT_COMMITS(tr()) << "nothing open: no failure";
    }
    // Fatal, because the loop below reads three results by index and must not go past the end. The
    // successful commit at the end of the block would show here as a fourth.
    ASSERT_EQ(failures.size(), 3) << "one failure for each refused call";
    // One piece of text for each refused call, in the order of the calls. The success values
    // differ: an update answers 1, a commit 0.
    const char* calls[] = {"tr().execute(", "ds.update() answered -1, not 1", "(tr()).commit() answered -1, not 0"};
    for (int i = 0; i < 3; ++i) {
        const std::string message = failures.GetTestPartResult(i).message();
        ASSERT_FALSE(sentences[i].isEmpty()) << i;
        EXPECT_NE(message.find(sentences[i].toStdString()), std::string::npos) << message;
        EXPECT_NE(message.find(calls[i]), std::string::npos) << message;
    }
    EXPECT_NE(std::string(failures.GetTestPartResult(2).message()).find("the reference"), std::string::npos);
}

// Inserts sent several rows to a statement (setInsertBatch) store what one
// statement per row stores, each row previewed once with its own one-row
// statement in row order; a row of other columns, an UPDATE between and a
// row sqlpreview skips break no batch apart wrongly.
TEST_F(DwSql, BatchedInsertsStoreWhatOneByOneStoresAndPreviewEachRow)
{
    // Index 0 holds the run with one row to a statement, index 1 the run with up to three. The
    // first is the yardstick for the second.
    QStringList stored[2];
    std::vector<std::pair<int, long>> previewed[2];
    const int batches[2] = {1, 3};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(batches[run]);
        // Takes back what the previous run stored: its new tickets, and the status 'K' of ticket
        // 1. Both runs so begin with the same five rows.
        exec(QStringLiteral("DELETE FROM stock_ticket WHERE tkt_id >= 10"));
        exec(QStringLiteral("UPDATE stock_ticket SET tkt_status = 'I' WHERE tkt_id = 1"));
        ASSERT_COMMITS(tr());
        // Also drops the skipped row, which would otherwise still be waiting as new from the first
        // run.
        ds.reset();
        ds.setInsertBatch(batches[run]);
        EXPECT_EQ(ds.insertBatch(), batches[run]);
        ASSERT_EQ(ds.retrieve({Value("999")}), 4);
        // Two new rows before the retrieved ones, the first of them changed,
        // eight after; row 8 carries a fare (other columns), row 11 is skipped.
        for (int k = 0; k < 10; ++k) {
            // The first two rows go in at 1 and 2 and push the retrieved ones to rows 3 to 6. The
            // other eight are appended as rows 7 to 14, so row 8 is ticket 13 and row 11 is ticket
            // 16.
            const long row = ds.insertRow(k < 2 ? k + 1 : 0);
            ds.setItem(row, QStringLiteral("tkt_id"), Value(10 + k));
            ds.setItem(row, QStringLiteral("air_code3"), Value("999"));
            ds.setItem(row, QStringLiteral("tkt_no"), Value(QStringLiteral("%1").arg(10 + k, 8, 10, QLatin1Char('0'))));
        }
        ds.setItem(8, QStringLiteral("face_fare"), Value(*Decimal::parse(QStringLiteral("8.80"))));
        // Row 3 is ticket 1, the first retrieved row, so an UPDATE falls between the inserts of
        // rows 1 and 2 and those from row 7 on.
        ds.setItem(3, QStringLiteral("tkt_status"), Value("K"));
        previewAnswer = [](const Statement& s) { return s.type == int(SqlType::Insert) && s.row == 11 ? 2 : 0; };
        statements.clear();
        ASSERT_DB_OK(ds, ds.update());
        for (const Statement& st : changing()) {
            previewed[run].emplace_back(st.type, st.row);
            // This piece of text appears between the value groups of a statement for several rows,
            // so finding it would mean that the handler was shown the batch instead of the row.
            EXPECT_FALSE(st.sql.contains(QStringLiteral("), ("))) << "previewed with its own statement";
        }
        EXPECT_TRUE(dbErrors.empty());
        EXPECT_EQ(ds.modifiedCount(), 1) << "the skipped row waits";
        EXPECT_EQ(ds.getItemStatus(11, 0), RowStatus::NewModified);
        ASSERT_COMMITS(tr());
        // Joins the columns to one text per row for a simple comparison. A null in a concatenation
        // makes the whole text null, hence the '-' for an absent fare.
        stored[run] = column("SELECT CAST(tkt_id AS VARCHAR(12)) || ' ' || tkt_no || ' ' || tkt_status || ' ' || "
                             "COALESCE(CAST(face_fare AS VARCHAR(20)), '-') FROM stock_ticket ORDER BY tkt_id");
    }
    EXPECT_EQ(stored[1], stored[0]);
    // Five tickets from the fixture, and nine of the ten new ones, as row 11 was skipped.
    EXPECT_EQ(stored[0].size(), 5 + 9);
    EXPECT_EQ(previewed[1], previewed[0]);
    // Two inserts, one update and eight more inserts. The skipped row is among them, since it was
    // previewed before it was skipped.
    EXPECT_EQ(previewed[0].size(), 11u);
    previewAnswer = [](const Statement&) { return 0; };
}

// A batch the database refuses raises dberror once, naming its statement
// and its first row, and keeps every row's flags; a stop in sqlpreview
// sends the rows gathered before it, and nothing after.
TEST_F(DwSql, ABatchIsRefusedWholeAndAStopSendsWhatWasGathered)
{
    ds.setInsertBatch(3);
    ASSERT_EQ(ds.retrieve({Value("999")}), 4);
    // The new rows are 5 to 8. With three rows to a batch, tickets 10, 11 and 1 travel together
    // and the third spoils the statement; ticket 12 would only have come in the next one.
    for (int id : {10, 11, 1, 12}) {   // 1 is stored already
        const long row = ds.insertRow(0);
        ds.setItem(row, QStringLiteral("tkt_id"), Value(id));
        ds.setItem(row, QStringLiteral("tkt_no"), Value(QString::number(id)));
    }
    EXPECT_EQ(ds.update(), -1);
    ASSERT_EQ(dbErrors.size(), 1u);
    EXPECT_EQ(dbErrors[0].type, 2627);
    // The event carries the statement that was sent, with its three value groups, and not the
    // one-row statement that each row was previewed with.
    EXPECT_EQ(dbErrors[0].sql, QStringLiteral("INSERT INTO stock_ticket (tkt_id, tkt_no, tkt_status) "
                                              "VALUES (?, ?, ?), (?, ?, ?), (?, ?, ?)"));
    EXPECT_EQ(dbErrors[0].buffer, int(Buffer::Primary));
    EXPECT_EQ(dbErrors[0].row, 5);
    // Rows 5 and 6 were good in themselves but shared the refused statement, and row 8 was not
    // sent, so all four must still be new.
    for (long row = 5; row <= 8; ++row)
        EXPECT_EQ(ds.getItemStatus(row, 0), RowStatus::NewModified) << row;
    tr().rollback();

    // Row 7 held the duplicate key; with 13 in its place nothing stands against storing the four
    // rows.
    ds.setItem(7, QStringLiteral("tkt_id"), Value(13));
    int inserts = 0;
    // Counts the inserts and answers 1 at the third. By then rows 5 and 6 have been previewed and
    // are gathered, but the batch of three is not full.
    previewAnswer = [&inserts](const Statement& s) { return s.type == int(SqlType::Insert) && ++inserts == 3 ? 1 : 0; };
    dbErrors.clear();
    EXPECT_EQ(ds.update(), -1);
    EXPECT_TRUE(dbErrors.empty());
    // The two gathered rows were sent although the update answered -1, and they can be read here
    // within the open transaction. The caller decides by commit or rollback what becomes of them.
    EXPECT_EQ(column("SELECT tkt_id FROM stock_ticket WHERE tkt_id >= 10 ORDER BY tkt_id"), (QStringList{"10", "11"}));
    tr().rollback();
    // The previous answer refers to the local counter, which ends with this test body, so it is
    // replaced before that.
    previewAnswer = [](const Statement&) { return 0; };
}

// A batch holds as many rows as the connection binds values for in one
// statement: on a SQLite connection whose limit was lowered below a whole
// batch, every row is stored, two rows (six values) to a statement.
TEST_F(DwSql, ABatchBindsNoMoreValuesThanTheConnectionTakes)
{
    if (tr().backend() != Backend::SQLite)
        GTEST_SKIP() << "PostgreSQL's limit is fixed (65,535 parameters): no connection lowers it";
    const QVariant handle = tr().sqlDatabase().driver()->handle();
    // The cast below is right only if the variant really holds this pointer type, so the name is
    // checked first.
    ASSERT_STREQ(handle.typeName(), "sqlite3*");
    sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
    // Sets the new limit and returns the old one, kept for the end of the test. Each new row binds
    // three values, so a batch of five would need 15; with 7 allowed, two rows fit and the five go
    // as two, two and one.
    const int before = sqlite3_limit(db, SQLITE_LIMIT_VARIABLE_NUMBER, 7);
    // The transaction must report the limit in force on the connection now, not a fixed number.
    EXPECT_EQ(tr().mostParameters(), 7);
    ds.setInsertBatch(5);
    ASSERT_EQ(ds.retrieve({Value("999")}), 4);
    for (int id = 10; id < 15; ++id) {
        const long row = ds.insertRow(0);
        ds.setItem(row, QStringLiteral("tkt_id"), Value(id));
        ds.setItem(row, QStringLiteral("tkt_no"), Value(QString::number(id)));
    }
    EXPECT_EQ(ds.update(), 1) << dbErrorTexts.join(u'\n').toStdString();
    EXPECT_TRUE(dbErrors.empty());
    ASSERT_COMMITS(tr());
    // Puts the connection's former limit back.
    sqlite3_limit(db, SQLITE_LIMIT_VARIABLE_NUMBER, before);
    EXPECT_EQ(column("SELECT tkt_id FROM stock_ticket WHERE tkt_id >= 10 ORDER BY tkt_id"),
              (QStringList{"10", "11", "12", "13", "14"}));
}

TEST_F(DwSql, KeyChangesAndRunTimeUpdateProperties)
{
    ASSERT_EQ(ds.retrieve({Value("999")}), 4);
    // Without key-in-place a changed key is a delete and an insert.
    ds.setItem(1, QStringLiteral("tkt_id"), Value(100));
    ASSERT_DB_OK(ds, ds.update());
    auto sent = changing();
    // A row can thus cause two statements, which matters to a handler that counts previews.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, int(SqlType::Delete));
    EXPECT_EQ(sent[1].type, int(SqlType::Insert));
    // With it, one UPDATE that sets the key.
    ASSERT_EQ(ds.modify(QStringLiteral("DataWindow.Table.UpdateKeyInPlace=yes DataWindow.Table.UpdateWhere=0")), QString());
    statements.clear();
    ds.setItem(2, QStringLiteral("tkt_id"), Value(200));
    ASSERT_DB_OK(ds, ds.update());
    sent = changing();
    ASSERT_EQ(sent.size(), 1u);
    // SET binds the new key 200 and WHERE the original key 2. With UpdateWhere at 0 the key alone
    // identifies the row, so no other column appears in the condition.
    EXPECT_EQ(sent[0].sql, QStringLiteral("UPDATE stock_ticket SET tkt_id = ? WHERE tkt_id = ?"));
    ASSERT_COMMITS(tr());
    EXPECT_EQ(column("SELECT tkt_id FROM stock_ticket WHERE air_code3 = '999' ORDER BY tkt_id"),
              (QStringList{"3", "4", "100", "200"}));

    // Modify of the update table and keys takes effect at the next update.
    exec(QStringLiteral("CREATE TABLE stock_copy (tkt_no VARCHAR(10) PRIMARY KEY, tkt_status VARCHAR(1))"));
    exec(QStringLiteral("INSERT INTO stock_copy VALUES ('00000003', 'S')"));
    // Five properties take columns out of the update and make tkt_no the key, so what remains fits
    // the two columns of stock_copy. The rows themselves still come from stock_ticket.
    ASSERT_EQ(ds.modify(QStringLiteral("DataWindow.Table.UpdateTable='stock_copy' tkt_id.key=no tkt_id.update=no "
                                       "air_code3.update=no face_fare.update=no dt_input.update=no tkt_no.key=yes")),
              QString());
    // Looked up by ticket number, as a fixed row number would rest on how the key changes above
    // left the rows.
    const long row3 = ds.find(QStringLiteral("tkt_no = '00000003'"), 1, ds.rowCount());
    ds.setItem(row3, QStringLiteral("tkt_status"), Value("R"));
    statements.clear();
    ASSERT_DB_OK(ds, ds.update());
    ASSERT_EQ(changing().size(), 1u);
    EXPECT_EQ(changing()[0].sql, QStringLiteral("UPDATE stock_copy SET tkt_status = ? WHERE tkt_no = ?"));
    EXPECT_EQ(column("SELECT tkt_status FROM stock_copy"), (QStringList{"R"}));
    // A table name that is no identifier is refused before anything is sent.
    ds.modify(QStringLiteral("DataWindow.Table.UpdateTable='stock_copy; DROP TABLE x'"));
    ds.setItem(row3, QStringLiteral("tkt_status"), Value("W"));
    EXPECT_EQ(ds.update(), -1);
    tr().rollback();
}

// A key written as '' or blanks is a missing key: the update fails as the
// database fails a null key (515 naming the column), whether the row is new
// or its key changed in place, and stores nothing. A stored blank key still
// finds its row, and blanks elsewhere are values like any other.
TEST_F(DwSql, ABlankKeyIsRefusedAsAMissingOne)
{
    // Ticket 5 has an empty ticket number, which becomes a stored blank key once the next step
    // makes tkt_no the key.
    exec(QStringLiteral("INSERT INTO stock_ticket VALUES (5, '999', '', 'N', 5, NULL)"));
    ASSERT_COMMITS(tr());
    ASSERT_EQ(ds.modify(QStringLiteral("DataWindow.Table.UpdateKeyInPlace=yes DataWindow.Table.UpdateWhere=0 "
                                       "tkt_id.key=no tkt_no.key=yes")),
              QString());
    // Reads number and status of each row, then rolls back. When called after an update it sees
    // the new values and also withdraws them, so the table returns to its committed state each
    // time.
    const auto stored = [&] {
        const QStringList rows = column("SELECT tkt_no || '/' || tkt_status FROM stock_ticket "
                                        "WHERE air_code3 = '999' ORDER BY tkt_id");
        tr().rollback();
        return rows;
    };
    const QStringList before{"00000001/I", "00000002/N", "00000003/S", "00000004/N", "/N"};
    // Runs the update that must fail and checks the answer, the single error with its code, the
    // column and table named in its text, and that after the rollback the table is as before.
    const auto refused = [&](const char* what) {
        SCOPED_TRACE(what);
        dbErrors.clear();
        dbErrorTexts.clear();
        EXPECT_EQ(ds.update(), -1);
        ASSERT_EQ(dbErrors.size(), 1u);
        EXPECT_EQ(dbErrors[0].type, DbCode::NotNull);
        EXPECT_TRUE(dbErrorTexts[0].contains(QStringLiteral("column 'tkt_no', table 'stock_ticket'")))
            << dbErrorTexts[0].toStdString();
        tr().rollback();
        EXPECT_EQ(stored(), before);
    };
    for (const char* blank : {"", "   "}) {
        SCOPED_TRACE(blank);
        ASSERT_EQ(ds.retrieve({Value("999")}), 5);
        ds.setItem(1, QStringLiteral("tkt_status"), Value("K"));  // sent first, rolled back with the rest
        const long r = ds.insertRow(0);
        ds.setItem(r, QStringLiteral("tkt_id"), Value(6));
        ds.setItem(r, QStringLiteral("tkt_no"), Value(blank));
        refused("a new row");
        // Removes the row refused just now, so that the next failure can come only from the key
        // changed in row 2.
        ds.deleteRow(r);
        ds.setItem(2, QStringLiteral("tkt_no"), Value(blank));
        refused("a key changed in place");
    }
    // A stored blank key: its row is changed and deleted by it; a blank
    // status is stored as it is.
    ASSERT_EQ(ds.retrieve({Value("999")}), 5);
    ds.setItem(5, QStringLiteral("tkt_status"), Value(" "));
    ASSERT_DB_OK(ds, ds.update());
    // The changed row is the last one, as ticket 5 has the highest id. This read also rolls the
    // change back, so the delete below meets the committed row; it still finds it, since WHERE
    // compares only the blank key.
    EXPECT_EQ(stored().last(), QStringLiteral("/ "));
    ds.deleteRow(5);
    ASSERT_DB_OK(ds, ds.update());
    EXPECT_EQ(stored().size(), 4);
}

// With no key column there is no condition that finds the row. The update must fail before it
// sends anything, because passing over the row in silence would lose the change while the caller
// believes it saved.
TEST_F(DwSql, ChangedRowWithoutKeyColumnsFailsInsteadOfPassingAsSaved)
{
    ASSERT_EQ(ds.retrieve({Value("999")}), 4);
    ASSERT_EQ(ds.modify(QStringLiteral("tkt_id.key=no")), QString());
    ds.setItem(1, QStringLiteral("tkt_status"), Value("K"));
    statements.clear();
    EXPECT_EQ(ds.update(), -1);
    EXPECT_TRUE(ds.lastError().contains(QLatin1String("no key columns"))) << ds.lastError().toStdString();
    EXPECT_TRUE(changing().empty());
    EXPECT_EQ(ds.getItemStatus(1, 0), RowStatus::DataModified);   // still to be saved
    tr().rollback();
}

TEST_F(DwSql, ListArgumentsExpandToBoundValues)
{
    // The name inside quotes looks like an argument but is plain text, so it must stay in the
    // statement and not be counted as a second argument. No ticket has that number, so the
    // condition lets every ticket through.
    registerObjectSource(QStringLiteral("d_stock_in"), QStringLiteral(
        "table:\n"
        "  select: SELECT tkt_id FROM stock_ticket WHERE tkt_status IN (:states) AND tkt_no <> ':not_an_argument' ORDER BY tkt_id\n"
        "  arguments: [ { name: states, type: string list } ]\n"
        "columns: [ { name: tkt_id, type: long } ]\n"));
    DataStore in;
    in.setDataObject(QStringLiteral("d_stock_in"));
    in.setTransObject(&tr());
    // Two values become two placeholders and find tickets 2, 3 and 4. Status 'I' then finds
    // tickets 1 and 9, and an empty list finds none instead of producing broken SQL.
    EXPECT_EQ(in.retrieveLists({{Value("N"), Value("S")}}), 3);
    EXPECT_EQ(in.retrieveLists({{Value("I")}}), 2);
    EXPECT_EQ(in.retrieveLists({{}}), 0);
    EXPECT_EQ(in.retrieveLists({{Value("x' OR '1'='1")}}), 0);   // a value, never SQL
    // Describes the last retrieve, which passed one value; the number of placeholders follows the
    // list of each call.
    EXPECT_TRUE(in.selectStatement().contains(QStringLiteral("IN (?)")));
}

// The list of a drop-down column is a DataStore of its own. It is filled along with its parent,
// whether by a retrieve or by an inserted row, and the caller does not retrieve it separately.
TEST_F(DwSql, DropDownChildrenRetrieveWithTheParent)
{
    exec(QStringLiteral("CREATE TABLE department (dept_code VARCHAR(12) PRIMARY KEY, dept_name VARCHAR(50))"));
    exec(QStringLiteral("CREATE TABLE employee (emp_no VARCHAR(8) PRIMARY KEY, dept_code VARCHAR(12), emp_name VARCHAR(30), "
                        "sex VARCHAR(1), pwd VARCHAR(20), if_work VARCHAR(1), login_num INTEGER, csny %1, whcd VARCHAR(1), "
                        "emp_comment VARCHAR(255))").arg(isPg() ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME")));
    exec(QStringLiteral("INSERT INTO department VALUES ('D01', '票务部'), ('D02', '财务部')"));
    exec(QStringLiteral("INSERT INTO employee (emp_no, dept_code, emp_name, pwd, login_num) VALUES ('E01', 'D02', '张三', 'pw', 1)"));
    DataStore form;
    form.setDataObject(QStringLiteral("dw_free_ygb"));
    form.setTransObject(&tr());
    ASSERT_EQ(form.retrieve({Value("E01")}), 1);
    DataStore* child = form.getChild(QStringLiteral("dept_code"));
    ASSERT_NE(child, nullptr);
    // Both departments are offered, though the employee belongs to one: the list is independent of
    // the parent's row.
    EXPECT_EQ(child->rowCount(), 2);
    EXPECT_EQ(form.getItemString(1, QStringLiteral("emp_name")), QStringLiteral("张三"));
    EXPECT_EQ(form.getItemNumber(1, QStringLiteral("login_num")), 1.0);

    // A form begun empty (a row inserted, nothing retrieved) offers the whole
    // list too; without a transaction the list stays empty.
    DataStore begun;
    begun.setDataObject(QStringLiteral("dw_free_ygb"));
    ASSERT_EQ(begun.insertRow(0), 1);
    EXPECT_EQ(begun.getChild(QStringLiteral("dept_code"))->rowCount(), 0);
    begun.setTransObject(&tr());
    // The first insert had no transaction and left the list empty. That must not settle the
    // matter: the next insert, now with a transaction, fills it.
    ASSERT_EQ(begun.insertRow(0), 2);
    EXPECT_EQ(begun.getChild(QStringLiteral("dept_code"))->rowCount(), 2);
}

// Separates three cases: no transaction, an object without SQL, and nothing to save. The first two
// answer -1, the last is a success even without a transaction.
TEST_F(DwSql, NoTransactionOrNoSqlFails)
{
    DataStore unbound;
    unbound.setDataObject(QStringLiteral("d_stock"));
    EXPECT_EQ(unbound.retrieve({Value("999")}), -1);
    DataStore external;
    external.setDataObject(QStringLiteral("d_outlookbar_data"));
    external.setTransObject(&tr());
    EXPECT_EQ(external.retrieve(), -1);
    external.insertRow(0);
    external.setItem(1, 1, Value("x"));
    EXPECT_EQ(external.update(), -1);   // no update table
    // Nothing to save is success, with or without a transaction.
    DataStore empty;
    empty.setDataObject(QStringLiteral("d_stock"));
    EXPECT_DB_OK(empty, empty.update());
}

// Sends one row of nulls and two rows of edge values through bound inserts, then reads them back
// by two ways, the typed cells of a DataStore and the Values of a cursor, so that a type converted
// in only one of them is noticed.
TEST_F(DwSql, EveryColumnTypeReadsBackAsInserted)
{
    const bool pg = isPg();
    // The PostgreSQL types are given three fractional digits, enough for the milliseconds in the
    // third row.
    exec(QStringLiteral("CREATE TABLE all_types (id INTEGER PRIMARY KEY, txt VARCHAR(40), memo TEXT, "
                        "amount NUMERIC(15,2), rate NUMERIC(9,4), ratio DOUBLE PRECISION, day DATE, stamp %1, "
                        "clock %2, photo %3)")
             .arg(pg ? QStringLiteral("TIMESTAMP(3)") : QStringLiteral("DATETIME"),
                  pg ? QStringLiteral("TIME(3)") : QStringLiteral("TIME"),
                  pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB")));
    // The ten columns stand in the same order as in the table and in the rows below, because the
    // comparisons go by position.
    registerObjectSource(QStringLiteral("d_all_types"), QStringLiteral(
        "table:\n"
        "  select: SELECT id, txt, memo, amount, rate, ratio, day, stamp, clock, photo FROM all_types ORDER BY id\n"
        "columns:\n"
        "  - { name: id, type: long }\n"
        "  - { name: txt, type: char(40) }\n"
        "  - { name: memo, type: char }\n"
        "  - { name: amount, type: decimal(2) }\n"
        "  - { name: rate, type: decimal(4) }\n"
        "  - { name: ratio, type: number }\n"
        "  - { name: day, type: date }\n"
        "  - { name: stamp, type: datetime }\n"
        "  - { name: clock, type: time }\n"
        "  - { name: photo, type: blob }\n"));
    auto dec = [](const char* t) { return Value(*Decimal::parse(t)); };
    // The second row takes low or empty values: an empty text, which must not become null, a
    // negative zero, the first day of year 1, and bytes beginning with zero, whose length is given
    // because a C string would end there. The third takes quotes, backslashes, 300 wide characters
    // and the latest date and time.
    const std::vector<Args> rows = {
        {Value(1), Value::null(Type::String), Value::null(Type::String), Value::null(Type::Decimal),
         Value::null(Type::Decimal), Value::null(Type::Double), Value::null(Type::Date), Value::null(Type::DateTime),
         Value::null(Type::Time), Value::null(Type::Blob)},
        {Value(2), Value(QString(QLatin1String(""))), Value(QStringLiteral("票务部·首都机场 T3")), dec("9999999999999.99"),
         dec("-0.0000"), Value(-2.5), Value(QDate(1, 1, 1)), Value(QDateTime(QDate(1, 1, 1), QTime(0, 0))),
         Value(QTime(0, 0)), Value(QByteArray("\x00\x01\xff", 3))},
        {Value(3), Value(QStringLiteral("O'Brien \\ \"x\" $$")), Value(QString(300, QChar(0x7968))),
         dec("-9999999999999.99"), dec("12345.6789"), Value(1.5e300), Value(QDate(9999, 12, 31)),
         Value(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999))), Value(QTime(23, 59, 59, 999)),
         Value(QByteArray("GBK \xc6\xb1", 6))},
    };
    for (const Args& r : rows)
        exec(QStringLiteral("INSERT INTO all_types VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), r);
    ASSERT_COMMITS(tr());

    // The DataStore's typed cells.
    DataStore all;
    all.setDataObject(QStringLiteral("d_all_types"));
    all.setTransObject(&tr());
    ASSERT_EQ(all.retrieve(), 3) << all.lastError().toStdString();
    for (long r = 1; r <= 3; ++r)
        for (int c = 1; c <= 10; ++c) {
            // Rows and columns of a DataStore count from 1, those of the vectors from 0.
            const Value want = rows[size_t(r - 1)][size_t(c - 1)];
            const Value got = all.getItem(r, c);
            EXPECT_EQ(got.isNull(), want.isNull()) << "row " << r << " column " << c;
            EXPECT_EQ(Value::compareForSort(got, want), 0) << "row " << r << " column " << c << ": " << got.toString().toStdString()
                                            << " / " << want.toString().toStdString();
        }
    // A zero still carries the four decimals of its column.
    EXPECT_EQ(all.getItemDecimal(2, QStringLiteral("rate")).scale(), 4);

    // The same rows as Values (cursor, selectInto), typed by the columns.
    Cursor cursor = tr().declareCursor(QStringLiteral("SELECT * FROM all_types ORDER BY id"));
    ASSERT_EQ(cursor.open(), 0);
    std::vector<Value> got;
    for (const Args& want : rows) {
        ASSERT_EQ(cursor.fetch(got), 0) << tr().sqlErrText().toStdString();
        ASSERT_EQ(got.size(), want.size());
        for (size_t c = 0; c < want.size(); ++c) {
            // The id is expected as Long, whatever integer type it was inserted with. The other
            // cells must have the type they were given, also in the first row: a null read back is
            // a null of its column's type.
            EXPECT_EQ(got[c].type(), c == 0 ? Type::Long : want[c].type()) << "column " << c;
            EXPECT_EQ(Value::compareForSort(got[c], want[c]), 0) << "column " << c << ": " << got[c].toString().toStdString();
        }
    }
    // After the last row fetch answers 100, which is neither a success nor an error.
    EXPECT_EQ(cursor.fetch(got), 100);
    cursor.close();
}

// A SELECT changed at run time to hold a second statement must be refused as a whole: the retrieve
// answers -1, with one error event that says why.
TEST_F(DwSql, StackedSelectIsRefusedOnRetrieve)
{
    exec(QStringLiteral("CREATE TABLE victim (id INTEGER)"));
    // Committed, so that the rollback below cannot itself be the reason for an absent table.
    ASSERT_COMMITS(tr());
    ASSERT_EQ(ds.modify(QStringLiteral("DataWindow.Table.Select='SELECT tkt_id, air_code3, tkt_no, tkt_status, "
                                       "face_fare, dt_input FROM stock_ticket; DROP TABLE victim'")),
              QString());
    EXPECT_EQ(ds.retrieve({Value("999")}), -1);
    ASSERT_EQ(dbErrorTexts.size(), 1);
    EXPECT_TRUE(dbErrorTexts[0].contains(QStringLiteral("不止一条语句"))) << dbErrorTexts[0].toStdString();
    tr().rollback();
    std::vector<Value> row;
    EXPECT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT COUNT(*) FROM victim"), {}, row))
        << "the table is still there";
}

// Wall-clock date-times (see support/wallclock.h) come back from the database
// as they were stored, keep their fields through setItem and update, format,
// sort, filter and count as wall-clock values: no step reads the machine's
// time zone. Rows of stock code '555', one per case, newest first.
namespace {

// Adds one row for each wall-clock case to the fixture's table. The cases come oldest first and
// are stored in reverse, so a later sort really has to move rows.
class DwSqlWallClock : public DwSql {
protected:
    void setUpFixture() override
    {
        DwSql::setUpFixture();
        const auto& cases = testsupport::wallClockCases();
        // Ticket 100 receives the last case and the final ticket the first one. With n cases, row
        // r of a retrieve therefore belongs to cases[n - r]; with five cases, row 1 is cases[4]
        // and row 5 is cases[0].
        for (size_t i = 0; i < cases.size(); ++i)
            exec(QStringLiteral("INSERT INTO stock_ticket (tkt_id, air_code3, tkt_no, dt_input) VALUES (?, '555', ?, ?)"),
                 {Value(int(100 + i)), Value(QString::number(i)), Value(cases[cases.size() - 1 - i].text)});
        ASSERT_COMMITS(tr());
    }

    // The stored column as the database's own text, read back as fields.
    QStringList storedTexts()
    {
        QStringList out;
        for (const QString& s : column("SELECT CAST(dt_input AS VARCHAR(40)) FROM stock_ticket "
                                       "WHERE air_code3 = '555' ORDER BY tkt_id"))
            out << Value(rt::datetime(s)).toString();
        return out;
    }

    // Prepending turns the order of the cases around, which gives the order of the stored rows.
    static QStringList textsNewestFirst()
    {
        QStringList out;
        for (const auto& c : testsupport::wallClockCases())
            out.prepend(c.text);
        return out;
    }

    QStringList retrievedTexts() const
    {
        QStringList out;
        for (long r = 1; r <= ds.rowCount(); ++r)
            out << ds.getItem(r, QStringLiteral("dt_input")).toString();
        return out;
    }
};

}  // namespace

TEST_F(DwSqlWallClock, RetrieveSetItemUpdateAndFormatKeepTheFields)
{
    const auto& cases = testsupport::wallClockCases();
    const long n = long(cases.size());
    ASSERT_EQ(ds.retrieve({Value("555")}), n);
    for (long r = 1; r <= n; ++r) {
        const auto& c = cases[size_t(n - r)];
        SCOPED_TRACE(c.what);
        const QDateTime dt = ds.getItemDateTime(r, QStringLiteral("dt_input"));
        EXPECT_EQ(dt.date(), c.date);
        EXPECT_EQ(dt.time(), c.time);
        // UTC has no changes of clock, so a time such as 02:30 on the day of a gap stays valid and
        // is not moved by an hour.
        EXPECT_EQ(dt.timeSpec(), Qt::UTC);
        EXPECT_TRUE(ds.getItem(r, QStringLiteral("dt_input")).same(Value(rt::datetime(c.date, c.time))));
        EXPECT_EQ(formatValue(ds.getItem(r, QStringLiteral("dt_input")), QStringLiteral("yyyy-mm-dd hh:mm:ss.fff")),
                  c.date.toString(QStringLiteral("yyyy-MM-dd ")) + c.time.toString(QStringLiteral("HH:mm:ss.zzz")));
        EXPECT_EQ(formatValue(ds.getItem(r, QStringLiteral("dt_input")), QStringLiteral("yyyy/mm/dd hh:mm")),
                  c.date.toString(QStringLiteral("yyyy/MM/dd ")) + c.time.toString(QStringLiteral("HH:mm")));
        // Reading and formatting must not mark a row as changed.
        EXPECT_EQ(ds.getItemStatus(r, 0), RowStatus::NotModified);
    }
    EXPECT_EQ(retrievedTexts(), textsNewestFirst());

    // Every row takes the value of the row below it (the last the first's):
    // the update finds each row by its original value and writes the new one.
    for (long r = 1; r <= n; ++r) {
        // Row r takes the value of row r + 1, which is cases[n - r - 1]; adding n before the
        // modulo keeps the index from going negative in the last row. With five cases, row 1 takes
        // index 3, and row 5 takes index 4, the value of row 1.
        const auto& c = cases[size_t((2 * n - r - 1) % n)];
        ASSERT_EQ(ds.setItem(r, QStringLiteral("dt_input"), Value(rt::datetime(c.date, c.time))), 1);
        EXPECT_EQ(ds.getItem(r, QStringLiteral("dt_input")).toString(), c.text);
    }
    ASSERT_DB_OK(ds, ds.update()) << dbErrorTexts.join(QLatin1Char('\n')).toStdString();
    ASSERT_COMMITS(tr());
    // The expected order is the old one with its first text moved to the end.
    QStringList rotated = textsNewestFirst();
    rotated.append(rotated.takeFirst());
    EXPECT_EQ(storedTexts(), rotated);
    ASSERT_EQ(ds.retrieve({Value("555")}), n);
    EXPECT_EQ(retrievedTexts(), rotated);

    // A value given as text takes the same way.
    ASSERT_EQ(ds.setItem(1, QStringLiteral("dt_input"), Value("2024-03-10 02:45")), 1);
    ASSERT_DB_OK(ds, ds.update());
    ASSERT_COMMITS(tr());
    // The time lies within the hour that New York skips that night, and is stored unchanged with
    // its seconds filled in as 00.
    EXPECT_EQ(storedTexts().value(0), QStringLiteral("2024-03-10 02:45:00"));
}

TEST_F(DwSqlWallClock, SortFilterCompareAndArithmeticAreWallClock)
{
    const auto& cases = testsupport::wallClockCases();
    const long n = long(cases.size());
    ASSERT_EQ(ds.retrieve({Value("555")}), n);
    ASSERT_EQ(ds.setSort(QStringLiteral("dt_input A")), 1);
    ASSERT_EQ(ds.sort(), 1);
    QStringList ascending = textsNewestFirst();
    std::reverse(ascending.begin(), ascending.end());
    EXPECT_EQ(retrievedTexts(), ascending);

    // Each value is later than the one before it, and equal to itself read again.
    for (long r = 2; r <= n; ++r) {
        const Value a = ds.getItem(r - 1, QStringLiteral("dt_input")), b = ds.getItem(r, QStringLiteral("dt_input"));
        // Strictly later, so no two neighbours may fall on the same instant, as they would if a
        // zone folded one hour onto another.
        EXPECT_TRUE(a.lt(b).toBool()) << a.toString().toStdString();
        EXPECT_TRUE(b.gt(a).toBool());
        EXPECT_TRUE(b.eq(Value(rt::datetime(b.toString()))).toBool());
    }

    // The New York gap and the milliseconds in it, found by a filter and by find.
    ASSERT_EQ(ds.setFilter(QStringLiteral("dt_input > datetime('2024-03-10 02:00:00') and "
                                          "dt_input < datetime('2024-03-10 03:00:00')")), 1);
    ASSERT_EQ(ds.filter(), 1);
    // Both bounds are exclusive, and the whole range is an hour that does not exist in New York. A
    // conversion to local time would move these two rows out of it.
    EXPECT_EQ(retrievedTexts(), (QStringList{"2024-03-10 02:07:08.250", "2024-03-10 02:30:00"}));
    ASSERT_EQ(ds.setFilter(QString()), 1);
    ASSERT_EQ(ds.filter(), 1);
    // Rows that come back from the filter buffer need not be in their old places, so they are
    // sorted again; the row numbers below rely on the ascending order.
    ASSERT_EQ(ds.sort(), 1);
    EXPECT_EQ(ds.find(QStringLiteral("dt_input = datetime('2024-11-03 01:30:00')"), 1, n), 7);

    // Arithmetic across the gaps and folds counts wall-clock seconds and days.
    struct Span {
        const char* from;
        const char* expression;
        long row;
        qint64 expected;
    };
    // Each expression is evaluated on one row of the ascending order. Row 4 is 02:30:00, so
    // midnight to it is 2.5 hours or 9000 seconds. Row 3 is 02:07:08.250, which is 429.25 seconds
    // after 01:59:59 and gives 429, the fraction dropped.
    const Span spans[] = {
        {"midnight to the New York gap", "secondsafter(datetime('2024-03-10 00:00:00'), dt_input)", 4, 9000},
        {"one second before the gap to its millisecond value", "secondsafter(datetime('2024-03-10 01:59:59'), dt_input)", 3, 429},
        {"Lord Howe fold to its gap", "secondsafter(datetime('2024-04-07 00:00:00'), dt_input)", 5, 6300},
        {"around the New York fold", "secondsafter(datetime('2024-11-03 00:30:00'), dt_input)", 7, 3600},
        {"days from the day before the gap", "daysafter(date('2024-03-09'), date(dt_input))", 4, 1},
        {"days across the year", "daysafter(date(dt_input), date('2025-03-10'))", 2, 365},
    };
    for (const Span& s : spans) {
        SCOPED_TRACE(s.from);
        const Value v = ds.evaluate(QString::fromLatin1(s.expression), s.row);
        EXPECT_FALSE(v.isNull());
        EXPECT_EQ(v.toLong(), s.expected);
    }
    const Value gap = ds.getItem(4, QStringLiteral("dt_input"));
    // The same arithmetic through the runtime functions: from 01:59:59 to 02:30:00 are 30 minutes
    // and one second, and from there to 03:00:00 another 1800 seconds.
    EXPECT_EQ(rt::secondsAfter(Value(rt::datetime("2024-03-10 01:59:59")), gap).toLong(), 1801);
    EXPECT_EQ(rt::secondsAfter(gap, Value(rt::datetime("2024-03-10 03:00:00"))).toLong(), 1800);
    // Days are counted by date alone: from 02:30 to the next date are fewer than 24 hours, yet it
    // is one day.
    EXPECT_EQ(rt::daysAfter(gap, Value(QDate(2024, 3, 11))).toLong(), 1);
}
