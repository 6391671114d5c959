// The master/detail service: the condition text per key type and its
// escaping, the three refresh styles and the cascade through posted
// notifications, the retrieve style over a transaction with writes pending,
// and the cascaded save (pass order, rollback of every control, update
// arguments restored, a failed commit).
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_dwsvr_linkage.h"
#include "framework-ext/n_tr.h"
#include "framework-ext/u_dw.h"
#include "runtime/datetime.h"
#include "runtime/strings.h"
#include "support/sheetfixture.h"
#include "support/uidriver.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using testsupport::settle;

using rt::ui::RowFocusIndicator;

// EXPECT is used because gtest's ASSERT macros return without a value and so can't stand in a
// function that returns one. A wrong data object name is reported and the control still comes
// back. The caller owns the control and destroys it.
u_dw* makeDw(const char* dataobject)
{
    auto* dw = rt::create<u_dw>();
    EXPECT_EQ(dw->setDataObject(QString::fromLatin1(dataobject)), 1);
    return dw;
}

// The typed key values of one row of d_fw_link_typed; null where absent.
struct Keys {
    // A value left out stays null, so an empty initializer gives a row in which every key is null.
    rt::Value k_char, k_date, k_dt, k_time, k_num, k_dec;
};

// Row 0 asks insertRow to append. The number it returns must be used for the setItem calls, since
// the new row's position depends on what the control already holds.
long addRow(u_dw* dw, const Keys& k)
{
    const long row = dw->insertRow(0);
    dw->setItem(row, QStringLiteral("k_char"), k.k_char);
    dw->setItem(row, QStringLiteral("k_date"), k.k_date);
    dw->setItem(row, QStringLiteral("k_dt"), k.k_dt);
    dw->setItem(row, QStringLiteral("k_time"), k.k_time);
    dw->setItem(row, QStringLiteral("k_num"), k.k_num);
    dw->setItem(row, QStringLiteral("k_dec"), k.k_dec);
    return row;
}

// The day in k_dt (15) differs from the day in k_date (5) on purpose: a link from k_date to k_dt
// must not find this row.
const Keys kFull{
    QStringLiteral("AB"),        rt::date(2024, 3, 5), rt::datetime("2024-03-15 10:20:30"), rt::time(10, 20, 30), 42,
    *rt::Decimal::parse("12.50")};
// k_dt is midnight of the k_date in kFull. Master row 1 linked from k_date to k_dt therefore
// selects this row, "CD", and not "AB".
const Keys kMidnight{
    QStringLiteral("CD"),    rt::date(2024, 3, 6), rt::datetime("2024-03-05 00:00:00"), rt::time(11, 0, 0), 43,
    *rt::Decimal::parse("1")};

// A master and a detail on d_fw_link_typed, rows filled by code, and the
// master's service on; no database.
class DwLinkageCondition : public ::testing::Test {
protected:
    // The application manager is created first because the service needs it to build a condition:
    // once it is destroyed, of_get_filter returns null.
    void SetUp() override
    {
        gnv_app = rt::create<n_cst_appmanager>();
        master = makeDw("d_fw_link_typed");
        detail = makeDw("d_fw_link_typed");
        master->of_set_linkagesvr(true);
        // An ASSERT, since the next line takes the service pointer and the tests dereference it
        // without a further check.
        ASSERT_TRUE(master->of_is_linkagesvr());
        link = master->inv_linkage;
        addRow(master, kFull);  // 1
        addRow(master, {});     // 2: every key null
        addRow(detail, kFull);
        addRow(detail, {});
        addRow(detail, kMidnight);
    }
    void TearDown() override
    {
        // Some tests destroy the detail or the manager themselves, so each pointer is checked
        // before it is destroyed. The manager goes last, after the controls that work with it.
        for (rt::Object* o : std::initializer_list<rt::Object*>{detail, master, gnv_app.data()}) {
            if (rt::isValid(o))
                rt::destroy(o);
        }
    }
    // The detail's k_char of each row it shows ("-" for null).
    static QStringList shown(u_dw* dw)
    {
        // Only rows that pass the current filter are counted by rowCount, so the list is what the
        // detail shows, in row order. Trimming keeps trailing blanks in a character column from
        // spoiling the comparison.
        QStringList out;
        for (long row = 1; row <= dw->rowCount(); ++row) {
            const rt::Value v = dw->getItem(row, QStringLiteral("k_char"));
            out << (v.isNull() ? QStringLiteral("-") : rt::trim(v.toString()));
        }
        return out;
    }

    u_dw* master = nullptr;
    u_dw* detail = nullptr;
    n_cst_dwsvr_linkage* link = nullptr;
};

