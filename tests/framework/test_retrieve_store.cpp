// Retrieve with stored arguments, on the framework's DataWindow control and
// datastore alike: the ten-slot store, the retrieve from it, and the
// rollback after it, which never discards uncommitted writes.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_ds.h"
#include "framework-ext/n_tr.h"
#include "framework-ext/u_dw.h"
#include "runtime/dw/definition.h"
#include "runtime/sysobjects.h"
#include "support/sheetfixture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Rows of a status from an id on: two retrieval arguments.
const char* const kRangeYaml = R"(
name: d_rs_item
presentation: grid
table:
  select: SELECT id, status FROM rs_item WHERE status = :status AND id >= :minid ORDER BY id
  arguments:
    - { name: status, type: string }
    - { name: minid, type: number }
columns:
  - { name: id, type: long, dbname: rs_item.id, key: yes }
  - { name: status, type: char(1), dbname: rs_item.status }
)";

// Each test gets a fresh table of five rows and a fresh object of type T bound to the fixture's
// transaction, so its argument store starts out untouched.
template <class T> class RetrieveStore : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        exec(QStringLiteral("CREATE TABLE rs_item (id INTEGER PRIMARY KEY, status CHAR(1))"));
        // Odd ids get A and even ids B, so A holds 1, 3 and 5 and B holds 2 and 4; the row counts
        // expected below follow from this.
        for (int id = 1; id <= 5; ++id)
            exec(QStringLiteral("INSERT INTO rs_item (id, status) VALUES (?, ?)"), {id, id % 2 ? "A" : "B"});
        // Committed here so that the five rows survive the rollbacks under test and don't count as
        // pending writes themselves.
        ASSERT_COMMITS(tr());
        object = rt::create<T>();
        QString error;
        auto def = rt::dw::parseDefinition(QString::fromUtf8(kRangeYaml), QStringLiteral("d_rs_item"), &error);
        ASSERT_TRUE(def) << error.toStdString();
        ASSERT_EQ(object->setDefinition(def), 1);
        ASSERT_EQ(object->of_settransobject(&trans()), 1);
    }
    void TearDown() override
    {
        // Destroyed before the base teardown, because the object is still bound to the fixture's
        // transaction.
        rt::destroy(object);
        SheetTest::TearDown();
    }
    // The store as text, one "type:value" or "null" per slot.
    static std::string shown(const qarn_retrieveargs& store)
    {
        QStringList out;
        // The type number keeps the string "2" and the number 2 apart, which the value's text
        // alone would not.
        for (const rt::Value& v : store)
            out << (v.isNull() ? QStringLiteral("null") : QString::number(int(v.type())) + u':' + v.toString());
        return out.join(u' ').toStdString();
    }
    std::string storeText() const { return shown(object->iany_retrievearg); }
    static std::string expected(std::initializer_list<rt::Value> leading)
    {
        qarn_retrieveargs store;
        // Slots beyond the leading values keep their default, which is null. The copy has no
        // bounds check, so pass ten values at most.
        std::copy(leading.begin(), leading.end(), store.begin());
        return shown(store);
    }

    T* object = nullptr;
};

using Objects = ::testing::Types<u_dw, n_ds>;
TYPED_TEST_SUITE(RetrieveStore, Objects);

