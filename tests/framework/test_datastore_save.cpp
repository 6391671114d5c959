// The framework's datastore: binding, its own save (question, database
// refusal, failed commit), the update argument and its error events.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_ds.h"
#include "framework-ext/n_msgattributes.h"
#include "framework-ext/n_tr.h"
#include "runtime/dw/definition.h"
#include "runtime/files.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "support/sheetfixture.h"

#include <gtest/gtest.h>

namespace {

// The two caption sources are split on purpose: name has only a tag, with blanks around it, and id
// has only a header text, so each lookup can be checked by itself.
const char* const kItemYaml = R"(
name: d_ds_item
presentation: grid
table:
  select: SELECT id, name FROM ds_item ORDER BY id
  updatetable: ds_item
  updatewhere: 0
columns:
  - { name: id, type: long, dbname: ds_item.id, key: yes, update: yes }
  - { name: name, type: char(20), dbname: ds_item.name, update: yes, tag: " 名称 " }
texts:
  - { name: id_t, text: 编号, band: header }
)";

// Gives each test a datastore that is bound and has retrieved two committed, unmodified rows, so
// modifiedCount() counts just the test's own changes.
class DatastoreSave : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        exec(QStringLiteral("CREATE TABLE ds_item (id INTEGER PRIMARY KEY, name VARCHAR(20) NOT NULL)"));
        exec(QStringLiteral("INSERT INTO ds_item (id, name) VALUES (1, 'one')"));
        exec(QStringLiteral("INSERT INTO ds_item (id, name) VALUES (2, 'two')"));
        // Committed so that the other connection used by stored() sees the table, and so that a
        // rollback inside a test takes back only that test's work.
        ASSERT_COMMITS(tr());
        ds = rt::create<n_ds>();
        QString error;
        auto def = rt::dw::parseDefinition(QString::fromUtf8(kItemYaml), QStringLiteral("d_ds_item"), &error);
        ASSERT_TRUE(def) << error.toStdString();
        ASSERT_EQ(ds->setDefinition(def), 1);
        ASSERT_EQ(ds->of_settransobject(&trans()), 1);
        // The retrieve answers the number of rows, here the two inserted above.
        ASSERT_EQ(ds->of_retrieve(), 2);
    }
    void TearDown() override
    {
        // Destroyed ahead of the base fixture's teardown, because the datastore is still bound to
        // the fixture's transaction.
        rt::destroy(ds);
        SheetTest::TearDown();
    }

    // The names stored, seen from another connection.
    QStringList stored()
    {
        // A second connection sees only what is committed. Together with hasPendingWrites() this
        // lets a test tell a change that was sent from one that was saved.
        auto other = connectAnother();
        rt::Cursor c = other->declareCursor(QStringLiteral("SELECT name FROM ds_item ORDER BY id"));
        EXPECT_EQ(c.open(), 0);
        QStringList names;
        std::vector<rt::Value> row;
        // Any result other than 0 ends the loop, the normal end of the rows included.
        while (c.fetch(row) == 0)
            names << row[0].toString();
        return names;
    }
    void rename(long row, const char* name) { ASSERT_EQ(ds->setItem(row, QStringLiteral("name"), name), 1); }

    n_ds* ds = nullptr;
};

TEST_F(DatastoreSave, NewDatastoreAndBinding)
{
    n_ds* fresh = rt::create<n_ds>();
    EXPECT_EQ(fresh->of_get_updatearg(), QStringLiteral("IUD"));
    EXPECT_EQ(fresh->of_get_trans(), nullptr);
    for (const rt::Value& slot : fresh->iany_retrievearg)
        EXPECT_TRUE(slot.isNull());
    EXPECT_DB_OK(*fresh, fresh->of_update()) << "nothing to save, no transaction needed";
    // One call sets both the framework's own reference and the transaction object of the
    // underlying datastore; the next two lines check one each.
    EXPECT_EQ(fresh->of_settrans(&trans()), 1);
    EXPECT_EQ(fresh->of_get_trans(), &trans());
    EXPECT_EQ(fresh->transObject(), &trans());
    rt::destroy(fresh);

    EXPECT_EQ(ds->of_get_colname(2), QStringLiteral("name"));
    // The tag " 名称 " comes back without its blanks. A column without a tag takes its header text,
    // and an unknown name is returned unchanged.
    EXPECT_EQ(ds->of_get_ccolname(2), QStringLiteral("名称"));
    EXPECT_EQ(ds->of_get_ccolname(QStringLiteral("id")), QStringLiteral("编号"));
    EXPECT_EQ(ds->of_get_ccolname(QStringLiteral("nothing")), QStringLiteral("nothing"));
}

