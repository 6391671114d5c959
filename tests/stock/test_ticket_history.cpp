// The stock table and its history on both backends: the database's own
// last-operation time, the unique ticket, and the history procedure's
// entries numbered per ticket in the caller's transaction; both history
// procedures numbering one row's entries from two sessions at once.
#include "support/businessfixture.h"

#include "runtime/object.h"
#include "runtime/procedures.h"
#include "shell/serverclock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace {

class TicketHistory : public testsupport::BusinessTest {
protected:
    void addTicket(qint32 id, const QString& code, const QString& no, const QString& status = QStringLiteral("I"))
    {
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, jpls) "
                            "VALUES (?, 'CA', ?, ?, ?, 2)"),
             {id, code, no, status});
    }
    std::vector<rt::Value> one(const QString& sql, const rt::Args& args = {})
    {
        std::vector<rt::Value> row;
        EXPECT_DB_OK(tr(), tr().selectInto(sql, args, row));
        return row;
    }
    // Stock rows 5, 6 and 7 (999 12345678 ..80) and their history as one range.
    void stockInFiveToSeven()
    {
        addTicket(5, QStringLiteral("999"), QStringLiteral("12345678"));
        addTicket(6, QStringLiteral("999"), QStringLiteral("12345679"));
        addTicket(7, QStringLiteral("999"), QStringLiteral("12345680"));
        EXPECT_EQ(pf_tkt_status_log_inserted_range(5, 7, QStringLiteral("INPUT"), QStringLiteral("E01"), QString()), 1)
            << tr().sqlErrText().toStdString();
    }
};

TEST_F(TicketHistory, TheDatabaseStampsEveryInsertAndUpdate)
{
    addTicket(1, QStringLiteral("999"), QStringLiteral("12345678"));
    ASSERT_COMMITS(tr());
    const rt::Value first = one(QStringLiteral("SELECT dt_last_do FROM ticket WHERE tkt_id = 1"))[0];
    ASSERT_FALSE(first.isNull());
    exec(QStringLiteral("UPDATE ticket SET dt_last_do = NULL, tkt_status = 'N' WHERE tkt_id = 1"));
    ASSERT_COMMITS(tr());
    EXPECT_FALSE(one(QStringLiteral("SELECT dt_last_do FROM ticket WHERE tkt_id = 1"))[0].isNull());
    tr().rollback();
}

TEST_F(TicketHistory, ANumberStandsOnceUnderACode)
{
    addTicket(1, QStringLiteral("999"), QStringLiteral("12345678"));
    addTicket(2, QStringLiteral("781"), QStringLiteral("12345678"));
    ASSERT_COMMITS(tr());
    EXPECT_EQ(
        tr().execute(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no) VALUES (3, '999', '12345678')")),
        -1);
    EXPECT_EQ(tr().sqlDbCode(), rt::DbCode::DuplicateKey);
    tr().rollback();
}

TEST_F(TicketHistory, EntriesCopyTheRowAndNumberPerTicketInTheCallersTransaction)
{
    addTicket(7, QStringLiteral("999"), QStringLiteral("0012345678"));
    addTicket(8, QStringLiteral("999"), QStringLiteral("0012345679"));
    EXPECT_EQ(pf_tkt_status_log(7, QStringLiteral("INPUT"), QStringLiteral("E01"), QString()), 1);
    EXPECT_EQ(pf_tkt_status_log(8, QStringLiteral("INPUT"), QStringLiteral("E01"), QString()), 1);
    exec(QStringLiteral("UPDATE ticket SET tkt_status = 'N' WHERE tkt_id = 7"));
    EXPECT_EQ(pf_tkt_status_log(7, QStringLiteral("UPD"), QStringLiteral("E01"), QStringLiteral("E02")), 1);
    EXPECT_TRUE(tr().hasPendingWrites()) << "the procedure never commits";
    ASSERT_COMMITS(tr());

    rt::Cursor c = tr().declareCursor(QStringLiteral(
        "SELECT tkt_id, tkt_sub_id, tkt_sub_type, emp_no, emp_no_bedone, tkt_no, tkt_status, air_code3, jpls, dt_log "
        "FROM tkt_status_log ORDER BY tkt_id, tkt_sub_id"));
    ASSERT_EQ(c.open(), 0);
    QStringList lines;
    std::vector<rt::Value> r;
    while (c.fetch(r) == 0) {
        EXPECT_FALSE(r[9].isNull()) << "the entry's time";
        lines << QStringLiteral("%1/%2 %3 %4 %5 %6 %7 %8 %9")
                     .arg(r[0].toString(), r[1].toString(), r[2].toString().trimmed(), r[3].toString(),
                          r[4].isNull() ? QStringLiteral("-") : r[4].toString(),
                          r[5].toString(), r[6].toString(), r[7].toString(), r[8].toString());
    }
    c.close();
    tr().rollback();
    EXPECT_EQ(lines, QStringList({QStringLiteral("7/1 INPUT E01 - 0012345678 I 999 2"),
                                  QStringLiteral("7/2 UPD E01 E02 0012345678 N 999 2"),
                                  QStringLiteral("8/1 INPUT E01 - 0012345679 I 999 2")}));
}