// Each text is compared literally and then run as a filter on the detail, so a condition that
// looks right but that the engine reads otherwise also fails. Detail rows 1 to 3 are "AB", all
// null and "CD".
TEST_F(DwLinkageCondition, TextPerKeyTypeAndTheRowsItSelects)
{
    // The two column lists are paired by position. The row is the master row whose values go into
    // the text; 0 stands for no row.
    struct Case {
        QStringList mastercol, detailcol;
        qint32 row;
        QString text;
        QStringList selects;  // k_char of the detail rows the text keeps as a filter
    };
    const auto l = [](std::initializer_list<const char*> names) {
        QStringList out;
        for (const char* n : names)
            out << QString::fromLatin1(n);
        return out;
    };
    const QStringList ab{QStringLiteral("AB")}, none{QStringLiteral("-")}, cd{QStringLiteral("CD")};
    const Case cases[] = {
        {l({"k_char"}), l({"k_char"}), 1, QStringLiteral(R"((k_char = "AB"))"), ab},
        {l({"k_date"}), l({"k_date"}), 1, QStringLiteral(R"((k_date = date("2024/03/05")))"), ab},
        // A date alone against a date-time column: midnight of that day.
        {l({"k_date"}), l({"k_dt"}), 1, QStringLiteral(R"((k_dt = datetime("2024/03/05 00:00:00")))"), cd},
        // A day of two digits is read as one date and time.
        {l({"k_dt"}), l({"k_dt"}), 1, QStringLiteral(R"((k_dt = datetime("2024/03/15 10:20:30")))"), ab},
        {l({"k_time"}), l({"k_time"}), 1, QStringLiteral(R"((k_time = time("10:20:30")))"), ab},
        {l({"k_num"}), l({"k_num"}), 1, QStringLiteral("(k_num = 42)"), ab},
        {l({"k_dec"}), l({"k_dec"}), 1, QStringLiteral("(k_dec = 12.5)"), ab},
        {l({"k_char"}), l({"k_char"}), 2, QStringLiteral("( isnull(k_char) )"), none},
        {l({"k_dt"}), l({"k_dt"}), 2, QStringLiteral("( isnull(k_dt) )"), none},
        // No master row: every pair tests for null.
        {l({"k_char", "k_num"}), l({"k_char", "k_num"}), 0, QStringLiteral("( isnull(k_char) ) And ( isnull(k_num) )"),
         none},
        {l({"k_char", "k_num"}), l({"k_char", "k_num"}), 1, QStringLiteral(R"((k_char = "AB") And (k_num = 42))"), ab},
        // Arrays of different lengths: no columns, every row shown.
        {l({"k_char", "k_num"}), l({"k_char"}), 1, QStringLiteral(""), l({"AB", "-", "CD"})},
    };
    // Links pile up on the one service, as of_linkto adds and does not replace. The counter
    // follows the number of the newest link, starting at 1.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        link->of_linkto(detail, c.mastercol, c.detailcol);
        const QString text = link->of_get_filter(++n, c.row);
        EXPECT_EQ(text, c.text);
        // Qt compares an empty and a null QString as equal, so the check above can't tell them
        // apart. The difference matters: empty text means a link without a condition, null means
        // there is no such link.
        EXPECT_FALSE(text.isNull());
        // Each filter replaces the one before, and the empty text of the last case brings all
        // three rows back. A failure here must stop the test, or the rows of the previous case
        // would be compared.
        ASSERT_EQ(detail->setFilter(text), 1);
        ASSERT_EQ(detail->filter(), 1);
        EXPECT_EQ(shown(detail), c.selects);
    }
    // Twelve cases leave twelve links, so this asks for number 13.
    EXPECT_TRUE(link->of_get_filter(n + 1, 1).isNull()) << "no such link";
}

TEST_F(DwLinkageCondition, AMasterValueCannotAddAClause)
{
    // Quotes and tildes stay inside the literal: only the row holding that
    // very text is kept.
    const QString hostile = QStringLiteral(R"(x") or ("1" = "1~)");
    master->setItem(1, QStringLiteral("k_char"), hostile);
    // The third detail row gets the same text and must be the only one kept. If the quotes ended
    // the literal early, the condition could match other rows or be refused.
    detail->setItem(3, QStringLiteral("k_char"), hostile);
    link->of_linkto(detail, {QStringLiteral("k_char")}, {QStringLiteral("k_char")});
    // Each quote gets a tilde in front and each tilde is doubled: the ending 1~ becomes 1~~. Left
    // single, that last tilde would escape the closing quote and the literal would run on.
    EXPECT_EQ(link->of_get_filter(1, 1), QStringLiteral(R"((k_char = "x~") or (~"1~" = ~"1~~"))"));
    link->of_set_linkagestyle(n_cst_dwsvr_linkage::filter);
    // triggerEvent runs the handler at once and the detail is filtered directly, so no settle is
    // needed before looking at the rows.
    master->triggerEvent(QStringLiteral("rowfocuschanged"), {1});
    EXPECT_EQ(shown(detail), QStringList{hostile});

    // Text against a number column is not written bare either: the engine
    // refuses the comparison instead of reading the text as a clause.
    master->setItem(1, QStringLiteral("k_char"), QStringLiteral("1) or (1 = 1"));
    // This adds a second link to the same service, hence number 2 in the next check. The first
    // link stays in place.
    link->of_linkto(detail, {QStringLiteral("k_char")}, {QStringLiteral("k_num")});
    EXPECT_EQ(link->of_get_filter(2, 1), QStringLiteral(R"((k_num = "1) or (1 = 1"))"));
}

