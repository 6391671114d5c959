// The DataWindow control's save: of_update's protocol (nothing to save, the
// question, the hooks, a refusal by the database, a failed commit), the
// update argument that holds back kinds of statement, the services that
// take the save over, and the application manager's error events reached by
// name so that a descendant manager's extension runs.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_dwsvr_linkage.h"
#include "framework-ext/n_cst_dwsvr_multitableupdate.h"
#include "framework-ext/n_msgattributes.h"
#include "framework-ext/u_dw.h"
#include "runtime/dw/definition.h"
#include "runtime/files.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "support/sheetfixture.h"

#include <gtest/gtest.h>

namespace {

// Tickets sold by agents; the agent is checked only at commit.
const char* const kTicketYaml = R"(
name: d_upd_ticket
presentation: grid
table:
  select: SELECT tkt_id, tkt_no, agent_id FROM upd_ticket ORDER BY tkt_id
  updatetable: upd_ticket
  updatewhere: 0
columns:
  - { name: tkt_id, type: long, dbname: upd_ticket.tkt_id, key: yes, update: yes }
  - { name: tkt_no, type: char(10), dbname: upd_ticket.tkt_no, update: yes }
  - { name: agent_id, type: long, dbname: upd_ticket.agent_id, update: yes }
)";

const QString kQuestion = QStringLiteral("数据已经修改！！\r\n\r\n是否保存?");

class DwUpdate : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        exec(QStringLiteral("CREATE TABLE upd_agent (agent_id INTEGER PRIMARY KEY)"));
        exec(QStringLiteral("CREATE TABLE upd_ticket (tkt_id INTEGER PRIMARY KEY, tkt_no VARCHAR(10) NOT NULL, "
                            "agent_id INTEGER REFERENCES upd_agent (agent_id) DEFERRABLE INITIALLY DEFERRED)"));
        exec(QStringLiteral("INSERT INTO upd_agent (agent_id) VALUES (1)"));
        ASSERT_COMMITS(tr());
        QString error;
        auto def = rt::dw::parseDefinition(QString::fromUtf8(kTicketYaml), QStringLiteral("d_upd_ticket"), &error);
        ASSERT_TRUE(def) << error.toStdString();
        dw = rt::create<u_dw>();
        ASSERT_EQ(dw->setDefinition(def), 1);
        ASSERT_EQ(dw->of_settransobject(&trans()), 1);
        for (const char* hook : {"qarn_before_update", "qarn_after_update"}) {
            const QString name = QString::fromLatin1(hook);
            dw->on(name, [this, name](rt::Object*, const rt::Args&) {
                calls << name;
                return answers.value(name, rt::Value(1));
            });
        }
    }
    void TearDown() override
    {
        if (rt::isValid(dw))
            rt::destroy(dw);
        SheetTest::TearDown();
    }

    // Stored tickets, seen from another connection: "id:no" in key order.
    QStringList stored()
    {
        auto other = connectAnother();
        QStringList out;
        rt::Cursor cursor = other->declareCursor(
            QStringLiteral("SELECT tkt_id, tkt_no FROM upd_ticket ORDER BY tkt_id"));
        EXPECT_EQ(cursor.open(), 0);
        std::vector<rt::Value> row;
        while (cursor.fetch(row) == 0)
            out << row[0].toString() + QLatin1Char(':') + rt::trim(row[1].toString());
        cursor.close();
        return out;
    }
    void store(int id, const QString& no)
    {
        exec(QStringLiteral("INSERT INTO upd_ticket (tkt_id, tkt_no, agent_id) VALUES (?, ?, 1)"), {id, no});
        ASSERT_COMMITS(tr());
    }
    // A new row in the control.
    void add(int id, const QString& no, int agent = 1)
    {
        const long row = dw->insertRow(0);
        dw->setItem(row, QStringLiteral("tkt_id"), id);
        dw->setItem(row, QStringLiteral("tkt_no"), no);
        dw->setItem(row, QStringLiteral("agent_id"), agent);
    }

    u_dw* dw = nullptr;
    QStringList calls;                  // hooks raised, in order
    QHash<QString, rt::Value> answers;  // a hook's answer other than 1
};

