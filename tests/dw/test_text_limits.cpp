// Texts that fit their column: a text column holds as many characters as its
// type char(n) says, counted as the databases count them (code points, not
// GBK bytes; trailing blanks too), and no NUL; a typed text over the width or
// holding a control character is refused in the operator's words naming the
// column's caption, and an update that would send a text its column cannot
// hold fails before the database, on the backend the test run names, as
// the database fails it. The table the tests write is made by the schema,
// as the office's tables are (on SQLite with its length checks).
#include "runtime/dberror.h"
#include "runtime/dw/datastore.h"
#include "runtime/schema.h"
#include "runtime/strings.h"
#include "support/dbfixture.h"

#include <gtest/gtest.h>

using namespace rt;
using namespace rt::dw;

namespace {

QString letters(int n) { return QString(n, QLatin1Char('A')); }
QString chinese(int n) { return QString(n, QChar(0x5F20)); }   // 张
// n characters outside the BMP: each two UTF-16 units, four UTF-8 bytes.
QString astral(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QString::fromUcs4(U"\U00020000");   // 𠀀
    return s;
}

// A value as typed: what validateItem answers and the message of a refusal.
struct Typed {
    const char* what;
    const char* column;
    QString text;
    int result;          // 1 taken, -2 refused as not fitting
    const char* message; // of a refusal
};

TEST(DwTexts, TheWidthIsTheColumnTypesInCharacters)
{
    DataStore ds;
    ASSERT_EQ(ds.setDataObject(QStringLiteral("d_text_limits")), 1);
    const auto width = [&](const char* c) { return ds.textWidth(ds.columnIndex(QString::fromLatin1(c))); };
    EXPECT_EQ(width("passenger"), 30);
    EXPECT_EQ(width("note"), 4);
    EXPECT_EQ(width("remark"), 0);
    EXPECT_EQ(width("tickets"), 0);
    EXPECT_EQ(ds.textWidth(99), 0);
}

TEST(DwTexts, TypedTextsAreMeasuredAsTheDatabaseCountsThem)
{
    DataStore ds;
    ASSERT_EQ(ds.setDataObject(QStringLiteral("d_text_limits")), 1);
    ds.insertRow(0);
    const char* tooLong = "数据项“乘客”的内容太长，最多30个字符！！";
    const char* control = "数据项“乘客”含有控制字符！！";
    const Typed cases[] = {
        {"30 letters", "passenger", letters(30), 1, ""},
        {"31 letters", "passenger", letters(31), -2, tooLong},
        {"30 Chinese characters: 60 bytes in GBK", "passenger", chinese(30), 1, ""},
        {"31 Chinese characters", "passenger", chinese(31), -2, tooLong},
        {"30 characters outside the BMP: 60 UTF-16 units", "passenger", astral(30), 1, ""},
        {"31 of them", "passenger", astral(31), -2, tooLong},
        {"a trailing blank counts", "passenger", letters(30) + QLatin1Char(' '), -2, tooLong},
        {"empty", "passenger", QString(), 1, ""},
        {"a NUL", "passenger", QStringLiteral("ZHANG") + QChar(0) + QStringLiteral("SAN"), -2, control},
        {"a C0 control", "passenger", QStringLiteral("ZHANG\x01SAN"), -2, control},
        {"DEL", "passenger", QStringLiteral("ZHANG\x7FSAN"), -2, control},
        {"a C1 control", "passenger", QStringLiteral("ZHANG") + QChar(0x85) + QStringLiteral("SAN"), -2, control},
        {"half a surrogate pair", "passenger", QStringLiteral("ZHANG") + QChar(0xDC00) + QStringLiteral("SAN"), -2,
         control},
        {"a tab and line breaks are text", "passenger", QStringLiteral("A\tB\r\nC"), 1, ""},
        {"a line break counts its two characters", "note", QStringLiteral("AB\r\nC"), -2,
         "数据项“备注”的内容太长，最多4个字符！！"},
        {"a note of four", "note", QStringLiteral("AB\r\n"), 1, ""},
        {"no width: any length", "remark", letters(5000), 1, ""},
        {"no width, a NUL all the same", "remark", QStringLiteral("a") + QChar(0), -2,
         "数据项“remark”含有控制字符！！"},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.what);
        const int col = ds.columnIndex(QString::fromLatin1(c.column));
        QString message;
        EXPECT_EQ(ds.validateItem(1, col, Value(c.text), &message), c.result);
        EXPECT_EQ(message, c.result == 1 ? QString() : QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(ds.getItem(1, QStringLiteral("passenger")).isNull()) << "validation sets nothing";
    EXPECT_EQ(ds.validateItem(1, ds.columnIndex(QStringLiteral("passenger")), Value::null(Type::String)), 1);
}

// Code sets any text; the first updatable column of a row whose value does
// not fit is found, with why.
TEST(DwTexts, CodeSetsTextsAsGivenAndTheRowsUnfitColumnIsFound)
{
    DataStore ds;
    ASSERT_EQ(ds.setDataObject(QStringLiteral("d_text_limits")), 1);
    ds.insertRow(0);
    ASSERT_EQ(ds.setItem(1, QStringLiteral("remark"), QStringLiteral("x") + QChar(0)), 1);
    EXPECT_EQ(ds.unfitColumn(1), 0) << "remark is not updatable";
    DataStore::Fit fit{};
    EXPECT_EQ(ds.unfitColumn(1, Buffer::Primary, &fit, true), ds.columnIndex(QStringLiteral("remark")));
    EXPECT_EQ(fit, DataStore::Fit::Nul);
    ASSERT_EQ(ds.setItem(1, QStringLiteral("note"), QStringLiteral("ABCDE")), 1);
    EXPECT_EQ(ds.getItemString(1, QStringLiteral("note")), QStringLiteral("ABCDE"));
    EXPECT_EQ(ds.unfitColumn(1, Buffer::Primary, &fit), ds.columnIndex(QStringLiteral("note")));
    EXPECT_EQ(fit, DataStore::Fit::TooLong);
    EXPECT_EQ(ds.unfitColumn(2), 0) << "no such row";
}

class DwSqlTexts : public testsupport::DbTest {
protected:
    void setUpFixture() override
    {
        DbTest::setUpFixture();
        const Schema schema = Schema::fromTexts({{QStringLiteral("0001_text_fit.yaml"),
                                                  QStringLiteral("tables:\n"
                                                                 "  - name: text_fit\n"
                                                                 "    columns:\n"
                                                                 "      - {name: id, type: integer, not_null: true}\n"
                                                                 "      - {name: passenger, type: char(30)}\n"
                                                                 "      - {name: note, type: varchar(4)}\n"
                                                                 "    primary_key: [id]\n")}});
        ASSERT_TRUE(schema.isValid()) << schema.error().toStdString();
        ASSERT_EQ(schema.upgrade(tr()), 0) << tr().sqlErrText().toStdString();
        exec(QStringLiteral("INSERT INTO text_fit (id, passenger, note) VALUES (1, 'ZHANG', 'A')"));
        ASSERT_COMMITS(tr());
        ds.setDataObject(QStringLiteral("d_text_limits"));
        ds.setTransObject(&tr());
        ds.on(QStringLiteral("dberror"), [this](Object*, const Args& a) {
            errors << QStringLiteral("%1|%2|%3").arg(a[0].toLong()).arg(a[1].toString()).arg(a[4].toLong());
            return Value(1);
        });
        ASSERT_EQ(ds.retrieve(), 1);
    }
    QStringList stored()
    {
        QStringList out;
        Cursor c = tr().declareCursor(QStringLiteral("SELECT id, passenger, note FROM text_fit ORDER BY id"));
        EXPECT_EQ(c.open(), 0) << tr().sqlErrText().toStdString();
        std::vector<Value> row;
        while (c.fetch(row) == 0)
            out << QStringLiteral("%1 %2 %3").arg(row[0].toString(), row[1].toString(), row[2].toString());
        c.close();
        return out;
    }

    DataStore ds;
    QStringList errors;
};

// Straight into the table, bypassing the engine: the database takes what the
// engine takes and refuses what it refuses, on either backend. A trailing
// blank past the width is the one difference between them (PostgreSQL cuts
// it, SQLite refuses): the engine refuses it, so a text is stored as typed
// or not at all.
TEST_F(DwSqlTexts, TheDatabaseRefusesWhatTheCellRefuses)
{
    const int col = ds.columnIndex(QStringLiteral("passenger"));
    const QString cases[] = {letters(30), letters(31), chinese(30), chinese(31), astral(30), astral(31),
                             chinese(29) + QLatin1Char('A'), chinese(30) + QLatin1Char('A')};
    qint32 id = 10;
    for (const QString& text : cases) {
        SCOPED_TRACE(QStringLiteral("%1 characters: %2").arg(characterCount(text)).arg(text).toStdString());
        const bool fits = ds.fitsColumn(col, Value(text));
        EXPECT_EQ(fits, characterCount(text) <= 30);
        const long rc = tr().execute(QStringLiteral("INSERT INTO text_fit (id, passenger) VALUES (?, ?)"),
                                     {Value(++id), Value(text)});
        EXPECT_EQ(rc == 0, fits) << tr().sqlErrText().toStdString();
        if (rc != 0)
            EXPECT_EQ(tr().sqlDbCode(), DbCode::Truncated) << tr().sqlErrText().toStdString();
        ASSERT_DB_OK(tr(), tr().rollback());
    }
    const QString blank = letters(30) + QLatin1Char(' ');
    EXPECT_FALSE(ds.fitsColumn(col, Value(blank)));
    const long rc = tr().execute(QStringLiteral("INSERT INTO text_fit (id, passenger) VALUES (2, ?)"), {Value(blank)});
    if (rc == 0)
        EXPECT_EQ(stored().value(1), QStringLiteral("2 ") + letters(30) + QLatin1Char(' ')) << "cut: not as typed";
    ASSERT_DB_OK(tr(), tr().rollback());
}

// An update that would send a text too long (8152) or a NUL (22021) sends
// nothing of that row, fails in the operator's words naming the caption,
// and the transaction still reads and rolls back whole; mended, it saves.
TEST_F(DwSqlTexts, ATextItsColumnCannotHoldFailsTheUpdateBeforeTheDatabase)
{
    const struct {
        const char* what;
        const char* column;
        QString value;
        const char* error;
    } cases[] = {
        {"31 letters", "passenger", letters(31), "8152|数据项“乘客”的内容太长，最多30个字符！！|2"},
        {"five Chinese characters", "note", chinese(5), "8152|数据项“备注”的内容太长，最多4个字符！！|2"},
        {"a NUL", "passenger", QStringLiteral("ZHANG") + QChar(0) + QStringLiteral("SAN"),
         "22021|数据项“乘客”含有控制字符！！|2"},
        {"half a surrogate pair, which would be stored as \"?\"", "passenger",
         QStringLiteral("ZHANG") + QChar(0xD800) + QStringLiteral("SAN"), "22021|数据项“乘客”含有控制字符！！|2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        ASSERT_EQ(ds.setItem(1, QStringLiteral("passenger"), QStringLiteral("LI")), 1);
        const long added = ds.insertRow(0);
        ds.setItem(added, QStringLiteral("id"), Value(2));
        ds.setItem(added, QString::fromLatin1(c.column), c.value);
        EXPECT_EQ(ds.update(), -1);
        EXPECT_EQ(errors, QStringList{QString::fromUtf8(c.error)});
        EXPECT_EQ(stored(), (QStringList{QStringLiteral("1 LI A")})) << "the first row went, the second did not";
        ASSERT_DB_OK(tr(), tr().rollback());
        EXPECT_EQ(stored(), (QStringList{QStringLiteral("1 ZHANG A")}));
        ds.deleteRow(added);
    }
    errors.clear();
    const long added = ds.insertRow(0);
    ds.setItem(added, QStringLiteral("id"), Value(2));
    ds.setItem(added, QStringLiteral("passenger"), chinese(30));
    ds.setItem(added, QStringLiteral("note"), QStringLiteral("张三李四"));
    ASSERT_DB_OK(ds, ds.update());
    ASSERT_COMMITS(tr());
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1 LI A"), QStringLiteral("2 ") + chinese(30) + QStringLiteral(" 张三李四")}));
    EXPECT_TRUE(errors.isEmpty());
}

}  // namespace