TEST_F(DatastoreSave, WithoutArgumentsSendsButNeitherCommitsNorResets)
{
    rename(1, "uno");
    EXPECT_DB_OK(*ds, ds->of_update());
    EXPECT_TRUE(trans().hasPendingWrites());
    EXPECT_EQ(ds->modifiedCount(), 1) << "flags stay";
    EXPECT_EQ(stored(), (QStringList{"one", "two"}));
    // Committing on the transaction by hand is what makes the update visible to the other
    // connection.
    EXPECT_DB_OK(trans(), trans().of_commit());
    EXPECT_EQ(stored(), (QStringList{"uno", "two"}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(DatastoreSave, TheQuestionDecides)
{
    // The order of the rows matters: the case that saves comes last, because after it the table
    // holds "uno" and the "one" expected by the other two could no longer be found.
    const struct {
        qint16 answer;
        qint16 result;
        QStringList stored;
        long modified;
    } cases[] = {
        {2, 1, {"one", "two"}, 1},     // 否: nothing sent, changes pending
        {3, -1, {"one", "two"}, 1},    // 取消
        {1, 1, {"uno", "two"}, 0},     // 是: sent, committed, reset
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        clearMessages();
        rename(1, "uno");
        answerWith({c.answer});
        // The fourth argument asks for the question; the other saves in this suite leave it false
        // or out.
        EXPECT_EQ(ds->of_update(true, true, true, true), c.result);
        // No pending writes although a refused save keeps modifiedCount() at 1: the change lives
        // in the buffer and was never sent.
        EXPECT_FALSE(trans().hasPendingWrites());
        EXPECT_EQ(stored(), c.stored);
        EXPECT_EQ(ds->modifiedCount(), c.modified);
        // Exactly one box, so a successful save brings no second message.
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));
        EXPECT_EQ(messages()[0].text, QStringLiteral("数据已经修改！！\r\n\r\n是否保存?"));
        EXPECT_EQ(messages()[0].icon, rt::Icon::Question);
        EXPECT_EQ(messages()[0].buttons, rt::Button::YesNoCancel);
        EXPECT_EQ(messages()[0].defaultButton, 1);
    }
}

TEST_F(DatastoreSave, RefusalRollsBackBeforeTheBoxAndAnswersMinusOne)
{
    // Earlier work of the same transaction goes with the failed save.
    ASSERT_DB_OK(trans(),
                 trans().of_execute(QStringLiteral("UPDATE ds_item SET name = ? WHERE id = ?"), {"earlier", 2}));
    rename(1, "uno");
    const long row = ds->insertRow(0);
    ASSERT_EQ(ds->setItem(row, QStringLiteral("id"), 9), 1);   // no name: NOT NULL refuses it
    bool openAtTheBox = true;
    // The hook stands in for the user: it notes the state of the transaction at the moment of the
    // box and presses button 1. The flag starts as true, so a box that never came fails the test
    // too.
    qarn_set_messagebox_hook([&](n_msgattributes& box) {
        openAtTheBox = trans().inTransaction();
        box.ii_buttonclicked = 1;
    });
    EXPECT_EQ(ds->of_update(true, true, true, false), -1);
    EXPECT_FALSE(openAtTheBox) << "the rollback comes before the error message";
    EXPECT_FALSE(trans().inTransaction());
    // Row 2 still reads "two", so the "earlier" update sent before the save was undone with it.
    EXPECT_EQ(stored(), (QStringList{"one", "two"}));
    // The two are the renamed row 1 and the inserted row that the database refused.
    EXPECT_EQ(ds->modifiedCount(), 2) << "nothing reset";
}

TEST_F(DatastoreSave, FailedCommitRollsBackAndAnswersMinusOne)
{
    // A deferred reference is checked only at commit.
    exec(QStringLiteral("CREATE TABLE ds_ref (id INTEGER PRIMARY KEY, "
                        "item_id INTEGER REFERENCES ds_item (id) DEFERRABLE INITIALLY DEFERRED)"));
    // Without this commit the rollback under test would also remove the new table.
    ASSERT_COMMITS(tr());
    gnv_app->of_set_dberrorlogsvr(true);
    rename(1, "uno");
    // No item 77 exists, but the deferred check lets the insert pass. All statements of the save
    // succeed as well, so the commit is the first step that can fail.
    ASSERT_DB_OK(trans(),
                 trans().of_execute(QStringLiteral("INSERT INTO ds_ref (id, item_id) VALUES (?, ?)"), {1, 77}));
    EXPECT_EQ(ds->of_update(true, true, true, false), -1);
    EXPECT_FALSE(trans().inTransaction());
    EXPECT_EQ(stored(), (QStringList{"one", "two"}));
    EXPECT_EQ(ds->modifiedCount(), 1) << "flags kept for another try, even when asked to reset";
    QByteArray log;
    ASSERT_TRUE(rt::readWholeFile(appFolder() + QStringLiteral("dberror1.log"), log));
    // The log is stored in GBK and has to be converted before the search; for a failed commit this
    // fixed text stands where the statement would be.
    EXPECT_TRUE(rt::fromGbk(log).contains(QStringLiteral("sql 语法：commit using this;")));
}

TEST_F(DatastoreSave, UpdateArgumentHoldsBackStatementKindsButNotRetrieves)
{
    // Blanks are trimmed and letters raised, so "  iu " becomes "IU". Without the D the delete of
    // row 2 is held back, yet the save still reports success.
    ds->of_set_updatearg(QStringLiteral("  iu "));
    EXPECT_EQ(ds->of_get_updatearg(), QStringLiteral("IU"));
    rename(1, "uno");
    ASSERT_EQ(ds->deleteRow(2), 1);
    EXPECT_DB_OK(*ds, ds->of_update(true, false, true));
    EXPECT_EQ(stored(), (QStringList{"uno", "two"})) << "the delete was skipped";

    ds->of_set_updatearg(QString());
    EXPECT_TRUE(ds->of_get_updatearg().isNull());
    // Row 2 comes back because its delete never reached the database.
    EXPECT_EQ(ds->of_retrieve(), 2) << "retrieves pass whatever the argument";
    rename(2, "dos");
    // A null argument holds back the update too: the save reports success while "two" stays
    // stored.
    EXPECT_DB_OK(*ds, ds->of_update(true, true, true));
    EXPECT_EQ(stored(), (QStringList{"uno", "two"}));
}

TEST_F(DatastoreSave, ErrorEventsReachTheManagerByName)
{
    // A descendant of the manager that extends its events is the one reached.
    qint32 seen = 0;
    // Argument 0 is the reporting object and argument 1 the error code. The 7 returned here must
    // come back as the result of the datastore's event.
    gnv_app->on(QStringLiteral("qarn_dberror"), [&](rt::Object*, const rt::Args& args) {
        seen = qint32(args.at(1).toLong());
        return rt::Value(7);
    });
    // Opens a transaction, so that the check after the event shows that the event rolled it back.
    exec(QStringLiteral("INSERT INTO ds_item (id, name) VALUES (5, 'x')"));
    const auto result =
        ds->triggerEvent(QStringLiteral("dberror"), {2627, QStringLiteral("e"), QStringLiteral("s"), 0, 1});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->toLong(), 7);
    EXPECT_EQ(seen, 2627);
    EXPECT_FALSE(trans().inTransaction());

    bool errorSeen = false;
    gnv_app->on(QStringLiteral("qarn_error"), [&](rt::Object*, const rt::Args&) {
        errorSeen = true;
        return rt::Value();
    });
    ds->triggerEvent(QStringLiteral("error"), {rt::Value::ulong(13), QStringLiteral("t"), QStringLiteral("w"),
                                               QStringLiteral("o"), QStringLiteral("s"), rt::Value::ulong(1)});
    EXPECT_TRUE(errorSeen);

    // With nothing else to answer, the event returns the message object's value. That object is
    // shared by the whole program, so the value is set back to 0 afterwards.
    rt::message()->setReturnValue(5);
    EXPECT_EQ(ds->triggerEvent(QStringLiteral("retrieverow"), {1})->toLong(), 5);
    rt::message()->setReturnValue(0);
}

}  // namespace