TEST_F(DwUpdate, NothingToSaveRunsNoStep)
{
    dw->of_set_updatearg(QStringLiteral("IUD"));
    EXPECT_DB_OK(*dw, dw->of_update(true, true, true, true));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(tr().inTransaction());
}

TEST_F(DwUpdate, TheQuestionsThreeAnswers)
{
    struct Case {
        qint16 answer;
        qint16 result;
        QStringList stored;
        QStringList hooks;
    };
    const Case cases[] = {
        {1, 1, {QStringLiteral("1:A1")}, {QStringLiteral("qarn_before_update"), QStringLiteral("qarn_after_update")}},
        {2, 1, {}, {}},
        {3, -1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        dw->reset();
        calls.clear();
        clearMessages();
        add(1, QStringLiteral("A1"));
        answerWith({c.answer});
        EXPECT_EQ(dw->of_update(true, true, true, true), c.result);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));
        EXPECT_EQ(messages()[0].text, kQuestion);
        EXPECT_EQ(messages()[0].icon, rt::Icon::Question);
        EXPECT_EQ(messages()[0].buttons, rt::Button::YesNoCancel);
        EXPECT_EQ(messages()[0].defaultButton, 1);
        EXPECT_EQ(calls, c.hooks);
        EXPECT_EQ(stored(), c.stored);
        // Only a save clears the flags.
        EXPECT_EQ(dw->modifiedCount(), c.answer == 1 ? 0 : 1);
        exec(QStringLiteral("DELETE FROM upd_ticket"));
        ASSERT_COMMITS(tr());
    }
}

TEST_F(DwUpdate, ShortFormsNeitherCommitNorReset)
{
    add(1, QStringLiteral("A1"));
    int sent = 0;
    dw->on(QStringLiteral("updatestart"), [&](rt::Object*, const rt::Args&) {
        ++sent;
        return rt::Value();
    });
    EXPECT_DB_OK(*dw, dw->of_update());
    EXPECT_TRUE(tr().inTransaction());
    EXPECT_EQ(dw->modifiedCount(), 1);
    ASSERT_DB_OK(tr(), tr().rollback());
    // Sent again: the flags stayed.
    EXPECT_DB_OK(*dw, dw->of_update(false));
    EXPECT_EQ(sent, 2);
    ASSERT_DB_OK(tr(), tr().rollback());
    EXPECT_DB_OK(*dw, dw->of_update(true, true, true));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("1:A1")});
    EXPECT_EQ(dw->modifiedCount(), 0);
}