TEST_F(DwLinkageCondition, StylesRefreshTheDetail)
{
    link->of_linkto(detail, {QStringLiteral("k_num")}, {QStringLiteral("k_num")});
    // The row is handed over as the event's argument; the master's own current row is not moved.
    // This allows row 0, and settle then runs whatever the handlers posted.
    const auto changeTo = [&](qint32 row) {
        master->triggerEvent(QStringLiteral("rowfocuschanged"), {row});
        settle();
    };

    // Nothing chosen: no refresh.
    EXPECT_EQ(link->of_get_linkagestyle(), n_cst_dwsvr_linkage::nothing);
    changeTo(1);
    EXPECT_EQ(shown(detail), (QStringList{QStringLiteral("AB"), QStringLiteral("-"), QStringLiteral("CD")}));

    // Scroll to: the rows stay, the first match becomes current.
    link->of_set_linkagestyle(n_cst_dwsvr_linkage::scrollto);
    // Now detail rows 1 and 3 both hold 42. Starting from row 2, a search onward from the current
    // row would stop at 3, so ending on row 1 shows that the search begins at the top.
    detail->setItem(3, QStringLiteral("k_num"), 42);
    ASSERT_EQ(detail->setRow(2), 1);
    changeTo(1);
    EXPECT_EQ(detail->rowCount(), 3);
    EXPECT_EQ(detail->getRow(), 1);
    changeTo(0);  // searched for a null key
    EXPECT_EQ(detail->getRow(), 2);

    // Filter: only the matching rows; no master row keeps the null rows.
    link->of_set_linkagestyle(n_cst_dwsvr_linkage::filter);
    // Row 3 was given k_num 42 above, so "CD" passes the filter along with "AB".
    changeTo(1);
    EXPECT_EQ(shown(detail), (QStringList{QStringLiteral("AB"), QStringLiteral("CD")}));
    changeTo(0);
    EXPECT_EQ(shown(detail), QStringList{QStringLiteral("-")});

    // Styles outside 0 to 3 become 0, as -1 and 4 show, while 3, the upper end, is kept.
    for (const auto& [given, kept] : {std::pair<qint16, qint16>{-1, 0}, {4, 0}, {3, 3}, {0, 0}}) {
        link->of_set_linkagestyle(given);
        EXPECT_EQ(link->of_get_linkagestyle(), kept) << given;
    }
}

// The control that is destroyed is linked first, so the refresh has to get past a dead entry to
// reach the living one. Had it been linked last, stopping at the dead entry would go unnoticed.
TEST_F(DwLinkageCondition, ADetailThatIsGoneIsSkipped)
{
    u_dw* other = makeDw("d_fw_link_typed");
    addRow(other, kFull);
    addRow(other, kMidnight);
    link->of_linkto(detail, {QStringLiteral("k_char")}, {QStringLiteral("k_char")});
    link->of_linkto(other, {QStringLiteral("k_char")}, {QStringLiteral("k_char")});
    link->of_set_linkagestyle(n_cst_dwsvr_linkage::filter);
    rt::destroy(detail);
    master->triggerEvent(QStringLiteral("rowfocuschanged"), {1});
    settle();
    EXPECT_EQ(shown(other), QStringList{QStringLiteral("AB")});
    // TearDown knows only the fixture's own controls, so a control made inside a test is destroyed
    // by that test.
    rt::destroy(other);
}

// The detail is also a master here, with its own service, link and style. The first service never
// touches the grandchild; the second level moves only because the detail announces its own row
// change.
TEST_F(DwLinkageCondition, TwoLevelsFollowThroughPostedNotifications)
{
    // master.k_num -> detail.k_num, detail.k_char -> grandchild.k_char.
    u_dw* grandchild = makeDw("d_fw_link_typed");
    for (const char* key : {"AB", "CD", "CD", "EF"}) {
        // Only k_char is set; the remaining keys stay null, as the second link compares nothing
        // else.
        Keys k;
        k.k_char = QString::fromLatin1(key);
        addRow(grandchild, k);
    }
    detail->setItem(3, QStringLiteral("k_num"), 42);  // detail rows AB and CD belong to master row 1
    link->of_linkto(detail, {QStringLiteral("k_num")}, {QStringLiteral("k_num")});
    link->of_set_linkagestyle(n_cst_dwsvr_linkage::filter);
    detail->of_set_linkagesvr(true);
    detail->inv_linkage->of_linkto(grandchild, {QStringLiteral("k_char")}, {QStringLiteral("k_char")});
    detail->inv_linkage->of_set_linkagestyle(n_cst_dwsvr_linkage::filter);

    master->triggerEvent(QStringLiteral("rowfocuschanged"), {1});
    // The filter on the detail leads to a posted notification, and the grandchild follows only
    // when that is delivered. Without settle it would still show all four rows.
    settle();
    EXPECT_EQ(shown(detail), (QStringList{QStringLiteral("AB"), QStringLiteral("CD")}));
    EXPECT_EQ(shown(grandchild), QStringList{QStringLiteral("AB")}) << "the detail's current row 1";

    // Row 2 of the filtered detail is "CD", which two grandchild rows carry, so both must be
    // shown. The master isn't involved in this move.
    ASSERT_EQ(detail->setRow(2), 1);
    settle();
    EXPECT_EQ(shown(grandchild), (QStringList{QStringLiteral("CD"), QStringLiteral("CD")}));
    rt::destroy(grandchild);
}

