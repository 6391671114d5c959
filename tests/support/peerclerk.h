// Another clerk at work at the same time: a second program working the same
// sheets on the test's database while the test works them here.
//
// The sheets save through the global sqlca on the GUI thread, and a save
// that waits for another session's lock blocks that thread; so the other
// clerk is another process. PeerClerk starts a fresh copy of the test
// program running one disabled test (`test`, "Suite.DISABLED_Name"), with
// this test's database in TICKETRY_TEST_PEER_DB (DbTest::databaseForPeer;
// the fixtures of the copy connect to it as it stands, support/dbfixture.h,
// support/businessfixture.h). The copy's test calls servePeer: it answers
// "ready", then reads lines of words on its input, one at a time, and
// answers each on its output with one line, "@@ " + the answer (line breaks
// as "\n"; its other output is left alone); "quit" ends it.
//   PeerClerk::ask(line): sends the line and gives the answer;
//   PeerClerk::send(line) / answer(): the same in two steps, so that this
//   test can act between them (click its own save while the copy saves).
// An answer that does not come within two minutes fails the test (a hung
// copy), as does a copy that does not end with its test passed.
//
// A save in flight (PostgreSQL): InFlight, in the copy, stops the copy's
// next save just after its first write to a chosen table, holding what that
// save has taken so far, and says "in flight" there (an answer line of its
// own, before the save's). The save goes on once another session waits for
// one of the copy's locks, then commits. So the test clicks its own save
// after reading "in flight", and its save waits for the copy's: both saves
// are under way at once, deterministically. The stop is an AFTER statement
// trigger (InFlight::install, run by the test on its database, once per
// table) that, armed in the copy's session, waits for an advisory lock the
// copy's watcher (a second connection, on a thread of its own) holds until
// pg_blocking_pids shows another session waiting for the copy's. Each step
// waits for its condition, never for a time: a stop that is never reached,
// or that blocks no one, is given up after a minute with "never ..." as the
// answer, which fails the test.
#pragma once

#include "dbanswer.h"

#include "runtime/transaction.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

// One answer line of the copy.
inline void peerAnswer(const QString& text)
{
    static std::mutex lock;
    const std::lock_guard<std::mutex> hold(lock);
    QString line = text;
    line.replace(QLatin1Char('\r'), QString()).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    std::fputs(("@@ " + line + "\n").toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// The copy's side: answers "ready", then each line read with `serve`'s
// answer until "quit".
inline void servePeer(const std::function<QString(const QStringList& words)>& serve)
{
    peerAnswer(QStringLiteral("ready"));
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.value(0) == QLatin1String("quit"))
            return;
        peerAnswer(words.isEmpty() ? QString() : serve(words));
    }
}

class PeerClerk {
public:
    // Starts the copy on `database` and waits for its "ready".
    PeerClerk(const QString& test, const QString& database)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TICKETRY_TEST_PEER_DB"), database);
        copy_.setProcessEnvironment(env);
        copy_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        copy_.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=") + test, QStringLiteral("--gtest_also_run_disabled_tests")});
        started_ = copy_.waitForStarted(kWaitMs);
        EXPECT_TRUE(started_) << "the other clerk's program did not start";
        if (started_)
            EXPECT_EQ(answer(), QStringLiteral("ready"));
    }
    ~PeerClerk()
    {
        if (!started_)
            return;
        copy_.write("quit\n");
        copy_.closeWriteChannel();
        const bool ended = copy_.waitForFinished(kWaitMs);
        EXPECT_TRUE(ended) << "the other clerk's program did not end";
        if (!ended) {
            copy_.kill();
            copy_.waitForFinished(kWaitMs);
            return;
        }
        seen_ += QString::fromUtf8(copy_.readAllStandardOutput());
        EXPECT_EQ(copy_.exitCode(), 0) << seen_.toStdString();
        EXPECT_TRUE(seen_.contains(QStringLiteral("[  PASSED  ] 1 test"))) << seen_.toStdString();
    }
    PeerClerk(const PeerClerk&) = delete;
    PeerClerk& operator=(const PeerClerk&) = delete;

    void send(const QString& line)
    {
        copy_.write((line + QLatin1Char('\n')).toUtf8());
        copy_.waitForBytesWritten(kWaitMs);
    }
    // The next answer line; empty (and a failed test) when none comes.
    QString answer()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        for (;;) {
            while (copy_.canReadLine()) {
                const QString line = QString::fromUtf8(copy_.readLine()).chopped(1);
                seen_ += line + QLatin1Char('\n');
                if (line.startsWith(QLatin1String("@@ ")))
                    return line.mid(3).replace(QLatin1String("\\n"), QLatin1String("\n"));
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until
                                                                                    - std::chrono::steady_clock::now());
            if (left.count() <= 0 || copy_.state() == QProcess::NotRunning
                || !copy_.waitForReadyRead(int(left.count()))) {
                if (copy_.canReadLine())
                    continue;
                ADD_FAILURE() << "no answer from the other clerk:\n" << seen_.toStdString();
                return {};
            }
        }
    }
    QString ask(const QString& line)
    {
        send(line);
        return answer();
    }