TEST_F(DwUpdate, HooksVetoOrUndo)
{
    struct Case {
        const char* hook;
        rt::Value answer;
        qint16 result;
        QStringList stored;
    };
    const Case cases[] = {
        {"qarn_before_update", rt::Value(0), -1, {}},
        {"qarn_before_update", rt::Value(), -1, {}},  // no answer is no consent
        {"qarn_after_update", rt::Value(0), -1, {}},
        {"qarn_after_update", rt::Value(), 1, {QStringLiteral("1:A1")}},  // no answer is success
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hook) + (c.answer.isNull() ? " null" : " 0"));
        dw->reset();
        calls.clear();
        answers = {{QString::fromLatin1(c.hook), c.answer}};
        add(1, QStringLiteral("A1"));
        EXPECT_EQ(dw->of_update(true, true, false, false), c.result);
        // A veto leaves nothing open; a success leaves the commit to the caller.
        EXPECT_EQ(tr().inTransaction(), c.result == 1);
        ASSERT_COMMITS(tr());
        EXPECT_EQ(stored(), c.stored);
        EXPECT_EQ(dw->modifiedCount(), c.result == 1 ? 0 : 1);
        exec(QStringLiteral("DELETE FROM upd_ticket"));
        ASSERT_COMMITS(tr());
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(DwUpdate, ARefusalRollsBackBeforeTheMessageAndKeepsTheChanges)
{
    store(7, QStringLiteral("T7"));
    gnv_app->of_set_dberrorlogsvr(true);
    bool openAtTheBox = true;
    int boxes = 0;
    qarn_set_messagebox_hook([&](n_msgattributes& box) {
        ++boxes;
        openAtTheBox = tr().inTransaction();
        EXPECT_EQ(box.is_title, QStringLiteral("错误信息"));
        box.ii_buttonclicked = 1;
    });
    add(8, QStringLiteral("T8"));
    add(7, QStringLiteral("T7b"));  // the stored key again
    EXPECT_EQ(dw->of_update(true, true, true, false), -1);
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(openAtTheBox);
    EXPECT_EQ(calls, QStringList{QStringLiteral("qarn_before_update")});
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(stored(), QStringList{QStringLiteral("7:T7")});
    EXPECT_EQ(dw->modifiedCount(), 2);

    QByteArray log;
    ASSERT_TRUE(rt::readWholeFile(appFolder() + QStringLiteral("dberror1.log"), log));
    EXPECT_TRUE(rt::fromGbk(log).contains(QStringLiteral("错误代码：2627")));

    // Once the cause is gone the same changes go through.
    dw->setItem(2, QStringLiteral("tkt_id"), 9);
    EXPECT_DB_OK(*dw, dw->of_update(true, true, true, false));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("7:T7"), QStringLiteral("8:T8"), QStringLiteral("9:T7b")}));
}

TEST_F(DwUpdate, AFailedCommitRollsBackAndFails)
{
    add(1, QStringLiteral("A1"));
    add(2, QStringLiteral("A2"), 99);  // no such agent: refused only at commit
    EXPECT_EQ(dw->of_update(true, true, true, false), -1);
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(dw->modifiedCount(), 2);
    // Told, in the system's words with the database's reason.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
    EXPECT_TRUE(messages()[0].text.startsWith(QStringLiteral("提交修改失败，本次修改未保存！！\r\n")))
        << qPrintable(messages()[0].text);
    EXPECT_GT(messages()[0].text.size(), QStringLiteral("提交修改失败，本次修改未保存！！\r\n").size());
    EXPECT_TRUE(dw->of_is_savenotstored());
    // 否 to the save question now asks before the changes go: 否 keeps them.
    clearMessages();
    answerWith({2, 2});
    EXPECT_EQ(dw->of_update(true, true, true, true), -1);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text, QStringLiteral("上次提交没有成功，本次修改尚未保存，是否放弃？"));
    EXPECT_EQ(dw->modifiedCount(), 2);
    clearMessages();

    dw->setItem(2, QStringLiteral("agent_id"), 1);
    EXPECT_DB_OK(*dw, dw->of_update(true, true, true, false));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1:A1"), QStringLiteral("2:A2")}));
    EXPECT_FALSE(dw->of_is_savenotstored());
    EXPECT_TRUE(messages().empty());
}

