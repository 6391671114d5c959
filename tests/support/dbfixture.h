// Database test fixtures: a fresh, connected rt::Transaction on the backend
// named by TICKETRY_TEST_BACKEND: "sqlite" (the default; a new database file
// in a temporary folder for every test) or "postgres" (the server given by
// TICKETRY_PG_HOST / PORT / USER / PASSWORD / DB, as scripts/test.sh starts
// it; one fresh database per test program run, dropped at its end, with an
// empty public schema for every test).
//
// Without the PostgreSQL variables a postgres test is skipped, unless CI=true
// or TICKETRY_REQUIRE_PG=1, where it fails.
//
// A database that cannot be made or reached (no temporary folder or file on
// a full disk, a server that refuses the connection or CREATE DATABASE)
// fails the test naming why, and its body does not run, nor the set-up of a
// fixture built on it (support/fixture.h; support/withoutadisk.cpp runs
// every program so). tr() is then a transaction that is not connected,
// never none.
//
// A copy of the test program run as another clerk beside a test
// (support/peerclerk.h) is given that test's database in
// TICKETRY_TEST_PEER_DB (peerDatabase(): the PostgreSQL database's name, or
// the SQLite file): its fixtures connect to it as it stands, neither making
// nor emptying it.
#pragma once

#include "dbanswer.h"
#include "fixture.h"
#include "tempfolder.h"

#include "runtime/schema.h"
#include "runtime/transaction.h"

#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace testsupport {

rt::Backend testBackend();
const char* backendName(rt::Backend b);
// The database of the test this program was started beside, empty when it
// was not.
QString peerDatabase();

class DbTest : public Fixture {
public:
    // The built-in schema's migrations up to version `upTo`, as shipped;
    // below the latest version it leaves the calls owed (they are today's
    // rules, reading today's tables).
    static rt::Schema builtInSchemaUpTo(int upTo);

protected:
    void setUpFixture() override;
    void TearDown() override;

    rt::Transaction& tr() { return *tr_; }
    rt::Backend backend() const { return tr_ && tr_->backend() != rt::Backend::None ? tr_->backend() : testBackend(); }
    bool isPg() const { return backend() == rt::Backend::PostgreSQL; }

    // A transaction set up for this test's database, not yet connected.
    std::unique_ptr<rt::Transaction> newTransaction() const;
    // The object newTransaction() sets up; a fixture whose code under test
    // expects a class of its own (the framework's transaction) makes that.
    virtual std::unique_ptr<rt::Transaction> makeTransaction() const { return std::make_unique<rt::Transaction>(); }
    // Another connection to this test's database (connected; fails the test
    // when it cannot connect).
    std::unique_ptr<rt::Transaction> connectAnother() const;
    // This test's database as another program is given it
    // (TICKETRY_TEST_PEER_DB): the PostgreSQL database's name, or the SQLite
    // file.
    QString databaseForPeer() const;

    // Another operator's save under way: a new connection, on a thread of
    // its own, runs `statements` (with their bound values) in one
    // transaction; this returns once they have run, their locks held, and
    // that session commits 300 ms later. The future gives the first failure's
    // text ("connect: ..." when it could not connect), empty when all went
    // through.
    using HeldStatement = std::pair<QString, rt::Args>;
    std::future<QString> holdInAnotherSession(std::vector<HeldStatement> statements) const;

    // The built-in schema's migrations up to version `upTo` (their files as
    // shipped), applied to tr(), as a program of that version made the
    // database: on SQLite below the rebuild of the decimal checks (0026)
    // every decimal check calls rt_decimal_fits, as those programs made it
    // (checksCallTheFunctionAsBefore); fails the test when that cannot be
    // done.
    void applyBuiltInSchemaUpTo(int upTo);
    // SQLite: each decimal column's check (as `schema` declares the column)
    // of the tables stored on `tr` turned into a call of the program's
    // rt_decimal_fits, as the programs before 0026 stored it (the stored
    // definitions written in place, `tr` connected again to read them); the
    // rows are left as they are.
    static void checksCallTheFunctionAsBefore(rt::Transaction& tr, const rt::Schema& schema);

    // Runs a statement on tr() and expects success (a test set-up helper).
    void exec(const QString& sql, const rt::Args& args = {});

    std::unique_ptr<rt::Transaction> tr_;

private:
    QString sqliteFile() const;         // the SQLite database this test made
    std::optional<QTemporaryDir> dir_;  // its folder, made only then
};

}  // namespace testsupport