// An entry without a second employee stores null for it however the
// caller says "none": a null or an empty text, through each history
// function, by name, or to the procedure itself; a number is kept.
TEST_F(TicketHistory, NoSecondEmployeeIsStoredAsNull)
{
    const auto procedure = [this](qint32 id, const rt::Value& bedone) {
        rt::Procedure p = tr().declareProcedure(
            QStringLiteral("ap_tkt_status_log"),
            {rt::ProcParam::in(QStringLiteral("@tkt_id"), rt::Value(id)),
             rt::ProcParam::in(QStringLiteral("@tkt_sub_type"), rt::Value(QStringLiteral("UPD"))),
             rt::ProcParam::in(QStringLiteral("@emp_no"), rt::Value(QStringLiteral("E01"))),
             rt::ProcParam::in(QStringLiteral("@emp_no_bedone"), bedone)});
        const qint16 done = p.execute() == 0 ? 1 : -1;
        p.close();
        return done;
    };
    static const QString kE01 = QStringLiteral("E01");
    const struct {
        const char* how;
        std::function<qint16(qint32)> write;
        const char* stored;  // "-": null
    } cases[] = {
        {"a null text", [](qint32 id) { return pf_tkt_status_log(id, QStringLiteral("SALE"), kE01, QString()); }, "-"},
        {"an empty text",
         [](qint32 id) { return pf_tkt_status_log(id, QStringLiteral("BW"), kE01, QStringLiteral("")); }, "-"},
        {"a stock-in's row",
         [](qint32 id) { return pf_tkt_status_log_inserted(id, QStringLiteral("INPUT"), kE01, QStringLiteral("")); },
         "-"},
        {"a stock-in's range",
         [](qint32 id) {
             return pf_tkt_status_log_inserted_range(id, id, QStringLiteral("WKIN"), kE01, QStringLiteral(""));
         },
         "-"},
        {"by name, empty",
         [](qint32 id) {
             return rt::callFunction(QStringLiteral("pf_tkt_status_log"), {id, "REFUND", kE01, QStringLiteral("")})
                 ->toInteger();
         },
         "-"},
        {"by name, null",
         [](qint32 id) {
             return rt::callFunction(QStringLiteral("pf_tkt_status_log"),
                                     {id, "FW", kE01, rt::Value::null(rt::Type::String)})
                 ->toInteger();
         },
         "-"},
        {"the procedure, empty", [&](qint32 id) { return procedure(id, rt::Value(QStringLiteral(""))); }, "-"},
        {"an employee",
         [](qint32 id) { return pf_tkt_status_log(id, QStringLiteral("NSELF"), kE01, QStringLiteral("E02")); }, "E02"},
    };
    qint32 id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ++id;
        addTicket(id, QStringLiteral("999"), QStringLiteral("1234567%1").arg(id));
        ASSERT_EQ(c.write(id), 1) << tr().sqlErrText().toStdString();
        ASSERT_COMMITS(tr());
        const std::vector<rt::Value> line = one(
            QStringLiteral("SELECT COALESCE(emp_no_bedone, '-') FROM tkt_status_log WHERE tkt_id = ?"), {id});
        tr().rollback();
        ASSERT_EQ(line.size(), 1u);
        EXPECT_EQ(line[0].toString().toStdString(), c.stored);
    }
}