// 否 to the save question after a save whose outcome could not be found
// out: the control first looks for that save as its next save would. Found
// stored, the changes go without a word; not stored, or when it cannot look,
// the clerk is asked before they go, and 否 keeps them. Only the look is sent.
TEST_F(DwUpdate, NoAfterASaveOfUnknownOutcomeLooksBeforeTheChangesGo)
{
    const QString notStored = QStringLiteral("上次提交没有成功，本次修改尚未保存，是否放弃？");
    const QString unknown = QStringLiteral("上次提交是否已保存尚未查明，本次修改可能没有保存，是否放弃？");
    enum Meanwhile { Stored, NotStored, CannotLook };
    struct Case {
        Meanwhile meanwhile;
        std::initializer_list<qint16> answers;
        qint16 result;
        QStringList said;
        bool pending, notstored;  // the save state after
    };
    const Case cases[] = {
        {Stored, {2}, 1, {kQuestion}, false, false},
        {NotStored, {2, 2}, -1, {kQuestion, notStored}, false, true},
        {NotStored, {2, 1}, 1, {kQuestion, notStored}, false, false},
        {CannotLook, {2, 2}, -1, {kQuestion, unknown}, true, false},
        {CannotLook, {2, 1}, 1, {kQuestion, unknown}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.meanwhile) * 10 + c.result);
        exec(QStringLiteral("DELETE FROM upd_ticket"));
        ASSERT_COMMITS(tr());
        dw->reset();
        add(1, QStringLiteral("A1"));
        // As a save whose COMMIT's answer was lost for good leaves it.
        const qarn_saved saved = dw->of_saved();
        saved.state->clear();
        saved.state->haspending = true;
        saved.state->pending = qarn_saveprobe_of({saved});
        if (c.meanwhile == CannotLook)
            saved.state->pending.add(QStringLiteral("EXISTS (SELECT 1 FROM upd_nowhere)"), {});
        saved.state->pendingchanges = qarn_pending_changes({saved});
        if (c.meanwhile == Stored)
            store(1, QStringLiteral("A1"));

        clearMessages();
        answerWith(c.answers);
        EXPECT_EQ(dw->of_update(true, true, true, true), c.result);
        EXPECT_EQ(messageTexts(), c.said);
        EXPECT_EQ(dw->of_is_savepending(), c.pending);
        EXPECT_EQ(dw->of_is_savenotstored(), c.notstored);
        EXPECT_FALSE(tr().inTransaction());
        EXPECT_EQ(stored(), c.meanwhile == Stored ? QStringList{QStringLiteral("1:A1")} : QStringList());
        EXPECT_EQ(dw->modifiedCount(), 1);
    }
}

// The probe of a save (framework/dw/qarn_saveprobe.h): made of its rows
// before the commit, it finds nothing while the save is not stored and a
// row once it is; the changes on screen read the same in any order.
TEST_F(DwUpdate, ASavesProbeFindsItsRowsExactlyOnceTheyAreStored)
{
    store(1, QStringLiteral("A1"));
    store(2, QStringLiteral("A2"));
    store(3, QStringLiteral("A3"));
    ASSERT_EQ(dw->retrieve(), 3);
    add(4, QStringLiteral("A4"));                                    // a new row
    dw->setItem(1, QStringLiteral("tkt_no"), QStringLiteral("B1"));  // a changed one
    dw->setItem(2, QStringLiteral("tkt_no"), QStringLiteral("A2"));  // set, but to the value it had
    dw->deleteRow(3);                                                // a deleted one
    const auto finds = [this](const qarn_saveprobe& probe) {
        auto other = connectAnother();
        std::vector<rt::Value> row;
        const long code = other->selectInto(probe.sql(), probe.args, row);
        EXPECT_NE(code, -1) << qPrintable(probe.sql()) << ": " << qPrintable(other->sqlErrText());
        return code == 0;
    };
    const qarn_saveprobe probe = qarn_saveprobe_of({dw->of_saved()});
    EXPECT_EQ(probe.marks.size(), 3) << qPrintable(probe.sql());
    EXPECT_FALSE(probe.sql().contains(QStringLiteral("'"))) << "values are bound";
    EXPECT_EQ(probe.check, QStringLiteral("本窗口中查看本次修改是否已保存"));
    EXPECT_FALSE(finds(probe));
    const QString changes = qarn_pending_changes({dw->of_saved()});
    dw->setSort(QStringLiteral("tkt_id D"));
    dw->sort();
    EXPECT_EQ(qarn_pending_changes({dw->of_saved()}), changes);

    // Sent but not committed: still nothing to find elsewhere.
    ASSERT_DB_OK(*dw, dw->of_update(true, false, false, false));
    EXPECT_FALSE(finds(probe));
    ASSERT_DB_OK(trans(), trans().of_commit());
    EXPECT_TRUE(finds(probe));

    // A hook adds its own marks and names where to look.
    dw->of_set_saveprobe([](qarn_saveprobe& p) {
        p.add(QStringLiteral("EXISTS (SELECT 1 FROM upd_ticket WHERE tkt_no = ?)"), {rt::Value(QStringLiteral("Z9"))});
        p.check = QStringLiteral("别处");
    });
    const qarn_saveprobe hooked = qarn_saveprobe_of({dw->of_saved()});
    EXPECT_EQ(hooked.check, QStringLiteral("别处"));
    EXPECT_FALSE(finds(hooked)) << "every mark must hold";
}

