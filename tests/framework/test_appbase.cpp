// The application's base service (centring in layout units, typed cell
// reading from a datastore, date arithmetic, the local clock) and the
// nonvisual bases (the connection base's error forwarding, the twins).
#include "framework-ext/n_cn.h"
#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_pro.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/objectregistry.h"
#include "runtime/ui/windows.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Checks the base service through a live application manager, and the forwarding of connection
// errors to that manager. The fixture creates the global manager, switches the base service on and
// keeps a borrowed pointer to it, which is good only while the manager lives. The cell tests read
// from a small datastore built by cells(), whose rows count as retrieved so that current and
// original values can be told apart. The last test stands outside the fixture because it needs to
// start with no manager at all.
class AppManagerBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        gnv_app = rt::create<n_cst_appmanager>();
        ASSERT_TRUE(rt::isValid(gnv_app));
        // The switch is what creates the service object, so inv_appbase may be read only after it.
        gnv_app->of_set_basesvr(true);
        ASSERT_TRUE(gnv_app->of_is_basesvr());
        base_ = gnv_app->inv_appbase;
    }
    // The local time test has already destroyed the manager when this runs, so it must stand a
    // second destroy.
    void TearDown() override { rt::destroy(gnv_app); }

    n_cst_appbase* base_ = nullptr;
};

TEST_F(AppManagerBase, CreatedByItsApplicationNameWithTheScreenSnapshot)
{
    EXPECT_EQ(base_->className(), "n_cst_appbase");
    EXPECT_EQ(base_->of_get_env().screenwidth, rt::ui::screenWidth());
    EXPECT_EQ(base_->of_get_env().screenheight, rt::ui::screenHeight());
    EXPECT_GT(base_->of_get_env().screenwidth, 0);
    // Compares addresses: the getter has to return a reference to the stored snapshot.
    EXPECT_EQ(&base_->of_get_env(), &base_->of_get_env());   // the snapshot itself, not a copy
}

TEST_F(AppManagerBase, CentresOnTheScreenInLayoutUnits)
{
    // The snapshot holds pixels while windows are sized in layout units, so both sides are
    // converted before any sum.
    const int screenX = rt::ui::pixelsToUnitsX(base_->of_get_env().screenwidth);
    const int screenY = rt::ui::pixelsToUnitsY(base_->of_get_env().screenheight);
    struct Case {
        int widthOver, heightOver, x, y;
    };
    // The expected position is half of screen less window. A window 401 units narrower gives
    // 200.5, cut to 200; one 101 units wider gives -50.5, cut to -50, where rounding down would
    // give -51.
    const Case cases[] = {
        {-400, -300, 200, 150},
        {-401, -301, 200, 150},   // odd differences: the half cut towards zero
        {101, 101, -50, -50},     // larger than the screen
        {0, 0, 0, 0},
    };
    auto* w = rt::create<rt::ui::Window>();
    for (const Case& c : cases) {
        w->setSize(screenX + c.widthOver, screenY + c.heightOver);
        base_->of_set_w_center(w);
        EXPECT_EQ(w->x(), c.x) << c.widthOver;
        EXPECT_EQ(w->y(), c.y) << c.heightOver;
    }
    rt::destroy(w);
    base_->of_set_w_center(nullptr);   // nothing to move, no crash
}

