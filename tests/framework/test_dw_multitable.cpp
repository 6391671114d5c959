// The multi-table save on both backends: one control whose rows feed three
// tables, saved table by table (deletes in the reverse of the registration
// order, then inserts and updates in that order), the update argument that
// picks the passes, the whole save rolled back when a later table, a hook
// or the commit fails, and the control's own update properties and update
// argument as before the save, whatever its outcome.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_dwsvr_multitableupdate.h"
#include "framework-ext/u_dw.h"
#include "runtime/dw/definition.h"
#include "runtime/strings.h"
#include "support/sheetfixture.h"

#include <gtest/gtest.h>

namespace {

// A flight segment kept in three tables; segment's ref_id is checked only
// at commit.
const char* const kSegmentYaml = R"(
name: d_mt_segment
presentation: grid
table:
  select: |
    SELECT a.id, a.a_val, b.b_val, b.ref_id, c.c_val
    FROM mt_a a JOIN mt_b b ON b.id = a.id JOIN mt_c c ON c.id = a.id ORDER BY a.id
  updatetable: mt_a
  updatewhere: 1
  updatekeyinplace: yes
columns:
  - { name: id, type: long, dbname: mt_a.id, key: yes, update: yes }
  - { name: a_val, type: char(10), dbname: mt_a.a_val, update: yes }
  - { name: b_val, type: char(10), dbname: mt_b.b_val }
  - { name: ref_id, type: long, dbname: mt_b.ref_id }
  - { name: c_val, type: char(10), dbname: mt_c.c_val }
)";

// The control with the statements it lets through, as "INSERT mt_a".
class u_dw_logged : public u_dw {
    Q_OBJECT
public:
    using u_dw::u_dw;
    // Runs for each statement about to be sent, so the log also holds one that the database then
    // refuses. The base answers first and its answer is returned unchanged, so logging does not
    // alter the save.
    Q_INVOKABLE qint32 sqlpreview(const rt::Value& request, const rt::Value& sqltype, const rt::Value& sqlsyntax,
                                  const rt::Value& buffer, const rt::Value& row) override
    {
        const qint32 answer = u_dw::sqlpreview(request, sqltype, sqlsyntax, buffer, row);
        const QStringList words = sqlsyntax.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A statement answered with 2 is left out, and so is a SELECT. The table name is the
        // second word of "UPDATE mt_a SET ..." but the third of "INSERT INTO mt_a ..." and "DELETE
        // FROM mt_a ..."; the size check keeps words[2] in range.
        if (answer != 2 && words.size() > 2 && words[0] != QLatin1String("SELECT"))
            log << words[0] + QLatin1Char(' ') + (words[0] == QLatin1String("UPDATE") ? words[1] : words[2]);
        return answer;
    }
    // Shared by sqlpreview and the hook handlers, so one list proves the order of hooks relative
    // to statements.
    QStringList log;   // statements sent and hooks raised, in order
};