TEST_F(DwUpdate, ASaveThatCannotCommitFailsAndLeavesNothingOpen)
{
    // Bound only through the runtime: there is no stored transaction to
    // commit on, so the save is not reported as done.
    u_dw* plain = rt::create<u_dw>();
    QString error;
    ASSERT_EQ(plain->setDefinition(
                  rt::dw::parseDefinition(QString::fromUtf8(kTicketYaml), QStringLiteral("d_upd_ticket"), &error)),
              1);
    ASSERT_EQ(plain->setTransObject(&trans()), 1);
    const long row = plain->insertRow(0);
    plain->setItem(row, QStringLiteral("tkt_id"), 1);
    plain->setItem(row, QStringLiteral("tkt_no"), QStringLiteral("A1"));
    plain->setItem(row, QStringLiteral("agent_id"), 1);
    EXPECT_EQ(plain->of_update(true, true, true, false), -1);
    EXPECT_FALSE(tr().inTransaction()) << "rolled back through the runtime binding";
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(plain->modifiedCount(), 1);
    rt::destroy(plain);
}

TEST_F(DwUpdate, TheUpdateArgumentHoldsBackKindsOfStatement)
{
    store(1, QStringLiteral("A1"));
    store(2, QStringLiteral("A2"));
    ASSERT_EQ(dw->retrieve(), 2);
    dw->of_set_updatearg(QStringLiteral(" iu "));
    EXPECT_EQ(dw->of_get_updatearg(), QStringLiteral("IU"));

    dw->setItem(1, QStringLiteral("tkt_no"), QStringLiteral("B1"));
    dw->deleteRow(2);
    add(3, QStringLiteral("A3"));
    EXPECT_DB_OK(*dw, dw->of_update(true, false, true, false));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1:B1"), QStringLiteral("2:A2"), QStringLiteral("3:A3")}));
    EXPECT_EQ(dw->deletedCount(), 1);

    // The held-back delete goes in a later pass.
    dw->of_set_updatearg(QStringLiteral("D"));
    EXPECT_DB_OK(*dw, dw->of_update(true, false, true, false));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1:B1"), QStringLiteral("3:A3")}));

    // Nothing allowed: nothing sent, but the reset clears every flag.
    dw->of_set_updatearg(QString());
    EXPECT_TRUE(dw->of_get_updatearg().isNull());
    dw->setItem(1, QStringLiteral("tkt_no"), QStringLiteral("C1"));
    EXPECT_DB_OK(*dw, dw->of_update(true, true, true, false));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1:B1"), QStringLiteral("3:A3")}));
    EXPECT_EQ(dw->modifiedCount(), 0);
    EXPECT_EQ(dw->deletedCount(), 0);
    // A retrieve passes whatever the argument.
    EXPECT_EQ(dw->retrieve(), 2);
}