TEST_F(AppManagerBase, DateArithmetic)
{
    struct Case {
        const char* from;
        const char* kind;
        qint32 amount;
        const char* to;   // nullptr: null
    };
    // Covers weeks, days, months and years, with the kind letter in either case. Month steps clip
    // to the target's last day, so 31 March less one month is 29 February 2024, and they carry
    // over years: November 2024 plus 14 months is January 2026. A kind that is empty, padded,
    // longer than one letter or unknown gives a null date. The 40000 days lie above 32767, the
    // largest signed 16-bit number.
    const Case cases[] = {
        {"2024-03-15", "w", -1, "2024-03-08"},
        {"2024-03-15", "d", -10, "2024-03-05"},
        {"2024-03-15", "M", -1, "2024-02-15"},
        {"2024-01-15", "m", -1, "2023-12-15"},
        {"2024-03-31", "m", -1, "2024-02-29"},
        {"2023-03-31", "m", -1, "2023-02-28"},
        {"2024-01-30", "m", 1, "2024-02-29"},
        {"2023-02-28", "m", 1, "2023-03-31"},    // a month end stays a month end
        {"2024-04-30", "m", 1, "2024-05-31"},
        {"2024-05-31", "m", -13, "2023-04-30"},
        {"2024-11-15", "m", 14, "2026-01-15"},
        {"2024-03-15", "m", 0, "2024-03-15"},
        {"2024-02-29", "y", 1, "2025-02-28"},
        {"2024-02-29", "Y", 4, "2028-02-29"},
        {"2024-06-15", "y", -1, "2023-06-15"},
        {"2024-12-30", "d", 5, "2025-01-04"},
        {"2024-03-01", "d", -1, "2024-02-29"},
        {"2024-01-03", "W", -1, "2023-12-27"},
        {"2024-03-15", "d", 40000, "2133-09-20"},   // no 16-bit wrap
        {"2024-03-15", "", 1, nullptr},
        {"2024-03-15", " m", 1, nullptr},
        {"2024-03-15", "month", 1, nullptr},
        {"2024-03-15", "x", 1, nullptr},
        {"9999-12-15", "m", 1, nullptr},            // beyond four-digit years
    };
    for (const Case& c : cases) {
        const QDate got = base_->of_get_date(QDate::fromString(c.from, Qt::ISODate), c.kind, c.amount);
        if (c.to)
            EXPECT_EQ(got, QDate::fromString(c.to, Qt::ISODate)) << c.from << " " << c.kind << " " << c.amount;
        else
            EXPECT_FALSE(got.isValid()) << c.from << " " << c.kind << " " << c.amount;
    }
    // A null date or a null kind also gives a null date instead of falling back to some default.
    EXPECT_FALSE(base_->of_get_date(QDate(), QStringLiteral("d"), 1).isValid());
    EXPECT_FALSE(base_->of_get_date(QDate(2024, 3, 15), QString(), 1).isValid());
}

// A datastore over an external source with one column of each kind.
std::unique_ptr<rt::dw::DataStore> cells()
{
    rt::dw::registerObjectSource(QStringLiteral("d_h1_appbase_cells"), QStringLiteral(
        "presentation: external\n"
        "columns:\n"
        "  - { name: dt, type: datetime }\n"
        "  - { name: d, type: date }\n"
        "  - { name: t, type: time }\n"
        "  - { name: s, type: char(20) }\n"
        "  - { name: amount, type: decimal(2) }\n"
        "  - { name: n, type: long }\n"));
    auto ds = std::make_unique<rt::dw::DataStore>();
    EXPECT_EQ(ds->setDataObject(QStringLiteral("d_h1_appbase_cells")), 1);
    // Row r holds day r + 4 of March 2024 and n = 100 * r, so a value read back tells which row it
    // came from: 300 can only be row 3.
    for (int r = 1; r <= 4; ++r) {
        ds->insertRow(0);
        ds->setItem(r, QStringLiteral("dt"), QDateTime(QDate(2024, 3, r + 4), QTime(14, 7, 9)));
        ds->setItem(r, QStringLiteral("d"), QDate(2024, 3, r + 4));
        ds->setItem(r, QStringLiteral("t"), QTime(9, 5, 0));
        // The spaces on both sides show whether a read trims the text.
        ds->setItem(r, QStringLiteral("s"), QStringLiteral(" ab  "));
        ds->setItem(r, QStringLiteral("amount"), *rt::Decimal::parse("12.50"));
        ds->setItem(r, QStringLiteral("n"), qint32(100 * r));
    }
    // Makes the current values the original ones. Without this the later test could not read 200
    // as the original of an edited cell.
    ds->resetUpdate();   // the values read as retrieved
    return ds;
}