TEST_F(DwLinkageCondition, RowFocusIndicatorAndWithoutTheManager)
{
    // Turning the service on in SetUp was enough to set the hand; no test code asked for it.
    EXPECT_EQ(master->rowFocusIndicator(), RowFocusIndicator::Hand);
    EXPECT_TRUE(link->of_is_setrowfocusindicator());
    link->of_set_setrowfocusindicator(false);
    EXPECT_EQ(master->rowFocusIndicator(), RowFocusIndicator::Off);
    EXPECT_FALSE(link->of_is_setrowfocusindicator());
    link->of_set_setrowfocusindicator(true, RowFocusIndicator::FocusRect);
    EXPECT_EQ(master->rowFocusIndicator(), RowFocusIndicator::FocusRect);
    // With the indicator left out the hand comes back, so the FocusRect chosen before is not
    // remembered.
    link->of_set_setrowfocusindicator(true);
    EXPECT_EQ(master->rowFocusIndicator(), RowFocusIndicator::Hand);
    EXPECT_EQ(detail->rowFocusIndicator(), RowFocusIndicator::Off) << "details untouched";

    link->of_linkto(detail, {QStringLiteral("k_char")}, {QStringLiteral("k_char")});
    link->of_set_linkagestyle(n_cst_dwsvr_linkage::filter);
    // Without the manager no condition can be built. A row change must then leave the detail as it
    // was, with its three rows, and not fail.
    rt::destroy(gnv_app.data());
    EXPECT_TRUE(link->of_get_filter(1, 1).isNull());
    master->triggerEvent(QStringLiteral("rowfocuschanged"), {1});
    EXPECT_EQ(detail->rowCount(), 3);
}