TYPED_TEST(RetrieveStore, SlotRules)
{
    // The base class depends on the type parameter, so inherited members are found only through
    // this.
    auto* o = this->object;
    EXPECT_EQ(this->storeText(), this->expected({})) << "null at construction";
    EXPECT_TRUE(o->of_is_autorollbackafterretrieve());

    EXPECT_EQ(o->of_retrieve("A", 2), 2);   // ids 3 and 5
    EXPECT_EQ(this->storeText(), this->expected({"A", 2}));
    EXPECT_EQ(o->of_retrieve(), 2) << "the same retrieve again";
    EXPECT_EQ(this->storeText(), this->expected({"A", 2}));

    // The select takes two arguments; the third is there only to occupy slot 3, so that the next
    // call can be seen to clear it.
    o->of_retrieve("B", 1, "surplus");
    EXPECT_EQ(o->of_retrieve("A"), 0) << "slots 2 and 3 cleared: a null id matches nothing";
    EXPECT_EQ(this->storeText(), this->expected({"A"}));

    o->of_retrieve("a", "b", "c");
    // Unlike a retrieve with arguments, this overwrites just the leading slots it is given, so "c"
    // stays in slot 3.
    o->of_set_retrievearg({"B", 4});
    EXPECT_EQ(this->storeText(), this->expected({"B", 4, "c"}));
    EXPECT_EQ(o->of_retrieve(), 1);   // id 4
    // An empty list changes nothing; it does not clear the store.
    o->of_set_retrievearg({});
    EXPECT_EQ(this->storeText(), this->expected({"B", 4, "c"}));

    // A null passed explicitly is still an argument, so this call replaces the store instead of
    // reusing it as the call without arguments does.
    o->of_retrieve(rt::Value(), 3);
    EXPECT_EQ(this->storeText(), this->expected({rt::Value(), 3})) << "a null keeps its place";
    o->of_retrieve(1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    EXPECT_EQ(this->storeText(), this->expected({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // With ten slots, the eleventh value is dropped.
    o->of_set_retrievearg({"x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "eleventh"});
    EXPECT_EQ(this->storeText(), this->expected({"x", "x", "x", "x", "x", "x", "x", "x", "x", "x"}));
}

// The store keeps "A" and 6 from the first retrieve on, so each later call without arguments looks
// for row 7 alone.
TYPED_TEST(RetrieveStore, RollbackEndsTheReadButKeepsUncommittedWrites)
{
    auto* o = this->object;
    n_tr& t = this->trans();

    // Uncommitted writes survive a retrieve, which sees them.
    ASSERT_DB_OK(t, t.of_execute(QStringLiteral("INSERT INTO rs_item (id, status) VALUES (?, ?)"), {7, "A"}));
    EXPECT_EQ(o->of_retrieve("A", 6), 1);
    EXPECT_TRUE(t.hasPendingWrites());
    EXPECT_DB_OK(t, t.of_commit());
    // Had the first retrieve rolled back, row 7 would be gone and this would return 0.
    EXPECT_EQ(o->of_retrieve(), 1) << "committed, so it was kept";

    // A transaction holding nothing to lose is ended, also by a failing
    // retrieve: here one whose only write failed (PostgreSQL then refuses
    // the read itself).
    EXPECT_EQ(t.execute(QStringLiteral("INSERT INTO rs_item (id, status) VALUES (?, ?)"), {1, "A"}), -1);
    // The duplicate id 1 made the insert fail, yet the transaction it opened is still there with
    // nothing written in it.
    ASSERT_TRUE(t.inTransaction());
    ASSERT_FALSE(t.hasPendingWrites());
    EXPECT_EQ(o->of_retrieve(), this->isPg() ? -1 : 1);
    EXPECT_FALSE(t.inTransaction());

    // Switched off, nothing is rolled back.
    o->of_set_autorollbackafterretrieve(false);
    EXPECT_FALSE(o->of_is_autorollbackafterretrieve());
    EXPECT_EQ(t.execute(QStringLiteral("INSERT INTO rs_item (id, status) VALUES (?, ?)"), {1, "A"}), -1);
    o->of_retrieve();
    // PostgreSQL refuses the read, and the error event rolls back itself.
    EXPECT_EQ(t.inTransaction(), !this->isPg());
    // Where the read succeeded the transaction is still open, so it is ended here before teardown.
    EXPECT_DB_OK(t, t.of_rollback());
}

// A plain class over one instantiation, so these tests run for u_dw only and reach the members
// without this.
class RetrieveEnd : public RetrieveStore<u_dw> {};

TEST_F(RetrieveEnd, LinkageFollowsTheCurrentRow)
{
    std::vector<long> posted;
    object->on(QStringLiteral("rowfocuschanged"), [&](rt::Object*, const rt::Args& args) {
        posted.push_back(long(args.at(0).toLong()));
        return rt::Value();
    });
    auto settle = [] { QCoreApplication::processEvents(); };
    EXPECT_EQ(object->of_retrieve("A", 1), 3);
    // Row 2 of 3 differs from both the first row and the row count, so the final check can tell
    // which one was posted.
    ASSERT_EQ(object->setRow(2), 1);
    settle();
    posted.clear();   // the control's own moves of the current row

    object->triggerEvent(QStringLiteral("retrieveend"), {3});
    settle();
    EXPECT_TRUE(posted.empty()) << "linkage off";

    object->of_set_linkagesvr(true);
    ASSERT_TRUE(object->of_is_linkagesvr());
    // A row count of 0 must post nothing, even though row 2 is still current.
    object->triggerEvent(QStringLiteral("retrieveend"), {0});
    settle();
    EXPECT_TRUE(posted.empty()) << "no rows";
    // Set beforehand to check that the event hands this value back even when it posts the row
    // change; it is reset below so that later events don't see it.
    rt::message()->setReturnValue(4);
    EXPECT_EQ(object->triggerEvent(QStringLiteral("retrieveend"), {3})->toLong(), 4);
    rt::message()->setReturnValue(0);
    EXPECT_TRUE(posted.empty()) << "posted, not run at once";
    settle();
    EXPECT_EQ(posted, std::vector<long>{2}) << "the current row, not the row count";
}

}  // namespace