// Gives each test a control bound to the three tables, with both hooks logged and the tables
// registered. Tests fill it through store, add or changeAllKinds, call of_update, then compare the
// log, the committed rows and the control's own state.
class DwMultiTable : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        exec(QStringLiteral("CREATE TABLE mt_ref (ref_id INTEGER PRIMARY KEY)"));
        exec(QStringLiteral("CREATE TABLE mt_a (id INTEGER PRIMARY KEY, a_val VARCHAR(10))"));
        // Being deferred, the reference lets a row with an unknown ref_id be inserted and fails
        // only at COMMIT. That is how a test gets a failing commit after every statement has
        // succeeded.
        exec(QStringLiteral("CREATE TABLE mt_b (id INTEGER PRIMARY KEY, b_val VARCHAR(10), ref_id INTEGER "
                            "REFERENCES mt_ref (ref_id) DEFERRABLE INITIALLY DEFERRED)"));
        exec(QStringLiteral("CREATE TABLE mt_c (id INTEGER PRIMARY KEY, c_val VARCHAR(10))"));
        exec(QStringLiteral("INSERT INTO mt_ref (ref_id) VALUES (1)"));
        // The tables and the mt_ref row must be committed here: the tests roll back later, and
        // stored() reads through another connection.
        ASSERT_COMMITS(tr());
        QString error;
        auto def = rt::dw::parseDefinition(QString::fromUtf8(kSegmentYaml), QStringLiteral("d_mt_segment"), &error);
        ASSERT_TRUE(def) << error.toStdString();
        dw = rt::create<u_dw_logged>();
        ASSERT_EQ(dw->setDefinition(def), 1);
        ASSERT_EQ(dw->of_settransobject(&trans()), 1);
        // The handlers look the answer up when the hook is raised, so a test can change it after
        // setup. The name is captured by value because it must outlive the loop.
        for (const char* hook : {"qarn_before_update", "qarn_after_update"}) {
            const QString name = QString::fromLatin1(hook);
            dw->on(name, [this, name](rt::Object*, const rt::Args&) {
                dw->log << name;
                return answers.value(name, rt::Value(1));
            });
        }
        // The service has to be on before registerTables, which works through
        // inv_multitableupdate.
        dw->of_set_multitableupdatesvr(true);
        ASSERT_TRUE(dw->of_is_multitableupdatesvr());
        registerTables();
    }
    void TearDown() override
    {
        if (rt::isValid(dw))
            rt::destroy(dw);
        SheetTest::TearDown();
    }

    // The order of these calls is what the expected logs rest on: mt_a, mt_b, mt_c for inserts and
    // updates, the reverse for deletes. The definition marks only id and a_val for update, so
    // b_val, ref_id and c_val reach their tables through this registration alone.
    void registerTables()
    {
        auto* svc = dw->inv_multitableupdate.data();
        svc->of_set_updateparameter(QStringLiteral("mt_a"), false, 0, {"id", "a_val"}, {"id"});
        svc->of_set_updateparameter(QStringLiteral("mt_b"), false, 0, {"id", "b_val", "ref_id"}, {"id"});
        svc->of_set_updateparameter(QStringLiteral("mt_c"), false, 0, {"id", "c_val"}, {"id"});
    }
    // A segment stored in all three tables.
    void store(int id, const QString& value)
    {
        // With id 1 and value "1" the tables get a1, b1 and c1. The ref_id is 1, the one row in
        // mt_ref, so the commit passes.
        exec(QStringLiteral("INSERT INTO mt_a (id, a_val) VALUES (?, ?)"), {id, QStringLiteral("a") + value});
        exec(QStringLiteral("INSERT INTO mt_b (id, b_val, ref_id) VALUES (?, ?, 1)"), {id, QStringLiteral("b") + value});
        exec(QStringLiteral("INSERT INTO mt_c (id, c_val) VALUES (?, ?)"), {id, QStringLiteral("c") + value});
        ASSERT_COMMITS(tr());
    }
    // A new segment in the control.
    void add(int id, const QString& value, int ref = 1)
    {
        // Row 0 appends, and the returned number addresses the new row. A ref other than 1 has no
        // match in mt_ref and makes the commit fail.
        const long row = dw->insertRow(0);
        dw->setItem(row, QStringLiteral("id"), id);
        dw->setItem(row, QStringLiteral("a_val"), QStringLiteral("a") + value);
        dw->setItem(row, QStringLiteral("b_val"), QStringLiteral("b") + value);
        dw->setItem(row, QStringLiteral("ref_id"), ref);
        dw->setItem(row, QStringLiteral("c_val"), QStringLiteral("c") + value);
    }
    // Row 1 changed in every table, row 2 deleted, a third added.
    void changeAllKinds()
    {
        // Leaves row 1 (id 1) modified, id 2 in the delete buffer and id 3 as a new row 2, which
        // counts as two modified rows and one deleted. The log is emptied last so that it holds
        // only what the save does.
        store(1, QStringLiteral("1"));
        store(2, QStringLiteral("2"));
        ASSERT_EQ(dw->retrieve(), 2);
        for (const char* column : {"a_val", "b_val", "c_val"})
            dw->setItem(1, QString::fromLatin1(column), QStringLiteral("x"));
        ASSERT_EQ(dw->deleteRow(2), 1);
        add(3, QStringLiteral("3"));
        dw->log.clear();
    }
    // Each table's rows, seen from another connection: "id:value", key order.
    QStringList stored(const char* table, const char* column)
    {
        // A second connection sees only committed rows, so changes still pending on the test's
        // transaction do not pass for saved ones.
        auto other = connectAnother();
        QStringList out;
        rt::Cursor cursor = other->declareCursor(
            QStringLiteral("SELECT id, %2 FROM %1 ORDER BY id").arg(QLatin1String(table), QLatin1String(column)));
        EXPECT_EQ(cursor.open(), 0);
        std::vector<rt::Value> row;
        while (cursor.fetch(row) == 0)
            out << row[0].toString() + QLatin1Char(':') + rt::trim(row[1].toString());
        cursor.close();
        return out;
    }
    QStringList storedAll()
    {
        return stored("mt_a", "a_val") + stored("mt_b", "b_val") + stored("mt_c", "c_val");
    }
    // The control's own update properties, as the object defines them.
    void expectOwnUpdateProperties()
    {
        // A save into mt_b or mt_c needs another table and other columns than the object defines,
        // so these values show that the original settings are back. The last call asks for seven
        // properties at once and gets one answer per line.
        EXPECT_EQ(dw->describe(QStringLiteral("DataWindow.Table.UpdateTable")), QStringLiteral("mt_a"));
        EXPECT_EQ(dw->describe(QStringLiteral("DataWindow.Table.UpdateWhere")), QStringLiteral("1"));
        EXPECT_EQ(dw->describe(QStringLiteral("DataWindow.Table.UpdateKeyInPlace")), QStringLiteral("yes"));
        EXPECT_EQ(dw->describe(QStringLiteral("id.Key id.Update a_val.Key a_val.Update b_val.Update ref_id.Key "
                                              "c_val.Update")),
                  QStringLiteral("yes\nyes\nno\nyes\nno\nno\nno"));
    }

    u_dw_logged* dw = nullptr;
    // Empty means that both hooks answer 1 and let the save go on; a 0 refuses it.
    QHash<QString, rt::Value> answers;   // a hook's answer other than 1
};