// No fixture is needed: the check looks only at the text, so a service without a master will do.
TEST(DwLinkageDateTime, DateFollowedByTime)
{
    n_cst_dwsvr_linkage* link = rt::create<n_cst_dwsvr_linkage>();
    struct Case {
        const char* text;
        bool result;
    };
    // Both parts must be present and valid: a date alone, a time alone and an hour of 25 are all
    // refused. Days of one and of two significant digits are both tried.
    const Case cases[] = {
        {"2024/03/05 10:20:30", true},
        {"2024/03/15 10:20:30", true},
        {"2024/12/31 23:59:59", true},
        {"2024/03/15", false},
        {"10:20:30", false},
        {"2024/03/15 25:00:00", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(link->of_is_datetime(QString::fromLatin1(c.text)), c.result) << c.text;
    // A null string is tried apart from the empty one in the table, since Qt tells them apart by
    // isNull.
    EXPECT_FALSE(link->of_is_datetime(QString()));
    rt::destroy(link);
}

// Customers, their orders and the orders' items; parents must exist before
// children (checked per statement); an item's stock unit only at commit.
class DwLinkageDb : public testsupport::SheetTest {
protected:
    // The base fixture runs first because the statements below need its connection. The orders'
    // and items' parent keys are checked at each statement, but the sku reference is deferred,
    // which lets a test send every statement and fail only at the commit.
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        exec(QStringLiteral("CREATE TABLE lnk_customer (cust_id INTEGER PRIMARY KEY, cust_name VARCHAR(20))"));
        exec(QStringLiteral("CREATE TABLE lnk_order (order_id INTEGER PRIMARY KEY, "
                            "cust_id INTEGER NOT NULL REFERENCES lnk_customer (cust_id))"));
        exec(QStringLiteral("CREATE TABLE lnk_sku (sku VARCHAR(8) PRIMARY KEY)"));
        exec(QStringLiteral("CREATE TABLE lnk_item (item_id INTEGER PRIMARY KEY, "
                            "order_id INTEGER NOT NULL REFERENCES lnk_order (order_id), "
                            "sku VARCHAR(8) REFERENCES lnk_sku (sku) DEFERRABLE INITIALLY DEFERRED)"));
        exec(QStringLiteral("INSERT INTO lnk_sku (sku) VALUES ('S')"));
        // The data form two trees: customer 1 has orders 10 and 11, with item 100 under order 10;
        // customer 2 has order 20 with item 200.
        for (int c : {1, 2})
            exec(QStringLiteral("INSERT INTO lnk_customer (cust_id, cust_name) VALUES (?, ?)"),
                 {c, QStringLiteral("C%1").arg(c)});
        for (const auto& [order, cust] : {std::pair{10, 1}, {11, 1}, {20, 2}})
            exec(QStringLiteral("INSERT INTO lnk_order (order_id, cust_id) VALUES (?, ?)"), {order, cust});
        for (const auto& [item, order] : {std::pair{100, 10}, {200, 20}})
            exec(QStringLiteral("INSERT INTO lnk_item (item_id, order_id, sku) VALUES (?, ?, 'S')"), {item, order});
        // The rows must be committed: stored reads through another connection, and a rollback in a
        // test would otherwise remove them.
        ASSERT_COMMITS(tr());

        customer = makeDw("d_fw_link_customer");
        order = makeDw("d_fw_link_order");
        item = makeDw("d_fw_link_item");
        for (const auto& [dw, name] : {std::pair{customer, "customer"}, {order, "order"}, {item, "item"}}) {
            // All three controls share one transaction object, so one commit or rollback covers
            // the whole cascade.
            ASSERT_EQ(dw->of_settransobject(&trans()), 1);
            // Every statement that goes to the database, in order.
            const QString label = QString::fromLatin1(name);
            // C++17 doesn't allow a lambda to capture a structured binding, so the pointer is
            // copied into an ordinary variable first.
            u_dw* self = dw;
            // The handler calls the control's own sqlpreview and returns its answer, so recording
            // doesn't change which statements go out.
            dw->on(QStringLiteral("sqlpreview"), [this, self, label](rt::Object*, const rt::Args& a) {
                const qint32 answer = self->sqlpreview(a[0], a[1], a[2], a[3], a[4]);
                // The statement kind indexes this string: 3 gives D, so a delete on the item
                // control is recorded as "item:D". Kind 1, a select, is left out, so retrieves
                // don't show up in the list.
                static const char* const kinds = "?SIDU";
                if (answer != 2 && a[1].toLong() != 1)
                    sent << label + QLatin1Char(':') + QLatin1Char(kinds[a[1].toLong()]);
                else if (answer == 2)
                    ++skipped;
                return rt::Value(answer);
            });
        }
        customer->of_set_linkagesvr(true);
        link = customer->inv_linkage;
    }
    // The controls go before the base fixture closes down, since they still refer to its
    // transaction. One test destroys the order control itself, hence the check.
    void TearDown() override
    {
        for (u_dw* dw : {item, order, customer}) {
            if (rt::isValid(dw))
                rt::destroy(dw);
        }
        SheetTest::TearDown();
    }
    // A table's keys, seen from another connection.
    QStringList stored(const char* table, const char* key)
    {
        // A second connection sees only committed rows, so a write that is still pending can't
        // pass for a saved one. It is declared before the cursor and so outlives it.
        auto other = connectAnother();
        QStringList out;
        rt::Cursor cursor = other->declareCursor(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(QLatin1String(key), QLatin1String(table)));
        EXPECT_EQ(cursor.open(), 0);
        std::vector<rt::Value> row;
        while (cursor.fetch(row) == 0)
            out << row[0].toString();
        cursor.close();
        return out;
    }
    QString everything()
    {
        return (stored("lnk_customer", "cust_id") + stored("lnk_order", "order_id") + stored("lnk_item", "item_id"))
            .join(QLatin1Char(' '));
    }
    // A save sends deletes and inserts in separate passes. Reading the three settings together
    // shows whether a pass left any control limited to part of its statements.
    QString updateArgs() const
    {
        return customer->of_get_updatearg() + QLatin1Char(' ') + order->of_get_updatearg() + QLatin1Char(' ')
               + item->of_get_updatearg();
    }
    // Customer 2 with its order and item shown, the three controls in the
    // update order; then customer 2's tree deleted and customer 3's added.
    void deleteTwoAddThree(qint32 orderOfNewItem = 30, const QString& sku = QStringLiteral("S"))
    {
        // The rows are retrieved by hand because this helper sets no links. Customer 2 is row 2,
        // while its order and its item are each the only row, row 1.
        ASSERT_EQ(customer->retrieve(), 2);
        ASSERT_EQ(order->of_retrieve(2), 1);
        ASSERT_EQ(item->of_retrieve(20), 1);
        // Parents come first in this list; the service works out the order of deletes and inserts
        // from it.
        link->of_set_updateorder({customer, order, item});
        item->deleteRow(1);
        order->deleteRow(1);
        customer->deleteRow(2);
        // After the delete the new row's number isn't the old one, so the returned number is used.
        // In the order and item controls the new row ends up as row 1.
        long row = customer->insertRow(0);
        customer->setItem(row, QStringLiteral("cust_id"), 3);
        row = order->insertRow(0);
        order->setItem(row, QStringLiteral("order_id"), 30);
        order->setItem(row, QStringLiteral("cust_id"), 3);
        row = item->insertRow(0);
        item->setItem(row, QStringLiteral("item_id"), 300);
        // The default 30 points to the new order. Another number breaks the reference at the
        // insert, whereas an unknown sku is found only at the commit.
        item->setItem(row, QStringLiteral("order_id"), orderOfNewItem);
        item->setItem(row, QStringLiteral("sku"), sku);
    }

    u_dw* customer = nullptr;
    u_dw* order = nullptr;
    u_dw* item = nullptr;
    n_cst_dwsvr_linkage* link = nullptr;
    QStringList sent;
    int skipped = 0;   // statements previewed and skipped
};

// The keys stand in the order customers, orders, items: 1 2, then 10 11 20, then 100 200. A full
// save turns 2 into 3, 20 into 30 and 200 into 300, and leaves customer 1's tree alone.
const QString kBefore = QStringLiteral("1 2 10 11 20 100 200");
const QString kAfter = QStringLiteral("1 3 10 11 30 100 300");

TEST_F(DwLinkageDb, RetrieveStyleFollowsTheMasterThroughTwoLevels)
{
    link->of_linkto(order, {QStringLiteral("cust_id")}, {QStringLiteral("cust_id")});
    link->of_set_linkagestyle(n_cst_dwsvr_linkage::retrieve);
    order->of_set_linkagesvr(true);
    order->inv_linkage->of_linkto(item, {QStringLiteral("order_id")}, {QStringLiteral("order_id")});
    order->inv_linkage->of_set_linkagestyle(n_cst_dwsvr_linkage::retrieve);

    ASSERT_EQ(customer->retrieve(), 2);
    // The second level needs this too: the order's retrieve posts a refresh of its own for the
    // item.
    settle();  // the refresh the retrieve posted for row 1
    ASSERT_EQ(customer->setRow(2), 1);
    settle();
    EXPECT_EQ(order->rowCount(), 1);
    EXPECT_EQ(order->getItem(1, QStringLiteral("order_id")).toLong(), 20);
    // The argument list counts from 0, unlike rows. It holds the cust_id of master row 2.
    EXPECT_EQ(order->iany_retrievearg[0].toLong(), 2);
    // The order's retrieve posted its own refresh: the item follows.
    ASSERT_EQ(item->rowCount(), 1);
    EXPECT_EQ(item->getItem(1, QStringLiteral("item_id")).toLong(), 200);

    ASSERT_EQ(customer->setRow(1), 1);
    settle();
    EXPECT_EQ(order->rowCount(), 2);
    // Order 10 is row 1 of the two orders, so the item shown is 100. Order 11 has none.
    EXPECT_EQ(item->getItem(1, QStringLiteral("item_id")).toLong(), 100);

    // No master row: null arguments and an empty detail, nothing retrieved.
    customer->triggerEvent(QStringLiteral("rowfocuschanged"), {0});
    EXPECT_EQ(order->rowCount(), 0);
    EXPECT_TRUE(order->iany_retrievearg[0].isNull());
}

// The save is left uncommitted while the master moves on, and the detail then retrieves over the
// same transaction. The new order 12 must survive that.
TEST_F(DwLinkageDb, ARowChangeBeforeTheCommitLosesNoWrites)
{
    link->of_linkto(order, {QStringLiteral("cust_id")}, {QStringLiteral("cust_id")});
    link->of_set_linkagestyle(n_cst_dwsvr_linkage::retrieve);
    link->of_set_updateorder({customer, order});
    ASSERT_EQ(customer->retrieve(), 2);
    ASSERT_EQ(customer->setRow(1), 1);
    settle();
    ASSERT_EQ(order->rowCount(), 2);
    const long row = order->insertRow(0);
    order->setItem(row, QStringLiteral("order_id"), 12);
    order->setItem(row, QStringLiteral("cust_id"), 1);
    // The third argument, false, leaves the commit to the caller; the fourth, false, leaves out
    // the question to the user.
    ASSERT_DB_OK(*customer, customer->of_update(true, true, false, false));
    ASSERT_TRUE(trans().hasPendingWrites());

    // The detail's retrieve would roll back its read; the writes stay.
    ASSERT_EQ(customer->setRow(2), 1);
    settle();
    EXPECT_EQ(order->rowCount(), 1);
    EXPECT_TRUE(trans().hasPendingWrites());
    ASSERT_DB_OK(trans(), trans().of_commit());
    // Order 12 is read through another connection after the commit, so the write was neither
    // rolled back nor merely pending.
    EXPECT_EQ(stored("lnk_order", "order_id"), (QStringList{"10", "11", "12", "20"}));
}

TEST_F(DwLinkageDb, PassOrderOfBothStyles)
{
    struct Case {
        qint16 style;
        QStringList sent;
    };
    // In both styles deletes run from item up to customer and inserts from customer down to item,
    // as the references demand. The style decides only which of the two passes goes first.
    const Case cases[] = {
        {n_cst_dwsvr_linkage::bottomtotop, {"item:D", "order:D", "customer:D", "customer:I", "order:I", "item:I"}},
        {n_cst_dwsvr_linkage::toptobottom, {"customer:I", "order:I", "item:I", "item:D", "order:D", "customer:D"}},
    };
    EXPECT_EQ(link->of_get_updatestyle(), n_cst_dwsvr_linkage::bottomtotop);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        deleteTwoAddThree();
        link->of_set_updatestyle(c.style);
        sent.clear();
        skipped = 0;
        EXPECT_DB_OK(*customer, customer->of_update(true, true, true, false));
        EXPECT_EQ(sent, c.sent);
        // If a pass ran through all statements and dropped the unwanted ones in the preview, the
        // count would not be 0.
        EXPECT_EQ(skipped, 0) << "a pass previews only the statements it sends";
        EXPECT_EQ(everything(), kAfter);
        EXPECT_EQ(updateArgs(), QStringLiteral("IUD IUD IUD"));
        EXPECT_FALSE(link->of_itemchanged()) << "flags reset";
        EXPECT_FALSE(tr().inTransaction());
        // Back to the start for the next style.
        exec(QStringLiteral("DELETE FROM lnk_item WHERE item_id = 300"));
        // Rows are removed child first and put back parent first, for the same references.
        exec(QStringLiteral("DELETE FROM lnk_order WHERE order_id = 30"));
        exec(QStringLiteral("DELETE FROM lnk_customer WHERE cust_id = 3"));
        exec(QStringLiteral("INSERT INTO lnk_customer (cust_id, cust_name) VALUES (2, 'C2')"));
        exec(QStringLiteral("INSERT INTO lnk_order (order_id, cust_id) VALUES (20, 2)"));
        exec(QStringLiteral("INSERT INTO lnk_item (item_id, order_id, sku) VALUES (200, 20, 'S')"));
        // Without this commit the next round would start inside an open transaction, and its
        // checks through the other connection would miss the restored rows.
        ASSERT_COMMITS(tr());
    }
    // Styles other than 1 and 2 become 1.
    for (const auto& [given, kept] : {std::pair<qint16, qint16>{0, 1}, {3, 1}, {2, 2}, {1, 1}}) {
        link->of_set_updatestyle(given);
        EXPECT_EQ(link->of_get_updatestyle(), kept) << given;
    }
}