TEST_F(TicketHistory, AnEntryForNoStockRowFailsAndRollsBackWithTheCaller)
{
    addTicket(1, QStringLiteral("999"), QStringLiteral("12345678"));
    EXPECT_EQ(pf_tkt_status_log(1, QStringLiteral("INPUT"), QStringLiteral("E01"), QString()), 1);
    EXPECT_EQ(pf_tkt_status_log(2, QStringLiteral("INPUT"), QStringLiteral("E01"), QString()), -1);
    tr().rollback();
    EXPECT_TRUE(stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_id")).isEmpty());
    EXPECT_TRUE(stored(QStringLiteral("ticket"), QStringLiteral("tkt_id")).isEmpty());
}

// The entries of a range of rows the caller inserted, by one call: a range
// with a key that has no row, or whose last key is below its first, writes
// nothing and says why; the rows a range has get the entries one call each
// would give them, after the entries stored under their keys.
TEST_F(TicketHistory, ARangeOfNewRowsHasItsEntriesWholeOrNone)
{
    exec(QStringLiteral("INSERT INTO tkt_status_log (tkt_id, tkt_sub_id, tkt_sub_type) VALUES (6, 1, 'DEL')"));
    ASSERT_COMMITS(tr());
    addTicket(5, QStringLiteral("999"), QStringLiteral("12345678"));
    addTicket(6, QStringLiteral("999"), QStringLiteral("12345679"));
    addTicket(8, QStringLiteral("999"), QStringLiteral("12345681"));
    EXPECT_EQ(pf_tkt_status_log_inserted_range(5, 8, QStringLiteral("INPUT"), QStringLiteral("E01"), QString()), -1);
    EXPECT_EQ(tr().sqlErrText(), QStringLiteral("票证历史：票库中缺少票序号 5 至 8 中的票"));
    tr().rollback();
    addTicket(5, QStringLiteral("999"), QStringLiteral("12345678"));
    EXPECT_EQ(pf_tkt_status_log_inserted_range(6, 5, QStringLiteral("INPUT"), QStringLiteral("E01"), QString()), -1);
    EXPECT_EQ(tr().sqlErrText(), QStringLiteral("票证历史：票序号 6 至 5 不成范围"));
    tr().rollback();
    EXPECT_EQ(stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_id || '/' || tkt_sub_id")),
              QStringList{QStringLiteral("6/1")});

    stockInFiveToSeven();
    ASSERT_COMMITS(tr());
    EXPECT_EQ(stored(QStringLiteral("tkt_status_log"),
                     QStringLiteral("tkt_id || '/' || tkt_sub_id || ' ' || COALESCE(tkt_sub_type, '-') || ' ' || "
                                    "COALESCE(tkt_no, '-')")),
              (QStringList{"5/1 INPUT 12345678", "6/1 DEL -", "6/2 INPUT 12345679", "7/1 INPUT 12345680"}));
}

// A range whose first or last key (and no key between) holds a line left by
// a ticket deleted before: the entry under that key follows the line.
TEST_F(TicketHistory, ARangeWhoseFirstOrLastKeyHoldsAnOldLineFollowsIt)
{
    const struct {
        qint32 old;
        QStringList entries;
    } cases[] = {
        {5, {"5/1 DEL", "5/2 INPUT", "6/1 INPUT", "7/1 INPUT"}},
        {7, {"5/1 INPUT", "6/1 INPUT", "7/1 DEL", "7/2 INPUT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.old);
        exec(QStringLiteral("DELETE FROM tkt_status_log"));
        exec(QStringLiteral("DELETE FROM ticket"));
        exec(QStringLiteral("INSERT INTO tkt_status_log (tkt_id, tkt_sub_id, tkt_sub_type) VALUES (?, 1, 'DEL')"),
             {c.old});
        ASSERT_COMMITS(tr());
        stockInFiveToSeven();
        ASSERT_COMMITS(tr());
        EXPECT_EQ(stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_id || '/' || tkt_sub_id || ' ' || tkt_sub_type")),
                  c.entries);
    }
}

TEST_F(TicketHistory, EntryNumbersContinueAcrossSessions)
{
    addTicket(1, QStringLiteral("999"), QStringLiteral("12345678"));
    ASSERT_COMMITS(tr());
    EXPECT_EQ(pf_tkt_status_log(1, QStringLiteral("UPD"), QStringLiteral("E01"), QString()), 1);
    ASSERT_COMMITS(tr());
    // Another program writes the next entry and commits; ours follows it.
    auto other = connectAnother();
    rt::Procedure p = other->declareProcedure(
        QStringLiteral("ap_tkt_status_log"),
        {rt::ProcParam::in(QStringLiteral("@tkt_id"), rt::Value(qint32(1))),
         rt::ProcParam::in(QStringLiteral("@tkt_sub_type"), rt::Value(QStringLiteral("FANG"))),
         rt::ProcParam::in(QStringLiteral("@emp_no"), rt::Value(QStringLiteral("E02"))),
         rt::ProcParam::in(QStringLiteral("@emp_no_bedone"), rt::Value::null(rt::Type::String))});
    ASSERT_DB_OK(*other, p.execute());
    p.close();
    ASSERT_COMMITS(*other);
    EXPECT_EQ(pf_tkt_status_log(1, QStringLiteral("UPD"), QStringLiteral("E01"), QString()), 1);
    ASSERT_COMMITS(tr());
    EXPECT_EQ(stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_sub_id")),
              QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

// An entry for a stock row the caller's transaction inserted itself (a
// stock-in) follows the entries stored under its key and, on PostgreSQL,
// leaves the row unlocked: no other session sees it before the commit. An
// entry for a row stored before locks it, so that two sessions writing its
// history take turns (below).
TEST_F(TicketHistory, ARowInsertedHereIsNotLockedForItsEntryAStoredRowIs)
{
    addTicket(1, QStringLiteral("999"), QStringLiteral("12345678"));
    // An entry left under key 2 by a ticket deleted before.
    exec(QStringLiteral("INSERT INTO tkt_status_log (tkt_id, tkt_sub_id, tkt_sub_type) VALUES (2, 1, 'DEL')"));
    ASSERT_COMMITS(tr());
    addTicket(2, QStringLiteral("999"), QStringLiteral("12345679"));
    EXPECT_EQ(pf_tkt_status_log_inserted(2, QStringLiteral("INPUT"), QStringLiteral("E01"), QString()), 1)
        << tr().sqlErrText().toStdString();
    EXPECT_EQ(pf_tkt_status_log(1, QStringLiteral("UPD"), QStringLiteral("E01"), QString()), 1);
    ASSERT_COMMITS(tr());
    EXPECT_EQ(
        stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_id || '/' || tkt_sub_id || ' ' || tkt_sub_type")),
        (QStringList{"1/1 UPD", "2/1 DEL", "2/2 INPUT"}));
    // A row lock stays visible in the row's xmax after the commit.
    if (backend() == rt::Backend::PostgreSQL)
        EXPECT_EQ(stored(QStringLiteral("ticket"),
                         QStringLiteral("tkt_id || CASE WHEN CAST(xmax AS text) = '0' THEN ' free' ELSE ' held' END")),
                  (QStringList{"1 held", "2 free"}));
}

// Two sessions writing the history of one row at once, for each procedure:
// the other session has written its entry (uncommitted, its turn held) when
// ours writes; ours waits for the other's commit, then takes the next
// number. Both entries are stored, the sale's segments under each number.
TEST_F(TicketHistory, TwoSessionsWritingOneRowsHistoryAtOnceBothStore)
{
    addTicket(1, QStringLiteral("999"), QStringLiteral("12345678"));
    exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id) VALUES (5, 1)"));
    exec(QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id) VALUES (5, 1)"));
    ASSERT_COMMITS(tr());
    struct Case {
        const char* procedure;
        std::vector<rt::ProcParam> theirs;
        std::function<qint16()> ours;
        const char* entries;  // table and "number emp_no" column
        const char* entry;
    };
    const rt::Value noOne = rt::Value::null(rt::Type::String);
    const Case cases[] = {
        {"ap_tkt_status_log",
         {rt::ProcParam::in(QStringLiteral("@tkt_id"), rt::Value(qint32(1))),
          rt::ProcParam::in(QStringLiteral("@tkt_sub_type"), rt::Value(QStringLiteral("FANG"))),
          rt::ProcParam::in(QStringLiteral("@emp_no"), rt::Value(QStringLiteral("E02"))),
          rt::ProcParam::in(QStringLiteral("@emp_no_bedone"), noOne)},
         [] { return pf_tkt_status_log(1, QStringLiteral("UPD"), QStringLiteral("E01"), QString()); },
         "tkt_status_log", "tkt_sub_id || ' ' || emp_no"},
        {"ap_tktface_log",
         {rt::ProcParam::in(QStringLiteral("@flow_id"), rt::Value(qint32(5))),
          rt::ProcParam::in(QStringLiteral("@sub_type"), rt::Value(QStringLiteral("SK"))),
          rt::ProcParam::in(QStringLiteral("@emp_no"), rt::Value(QStringLiteral("E02")))},
         [] { return pf_tkt_log(5, QStringLiteral("UPD"), QStringLiteral("E01")); }, "ticket_log",
         "sub_id || ' ' || emp_no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure);
        std::promise<void> written;
        std::future<void> turnHeld = written.get_future();
        std::future<QString> other = std::async(std::launch::async, [&] {
            auto t = connectAnother();
            rt::Procedure p = t->declareProcedure(QString::fromLatin1(c.procedure), c.theirs);
            const bool ok = p.execute() == 0;
            const QString error = ok ? QString() : t->sqlErrText();
            p.close();
            written.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return ok && t->commit() == 0 ? error : error + t->sqlErrText();
        });
        turnHeld.wait();
        EXPECT_EQ(c.ours(), 1) << tr().sqlErrText().toStdString();
        EXPECT_EQ(other.get(), QString());
        ASSERT_COMMITS(tr());
        EXPECT_EQ(stored(QString::fromLatin1(c.entries), QString::fromLatin1(c.entry)),
                  (QStringList{"1 E02", "2 E01"}));
    }
    EXPECT_EQ(stored(QStringLiteral("ticket_seg_log"), QStringLiteral("sub_id || ' ' || seg_id")),
              (QStringList{"1 1", "2 1"}));
}

}  // namespace