private:
    static constexpr int kWaitMs = 120000;
    QProcess copy_;
    QString seen_;
    bool started_ = false;
};

// The copy's save stopped in flight (PostgreSQL; see the head of this file).
class InFlight {
public:
    // The stop on `table`, made by the test on its own database (committed).
    static void install(rt::Transaction& tr, const QString& table)
    {
        const QString function =
            QStringLiteral("CREATE OR REPLACE FUNCTION test_in_flight() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                           "IF current_setting('ticketry.in_flight', true) = TG_TABLE_NAME THEN "
                           "PERFORM set_config('ticketry.in_flight', '', false); "
                           "PERFORM pg_advisory_lock(%1); PERFORM pg_advisory_unlock(%1); END IF; RETURN NULL; END $$")
                .arg(kLock);
        const QString trigger = QStringLiteral("CREATE TRIGGER test_in_flight AFTER INSERT OR UPDATE ON %1 "
                                               "FOR EACH STATEMENT EXECUTE FUNCTION test_in_flight()")
                                    .arg(table);
        ASSERT_DB_OK(tr, tr.execute(function));
        ASSERT_DB_OK(tr, tr.execute(trigger));
        ASSERT_COMMITS(tr);
    }

    // Arms the stop for the next save of `saver` (the copy's sqlca) at its
    // first write to `table`; `connect` makes the watcher's connection.
    InFlight(rt::Transaction& saver, const QString& table,
             const std::function<std::unique_ptr<rt::Transaction>()>& connect)
    {
        std::vector<rt::Value> row;
        EXPECT_DB_OK(saver, saver.selectInto(QStringLiteral("SELECT pg_backend_pid()"), {}, row));
        const qint64 pid = row.empty() ? 0 : row[0].toLong();
        std::promise<void> holding;
        std::future<void> held = holding.get_future();
        watcher_ = std::thread([this, pid, connect, &holding] { watch(pid, connect, holding); });
        held.wait();
        EXPECT_DB_OK(saver, saver.selectInto(QStringLiteral("SELECT set_config('ticketry.in_flight', ?, false)"),
                                             {rt::Value(table)}, row));
    }
    // Called once the save has ended: disarms the stop.
    ~InFlight()
    {
        done_ = true;
        if (watcher_.joinable())
            watcher_.join();
    }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

private:
    static constexpr int kLock = 604060;

    // The watcher: holds the lock the stop waits for; answers "in flight"
    // once the saver waits at the stop; lets it go once another session
    // waits for the saver.
    void watch(qint64 saver, const std::function<std::unique_ptr<rt::Transaction>()>& connect,
               std::promise<void>& holding)
    {
        std::unique_ptr<rt::Transaction> tr = connect();
        tr->setAutoCommit(true);
        std::vector<rt::Value> row;
        const bool locked =
            tr->connect() == 0
            && tr->selectInto(QStringLiteral("SELECT 1 FROM (SELECT pg_advisory_lock(%1)) AS held").arg(kLock), {}, row)
                   == 0;
        holding.set_value();
        if (!locked) {
            peerAnswer(QStringLiteral("never armed: ") + tr->sqlErrText());
            return;
        }
        const auto until = [&](const QString& sql, const rt::Args& args) {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!done_ && std::chrono::steady_clock::now() < giveUp) {
                if (tr->selectInto(sql, args, row) != 0)
                    return false;
                if (!row.empty() && row[0].toLong() > 0)
                    return true;
            }
            return false;
        };
        const rt::Value pid(saver);
        if (!until(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 WHERE pg_backend_pid() = "
                                  "ANY(pg_blocking_pids(CAST(? AS integer)))) AS w"),
                   {pid})) {
            if (!done_)
                peerAnswer(QStringLiteral("never in flight"));
        } else {
            peerAnswer(QStringLiteral("in flight"));
            if (!until(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid <> CAST(? AS integer) "
                                      "AND CAST(? AS integer) = ANY(pg_blocking_pids(pid))"),
                       {pid, pid}))
                peerAnswer(QStringLiteral("never blocked another"));
        }
        tr->selectInto(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kLock), {}, row);
        tr->disconnect();
    }

    std::thread watcher_;
    std::atomic<bool> done_{false};
};

}  // namespace testsupport