// The failure comes at three stages: at the last insert, in a hook after the statements, and at
// the commit. Each time the database must be unchanged and the controls must keep their changes,
// so that the user can correct them and save again.
TEST_F(DwLinkageDb, AFailureRollsBackEveryControlAndKeepsTheirRows)
{
    struct Case {
        const char* what;
        qint32 badOrder;  // the new item's order
        const char* sku;
        const char* refusingHook;
        int errorBoxes;
    };
    // Order 99 doesn't exist, so the insert fails at once. Sku "NONE" passes the insert and fails
    // at the commit. A refusal by the hook shows no message box of its own, hence 0.
    const Case cases[] = {
        {"the item's insert, after the others were sent", 99, "S", nullptr, 1},
        {"the after hook of the last control", 30, "S", "item", 0},
        {"the commit (told: 提交修改失败，本次修改未保存！！)", 30, "NONE", nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearMessages();
        // Only whether refusingHook is set matters, not its text: the hook answers 0 in the second
        // case and 1 in the others.
        item->on(QStringLiteral("qarn_after_update"),
                 [&c](rt::Object*, const rt::Args&) { return rt::Value(c.refusingHook ? 0 : 1); });
        deleteTwoAddThree(c.badOrder, QString::fromLatin1(c.sku));
        link->of_set_updatestyle(n_cst_dwsvr_linkage::bottomtotop);
        EXPECT_EQ(customer->of_update(true, true, true, false), -1);
        EXPECT_EQ(everything(), kBefore);
        EXPECT_FALSE(tr().inTransaction());
        EXPECT_EQ(updateArgs(), QStringLiteral("IUD IUD IUD"));
        EXPECT_EQ(int(messages().size()), c.errorBoxes);
        // Every row state kept: corrected, the same save goes through.
        EXPECT_EQ(customer->deletedCount() + order->deletedCount() + item->deletedCount(), 3);
        // Each control holds one deleted and one new row, so both sums are 3. A control whose
        // flags had been reset after its own part succeeded would lower them.
        EXPECT_EQ(customer->modifiedCount() + order->modifiedCount() + item->modifiedCount(), 3);
        item->on(QStringLiteral("qarn_after_update"), [](rt::Object*, const rt::Args&) { return rt::Value(1); });
        // Both columns are set whichever case ran; where the value was already right this changes
        // nothing. Row 1 is the new item, the only row left in the control.
        item->setItem(1, QStringLiteral("order_id"), 30);
        item->setItem(1, QStringLiteral("sku"), QStringLiteral("S"));
        EXPECT_DB_OK(*customer, customer->of_update(true, true, true, false));
        EXPECT_EQ(everything(), kAfter);
        // Back to the start.
        exec(QStringLiteral("DELETE FROM lnk_item WHERE item_id = 300"));
        exec(QStringLiteral("DELETE FROM lnk_order WHERE order_id = 30"));
        exec(QStringLiteral("DELETE FROM lnk_customer WHERE cust_id = 3"));
        exec(QStringLiteral("INSERT INTO lnk_customer (cust_id, cust_name) VALUES (2, 'C2')"));
        exec(QStringLiteral("INSERT INTO lnk_order (order_id, cust_id) VALUES (20, 2)"));
        exec(QStringLiteral("INSERT INTO lnk_item (item_id, order_id, sku) VALUES (200, 20, 'S')"));
        ASSERT_COMMITS(tr());
    }
}

TEST_F(DwLinkageDb, NothingToSaveTheQuestionAndTheBeforeHook)
{
    // The hook notes each call and answers 0, which refuses the save. An empty list thus shows
    // that a save ended before it got that far.
    std::vector<const char*> hooks;
    order->on(QStringLiteral("qarn_before_update"), [&](rt::Object*, const rt::Args&) {
        hooks.push_back("before");
        return rt::Value(0);
    });
    ASSERT_EQ(customer->retrieve(), 2);
    ASSERT_EQ(order->of_retrieve(1), 2);
    link->of_set_updateorder({customer, order});
    // The last argument, true, asks for the question, but it is put only when a control in the
    // update order has changes.
    EXPECT_DB_OK(*customer, customer->of_update(true, true, true, true));
    EXPECT_TRUE(messages().empty()) << "nothing to save: no question";
    EXPECT_TRUE(hooks.empty());

    order->setItem(1, QStringLiteral("cust_id"), 2);
    EXPECT_TRUE(link->of_itemchanged());
    // The answers are button numbers, used one per question: 2 is No and 3 is Cancel.
    answerWith({2, 3});
    // No counts as success without saving, and the change stays in the control, so the next call
    // asks again. Cancel returns -1, which tells the caller to stop.
    EXPECT_DB_OK(*customer, customer->of_update(true, true, true, true)) << "否";
    EXPECT_EQ(customer->of_update(true, true, true, true), -1) << "取消";
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));
    EXPECT_EQ(messages()[0].text, QStringLiteral("数据已经修改！！\r\n\r\n是否保存?"));
    EXPECT_EQ(messages()[0].buttons, rt::Button::YesNoCancel);
    EXPECT_TRUE(hooks.empty());

    // 是, but the detail's before hook refuses: nothing sent.
    EXPECT_EQ(customer->of_update(true, true, true, true), -1);
    // One call shows that this save got past the question. The refusal comes before any statement
    // is sent or transaction opened.
    EXPECT_EQ(hooks.size(), 1u);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(stored("lnk_order", "order_id"), (QStringList{"10", "11", "20"}));
}