TEST_F(DwUpdate, SqlPreviewAnswers)
{
    rt::message()->setReturnValue(0);
    struct Case {
        QString arg;
        int sqltype;
        qint32 answer;
    };
    const Case cases[] = {
        {QStringLiteral("IUD"), 1, 0},
        {QStringLiteral("IUD"), 2, 0},
        {QStringLiteral("IUD"), 3, 0},
        {QStringLiteral("IUD"), 4, 0},
        {QStringLiteral("DUI"), 3, 0},
        {QStringLiteral("U"), 2, 2},
        {QStringLiteral("U"), 3, 2},
        {QStringLiteral("U"), 4, 0},
        {QStringLiteral(""), 1, 0},
        {QStringLiteral(""), 4, 2},
        {QString(), 2, 2},
        {QString(), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg.toStdString() + " " + std::to_string(c.sqltype));
        dw->of_set_updatearg(c.arg);
        const auto answer = dw->triggerEvent(QStringLiteral("sqlpreview"),
                                             {3, c.sqltype, QStringLiteral("UPDATE x SET y = ?"), 0, 1});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->toLong(), c.answer);
    }
    // A null kind, text or buffer decides nothing.
    dw->of_set_updatearg(QString());
    for (int hole = 1; hole <= 3; ++hole) {
        rt::Args args{3, 2, QStringLiteral("INSERT"), 0, 1};
        args[size_t(hole)] = rt::Value();
        EXPECT_EQ(dw->triggerEvent(QStringLiteral("sqlpreview"), args)->toLong(), 0) << hole;
    }
}

TEST_F(DwUpdate, ServicesTakeTheSaveOver)
{
    add(1, QStringLiteral("A1"));
    dw->of_set_multitableupdatesvr(true);
    ASSERT_TRUE(dw->of_is_multitableupdatesvr());
    QString flags;
    dw->inv_multitableupdate->on(QStringLiteral("qarn_update"), [&](rt::Object*, const rt::Args& a) {
        for (const rt::Value& v : a)
            flags += v.toBool() ? QLatin1Char('1') : QLatin1Char('0');
        return rt::Value(-7);
    });
    EXPECT_EQ(dw->of_update(true, false, true, false), -7);
    EXPECT_EQ(flags, QStringLiteral("1010"));

    dw->of_set_linkagesvr(true);
    dw->inv_linkage->on(QStringLiteral("qarn_update"), [](rt::Object*, const rt::Args&) { return rt::Value(5); });
    EXPECT_EQ(dw->of_update(), 5);
    EXPECT_EQ(flags, QStringLiteral("1010"));  // the multi-table service was not asked
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(stored().isEmpty());
}

// A descendant manager that extends the error events.
class n_cst_appmanager_recording : public n_cst_appmanager {
    Q_OBJECT
public:
    using n_cst_appmanager::n_cst_appmanager;
    Q_INVOKABLE qint32 qarn_dberror(rt::Object* apo_dwds, qint32 sqldbcode, const QString& sqlerrtext,
                                    const QString& sqlsyntax, int buffer, qint32 row) override
    {
        seen << QStringLiteral("dberror %1").arg(sqldbcode);
        return n_cst_appmanager::qarn_dberror(apo_dwds, sqldbcode, sqlerrtext, sqlsyntax, buffer, row) + 1;
    }
    Q_INVOKABLE void qarn_error(quint16 errornumber, const QString& errortext, const QString& errorwindowmenu,
                                const QString& errorobject, const QString& errorscript, quint16 errorline) override
    {
        seen << QStringLiteral("error %1").arg(errornumber);
        n_cst_appmanager::qarn_error(errornumber, errortext, errorwindowmenu, errorobject, errorscript, errorline);
    }
    QStringList seen;
};

TEST_F(DwUpdate, TheManagersExtendedErrorEventsRun)
{
    rt::destroy(gnv_app.data());
    auto* manager = rt::create<n_cst_appmanager_recording>();
    gnv_app = manager;
    const auto answer = dw->triggerEvent(QStringLiteral("dberror"),
                                         {2627, QStringLiteral("dup"), QStringLiteral("INSERT"), 0, 2});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->toLong(), 2);  // the extension's answer
    dw->triggerEvent(QStringLiteral("error"), {rt::Value::ulong(13), QStringLiteral("x"), QString(),
                                               QStringLiteral("dw_1"), QString(), rt::Value::ulong(4), 0, rt::Value()});
    EXPECT_EQ(manager->seen, (QStringList{QStringLiteral("dberror 2627"), QStringLiteral("error 13")}));
    EXPECT_EQ(messages().size(), 2u);  // the ancestors' messages
}

}  // namespace

#include "test_dw_update.moc"