TEST_F(AppManagerBase, ReadsACellAsTextAndAsTypedValue)
{
    auto ds = cells();
    struct Case {
        const char* column;
        const char* text;
        rt::Value value;
    };
    // Each row gives the text form and the typed form of one cell in row 1. The decimal loses its
    // trailing zero as text, 12.50 becoming 12.5, and the whole number is expected back as the
    // double 100.0.
    const Case cases[] = {
        {"dt", "2024/03/05 14:07:09", rt::Value(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)))},
        {"d", "2024/03/05", rt::Value(QDate(2024, 3, 5))},
        {"t", "09:05:00", rt::Value(QTime(9, 5, 0))},
        {"s", " ab  ", rt::Value(QStringLiteral(" ab  "))},   // untrimmed
        {"amount", "12.5", rt::Value(*rt::Decimal::parse("12.5"))},   // exact, never a double
        {"n", "100", rt::Value(100.0)},
    };
    for (const Case& c : cases) {
        const QString col = QString::fromLatin1(c.column);
        EXPECT_EQ(base_->of_get_dwstringvalue(ds.get(), 1, col), QString::fromUtf8(c.text)) << c.column;
        const rt::Value v = base_->of_get_dwanyvalue(ds.get(), 1, col);
        EXPECT_TRUE(v.same(c.value)) << c.column << ": " << v.toString().toStdString();
        // The short forms read the current value of the primary buffer.
        EXPECT_TRUE(base_->of_get_dwanyvalue(ds.get(), 1, col, rt::dw::Buffer::Primary, false).same(v)) << c.column;
    }

    // A null cell of any type reads as null.
    ds->insertRow(0);
    // Inserting at 0 appends, so the row just added is number 5 and its cells have had no value
    // set.
    for (const Case& c : cases) {
        EXPECT_TRUE(base_->of_get_dwstringvalue(ds.get(), 5, c.column).isNull()) << c.column;
        EXPECT_TRUE(base_->of_get_dwanyvalue(ds.get(), 5, c.column).isNull()) << c.column;
    }
}

TEST_F(AppManagerBase, ReadsWithinTheChosenBufferAndItsOriginalValues)
{
    auto ds = cells();
    const QString n = QStringLiteral("n");
    using rt::dw::Buffer;

    // Row 0, a row past the last, an empty column name and a null source all read as null. The
    // casts on the null pointers are needed to choose between the datastore and the data window
    // overload.
    EXPECT_TRUE(base_->of_get_dwanyvalue(ds.get(), 0, n).isNull());
    EXPECT_TRUE(base_->of_get_dwanyvalue(ds.get(), 5, n).isNull());
    EXPECT_TRUE(base_->of_get_dwanyvalue(ds.get(), 4, n).same(rt::Value(400.0)));
    EXPECT_TRUE(base_->of_get_dwanyvalue(ds.get(), 1, QString()).isNull());
    EXPECT_TRUE(base_->of_get_dwanyvalue(static_cast<rt::dw::DataStore*>(nullptr), 1, n).isNull());
    EXPECT_TRUE(base_->of_get_dwstringvalue(static_cast<rt::ui::DataWindow*>(nullptr), 1, n).isNull());

    // An edited cell: the current value, or the retrieved one on request.
    ds->setItem(2, n, qint32(7));
    EXPECT_EQ(base_->of_get_dwstringvalue(ds.get(), 2, n), QStringLiteral("7"));
    // The last argument asks for the original value: 200 as set up by cells(), not the 7 just
    // written.
    EXPECT_EQ(base_->of_get_dwstringvalue(ds.get(), 2, n, Buffer::Primary, true), QStringLiteral("200"));

    // Two rows deleted: row 3 of the delete buffer is beyond it, though the
    // primary buffer still has a row 2.
    ds->deleteRow(1);
    // The first delete moves the row with 100, and row 2 then becomes row 1, so this one moves the
    // edited row with 7. The delete buffer now holds 100 and 7, the primary buffer 300 and 400.
    ds->deleteRow(1);
    ASSERT_EQ(ds->deletedCount(), 2);
    EXPECT_EQ(base_->of_get_dwstringvalue(ds.get(), 2, n, Buffer::Delete, false), QStringLiteral("7"));
    EXPECT_TRUE(base_->of_get_dwstringvalue(ds.get(), 3, n, Buffer::Delete, false).isNull());
    // The same row number 2 gives 7 in the delete buffer and 400 here, so the buffer argument
    // decides which rows are counted.
    EXPECT_EQ(base_->of_get_dwstringvalue(ds.get(), 2, n, Buffer::Primary, false), QStringLiteral("400"));

    // The filter buffer counts its own rows.
    ASSERT_EQ(ds->setFilter(QStringLiteral("n > 300")), 1);
    // Of the remaining 300 and 400 only 400 passes the filter, so the filter buffer gets exactly
    // one row.
    ASSERT_EQ(ds->filter(), 1);
    EXPECT_EQ(base_->of_get_dwstringvalue(ds.get(), 1, n, Buffer::Filter, false), QStringLiteral("300"));
    EXPECT_TRUE(base_->of_get_dwstringvalue(ds.get(), 2, n, Buffer::Filter, false).isNull());
}