TEST_F(DwLinkageDb, TheMasterAloneUntilAnOrderIsGiven)
{
    ASSERT_EQ(customer->retrieve(), 2);
    ASSERT_EQ(order->of_retrieve(1), 2);
    // This change must stay unsaved and still be marked afterwards, as only the customer takes
    // part until an update order is given.
    order->setItem(1, QStringLiteral("order_id"), 13);  // not in the update order
    customer->setItem(1, QStringLiteral("cust_name"), QStringLiteral("C1b"));
    EXPECT_DB_OK(*customer, customer->of_update(true, true, true, false));
    EXPECT_EQ(sent, QStringList{"customer:U"});
    EXPECT_EQ(order->modifiedCount(), 1);

    // Permission: any control of the order.
    EXPECT_FALSE(link->of_is_allowupdate());
    link->of_set_updateorder({customer, order, item});
    // One control that allows updates is enough for the whole order; customer and order were not
    // given permission.
    item->of_set_allowupdate(true);
    EXPECT_TRUE(link->of_is_allowupdate());
    // The customer's change was saved above, so it is the order's key, still 13 and unsaved, that
    // counts here.
    EXPECT_TRUE(link->of_itemchanged());
    // A control of the order that is gone is left out.
    rt::destroy(order);
    // The only pending change went with the destroyed control. The list still holds its pointer,
    // so each walk over the update order has to check it, the save below included.
    EXPECT_FALSE(link->of_itemchanged());
    EXPECT_DB_OK(*customer, customer->of_update(true, true, true, false));
}

}  // namespace