TEST_F(DwMultiTable, DeletesGoInReverseThenInsertsAndUpdatesInOrder)
{
    changeAllKinds();
    EXPECT_DB_OK(*dw, dw->of_update(true, true, true, false));
    EXPECT_EQ(dw->log, QStringList({"qarn_before_update", "DELETE mt_c", "DELETE mt_b", "DELETE mt_a",
                                    "UPDATE mt_a", "INSERT mt_a", "UPDATE mt_b", "INSERT mt_b", "UPDATE mt_c",
                                    "INSERT mt_c", "qarn_after_update"}));
    EXPECT_FALSE(tr().inTransaction());
    // Id 1 shows the update, id 3 the insert, and id 2 is gone from all three tables.
    EXPECT_EQ(storedAll(), QStringList({"1:x", "3:a3", "1:x", "3:b3", "1:x", "3:c3"}));
    EXPECT_EQ(dw->modifiedCount(), 0);
    EXPECT_EQ(dw->deletedCount(), 0);
    EXPECT_EQ(dw->of_get_updatearg(), QStringLiteral("IUD"));
    expectOwnUpdateProperties();
    EXPECT_TRUE(messages().empty());
}

TEST_F(DwMultiTable, TheUpdateArgumentPicksThePasses)
{
    changeAllKinds();
    struct Case {
        const char* arg;
        QStringList sent;
    };
    // Lower case and surrounding blanks make no difference: " iud " runs the full save. Among
    // these cases only that one raises the hooks; the shorter arguments send just their own kinds.
    const Case cases[] = {
        {" iud ", {"qarn_before_update", "DELETE mt_c", "DELETE mt_b", "DELETE mt_a", "UPDATE mt_a", "INSERT mt_a",
                   "UPDATE mt_b", "INSERT mt_b", "UPDATE mt_c", "INSERT mt_c", "qarn_after_update"}},
        {"IU", {"UPDATE mt_a", "INSERT mt_a", "UPDATE mt_b", "INSERT mt_b", "UPDATE mt_c", "INSERT mt_c"}},
        {"U", {"UPDATE mt_a", "UPDATE mt_b", "UPDATE mt_c"}},
        {"D", {"DELETE mt_c", "DELETE mt_b", "DELETE mt_a"}},
        // Every kind in another order: one pass, tables in reverse, no hooks.
        {"DIU", {"DELETE mt_c", "UPDATE mt_c", "INSERT mt_c", "DELETE mt_b", "UPDATE mt_b", "INSERT mt_b",
                 "DELETE mt_a", "UPDATE mt_a", "INSERT mt_a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        dw->of_set_updatearg(QString::fromLatin1(c.arg));
        // Read back before the save and compared after it, so the check holds whatever form the
        // control keeps for an argument like " iud ".
        const QString arg = dw->of_get_updatearg();
        dw->log.clear();
        // Neither committed nor reset: the same changes serve every case.
        EXPECT_DB_OK(*dw, dw->of_update(true, false, false, false));
        EXPECT_EQ(dw->log, c.sent);
        EXPECT_EQ(dw->of_get_updatearg(), arg);
        expectOwnUpdateProperties();
        // Puts the stored rows back for the next case. Without it the next INSERT of id 3 would
        // hit the primary key left by this one.
        ASSERT_DB_OK(tr(), tr().rollback());
    }
    // The changed row and the new row, plus the deleted one, are still pending after five saves
    // without a reset.
    EXPECT_EQ(dw->modifiedCount(), 2);
    EXPECT_EQ(dw->deletedCount(), 1);
}

TEST_F(DwMultiTable, AFailureRollsTheWholeSaveBack)
{
    struct Case {
        const char* what;
        QString hook;             // a hook that answers 0
        bool duplicateInB = false;
        int ref = 1;
        bool storedTransaction = true;
        QStringList sent;
    };
    // The control holds a single new row in these cases, so a full run sends three inserts and
    // nothing else.
    const QStringList all = {"qarn_before_update", "INSERT mt_a", "INSERT mt_b", "INSERT mt_c", "qarn_after_update"};
    // A duplicate id 3 in mt_b stops the save at that insert, so mt_c and the after hook are not
    // reached. Ref 99 passes all three inserts and both hooks and fails at the commit.
    const Case cases[] = {
        {"a later table refuses", {}, true, 1, true, {"qarn_before_update", "INSERT mt_a", "INSERT mt_b"}},
        {"the before hook refuses", QStringLiteral("qarn_before_update"), false, 1, true, {"qarn_before_update"}},
        {"the after hook refuses", QStringLiteral("qarn_after_update"), false, 1, true, all},
        {"the commit fails", {}, false, 99, true, all},
        {"no transaction to commit on", {}, false, 1, false, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what an earlier case committed, such as the 'old' row, and commits, so the
        // rollback under test can undo only the save's own statements.
        exec(QStringLiteral("DELETE FROM mt_a"));
        exec(QStringLiteral("DELETE FROM mt_b"));
        exec(QStringLiteral("DELETE FROM mt_c"));
        if (c.duplicateInB)
            exec(QStringLiteral("INSERT INTO mt_b (id, b_val, ref_id) VALUES (3, 'old', 1)"));
        ASSERT_COMMITS(tr());
        // A failed save keeps its row modified, so the previous case's row must go before add puts
        // in a new one.
        dw->reset();
        if (c.storedTransaction) {
            ASSERT_EQ(dw->of_settransobject(&trans()), 1);
        } else {
            // setTransObject alone lets the statements run, while the control's own stored
            // transaction stays empty and the commit step has nothing to work on.
            dw->of_settransobject(nullptr);
            ASSERT_EQ(dw->setTransObject(&trans()), 1);
        }
        answers.clear();
        if (!c.hook.isEmpty())
            answers[c.hook] = rt::Value(0);
        add(3, QStringLiteral("3"), c.ref);
        dw->log.clear();

        EXPECT_EQ(dw->of_update(true, true, true, false), -1);
        EXPECT_EQ(dw->log, c.sent);
        EXPECT_FALSE(tr().inTransaction());
        // The 'old' row was committed before the save and must survive the rollback; in the other
        // cases all three tables end empty.
        EXPECT_EQ(storedAll(), c.duplicateInB ? QStringList{"3:old"} : QStringList{});
        EXPECT_EQ(dw->modifiedCount(), 1);
        EXPECT_EQ(dw->of_get_updatearg(), QStringLiteral("IUD"));
        expectOwnUpdateProperties();
    }
}

TEST_F(DwMultiTable, NothingToSaveTheQuestionAndNoTables)
{
    // Nothing changed: no question, no hook, nothing sent.
    EXPECT_DB_OK(*dw, dw->of_update(true, true, true, true));
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(dw->log.isEmpty());

    struct Case {
        qint16 answer;
        qint32 result;
        QStringList stored;
    };
    // Answer 2 (No) skips the save yet returns 1, 3 (Cancel) returns -1, and 1 (Yes) saves. Yes
    // comes last because it clears the row's modified state; after the other two the row is still
    // changed, so the question appears again.
    const Case cases[] = {{2, 1, {}}, {3, -1, {}}, {1, 1, {"3:a3", "3:b3", "3:c3"}}};
    add(3, QStringLiteral("3"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        clearMessages();
        answerWith({c.answer});
        EXPECT_EQ(dw->of_update(true, true, true, true), c.result);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));
        EXPECT_EQ(messages()[0].text, QStringLiteral("数据已经修改！！\r\n\r\n是否保存?"));
        EXPECT_EQ(messages()[0].buttons, rt::Button::YesNoCancel);
        EXPECT_EQ(storedAll(), c.stored);
    }

    // No table registered: nothing is sent, yet the flags are reset.
    dw->of_set_multitableupdatesvr(false);
    // Switching the service off and on drops the registrations, and registerTables is not called
    // again. The edit that follows is needed because the Yes case left nothing modified.
    dw->of_set_multitableupdatesvr(true);
    dw->setItem(1, QStringLiteral("a_val"), QStringLiteral("y"));
    dw->log.clear();
    EXPECT_DB_OK(*dw, dw->of_update(true, true, true, false));
    EXPECT_EQ(dw->log, QStringList({"qarn_before_update", "qarn_after_update"}));
    EXPECT_EQ(dw->modifiedCount(), 0);
    // The tables still hold a3: the "y" stays in the control alone although its row no longer
    // counts as modified.
    EXPECT_EQ(storedAll(), QStringList({"3:a3", "3:b3", "3:c3"}));
}

}  // namespace

#include "test_dw_multitable.moc"