TEST_F(AppManagerBase, LocalTimeRefusalsLeaveTheWrapperAsFound)
{
    // No call for a null date-time; a date the system does not take (before
    // 1601) is refused without touching the clock.
    EXPECT_FALSE(base_->of_set_localtime(QDateTime()));
    // Every date this test passes while a manager exists is null or before 1601, so running it
    // does not change the machine's clock.
    const QDateTime refused(QDate(1600, 1, 1), QTime(0, 0));
    EXPECT_FALSE(base_->of_set_localtime(refused));
    // The wrapper was off before the call and has to be off after it, even though the call failed.
    EXPECT_FALSE(gnv_app->of_is_kernel32svr());

    // With the wrapper already on, the refused call must leave it on, since it belongs to whoever
    // switched it on.
    gnv_app->of_set_kernel32svr(true);
    EXPECT_FALSE(base_->of_set_localtime(refused));
    EXPECT_TRUE(gnv_app->of_is_kernel32svr());

    // Without an application manager there is nobody to lend the wrapper.
    auto* alone = rt::create<n_cst_appbase>();
    // Destroyed after the separate service object is made. The date used next is a valid one, so
    // the missing manager is what makes the call fail.
    rt::destroy(gnv_app);
    EXPECT_FALSE(alone->of_set_localtime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))));
    rt::destroy(alone);
}

// Nonvisual bases ---------------------------------------------------------------------

TEST(AppManagerNonVisual, ConnectionErrorsReachTheManagerOnce)
{
    // Created by class name, which also proves that the name is registered.
    auto* cn = static_cast<n_cn*>(rt::create(QStringLiteral("n_cn")));
    ASSERT_NE(cn, nullptr);
    auto* pro = rt::create(QStringLiteral("n_pro"));
    ASSERT_NE(pro, nullptr);
    EXPECT_TRUE(pro->isA(QStringLiteral("qarn_n_pro")));
    rt::destroy(pro);

    // Number, text, object, script and line come first. The last two values are not passed on: the
    // manager's event is expected to get six arguments, not seven.
    const rt::Args raised = {rt::Value::uinteger(7), QStringLiteral("断开"), QStringLiteral("n_cn"),
                             QStringLiteral("of_connect"), rt::Value::uinteger(12), qint32(0), rt::Value()};

    // No manager: nothing happens.
    EXPECT_TRUE(cn->triggerEvent(QStringLiteral("error"), raised).has_value());

    gnv_app = rt::create<n_cst_appmanager>();
    // Declared outside the manager, so the record can still be read after the manager and its
    // handler are gone.
    std::vector<rt::Args> calls;
    gnv_app->on(QStringLiteral("qarn_error"), [&calls](rt::Object*, const rt::Args& args) {
        calls.push_back(args);
        return rt::Value();
    });
    cn->triggerEvent(QStringLiteral("error"), raised);
    // One error must give one call, not one per class level of the connection object.
    ASSERT_EQ(calls.size(), 1u);
    const rt::Args& got = calls.front();
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0].toLong(), 7);
    EXPECT_EQ(got[1].toString(), QStringLiteral("断开"));
    // The manager's event has a place for a window or menu between text and object. It is filled
    // with an empty string, not null, and the later values move up by one.
    EXPECT_TRUE(got[2].same(rt::Value(QStringLiteral(""))));   // no window or menu
    EXPECT_EQ(got[3].toString(), QStringLiteral("n_cn"));
    EXPECT_EQ(got[4].toString(), QStringLiteral("of_connect"));
    EXPECT_EQ(got[5].toLong(), 12);

    rt::destroy(gnv_app);
    // With the manager gone again the event must neither fail nor reach the old handler, so the
    // count stays at 1.
    cn->triggerEvent(QStringLiteral("error"), raised);
    EXPECT_EQ(calls.size(), 1u);
    rt::destroy(cn);
}

}  // namespace
