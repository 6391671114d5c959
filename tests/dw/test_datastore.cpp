// Datastore core: buffers, row and column status, editing, moving and
// sharing rows, selection, current row, drop-down children, pages.
#include "runtime/datetime.h"
#include "runtime/dw/datastore.h"
#include "runtime/sql.h"

#include <gtest/gtest.h>

using namespace rt;
using namespace rt::dw;

namespace {

// d_stock: tkt_id long, air_code3 char(3), tkt_no char(10), tkt_status char(1)
// initial "I", face_fare decimal(2), dt_input datetime.
std::unique_ptr<DataStore> stock(int rows = 0, bool retrieved = true)
{
    auto ds = std::make_unique<DataStore>();
    EXPECT_EQ(ds->setDataObject(QStringLiteral("d_stock")), 1);
    for (int i = 1; i <= rows; ++i) {
        const long r = ds->insertRow(0);
        ds->setItem(r, QStringLiteral("tkt_id"), Value(i));
        ds->setItem(r, QStringLiteral("tkt_no"), Value(QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'))));
    }
    if (retrieved)
        ds->resetUpdate();   // rows as if retrieved: NotModified!
    return ds;
}

QList<int> ids(const DataStore& ds, Buffer b = Buffer::Primary)
{
    QList<int> out;
    const long n = b == Buffer::Primary ? ds.rowCount() : b == Buffer::Filter ? ds.filteredCount() : ds.deletedCount();
    for (long r = 1; r <= n; ++r)
        out << int(ds.getItemNumber(r, QStringLiteral("tkt_id"), b));
    return out;
}

}  // namespace

TEST(DwStatus, RulesAsATable)
{
    enum Step { Insert, InsertRetrieved, SetItem, DeleteIt, ResetUpdate };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        RowStatus status;        // of row 1 of the buffer it ends in
        RowStatus column;        // tkt_no's status
        long rows, modified, deleted;
    } cases[] = {
        {"insert gives New! and is no change", {Insert}, RowStatus::New, RowStatus::NotModified, 1, 0, 0},
        {"set on a new row", {Insert, SetItem}, RowStatus::NewModified, RowStatus::DataModified, 1, 1, 0},
        {"retrieved row", {InsertRetrieved}, RowStatus::NotModified, RowStatus::NotModified, 1, 0, 0},
        {"set on a retrieved row", {InsertRetrieved, SetItem}, RowStatus::DataModified, RowStatus::DataModified, 1, 1, 0},
        {"reset update clears", {InsertRetrieved, SetItem, ResetUpdate}, RowStatus::NotModified, RowStatus::NotModified, 1, 0, 0},
        {"deleting a new row discards it", {Insert, SetItem, DeleteIt}, RowStatus::NotModified, RowStatus::NotModified, 0, 0, 0},
        {"deleting a retrieved row keeps it", {InsertRetrieved, DeleteIt}, RowStatus::NotModified, RowStatus::NotModified, 0, 0, 1},
        {"a changed row keeps its status when deleted", {InsertRetrieved, SetItem, DeleteIt}, RowStatus::DataModified, RowStatus::DataModified, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ds = stock();
        int itemEvents = 0;
        ds->on(QStringLiteral("itemchanged"), [&](Object*, const Args&) { ++itemEvents; return Value(0); });
        for (Step s : c.steps) {
            switch (s) {
            case Insert: ds->insertRow(0); break;
            case InsertRetrieved: ds->insertRow(0); ds->resetUpdate(); break;
            case SetItem: ASSERT_EQ(ds->setItem(1, QStringLiteral("tkt_no"), Value("12345678")), 1); break;
            case DeleteIt: ASSERT_EQ(ds->deleteRow(1), 1); break;
            case ResetUpdate: ds->resetUpdate(); break;
            }
        }
        EXPECT_EQ(ds->rowCount(), c.rows);
        EXPECT_EQ(ds->modifiedCount(), c.modified);
        EXPECT_EQ(ds->deletedCount(), c.deleted);
        EXPECT_EQ(itemEvents, 0);
        const Buffer b = c.rows ? Buffer::Primary : Buffer::Delete;
        if (c.rows || c.deleted) {
            EXPECT_EQ(ds->getItemStatus(1, 0, b), c.status);
            EXPECT_EQ(ds->getItemStatus(1, QStringLiteral("tkt_no"), b), c.column);
        }
    }
}

TEST(DwStatus, InitialValuesDoNotMarkTheRow)
{
    auto ds = stock();
    const long r = ds->insertRow(0);
    EXPECT_EQ(ds->getItemString(r, QStringLiteral("tkt_status")), QStringLiteral("I"));
    EXPECT_TRUE(ds->getItem(r, QStringLiteral("tkt_no")).isNull());
    EXPECT_EQ(ds->getItemStatus(r, QStringLiteral("tkt_status")), RowStatus::NotModified);
    EXPECT_EQ(ds->getItemStatus(r, 0), RowStatus::New);
}

TEST(DwStatus, SetItemStatusTransitions)
{
    // Expected status after asking for `to` from `from`; a missing entry is refused (-1).
    struct Case {
        RowStatus from, to;
        int result;
        RowStatus after;
    } cases[] = {
        {RowStatus::New, RowStatus::NewModified, 1, RowStatus::NewModified},
        {RowStatus::New, RowStatus::DataModified, 1, RowStatus::DataModified},
        {RowStatus::New, RowStatus::NotModified, -1, RowStatus::New},
        {RowStatus::NewModified, RowStatus::New, -1, RowStatus::NewModified},
        {RowStatus::NewModified, RowStatus::DataModified, 1, RowStatus::DataModified},
        {RowStatus::NewModified, RowStatus::NotModified, 1, RowStatus::New},
        {RowStatus::DataModified, RowStatus::New, 1, RowStatus::NewModified},
        {RowStatus::DataModified, RowStatus::NewModified, 1, RowStatus::NewModified},
        {RowStatus::DataModified, RowStatus::NotModified, 1, RowStatus::NotModified},
        {RowStatus::NotModified, RowStatus::New, 1, RowStatus::New},
        {RowStatus::NotModified, RowStatus::NewModified, 1, RowStatus::NewModified},
        {RowStatus::NotModified, RowStatus::DataModified, 1, RowStatus::DataModified},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rowStatusName(c.from).toStdString() + " -> " + rowStatusName(c.to).toStdString());
        auto ds = stock();
        ds->insertRow(0);
        switch (c.from) {
        case RowStatus::New: break;
        case RowStatus::NewModified: ds->setItem(1, 2, Value("AAA")); break;
        case RowStatus::NotModified: ds->resetUpdate(); break;
        case RowStatus::DataModified: ds->resetUpdate(); ds->setItem(1, 2, Value("AAA")); break;
        }
        ASSERT_EQ(ds->getItemStatus(1, 0), c.from);
        EXPECT_EQ(ds->setItemStatus(1, 0, Buffer::Primary, c.to), c.result);
        EXPECT_EQ(ds->getItemStatus(1, 0), c.after);
        if (c.after == RowStatus::New || c.after == RowStatus::NotModified) {
            EXPECT_EQ(ds->getItemStatus(1, 2), RowStatus::NotModified);
        }
    }
}

TEST(DwStatus, ColumnStatusAndOriginalValues)
{
    auto ds = stock(1);
    ds->setItem(1, QStringLiteral("tkt_no"), Value("A"));
    ds->setItem(1, QStringLiteral("tkt_no"), Value("B"));
    EXPECT_EQ(ds->getItemString(1, QStringLiteral("tkt_no")), QStringLiteral("B"));
    EXPECT_EQ(ds->getItemString(1, QStringLiteral("tkt_no"), Buffer::Primary, true), QStringLiteral("00000001"));

    // Restoring a value (the property inspector's undo): column NotModified!,
    // and a row without another change is NotModified! again.
    ds->setItem(1, QStringLiteral("tkt_no"), ds->getItem(1, QStringLiteral("tkt_no"), Buffer::Primary, true));
    EXPECT_EQ(ds->setItemStatus(1, QStringLiteral("tkt_no"), Buffer::Primary, RowStatus::NotModified), 1);
    EXPECT_EQ(ds->getItemStatus(1, 0), RowStatus::NotModified);

    // Marking a column modified marks its row; a column cannot be New!.
    EXPECT_EQ(ds->setItemStatus(1, QStringLiteral("face_fare"), Buffer::Primary, RowStatus::DataModified), 1);
    EXPECT_EQ(ds->getItemStatus(1, 0), RowStatus::DataModified);
    EXPECT_EQ(ds->setItemStatus(1, QStringLiteral("face_fare"), Buffer::Primary, RowStatus::New), -1);

    // After resetUpdate the current value is the original.
    ds->setItem(1, QStringLiteral("tkt_no"), Value("C"));
    ds->resetUpdate();
    EXPECT_EQ(ds->getItemString(1, QStringLiteral("tkt_no"), Buffer::Primary, true), QStringLiteral("C"));
}

// The original kept at a column's first change: a null one (a new row's
// first value) and a stored one answer alike, also side by side, past the
// 63rd column, in a clone and when bound; the first change's stays.
TEST(DwStatus, OriginalsOfNullAndStoredValuesAnswerAlike)
{
    const ColumnType text{Type::String, 10, -1, QStringLiteral("char(10)")};
    const ColumnType number{Type::Long, 0, -1, QStringLiteral("long")};
    for (const int columns : {3, 70}) {
        SCOPED_TRACE(columns);
        const int fresh = columns - 2, stored = 0;   // fresh: past the 63rd column in the wide row
        Row r(columns);
        r.set(stored, number, Value(5));             // as retrieved
        r.keepOriginal(fresh);
        r.set(fresh, text, Value("x"));
        r.keepOriginal(fresh);                       // a later change keeps the first original
        r.set(fresh, text, Value("y"));
        r.keepOriginal(stored);
        r.set(stored, number, Value(6));
        for (const Row* row : {&r, new Row(r.clone())}) {
            EXPECT_TRUE(row->hasOriginal(fresh));
            EXPECT_TRUE(row->originalIsNull(fresh));
            EXPECT_TRUE(row->original(fresh, text).isNull());
            EXPECT_EQ(row->get(fresh, text).toString(), QStringLiteral("y"));
            EXPECT_TRUE(row->differsFromOriginal(fresh, text));
            EXPECT_EQ(row->original(stored, number).toLong(), 5);
            EXPECT_FALSE(row->originalIsNull(stored));
            EXPECT_FALSE(row->hasOriginal(columns - 1));
            sql::Parameter bound;
            QString why;
            ASSERT_TRUE(row->parameter(fresh, true, text, Backend::SQLite, &bound, &why));
            EXPECT_EQ(bound.kind, sql::Parameter::Null);
            ASSERT_TRUE(row->parameter(stored, true, number, Backend::SQLite, &bound, &why));
            EXPECT_EQ(bound.integer, 5);
            if (row != &r)
                delete row;
        }
        r.clearOriginals();
        EXPECT_FALSE(r.hasOriginal(fresh));
        EXPECT_EQ(r.original(fresh, text).toString(), QStringLiteral("y"));
        // Null originals alone, then cleared.
        Row n(columns);
        n.keepOriginal(1);
        n.set(1, text, Value("z"));
        EXPECT_TRUE(n.original(1, text).isNull());
        EXPECT_FALSE(n.hasOriginal(0));
        n.clearOriginals();
        EXPECT_EQ(n.original(1, text).toString(), QStringLiteral("z"));
    }
}

TEST(DwItems, TypedAccessAndConversion)
{
    auto ds = stock(1);
    EXPECT_EQ(ds->setItem(1, QStringLiteral("face_fare"), Value("1234.565")), 1);   // rounded to decimal(2)
    EXPECT_EQ(ds->getItemDecimal(1, QStringLiteral("face_fare")).toString(), QStringLiteral("1234.57"));
    EXPECT_EQ(ds->setItem(1, QStringLiteral("face_fare"), Value(0.1)), 1);
    EXPECT_EQ(ds->getItemDecimal(1, QStringLiteral("face_fare")).toString(), QStringLiteral("0.10"));
    EXPECT_EQ(ds->setItem(1, QStringLiteral("dt_input"), Value("2024-03-01 08:30:00")), 1);
    EXPECT_EQ(ds->getItemDateTime(1, QStringLiteral("dt_input")), rt::datetime(QDate(2024, 3, 1), QTime(8, 30)));
    EXPECT_EQ(ds->getItemDate(1, QStringLiteral("dt_input")), QDate(2024, 3, 1));
    EXPECT_EQ(ds->setItem(1, QStringLiteral("tkt_no"), Value::null(Type::String)), 1);
    EXPECT_TRUE(ds->getItemString(1, QStringLiteral("tkt_no")).isNull());

    // Failures leave the value as it was.
    EXPECT_EQ(ds->setItem(1, QStringLiteral("face_fare"), Value("12,3x")), -1);
    EXPECT_EQ(ds->getItemDecimal(1, QStringLiteral("face_fare")).toString(), QStringLiteral("0.10"));
    EXPECT_EQ(ds->setItem(1, QStringLiteral("dt_input"), Value("not a date")), -1);
    EXPECT_EQ(ds->setItem(2, 1, Value(1)), -1);
    EXPECT_EQ(ds->setItem(1, QStringLiteral("nope"), Value(1)), -1);
    EXPECT_EQ(ds->setItem(1, QStringLiteral("c_total"), Value(1)), -1);   // a computed field is read only
    EXPECT_TRUE(ds->getItem(5, 1).isNull());

    // Computed fields read by name.
    ds->insertRow(0);
    ds->setItem(2, QStringLiteral("face_fare"), Value("0.20"));
    EXPECT_EQ(ds->getItemDecimal(1, QStringLiteral("c_total")).toString().toDouble(), 0.3);
}

// itemEquals compares as getItem's text would, a text column in place:
// null never equals, "" equals only "", the current value (not the
// original) counts, other types by their text, bad rows and columns never.
TEST(DwItems, ItemEqualsComparesTheCurrentText)
{
    auto ds = stock(2);
    const int no = ds->columnIndex(QStringLiteral("tkt_no")), code = ds->columnIndex(QStringLiteral("air_code3"));
    ASSERT_EQ(ds->setItem(2, no, Value(QStringLiteral("票号1234"))), 1);
    ASSERT_EQ(ds->setItem(2, code, Value(QString(QLatin1String("")))), 1);
    const struct {
        long row;
        int col;
        const char16_t* text;
        bool equal;
    } cases[] = {
        {1, no, u"00000001", true},  {1, no, u"0000000", false}, {1, no, u"000000010", false},
        {1, no, u"00000002", false}, {2, no, u"票号1234", true}, {2, no, u"00000002", false},
        {1, code, u"", false},       {2, code, u"", true},       {2, code, u" ", false},
        {1, 1, u"1", true},          {1, 1, u"01", false},       {3, no, u"", false},
        {1, 99, u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ds->itemEquals(c.row, c.col, QStringView(c.text)), c.equal)
            << c.row << " " << c.col << " " << QString::fromUtf16(c.text).toStdString();
    ASSERT_EQ(ds->setFilter(QStringLiteral("tkt_id = 2")), 1);
    ds->filter();
    EXPECT_TRUE(ds->itemEquals(1, no, u"00000001", Buffer::Filter));
    EXPECT_FALSE(ds->itemEquals(1, no, u"00000001"));
}

TEST(DwRows, InsertPositionsAndCurrentRow)
{
    auto ds = stock(3);
    EXPECT_EQ(ds->getRow(), 1);
    EXPECT_EQ(ds->insertRow(2), 2);           // before row 2
    EXPECT_EQ(ds->insertRow(0), 5);           // appended
    EXPECT_EQ(ds->insertRow(7), -1);          // past the end
    EXPECT_EQ(ids(*ds), (QList<int>{1, 0, 2, 3, 0}));
    EXPECT_EQ(ds->setRow(4), 1);
    EXPECT_EQ(ds->setRow(6), -1);
    EXPECT_EQ(ds->getRow(), 4);
    EXPECT_EQ(ds->scrollToRow(99), 1);
    EXPECT_EQ(ds->getRow(), 5);
    EXPECT_EQ(ds->deleteRow(0), 1);           // the current row
    EXPECT_EQ(ds->rowCount(), 4);
    EXPECT_EQ(ds->getRow(), 4);
    ds->reset();
    EXPECT_EQ(ds->getRow(), 0);
    EXPECT_EQ(ds->deleteRow(0), -1);
}

// appendRows leaves each row as insertRow(0) and setItem leave it (with New!
// as setItemStatus(NotModified!) then leaves it), after the rows already
// there; a value that does not convert or a bad column appends nothing.
TEST(DwRows, AppendRowsLeavesRowsAsInsertAndSetItemDo)
{
    const std::vector<int> columns{1, 3};   // tkt_id, tkt_no
    const std::vector<std::vector<Value>> values{{Value(7), Value("A1")}, {Value("8"), Value(QString())},
                                                 {Value(qint64(9)), Value::null(Type::String)}};
    for (const RowStatus status : {RowStatus::NewModified, RowStatus::New}) {
        SCOPED_TRACE(rowStatusName(status).toStdString());
        auto byRows = stock(1);
        auto byItems = stock(1);
        ASSERT_EQ(byRows->appendRows(columns, long(values.size()),
                                     [&](long i, size_t k) { return values[size_t(i)][k]; }, status),
                  3);
        for (const auto& row : values) {
            const long r = byItems->insertRow(0);
            for (size_t k = 0; k < columns.size(); ++k)
                ASSERT_EQ(byItems->setItem(r, columns[k], row[k]), 1);
            if (status == RowStatus::New)
                ASSERT_EQ(byItems->setItemStatus(r, 0, Buffer::Primary, RowStatus::NotModified), 1);
        }
        ASSERT_EQ(byRows->rowCount(), byItems->rowCount());
        EXPECT_EQ(byRows->modifiedCount(), byItems->modifiedCount());
        EXPECT_EQ(byRows->getRow(), byItems->getRow());
        for (long r = 1; r <= byItems->rowCount(); ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(byRows->getItemStatus(r, 0), byItems->getItemStatus(r, 0));
            for (int c = 1; c <= byItems->columnCount(); ++c) {
                EXPECT_EQ(byRows->getItemStatus(r, c), byItems->getItemStatus(r, c)) << c;
                for (const bool original : {false, true}) {
                    const Value a = byRows->getItem(r, c, Buffer::Primary, original);
                    const Value b = byItems->getItem(r, c, Buffer::Primary, original);
                    EXPECT_TRUE(a.isNull() ? b.isNull() : a.same(b)) << c << " " << original;
                }
            }
        }
        EXPECT_EQ(byRows->getItemString(2, QStringLiteral("tkt_status")), QStringLiteral("I"));   // its initial value
    }

    auto ds = stock(1);
    EXPECT_EQ(ds->appendRows(columns, 2, [](long i, size_t k) { return k == 0 && i == 1 ? Value("x") : Value(1); }), -1);
    EXPECT_EQ(ds->appendRows({1, 99}, 1, [](long, size_t) { return Value(1); }), -1);
    EXPECT_EQ(ds->appendRows(columns, 1, [](long, size_t) { return Value(1); }, RowStatus::DataModified), -1);
    EXPECT_EQ(ds->rowCount(), 1);
    auto empty = stock();
    EXPECT_EQ(empty->appendRows({}, 2, [](long, size_t) { return Value(); }, RowStatus::NewModified), 2);
    EXPECT_EQ(empty->getItemStatus(2, 0), RowStatus::New);   // nothing set: as inserted
    EXPECT_EQ(empty->getRow(), 1);
}

TEST(DwRows, RowsMoveKeepsSelectionAndStatus)
{
    auto a = stock(6);
    auto b = stock(0);
    a->setItem(3, QStringLiteral("tkt_no"), Value("X"));   // DataModified!
    a->selectRow(2, true);
    a->selectRow(3, true);

    // Within one DataWindow, into the filter buffer: status and selection stay.
    ASSERT_EQ(a->rowsMove(2, 3, Buffer::Primary, a.get(), 1, Buffer::Filter), 1);
    EXPECT_EQ(ids(*a), (QList<int>{1, 4, 5, 6}));
    EXPECT_EQ(ids(*a, Buffer::Filter), (QList<int>{2, 3}));
    EXPECT_EQ(a->getItemStatus(2, 0, Buffer::Filter), RowStatus::DataModified);
    EXPECT_EQ(a->getItemStatus(1, 0, Buffer::Filter), RowStatus::NotModified);

    // Back to the end of the primary buffer: still selected.
    ASSERT_EQ(a->rowsMove(1, 2, Buffer::Filter, a.get(), a->rowCount() + 1, Buffer::Primary), 1);
    EXPECT_EQ(ids(*a), (QList<int>{1, 4, 5, 6, 2, 3}));
    EXPECT_EQ(a->getSelectedRow(0), 5);
    EXPECT_EQ(a->getSelectedRow(5), 6);

    // Into another DataWindow: NewModified!, selection travels with the row.
    ASSERT_EQ(a->rowsMove(5, 5, Buffer::Primary, b.get(), 1, Buffer::Primary), 1);
    EXPECT_EQ(b->rowCount(), 1);
    EXPECT_TRUE(b->isSelected(1));
    EXPECT_EQ(b->getItemStatus(1, 0), RowStatus::NewModified);
    EXPECT_EQ(ids(*a), (QList<int>{1, 4, 5, 6, 3}));

    // Copies are new rows and start unselected; the source is untouched.
    ASSERT_EQ(a->rowsCopy(5, 5, Buffer::Primary, b.get(), 0, Buffer::Primary), 1);
    EXPECT_EQ(b->rowCount(), 2);
    EXPECT_FALSE(b->isSelected(2));
    EXPECT_EQ(b->getItemStatus(2, 0), RowStatus::NewModified);
    EXPECT_EQ(b->getItemStatus(2, QStringLiteral("tkt_no")), RowStatus::DataModified);
    EXPECT_EQ(a->rowCount(), 5);
    EXPECT_TRUE(a->isSelected(5));

    // Bad ranges are refused and move nothing.
    EXPECT_EQ(a->rowsMove(1, 0, Buffer::Filter, a.get(), 1, Buffer::Primary), -1);
    EXPECT_EQ(a->rowsMove(4, 9, Buffer::Primary, b.get(), 1, Buffer::Primary), -1);
    EXPECT_EQ(a->rowCount(), 5);
}

TEST(DwRows, InspectorMovesSelectedRowsToTheFilterBuffer)
{
    // Rows 2 and 5 of 6 selected, one row already filtered: after moving the
    // selection the primary buffer holds 1, 3, 4, 6 and the filter buffer the
    // earlier row, then 2, then 5; the copy grid holds the same order.
    auto ds = stock(7);
    ds->rowsMove(7, 7, Buffer::Primary, ds.get(), 1, Buffer::Filter);
    auto grid = stock(0);
    ds->rowsCopy(1, 1, Buffer::Filter, grid.get(), 1, Buffer::Primary);
    ds->selectRow(2, true);
    ds->selectRow(5, true);
    for (long r = ds->getSelectedRow(0); r != 0; r = ds->getSelectedRow(0)) {
        ds->rowsCopy(r, r, Buffer::Primary, grid.get(), grid->rowCount() + 1, Buffer::Primary);
        ASSERT_EQ(ds->rowsMove(r, r, Buffer::Primary, ds.get(), ds->filteredCount() + 1, Buffer::Filter), 1);
    }
    EXPECT_EQ(ids(*ds), (QList<int>{1, 3, 4, 6}));
    EXPECT_EQ(ids(*ds, Buffer::Filter), (QList<int>{7, 2, 5}));
    EXPECT_EQ(ids(*grid), (QList<int>{7, 2, 5}));

    // "全部取消": the whole filter buffer behind the last primary row.
    ASSERT_EQ(ds->rowsMove(1, ds->filteredCount(), Buffer::Filter, ds.get(), ds->rowCount() + 1, Buffer::Primary), 1);
    EXPECT_EQ(ids(*ds), (QList<int>{1, 3, 4, 6, 7, 2, 5}));
    EXPECT_EQ(ds->filteredCount(), 0);
    // On an empty buffer nothing moves.
    EXPECT_EQ(ds->rowsMove(1, ds->filteredCount(), Buffer::Filter, ds.get(), ds->rowCount() + 1, Buffer::Primary), -1);
}

TEST(DwShare, SeenFromBothSides)
{
    auto primary = stock(3);
    auto secondary = std::make_unique<DataStore>();
    secondary->setDataObject(QStringLiteral("d_stock"));
    ASSERT_EQ(primary->shareData(secondary.get()), 1);
    EXPECT_EQ(secondary->rowCount(), 3);

    // Edits, inserts, deletes and selection made on one side show on the other.
    secondary->setItem(2, QStringLiteral("tkt_no"), Value("SHARED"));
    EXPECT_EQ(primary->getItemString(2, QStringLiteral("tkt_no")), QStringLiteral("SHARED"));
    EXPECT_EQ(primary->getItemStatus(2, 0), RowStatus::DataModified);
    primary->insertRow(0);
    EXPECT_EQ(secondary->rowCount(), 4);
    secondary->deleteRow(1);
    EXPECT_EQ(primary->deletedCount(), 1);
    primary->selectRow(1, true);
    EXPECT_TRUE(secondary->isSelected(1));
    ASSERT_EQ(secondary->setFilter(QStringLiteral("tkt_no = 'SHARED'")), 1);
    secondary->filter();
    EXPECT_EQ(primary->rowCount(), 1);
    EXPECT_EQ(primary->filteredCount(), 2);

    // A third DataWindow shares the same rows through the secondary.
    DataStore third;
    third.setDataObject(QStringLiteral("d_stock"));
    ASSERT_EQ(secondary->shareData(&third), 1);
    EXPECT_EQ(third.rowCount(), 1);

    // Off on a secondary ends its own share only.
    secondary->shareDataOff();
    EXPECT_EQ(secondary->rowCount(), 0);
    EXPECT_EQ(third.rowCount(), 1);
    EXPECT_EQ(primary->rowCount(), 1);
    // Off on the primary ends every share; the primary keeps its rows.
    primary->shareDataOff();
    EXPECT_EQ(third.rowCount(), 0);
    EXPECT_EQ(primary->rowCount(), 1);

    // Different result sets cannot share; a destroyed primary leaves the
    // secondary empty, not dangling.
    DataStore other;
    other.setDataObject(QStringLiteral("dddw_partment"));
    EXPECT_EQ(primary->shareData(&other), -1);
    ASSERT_EQ(primary->shareData(secondary.get()), 1);
    primary.reset();
    EXPECT_EQ(secondary->rowCount(), 0);
    EXPECT_EQ(secondary->insertRow(0), 1);
}

TEST(DwShare, RowsMovedThroughEitherSideKeepOrderStatusAndSelection)
{
    // The inspected control is the primary of the share, its grid the
    // secondary; a copy grid stands apart. Rows move through the secondary
    // between the shared buffers, and back through the primary.
    auto control = stock(6);
    control->setItem(2, QStringLiteral("tkt_no"), Value("X"));   // DataModified!
    control->insertRow(0);                                       // 7: New!
    control->setItem(7, QStringLiteral("tkt_id"), Value(7));     //    NewModified!
    DataStore grid;
    grid.setDataObject(QStringLiteral("d_stock"));
    ASSERT_EQ(control->shareData(&grid), 1);
    auto copies = stock(0);
    control->selectRow(2, true);
    control->selectRow(7, true);

    for (long r = grid.getSelectedRow(0); r != 0; r = grid.getSelectedRow(0)) {
        ASSERT_EQ(grid.rowsCopy(r, r, Buffer::Primary, copies.get(), copies->rowCount() + 1, Buffer::Primary), 1);
        ASSERT_EQ(grid.rowsMove(r, r, Buffer::Primary, &grid, grid.filteredCount() + 1, Buffer::Filter), 1);
    }
    const DataStore* sides[] = {control.get(), &grid};
    for (const DataStore* side : sides) {
        EXPECT_EQ(ids(*side), (QList<int>{1, 3, 4, 5, 6}));
        EXPECT_EQ(ids(*side, Buffer::Filter), (QList<int>{2, 7}));
        EXPECT_EQ(side->rowCount(), 5);
        EXPECT_EQ(side->filteredCount(), 2);
        EXPECT_EQ(side->getItemStatus(1, 0, Buffer::Filter), RowStatus::DataModified);
        EXPECT_EQ(side->getItemStatus(1, QStringLiteral("tkt_no"), Buffer::Filter), RowStatus::DataModified);
        EXPECT_EQ(side->getItemStatus(2, 0, Buffer::Filter), RowStatus::NewModified);
        EXPECT_EQ(side->getItemString(1, QStringLiteral("tkt_no"), Buffer::Filter, true), QStringLiteral("00000002"));
    }
    EXPECT_EQ(ids(*copies), (QList<int>{2, 7}));
    EXPECT_FALSE(copies->isSelected(1));

    // Back through the primary, behind the last row: the flags travel along.
    ASSERT_EQ(control->rowsMove(1, control->filteredCount(), Buffer::Filter, control.get(), control->rowCount() + 1,
                                Buffer::Primary), 1);
    EXPECT_EQ(ids(grid), (QList<int>{1, 3, 4, 5, 6, 2, 7}));
    EXPECT_EQ(grid.getSelectedRow(0), 6);
    EXPECT_EQ(grid.getSelectedRow(6), 7);
    EXPECT_EQ(grid.getItemStatus(6, 0), RowStatus::DataModified);
    EXPECT_EQ(grid.getItemStatus(7, 0), RowStatus::NewModified);
    EXPECT_EQ(grid.filteredCount(), 0);

    // Everything through the secondary into the filter buffer, one row back
    // out of the delete buffer.
    control->deleteRow(1);
    ASSERT_EQ(grid.rowsMove(1, grid.rowCount(), Buffer::Primary, &grid, 1, Buffer::Filter), 1);
    EXPECT_EQ(control->rowCount(), 0);
    EXPECT_EQ(ids(*control, Buffer::Filter), (QList<int>{3, 4, 5, 6, 2, 7}));
    ASSERT_EQ(grid.rowsMove(1, 1, Buffer::Delete, &grid, 1, Buffer::Primary), 1);
    EXPECT_EQ(ids(*control), (QList<int>{1}));
    EXPECT_EQ(control->getItemStatus(1, 0), RowStatus::NotModified);
    EXPECT_EQ(control->deletedCount(), 0);
}

TEST(DwSelection, SelectAndHop)
{
    auto ds = stock(5);
    ds->selectRow(0, true);
    ds->selectRow(3, false);
    QList<long> hops;
    for (long r = ds->getSelectedRow(0); r != 0; r = ds->getSelectedRow(r))
        hops << r;
    EXPECT_EQ(hops, (QList<long>{1, 2, 4, 5}));
    EXPECT_EQ(ds->selectRow(6, true), -1);
    ds->selectRow(0, false);
    EXPECT_EQ(ds->getSelectedRow(0), 0);
}

TEST(DwChild, DropDownChildFollowsTheValue)
{
    DataStore ds;
    ASSERT_EQ(ds.setDataObject(QStringLiteral("dw_free_ygb")), 1);
    EXPECT_EQ(ds.getChild(QStringLiteral("emp_name")), nullptr);   // not a drop-down DataWindow
    DataStore* child = ds.getChild(QStringLiteral("dept_code"));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->dataObject(), QStringLiteral("dddw_partment"));
    EXPECT_EQ(ds.getChild(QStringLiteral("DEPT_CODE")), child);   // one child per column
    for (const char* code : {"D01", "D02", "D03"}) {
        const long r = child->insertRow(0);
        child->setItem(r, QStringLiteral("dept_code"), Value(code));
    }
    ds.insertRow(0);
    ds.setItem(1, QStringLiteral("dept_code"), Value("D02"));
    EXPECT_EQ(child->getRow(), 2);
    EXPECT_EQ(child->find(QStringLiteral("dept_code = 'D03'"), 0, child->rowCount()), 3);

    // Code tables.
    EXPECT_EQ(ds.getValue(QStringLiteral("sex"), 1), QStringLiteral("男\tM"));
    EXPECT_EQ(ds.getValue(QStringLiteral("sex"), 3), QString());
    EXPECT_EQ(ds.displayValue(QStringLiteral("sex"), QStringLiteral("F")), QStringLiteral("女"));
}

TEST(DwValidation, RulesAndMessages)
{
    DataStore ds;
    ds.setDataObject(QStringLiteral("dw_free_ygb"));
    ds.insertRow(0);
    const int sex = ds.columnIndex(QStringLiteral("sex"));
    const int whcd = ds.columnIndex(QStringLiteral("whcd"));
    struct Case {
        int col;
        Value value;
        int result;
    } cases[] = {
        {sex, Value("M"), 1}, {sex, Value("F"), 1}, {sex, Value(""), 1},
        {sex, Value::null(Type::String), 1}, {sex, Value("X"), 0},
        {whcd, Value("9"), 1}, {whcd, Value("0"), 0},
        {whcd, Value("10"), -2},   // char(1): too long for the column before the rule is asked
        {ds.columnIndex(QStringLiteral("login_num")), Value("abc"), -1},
    };
    for (const auto& c : cases) {
        QString message;
        EXPECT_EQ(ds.validateItem(1, c.col, c.value, &message), c.result) << c.value.toString().toStdString();
        if (c.result == 0 && c.col == sex) {
            EXPECT_EQ(message, QStringLiteral("错误信息！\r\n本栏只能输入\"男\"或\"女\"！！"));
        }
    }
    // Validation looks at the candidate, not at the stored value.
    EXPECT_TRUE(ds.getItem(1, sex).isNull());
}

namespace {

// Pages of `size` rows, one of them beginning at `first` (the page on show),
// with a shorter first page before them when needed; the test moves them as
// a scrolling view would, without touching the rows.
struct MovingPages : PageSource {
    const DataStore* ds = nullptr;
    long first = 1, size = 3;
    long offset() const { return (first - 1) % size; }  // rows on the short first page
    std::pair<long, long> pageRange(long row) const override
    {
        if (row <= offset())
            return {1, offset()};
        const long start = offset() + 1 + (row - offset() - 1) / size * size;
        return {start, std::min(ds->rowCount(), start + size - 1)};
    }
    long pageOf(long row) const override
    {
        return row <= offset() ? 1 : (row - offset() - 1) / size + 1 + (offset() > 0 ? 1 : 0);
    }
    long pageCount() const override { return pageOf(ds->rowCount()); }
    std::pair<long, long> shownPage() const override { return pageRange(first); }
};

}  // namespace

TEST(DwPages, ExpressionsAndDescribeFollowThePageSourceAsItMoves)
{
    auto ds = stock(10);
    MovingPages pages;
    pages.ds = ds.get();
    ds->setPageSource(&pages);
    auto d = [&](const QString& what) { return ds->describe(what); };
    auto e = [&](const char* expr, long row) {
        return d(QStringLiteral("evaluate('%1', %2)").arg(QString::fromLatin1(expr)).arg(row));
    };
    struct Case {
        long first, size;
        const char* rowsOnPage;  // FirstRowOnPage, LastRowOnPage
        const char* pageOfRow5;
        const char* pagesTotal;
        const char* sumOfPages;  // sum(page() for all): page() is asked again every time
        const char* lastOnPageOf5;
    } cases[] = {
        {1, 3, "1\n3", "2", "4", "22", "6"},  // 1-3, 4-6, 7-9, 10
        {4, 3, "4\n6", "2", "4", "22", "6"},  // the same pages, another on show
        {5, 3, "5\n7", "3", "4", "28", "7"},  // 1, 2-4, 5-7, 8-10
        {5, 5, "5\n9", "2", "3", "17", "9"},  // 1-4, 5-9, 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("first %1, size %2").arg(c.first).arg(c.size).toStdString());
        const quint64 version = ds->dataVersion();
        pages.first = c.first;
        pages.size = c.size;
        EXPECT_EQ(d(QStringLiteral("DataWindow.FirstRowOnPage DataWindow.LastRowOnPage")),
                  QString::fromLatin1(c.rowsOnPage));
        EXPECT_EQ(e("page()", 5), QString::fromLatin1(c.pageOfRow5));
        EXPECT_EQ(e("pagecount()", 5), QString::fromLatin1(c.pagesTotal));
        EXPECT_EQ(e("sum(page() for all)", 5), QString::fromLatin1(c.sumOfPages));
        EXPECT_EQ(e("last(getrow() for page)", 5), QString::fromLatin1(c.lastOnPageOf5));
        EXPECT_EQ(ds->dataVersion(), version);
    }
    // Without a source every row is on one page.
    ds->setPageSource(nullptr);
    EXPECT_EQ(d(QStringLiteral("DataWindow.FirstRowOnPage DataWindow.LastRowOnPage")), QStringLiteral("1\n10"));
    EXPECT_EQ(e("pagecount()", 5), QStringLiteral("1"));
}
