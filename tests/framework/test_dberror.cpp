// Database errors: the database-error log (entries of DataWindow controls,
// datastores and failed statements, rotation, read-only between entries),
// the application manager's error message with its cause table, the
// dberror and error events of the framework's DataWindow control and
// datastore, and the texts of the object-error and system-error messages
// (the latter ending the program).
//
// DbErrorBackend runs on the backend named by TICKETRY_TEST_BACKEND; the
// other suites need no database.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_dberrorlog.h"
#include "framework-ext/n_cst_errorlog.h"
#include "framework-ext/n_ds.h"
#include "framework-ext/n_msgattributes.h"
#include "framework-ext/n_tr.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/w_main.h"
#include "framework/app/qarn_unreachable.h"
#include "runtime/dw/definition.h"
#include "runtime/files.h"
#include "runtime/paths.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "support/dbfixture.h"
#include "support/sheetfixture.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Texts compared as UTF-8, one line of the comparison per line of text.
std::string utf8(const QString& text)
{
    // replace() changes the string in place, so it works on a copy and leaves the caller's text
    // alone.
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toStdString();
}
std::string utf8(const QStringList& lines)
{
    return lines.join(u'\n').toStdString();
}
std::string utf8(const std::vector<QStringList>& entries)
{
    // The marker line keeps entry borders in the comparison: one entry with lines a and b gives
    // another text than two entries with one line each.
    std::string out;
    for (const QStringList& entry : entries)
        out += "[entry]\n" + utf8(entry) + "\n";
    return out;
}
// Each side picks its own overload, so a text with CR LF can be compared with a list of lines:
// both end up joined by a plain LF.
#define EXPECT_TEXT(actual, expected) EXPECT_EQ(utf8(actual), utf8(expected))

const QString kCrLf = QStringLiteral("\r\n");
// Read-only for its owner, nothing for anyone else.
constexpr QFile::Permissions kNotOwnerRead = QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                             | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                             | QFile::WriteOther | QFile::ExeOther;
// Anchored at both ends and with two blanks between date and time, so a body line that merely
// contains dashes or a date does not count as a header.
const QRegularExpression kHeader(QStringLiteral("^----- \\d{4}/\\d{2}/\\d{2}  \\d{2}:\\d{2}:\\d{2} -----$"));


// The ticket stock: a key, a ticket number that may not be empty (tag
// text "票号"), a status with a header text only and a fare with neither.
const char* const kStockYaml = R"(
name: d_dberror_stock
presentation: grid
table:
  select: SELECT tkt_id, tkt_no, tkt_status, face_fare FROM stock_ticket ORDER BY tkt_id
  updatetable: stock_ticket
  updatewhere: 0
columns:
  - { name: tkt_id, type: long, dbname: stock_ticket.tkt_id, key: yes, update: yes }
  - { name: tkt_no, type: char(10), dbname: stock_ticket.tkt_no, update: yes, tag: " 票号 " }
  - { name: tkt_status, type: char(1), dbname: stock_ticket.tkt_status, update: yes }
  - { name: face_fare, type: decimal(2), dbname: stock_ticket.face_fare, update: yes }
texts:
  - { name: tkt_no_t, text: 票号, band: header }
  - { name: tkt_status_t, text: "  机票状态 ", band: header }
)";

// Parsed anew on every call, so a test may change its copy, as the one that widens tkt_status
// does, while later calls still give the definition as written. A failed parse is reported here
// but returns null, which the caller has to check.
std::shared_ptr<rt::dw::Definition> stockDefinition()
{
    QString error;
    auto def = rt::dw::parseDefinition(QString::fromUtf8(kStockYaml), QStringLiteral("d_dberror_stock"), &error);
    EXPECT_TRUE(def) << error.toStdString();
    return def;
}

// A sheet of the application, by a class name of its own: the stock in a
// DataWindow control, on the transaction it is opened with.
class w_test_sheet : public w_main {
    Q_OBJECT
public:
    // Title, control and definition are set here; the transaction is not known yet and follows in
    // open().
    explicit w_test_sheet(QObject* parent = nullptr) : w_main(parent)
    {
        setText(QStringLiteral("票证入库"));
        dw_stock = createControl<u_dw>(QStringLiteral("dw_stock"));
        dw_stock->setTitle(QStringLiteral("库存"));
        dw_stock->setDefinition(stockDefinition());
    }
    Q_INVOKABLE qint32 open() override
    {
        w_main::open();
        // The transaction arrives as the object parameter of the open call. It is taken from the
        // shared message object, and the cast gives null if the parameter is not an n_tr.
        dw_stock->of_settransobject(qobject_cast<n_tr*>(rt::message()->powerObjectParm()));
        return messageReturn();
    }
    u_dw* dw_stock = nullptr;
};

// What the message box would have shown.
struct Box {
    // The recorder fills these fields by position, so their order must stay in step with the
    // push_back in DbErrorEnv.
    QString title;
    QString text;
    rt::Icon icon;
    rt::Button buttons;
};

// The log files of an application folder.
struct LogFolder {
    // Plain concatenation, which is why folder_ has to end in a slash.
    QString file(const QString& name) const { return folder_ + name; }
    QByteArray bytes(const QString& name) const
    {
        QByteArray b;
        // A file that cannot be read gives a marker instead of empty bytes, so it differs from an
        // empty log and shows up by name in a failed comparison.
        return rt::readWholeFile(file(name), b) ? b : QByteArray("<missing>");
    }
    // The entries of a log file: each is the header line checked and
    // dropped, then its body lines.
    std::vector<QStringList> entries(const QString& name) const
    {
        std::vector<QStringList> out;
        const QString text = rt::fromGbk(bytes(name));
        // Every finished entry ends in CR LF. A missing file fails here too, since its marker has
        // no line end, and the caller gets an empty list.
        if (!text.endsWith(kCrLf)) {
            ADD_FAILURE() << name.toStdString() << " does not end in CR LF";
            return out;
        }
        // The last CR LF is cut off first; otherwise the split would give an empty piece at the
        // end, which would count as a body line of the last entry.
        for (const QString& line : text.chopped(2).split(kCrLf)) {
            // A header opens a new, empty entry and any other line joins the latest one. Two
            // headers with two lines and one line after them give entries of sizes 2 and 1.
            if (kHeader.match(line).hasMatch())
                out.emplace_back();
            else if (!out.empty())
                out.back() << line;
            else
                ADD_FAILURE() << "text before the first header: " << line.toStdString();
        }
        return out;
    }

    QString folder_;   // ends in '/'
};

// A temporary application folder, the application manager, and the message
// box replaced by a recorder.
class DbErrorEnv : public LogFolder {
public:
    // The order matters: the temporary folder becomes the application folder before the manager is
    // created, so whatever the manager's services write lands there.
    DbErrorEnv()
    {
        EXPECT_TRUE(testsupport::madeFolder(dir_));
        folder_ = dir_.path() + QLatin1Char('/');
        rt::setAppFolder(folder_);
        gnv_app = rt::create<n_cst_appmanager>();
        // The hook holds a pointer to this object, so it must not outlive it; the destructor
        // removes it first.
        qarn_set_messagebox_hook([this](n_msgattributes& a) {
            boxes_.push_back({a.is_title, a.is_text, a.ie_icon, a.ie_buttonstyle});
            // The caller reads which button was pressed; 1 lets it go on as if the user had
            // confirmed.
            a.ii_buttonclicked = 1;
        });
    }
    ~DbErrorEnv()
    {
        qarn_set_messagebox_hook({});
        // Some tests destroy the manager themselves to see how the events and the log behave
        // without one.
        if (rt::isValid(gnv_app))
            rt::destroy(gnv_app);
        rt::setAppFolder(QString());
    }

    // Members are destroyed after the destructor's body, so the folder is removed only when the
    // manager that may write into it is gone.
    QTemporaryDir dir_;
    std::vector<Box> boxes_;
};

// Database-backed: the whole path from the engine's error to the log entry
// and the message ----------------------------------------------------------------

class DbErrorBackend : public testsupport::SheetTest {
protected:
    // Adds the ticket table and the log service to the sheet fixture. The log is read through
    // logs_, which points at the fixture's own application folder.
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        exec(QStringLiteral("CREATE TABLE stock_ticket (tkt_id INTEGER PRIMARY KEY, tkt_no VARCHAR(10) NOT NULL, "
                            "tkt_status CHAR(1), face_fare DECIMAL(12,2))"));
        // Committed, so that the rollbacks the tests provoke undo the rows but not the table.
        ASSERT_COMMITS(tr());
        logs_.folder_ = appFolder();
        gnv_app->of_set_dberrorlogsvr(true);
        ASSERT_TRUE(gnv_app->of_is_dberrorlogsvr());
    }

    // Counts over a second connection, so only committed rows show. It gives -1 when the query
    // returned no row, which no real count can equal.
    long storedRows()
    {
        auto other = connectAnother();
        std::vector<rt::Value> out;
        EXPECT_DB_OK(*other, other->selectInto(QStringLiteral("SELECT COUNT(*) FROM stock_ticket"), {}, out));
        return out.empty() ? -1 : long(out[0].toLong());
    }

    LogFolder logs_;
};

TEST_F(DbErrorBackend, DuplicateKeyOnADataWindowControlInASheet)
{
    exec(QStringLiteral("INSERT INTO stock_ticket (tkt_id, tkt_no) VALUES (?, ?)"), {7, QStringLiteral("7840001111")});
    // The stored key must survive the rollback below, so it is committed before the sheet opens.
    ASSERT_COMMITS(tr());

    auto* sheet = openSheet<w_test_sheet>();
    ASSERT_TRUE(sheet);
    u_dw* dw = sheet->dw_stock;
    // Shows that the sheet's open() has taken the transaction over from the message object;
    // without it the update below would have nowhere to go.
    ASSERT_EQ(dw->transObject(), &tr());
    QStringList hook;
    // Records the code, the buffer and the row of the event, in this order, and returns an empty
    // value.
    dw->on(QStringLiteral("qarn_before_dberror"), [&](rt::Object*, const rt::Args& a) {
        hook << QStringLiteral("%1|%2|%3").arg(a[0].toLong()).arg(a[3].toLong()).arg(a[4].toLong());
        // The rollback came first.
        EXPECT_FALSE(tr().inTransaction());
        return rt::Value();
    });

    // Row 1 goes in, row 2 repeats the stored key: the insert of row 1 is
    // rolled back with the failure.
    dw->insertRow(0);
    dw->setItem(1, QStringLiteral("tkt_id"), 8);
    dw->setItem(1, QStringLiteral("tkt_no"), QStringLiteral("7840002222"));
    dw->insertRow(0);
    // Key 7 is the committed one, while row 1 above uses the free key 8. The failure therefore
    // comes from the second insert, after the first has already been sent.
    dw->setItem(2, QStringLiteral("tkt_id"), 7);
    dw->setItem(2, QStringLiteral("tkt_no"), QStringLiteral("7840003333"));
    EXPECT_EQ(dw->update(), -1);
    EXPECT_FALSE(tr().inTransaction());
    // Only the ticket committed at the start is left; the row with key 8 went with the rollback.
    EXPECT_EQ(storedRows(), 1);
    // Read as code 2627, buffer 0, row 2. A single element also proves that the event ran once for
    // the whole update.
    EXPECT_EQ(hook, QStringList{QStringLiteral("2627|0|2")});

    const QString sql = QStringLiteral("INSERT INTO stock_ticket (tkt_id, tkt_no) VALUES (?, ?)");
    // Only the opening words are fixed; the full text is taken from the control and expected
    // again, word for word, in both the log and the box.
    const QString errtext = dw->lastError();
    ASSERT_TRUE(errtext.startsWith(QStringLiteral("Cannot insert duplicate key"))) << errtext.toStdString();

    // The log entry: window, the control's title, name and object.
    const auto entries = logs_.entries(QStringLiteral("dberror1.log"));
    ASSERT_EQ(entries.size(), 1u);
    // In the log the title stands before the control's name and the name of the DataWindow object
    // follows; the box checked below orders them differently.
    EXPECT_TEXT(entries[0], (QStringList{
                              QStringLiteral("错误代码：2627"),
                              QStringLiteral("错误行号：2"),
                              QStringLiteral("可能错误：主键不唯一！！"),
                              QStringLiteral("窗 口 名：w_test_sheet"),
                              QStringLiteral("窗口标题：票证入库"),
                              QStringLiteral("数据窗标题：库存"),
                              QStringLiteral("数据窗名：dw_stock"),
                              QStringLiteral("数据窗对象名：d_dberror_stock"),
                              QStringLiteral("缓冲区：主缓冲区"),
                              QStringLiteral("错误信息：") + errtext,
                              QStringLiteral("sql 语法：") + sql,
                          }));

    // One box: the name before the title, no object line.
    ASSERT_EQ(messages().size(), 1u);
    const testsupport::ShownMessage& box = messages()[0];
    EXPECT_EQ(box.title, QStringLiteral("错误信息"));
    EXPECT_EQ(box.icon, rt::Icon::Information);
    EXPECT_EQ(box.buttons, rt::Button::OK);
    EXPECT_TEXT(box.text, QStringList({
                                        QStringLiteral("错误代码：2627"),
                                        QStringLiteral("错误行号：2"),
                                        QStringLiteral("可能错误：主键不唯一！！"),
                                        QStringLiteral("窗 口 名：w_test_sheet"),
                                        QStringLiteral("窗口标题：票证入库"),
                                        QStringLiteral("数据窗名：dw_stock"),
                                        QStringLiteral("数据窗标题：库存"),
                                        QStringLiteral("缓冲区：主缓冲区"),
                                        QStringLiteral("错误信息：") + errtext,
                                        QStringLiteral("sql 语法：") + sql,
                                    })
                            .join(kCrLf));

    // No value the rows carried reaches the log or the box.
    const QString all = rt::fromGbk(logs_.bytes(QStringLiteral("dberror1.log"))) + box.text;
    // The ticket numbers are looked for as they are, the key 7 only in brackets, because a bare 7
    // already occurs in the code 2627.
    for (const char* value : {"7840002222", "7840003333", "(7)", "=(7"})
        EXPECT_FALSE(all.contains(QLatin1String(value))) << value;

    // Read-only, and for its owner only.
    const QString log = logs_.file(QStringLiteral("dberror1.log"));
    EXPECT_TRUE(rt::isReadOnly(log));
    // The mask leaves out the owner's read bit, so an empty result means that no other permission
    // is set.
    EXPECT_EQ(QFileInfo(log).permissions() & kNotOwnerRead, QFile::Permissions());
}

TEST_F(DbErrorBackend, NotNullOnADatastoreNamesTheColumn)
{
    n_ds* ds = rt::create<n_ds>();
    ASSERT_EQ(ds->setDefinition(stockDefinition()), 1);
    ds->setTransObject(&tr());
    ds->insertRow(0);
    ds->setItem(1, QStringLiteral("tkt_id"), 1);
    // The digits 123456 with two decimals make 1234.56, the value looked for in the error text at
    // the end. The ticket number is left unset, which is what the database refuses.
    ds->setItem(1, QStringLiteral("face_fare"), rt::Decimal::fromParts(123456, 2));
    EXPECT_EQ(ds->update(), -1);
    EXPECT_FALSE(tr().inTransaction());

    const QString errtext = ds->lastError();
    ASSERT_TRUE(errtext.contains(QStringLiteral("column 'tkt_no'"))) << errtext.toStdString();
    ASSERT_EQ(messages().size(), 1u);
    // Cutting the box at its line ends lets the first lines be compared with those of the log
    // entry.
    const QStringList lines = messages()[0].text.split(kCrLf);
    // A datastore has no window, so the window lines are missing and the class name n_ds stands
    // for the control's name. The column is told by its tag, 票号, without the blanks of the
    // definition.
    EXPECT_TEXT(lines, (QStringList{
                         QStringLiteral("错误代码：515"),
                         QStringLiteral("错误行号：1"),
                         QStringLiteral("可能错误：票号 字段不能为空！！"),
                         QStringLiteral("数据仓库名：n_ds"),
                         QStringLiteral("缓冲区：主缓冲区"),
                         QStringLiteral("错误信息：") + errtext,
                         QStringLiteral("sql 语法：INSERT INTO stock_ticket (tkt_id, face_fare) VALUES (?, ?)"),
                     }));
    const auto entries = logs_.entries(QStringLiteral("dberror1.log"));
    ASSERT_EQ(entries.size(), 1u);
    // Box and log agree in code, row and cause. From the fourth line on they differ, as only the
    // log names the DataWindow object.
    EXPECT_TEXT(entries[0].mid(0, 3), lines.mid(0, 3));
    EXPECT_TEXT(entries[0].mid(3, 2), (QStringList{QStringLiteral("数据仓库名：n_ds"),
                                                 QStringLiteral("数据仓库对象名：d_dberror_stock")}));
    // The row's values stay out of the error text.
    EXPECT_FALSE(errtext.contains(QLatin1String("1234.56"))) << errtext.toStdString();
    rt::destroy(ds);
}

// A value its column cannot hold, refused by the engine before the database
// or by the database itself: the box names the field by its caption and
// why, and nothing else (no code, no statement, no engine's text); the log
// keeps the entry whole. The database refuses only what a definition wider
// than its table lets through (a text of five into tkt_status CHAR(1), with
// its length check on SQLite as the schema gives every text column).
TEST_F(DbErrorBackend, AValueItsColumnCannotHoldIsToldByItsField)
{
    // SQLite does not enforce the length in CHAR(1) and would store all five letters, so the table
    // is built again with an explicit length check.
    if (!isPg()) {
        exec(QStringLiteral("DROP TABLE stock_ticket"));
        exec(QStringLiteral("CREATE TABLE stock_ticket (tkt_id INTEGER PRIMARY KEY, tkt_no VARCHAR(10) NOT NULL, "
                            "tkt_status VARCHAR(1) CONSTRAINT \"tkt_status__length\" CHECK (length(\"tkt_status\") <= 1), "
                            "face_fare DECIMAL(12,2))"));
        ASSERT_COMMITS(tr());
    }
    // This copy allows five characters where the table holds one. The value passes the engine's
    // check and only the database refuses it.
    auto wide = stockDefinition();
    // The loop below reads through the pointer, so a failed parse has to stop the test here.
    ASSERT_TRUE(wide);
    for (auto& c : wide->columns)
        if (c.name == QLatin1String("tkt_status"))
            ASSERT_TRUE(rt::dw::ColumnType::parse(QStringLiteral("char(5)"), &c.type));
    // The first value has 11 characters for a column of 10, and its box names the limit. When the
    // database refuses the value, the box tells the field but no limit.
    const struct {
        const char* what;
        bool wide;
        const char* column;
        QString value;
        qint32 code;
        const char* box;
        const char* sql;
        // Rows that leave this field out get false; only the last one sets it.
        bool chineseServer = false;  // the server's messages in Chinese (its lc_messages)
    } cases[] = {
        {"a number too long", false, "tkt_no", QStringLiteral("78400011112"), 8152,
         "数据项“票号”的内容太长，最多10个字符！！", "INSERT INTO stock_ticket (tkt_id, tkt_no) VALUES (?, ?)"},
        {"a NUL", false, "tkt_no", QStringLiteral("7840") + QChar(0) + QStringLiteral("1"), 22021,
         "数据项“票号”含有控制字符！！", "INSERT INTO stock_ticket (tkt_id, tkt_no) VALUES (?, ?)"},
        {"refused by the database", true, "tkt_status", QStringLiteral("SSSSS"), 8152,
         "数据项“机票状态”的内容太长，不能保存！！",
         "INSERT INTO stock_ticket (tkt_id, tkt_no, tkt_status) VALUES (?, ?, ?)"},
        // Last: skipped where the server has no Chinese.
        {"refused by a server speaking Chinese", true, "tkt_status", QStringLiteral("SSSSS"), 8152,
         "数据项“机票状态”的内容太长，不能保存！！",
         "INSERT INTO stock_ticket (tkt_id, tkt_no, tkt_status) VALUES (?, ?, ?)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // On another database just this row is passed over. GTEST_SKIP leaves the whole test, so
        // no row may follow this one.
        if (c.chineseServer) {
            if (!isPg())
                continue;
            if (tr().execute(QStringLiteral("SET lc_messages = 'zh_CN.UTF-8'")) != 0)
                GTEST_SKIP() << "the test server cannot answer in Chinese: " << tr().sqlErrText().toStdString();
        }
        // Entries are appended, and each case expects exactly one, so the log of the case before
        // has to go.
        QFile::remove(logs_.file(QStringLiteral("dberror1.log")));
        clearMessages();
        n_ds* ds = rt::create<n_ds>();
        ASSERT_EQ(ds->setDefinition(c.wide ? wide : stockDefinition()), 1);
        ds->setTransObject(&tr());
        ds->insertRow(0);
        ds->setItem(1, QStringLiteral("tkt_id"), 1);
        // A valid number first, so that NOT NULL is met when the case tests another column. When
        // the case tests tkt_no itself, the next line overwrites it.
        ds->setItem(1, QStringLiteral("tkt_no"), QStringLiteral("7"));
        ds->setItem(1, QString::fromLatin1(c.column), c.value);
        EXPECT_EQ(ds->update(), -1);
        EXPECT_EQ(storedRows(), 0);
        // Read before the datastore is destroyed, as the log is compared with it afterwards.
        const QString errtext = ds->lastError();
        rt::destroy(ds);

        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
        // The whole text is compared, which also rules out a code, a statement or the engine's
        // words in the box.
        EXPECT_TEXT(messages()[0].text, QString::fromUtf8(c.box));
        const auto entries = logs_.entries(QStringLiteral("dberror1.log"));
        ASSERT_EQ(entries.size(), 1u);
        // An entry of a datastore has eight lines: code, row, cause, store, object, buffer, error
        // and statement. The check keeps the indexes below in range.
        ASSERT_GE(entries[0].size(), 8);
        EXPECT_TEXT(entries[0][0], QStringLiteral("错误代码：") + QString::number(c.code));
        EXPECT_TEXT(entries[0].mid(entries[0].size() - 2),
                    (QStringList{QStringLiteral("错误信息：") + errtext,
                                 QStringLiteral("sql 语法：") + QString::fromLatin1(c.sql)}));
        if (c.chineseServer) {
            EXPECT_TRUE(errtext.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))))
                << "the server answered in Chinese: " << errtext.toStdString();
            // The setting belongs to the session, so it is put back for whatever uses this
            // connection next.
            EXPECT_DB_OK(tr(), tr().execute(QStringLiteral("RESET lc_messages")));
        }
    }
}

TEST_F(DbErrorBackend, FailedStatementEntry)
{
    // The test uses a connection of its own, with the settings copied one by one from the
    // fixture's transaction, because the entry shows fields that belong to an n_tr.
    n_tr* trans = rt::create<n_tr>();
    std::unique_ptr<rt::Transaction> settings = newTransaction();
    for (const char* property :
         {"DBMS", "ServerName", "Database", "LogId", "LogPass", "UserId", "DBPass", "AutoCommit"})
        trans->setProperty(property, settings->property(property));
    ASSERT_DB_OK(*trans, trans->connect());
    // This name becomes the first line of the entry, after 事务名称.
    trans->of_set_name(QStringLiteral("sqlca"));

    const QString sql = QStringLiteral("INSERT INTO stock_ticket (tkt_id, tkt_no) VALUES (?, ?)");
    // The first insert succeeds and stays uncommitted; the same statement with the same key then
    // fails within the same transaction.
    ASSERT_DB_OK(*trans, trans->execute(sql, {1, QStringLiteral("7840001111")}));
    ASSERT_EQ(trans->execute(sql, {1, QStringLiteral("7840001111")}), -1);
    // The one entry expected below comes from this call; the failed execute() before it has logged
    // nothing by itself.
    EXPECT_EQ(gnv_app->inv_dberrorlog->qarn_sqlerror_log(sql, trans), 1);

    const auto entries = logs_.entries(QStringLiteral("dberror1.log"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TEXT(entries[0], (QStringList{
                              QStringLiteral("事务名称：sqlca"),
                              QStringLiteral("错误代码：2627"),
                              QStringLiteral("错误信息：") + trans->sqlErrText(),
                              QStringLiteral("附加信息：") + trans->sqlReturnData(),
                              QStringLiteral("影响行数：0"),
                              QStringLiteral("sql 语法：") + sql,
                          }));
    // The statement is logged with its placeholders, so the ticket number bound to them must not
    // turn up anywhere in the entry.
    EXPECT_FALSE(entries[0].join(QString()).contains(QLatin1String("7840001111")));
    // Takes back the first insert before the transaction object is destroyed.
    trans->rollback();
    rt::destroy(trans);
}

TEST_F(DbErrorBackend, WithoutAManagerTheEventsStillRollBack)
{
    // From here on the events have no one to report to; the rollback and the answer must come from
    // the objects' own code.
    rt::destroy(gnv_app);
    // An unusual value, so that the results checked in the loop can be traced back to the message
    // object.
    rt::message()->setReturnValue(5);

    u_dw* dw = rt::create<u_dw>();
    ASSERT_EQ(dw->setDefinition(stockDefinition()), 1);
    dw->of_settransobject(&trans());
    int hooks = 0;
    dw->on(QStringLiteral("qarn_before_dberror"), [&](rt::Object*, const rt::Args&) {
        ++hooks;
        return rt::Value();
    });
    n_ds* ds = rt::create<n_ds>();
    ASSERT_EQ(ds->setDefinition(stockDefinition()), 1);
    ds->setTransObject(&tr());

    // Control and datastore go through the same steps: an open insert, the event, then a closed
    // transaction with nothing stored. Key 1 can be used in both rounds only because the first
    // round was rolled back.
    for (rt::Object* object : std::initializer_list<rt::Object*>{dw, ds}) {
        exec(QStringLiteral("INSERT INTO stock_ticket (tkt_id, tkt_no) VALUES (1, 'x')"));
        ASSERT_TRUE(tr().inTransaction());
        // The event is raised by hand with code, text, statement, buffer and row, so no failing
        // statement is needed.
        const auto result =
            object->triggerEvent(QStringLiteral("dberror"), {2627, QStringLiteral("e"), QStringLiteral("s"), 0, 1});
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->toLong(), 5);   // the message object's ReturnValue
        EXPECT_FALSE(tr().inTransaction());
        EXPECT_EQ(storedRows(), 0);
    }
    // The handler is attached to the control only, so the two events make one call.
    EXPECT_EQ(hooks, 1);
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(QFileInfo::exists(logs_.file(QStringLiteral("dberror1.log"))));
    // The message object is shared, and a value left behind would become the answer of events in
    // later tests.
    rt::message()->setReturnValue(0);
    rt::destroy(dw);
    rt::destroy(ds);
}

// The log files --------------------------------------------------------------------

class DbErrorLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // env_ is a member and built before SetUp runs, so the manager already exists. Switching
        // the service on is what gives it the log object used here.
        gnv_app->of_set_dberrorlogsvr(true);
        log_ = gnv_app->inv_dberrorlog;
        ASSERT_TRUE(log_);
        current_ = env_.file(QStringLiteral("dberror1.log"));
        previous_ = env_.file(QStringLiteral("dberror2.log"));
    }
    static void fill(const QString& file, qint64 size, char c) { writeReadOnlyFile(file, size, c); }

    DbErrorEnv env_;
    // Obtained from the manager, so the fixture does not destroy it.
    n_cst_dberrorlog* log_ = nullptr;
    QString current_, previous_;
};

TEST_F(DbErrorLog, EntriesGoToTheirOwnFile)
{
    ASSERT_TRUE(log_->of_write_log(QStringLiteral("一\r\ntwo")));
    ASSERT_TRUE(log_->of_write_log(QStringLiteral("three")));
    const QByteArray content = env_.bytes(QStringLiteral("dberror1.log"));
    const QList<QByteArray> lines = content.split('\n');
    // Six pieces: a header and two body lines for the first entry, a header and one line for the
    // second, and the empty rest after the last LF.
    ASSERT_EQ(lines.size(), 6);
    // Splitting at LF leaves the CR at the end of each line; it is cut off because the header
    // pattern ends right after the dashes.
    EXPECT_TRUE(kHeader.match(rt::fromGbk(lines[0].chopped(1))).hasMatch()) << lines[0].constData();
    // The bytes are compared, not the decoded text, which pins the GBK encoding of the file.
    EXPECT_EQ(lines[1], rt::toGbk(QStringLiteral("一\r")));
    EXPECT_EQ(lines[2], "two\r");
    EXPECT_TRUE(kHeader.match(rt::fromGbk(lines[3].chopped(1))).hasMatch());
    EXPECT_EQ(lines[4], "three\r");
    EXPECT_TRUE(rt::isReadOnly(current_));
    // The database log neither writes into the general error log's file nor switches on the
    // manager's disk-file service.
    EXPECT_FALSE(QFileInfo::exists(env_.file(QStringLiteral("error1.log"))));
    EXPECT_FALSE(gnv_app->of_is_diskfilesvr());
}

TEST_F(DbErrorLog, RotationPast1400000Bytes)
{
    // Exactly the limit: the entry is appended.
    ASSERT_NO_FATAL_FAILURE(fill(current_, 1400000, 'a'));
    ASSERT_NO_FATAL_FAILURE(fill(previous_, 10, 'z'));
    ASSERT_TRUE(log_->of_write_log(QStringLiteral("one")));
    // Header and entry have pushed the file past the limit, but this shows only at the next write:
    // the size is judged before an entry is added, not after.
    const QByteArray grown = env_.bytes(QStringLiteral("dberror1.log"));
    EXPECT_TRUE(grown.startsWith(QByteArray(1400000, 'a')));
    EXPECT_TRUE(grown.endsWith(" -----\r\none\r\n"));
    EXPECT_EQ(env_.bytes(QStringLiteral("dberror2.log")), QByteArray(10, 'z'));

    // Past it: the read-only dberror2.log is replaced and the entry starts
    // a new, read-only dberror1.log of its own.
    ASSERT_TRUE(log_->of_write_log(QStringLiteral("two")));
    // The whole grown file has moved to dberror2.log in place of the ten bytes, although both
    // files were read-only.
    EXPECT_EQ(env_.bytes(QStringLiteral("dberror2.log")), grown);
    EXPECT_TEXT(env_.entries(QStringLiteral("dberror1.log")), std::vector<QStringList>{{QStringLiteral("two")}});
    EXPECT_TRUE(rt::isReadOnly(current_));
    EXPECT_EQ(QFileInfo(current_).permissions() & kNotOwnerRead, QFile::Permissions());
}

TEST_F(DbErrorLog, AnyOtherObjectIsDescribedAsADatastore)
{
    // Unlike the message, the log takes any object (the manager filters).
    gnv_app->of_set_errorlogsvr(true);
    // The error log object is neither a DataWindow nor a datastore. Its class name is written as
    // the store's name, the object name stays empty, and buffer 1 is told as the delete buffer.
    log_->qarn_dberror_log(gnv_app->inv_errorlog, 547, QStringLiteral("fk"), QStringLiteral("DELETE ?"), 1, 4);
    EXPECT_TEXT(env_.entries(QStringLiteral("dberror1.log")), (std::vector<QStringList>{{
                                                                  QStringLiteral("错误代码：547"),
                                                                  QStringLiteral("错误行号：4"),
                                                                  QStringLiteral("可能错误：引用完整性错误！！"),
                                                                  QStringLiteral("数据仓库名：n_cst_errorlog"),
                                                                  QStringLiteral("数据仓库对象名："),
                                                                  QStringLiteral("缓冲区：删除缓冲区"),
                                                                  QStringLiteral("错误信息：fk"),
                                                                  QStringLiteral("sql 语法：DELETE ?"),
                                                              }}));
}

TEST_F(DbErrorLog, FailuresAreNotReportedAsSuccess)
{
    // A folder under the log's name cannot be opened as a file, so the write has to fail and must
    // say so.
    ASSERT_TRUE(QDir(env_.folder_).mkdir(QStringLiteral("dberror1.log")));
    EXPECT_FALSE(log_->of_write_log(QStringLiteral("lost")));

    // Without a manager nothing is written and the SQL entry says -1.
    auto* lone = rt::create<n_cst_dberrorlog>();
    // Both objects are created directly and not obtained from the manager, so the test can go on
    // using them once the manager is destroyed.
    n_tr* trans = rt::create<n_tr>();
    rt::destroy(gnv_app);
    EXPECT_FALSE(lone->of_write_log(QStringLiteral("nowhere")));
    EXPECT_EQ(lone->qarn_sqlerror_log(QStringLiteral("commit using this;"), trans), -1);
    rt::destroy(trans);
    rt::destroy(lone);
}

TEST_F(DbErrorLog, StatementEntryOfAnUnnamedTransaction)
{
    n_tr* trans = rt::create<n_tr>();
    // As long as no name is set, the transaction answers with its class name, and that is what the
    // entry shows.
    EXPECT_EQ(trans->of_get_name(), QStringLiteral("n_tr"));
    // The error fields are filled by hand, so the entry can be checked without any database.
    trans->setSqlDbCode(3998);
    trans->setSqlErrText(QStringLiteral("The transaction was aborted."));
    trans->setSqlReturnData(QStringLiteral("25P02"));
    trans->setSqlNRows(0);
    EXPECT_EQ(log_->qarn_sqlerror_log(QStringLiteral("commit using this;"), trans), 1);
    // A null transaction is answered with -1 and writes nothing: the log holds just one entry at
    // the end.
    EXPECT_EQ(log_->qarn_sqlerror_log(QStringLiteral("commit using this;"), nullptr), -1);

    trans->of_set_name(QString());   // a null name stays null
    EXPECT_TRUE(trans->of_get_name().isNull());
    rt::destroy(trans);

    EXPECT_TEXT(env_.entries(QStringLiteral("dberror1.log")), (std::vector<QStringList>{{
                                                                QStringLiteral("事务名称：n_tr"),
                                                                QStringLiteral("错误代码：3998"),
                                                                QStringLiteral("错误信息：The transaction was aborted."),
                                                                QStringLiteral("附加信息：25P02"),
                                                                QStringLiteral("影响行数：0"),
                                                                QStringLiteral("sql 语法：commit using this;"),
                                                            }}));
}

// The application manager's message -------------------------------------------------

class DbErrorMessage : public ::testing::Test {
protected:
    // The message for one error of a datastore without a window.
    QStringList messageFor(qint32 code, const QString& errtext = QStringLiteral("e"), int buffer = 0)
    {
        // Cleared for each call, so that the count below covers this error alone.
        env_.boxes_.clear();
        // The row is always 3 here, and 1 is the answer for an error that was shown.
        EXPECT_EQ(gnv_app->qarn_dberror(ds_, code, errtext, QStringLiteral("SELECT ?"), buffer, 3), 1);
        EXPECT_EQ(env_.boxes_.size(), 1u);
        // EXPECT does not stop the function, so the empty case is caught before back() is used.
        return env_.boxes_.empty() ? QStringList() : env_.boxes_.back().text.split(kCrLf);
    }
    // Runs before the members are destroyed, so the datastore goes while the manager in env_ is
    // still there.
    void TearDown() override { rt::destroy(ds_); }

    DbErrorEnv env_;
    // Declared after env_, and members are built in this order, so the manager exists before the
    // datastore is created.
    n_ds* ds_ = rt::create<n_ds>();
};

TEST_F(DbErrorMessage, CauseByCode)
{
    // Negative and positive codes share a cause: -193 and 2627 both tell of a duplicate key. Codes
    // without an entry, such as 3621, get the general text.
    const struct {
        qint32 code;
        const char* cause;
    } cases[] = {
        {-193, "主键不唯一！！"},
        {2627, "主键不唯一！！"},
        {-194, "无被引用值！！"},
        {-198, "引用完整性错误！！"},
        {547, "引用完整性错误！！"},
        {-3, "数据在检索后更新前已被修改！！！"},
        {10005, "数据库连接失败！！"},
        {10025, "网络故障，请与数据库管理员联系！！"},
        {0, "未知错误"},
        {3621, "未知错误"},
    };
    for (const auto& c : cases) {
        const QStringList lines = messageFor(c.code);
        // Without a window the message has seven lines; the cause is the third, index 2.
        ASSERT_EQ(lines.size(), 7) << c.code;
        EXPECT_TEXT(lines[0], QStringLiteral("错误代码：") + QString::number(c.code));
        EXPECT_TEXT(lines[2], QStringLiteral("可能错误：") + QString::fromUtf8(c.cause)) << c.code;
    }
    EXPECT_TEXT(messageFor(0), (QStringList{
                                 QStringLiteral("错误代码：0"),
                                 QStringLiteral("错误行号：3"),
                                 QStringLiteral("可能错误：未知错误"),
                                 QStringLiteral("数据仓库名：n_ds"),
                                 QStringLiteral("缓冲区：主缓冲区"),
                                 QStringLiteral("错误信息：e"),
                                 QStringLiteral("sql 语法：SELECT ?"),
                             }));
    // The buffer line, index 4, follows the number given: 0 is the primary buffer, 1 the delete
    // buffer and 2 the filter buffer.
    EXPECT_TEXT(messageFor(0, QStringLiteral("e"), 1)[4], QStringLiteral("缓冲区：删除缓冲区"));
    EXPECT_TEXT(messageFor(0, QStringLiteral("e"), 2)[4], QStringLiteral("缓冲区：过滤缓冲区"));
    EXPECT_EQ(env_.boxes_.back().title, QStringLiteral("错误信息"));
}

TEST_F(DbErrorMessage, NotNullColumnByTagHeaderOrName)
{
    // Tags and headers come from the definition; without it the lookup would have only the
    // column's own name.
    ASSERT_EQ(ds_->setDefinition(stockDefinition()), 1);
    // The column name is cut from the quotes after the word column. Where that fails, as in
    // "short", the name stays empty and the sentence begins with its blank.
    const struct {
        qint32 code;
        const char* errtext;
        const char* name;
    } cases[] = {
        {515, "Cannot insert the value NULL into column 'tkt_no', table 'stock_ticket'", "票号"},   // tag
        {-195, "column 'tkt_status' is null", "机票状态"},   // no tag: its header
        {515, "column 'face_fare', table 't'", "face_fare"},   // neither
        {515, "column 'nothing'", "nothing"},                 // no such column
        {515, "no quote after column", ""},
        {515, "short", ""},
    };
    for (const auto& c : cases) {
        EXPECT_TEXT(messageFor(c.code, QString::fromUtf8(c.errtext))[2],
                  QStringLiteral("可能错误：") + QString::fromUtf8(c.name) + QStringLiteral(" 字段不能为空！！"))
            << c.errtext;
    }
}

TEST_F(DbErrorMessage, OnlyDataWindowsAndDatastoresAreReported)
{
    gnv_app->of_set_dberrorlogsvr(true);
    gnv_app->of_set_errorlogsvr(true);
    // The answer 0 stands for an error that was not taken up: no box and no log entry, although
    // both logs are switched on.
    EXPECT_EQ(gnv_app->qarn_dberror(gnv_app->inv_errorlog, 2627, QStringLiteral("e"), QStringLiteral("s"), 0, 1), 0);
    EXPECT_EQ(gnv_app->qarn_dberror(nullptr, 2627, QStringLiteral("e"), QStringLiteral("s"), 0, 1), 0);
    EXPECT_TRUE(env_.boxes_.empty());
    EXPECT_FALSE(QFileInfo::exists(env_.file(QStringLiteral("dberror1.log"))));

    // With the log off the message is still shown.
    gnv_app->of_set_dberrorlogsvr(false);
    // The helper itself checks that one box came up, so its result is not needed.
    messageFor(2627);
    EXPECT_FALSE(QFileInfo::exists(env_.file(QStringLiteral("dberror1.log"))));

    // The datastore's event reaches the manager and answers its result.
    env_.boxes_.clear();
    // The same error by way of the datastore's own event: the manager shows the box, and its 1
    // comes back as the event's result.
    const auto result =
        ds_->triggerEvent(QStringLiteral("dberror"), {2627, QStringLiteral("e"), QStringLiteral("s"), 0, 1});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->toLong(), 1);
    EXPECT_EQ(env_.boxes_.size(), 1u);
}

// A server out of reach: a lost or failed connection of a datastore's
// transaction is told as the server's one message, once for all the
// failures of one action (until the event loop turns), naming the server and
// what to do and never the codes or the statement (the log keeps those). A
// drop-down list's own store, which reports to no one, is told the same way
// through qarn_retrieve_list. Any other error keeps its message.
TEST_F(DbErrorMessage, AServerOutOfReachIsToldOncePerActionWithoutCodesOrStatement)
{
    gnv_app->of_set_dberrorlogsvr(true);
    n_tr* tr = rt::create<n_tr>();
    // The blanks around the name must not show up in the message.
    tr->setServerName(QStringLiteral(" office-db:5433 "));
    ds_->setTransObject(tr);
    const QString check = QStringLiteral("\r\n请检查网络和数据库服务器后再试！！");

    env_.boxes_.clear();
    EXPECT_EQ(gnv_app->qarn_dberror(ds_, 10025, QStringLiteral("与数据库服务器的连接已断开。"),
                                    QStringLiteral("SELECT ?"), 0, 0),
              1);
    // The second failure of the same action still answers 1, though it brings no box of its own.
    EXPECT_EQ(gnv_app->qarn_dberror(ds_, 10005, QStringLiteral("e"), QStringLiteral("SELECT ?"), 0, 0), 1);
    rt::dw::DataStore list;
    ASSERT_EQ(list.setDefinition(stockDefinition()), 1);
    list.setTransObject(tr);
    // The transaction was never connected, so this retrieve fails at once. It falls into the same
    // action as the two errors above and stays silent.
    EXPECT_EQ(qarn_retrieve_list(list), -1);
    ASSERT_EQ(env_.boxes_.size(), 1u) << "one message for the action";
    EXPECT_EQ(env_.boxes_[0].title, QStringLiteral("错误信息"));
    EXPECT_TEXT(env_.boxes_[0].text, QStringLiteral("与数据库服务器 office-db:5433 的连接已断开！！") + check);
    // Two and not three: the failure of the list's store is told to the user but not logged.
    EXPECT_EQ(env_.entries(QStringLiteral("dberror1.log")).size(), 2u) << "both errors logged in full";

    // The next action is told again: the list's store on a transaction that
    // is not connected.
    QCoreApplication::processEvents();
    env_.boxes_.clear();
    EXPECT_EQ(qarn_retrieve_list(list), -1);
    ASSERT_EQ(env_.boxes_.size(), 1u);
    // Now the missing connection is the first failure of its action, so the text says that the
    // server cannot be reached and not that the connection was lost.
    EXPECT_TEXT(env_.boxes_[0].text, QStringLiteral("不能连接数据库服务器 office-db:5433！！") + check);

    // Any other error of the same action keeps its own message.
    EXPECT_EQ(messageFor(2627)[2], QStringLiteral("可能错误：主键不唯一！！"));
    // ds_ lives until TearDown, so it is unbound before the transaction is destroyed.
    ds_->setTransObject(nullptr);
    rt::destroy(tr);
}

// A busy database (a lock waited for too long, a deadlock, a save's
// statement the server ended at its statement time-out): one sentence saying
// nothing was saved and to try again, without the server's words, the code
// or the statement; the log keeps them all. A retrieve the server ended so
// waited for no one: its box. of_show_dberror shows the same, logging
// nothing.
TEST_F(DbErrorMessage, ABusyDatabaseIsOneSentence)
{
    gnv_app->of_set_dberrorlogsvr(true);
    const QString busy = QStringLiteral("数据库正忙（其他程序正在写入），本次修改未保存，请稍后再保存！！");
    const QString update = QStringLiteral("UPDATE ticket SET tkt_status = ?");
    const auto entries = [this] {
        // Before the first logged error there is no file, and entries() would report that as a
        // failure; here it simply means no entries.
        return QFile::exists(env_.file(QStringLiteral("dberror1.log"))) ? env_.entries(QStringLiteral("dberror1.log"))
                                                                        : std::vector<QStringList>{};
    };
    // The last two rows have the same code and text and differ only in the row number: 1 belongs
    // to a save and gets the sentence, 0 to a retrieve and gets the full box.
    const struct {
        const char* what;
        qint32 code;
        const char* server;
        qint32 row;
        bool sentence;
    } cases[] = {
        {"a deadlock in a save", 1205,
         "Deadlock or lock conflict with another connection; roll back and try again. (deadlock detected)", 1, true},
        {"a save past the statement time-out", 57014, "canceling statement due to statement timeout", 1, true},
        {"a retrieve past the statement time-out", 57014, "canceling statement due to statement timeout", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString server = QString::fromUtf8(c.server);
        // The same error goes through both entry points: qarn_dberror shows and logs it,
        // of_show_dberror only shows it.
        for (const bool logs : {true, false}) {
            env_.boxes_.clear();
            // The log grows over all cases, so each step is measured against the count before it.
            const size_t before = entries().size();
            EXPECT_EQ(logs ? gnv_app->qarn_dberror(ds_, c.code, server, update, 0, c.row)
                           : gnv_app->of_show_dberror(ds_, c.code, server, update, 0, c.row),
                      1);
            ASSERT_EQ(env_.boxes_.size(), 1u);
            EXPECT_EQ(env_.boxes_[0].title, QStringLiteral("错误信息"));
            if (c.sentence)
                EXPECT_TEXT(env_.boxes_[0].text, busy);
            else
                EXPECT_TRUE(env_.boxes_[0].text.startsWith(QStringLiteral("错误代码：57014")))
                    << env_.boxes_[0].text.toStdString();
            const auto logged = entries();
            // The size must grow by one with logging and stay as it was without. The check also
            // makes sure that back() below has an entry to give.
            ASSERT_EQ(logged.size(), before + (logs ? 1 : 0));
            if (!logs)
                continue;
            // What the sentence leaves out, the code, the server's words and the statement, has to
            // be found in the entry.
            EXPECT_TRUE(logged.back().contains(QStringLiteral("错误代码：") + QString::number(c.code)));
            EXPECT_TRUE(logged.back().contains(QStringLiteral("错误信息：") + server));
            EXPECT_TRUE(logged.back().contains(QStringLiteral("sql 语法：") + update));
        }
    }
}

// Object and system errors ---------------------------------------------------------

TEST(DbErrorObjectError, ErrorEventsOfControlAndDatastoreShowTheError)
{
    // Declared first, so the manager and the recorder outlive the control and the datastore, which
    // are destroyed at the end of the test.
    DbErrorEnv env;
    u_dw* dw = rt::create<u_dw>();
    n_ds* ds = rt::create<n_ds>();
    // Number, text, window or menu, object, script and line, in this order; the box shows them in
    // another order, with the text last. The two values at the end do not appear in it.
    const rt::Args args = {rt::Value::ulong(13), QStringLiteral("类型不符"), QStringLiteral("w_sale"),
                           QStringLiteral("dw_1"), QStringLiteral("itemchanged"), rt::Value::ulong(4),
                           0, rt::Value()};
    EXPECT_TRUE(dw->triggerEvent(QStringLiteral("error"), args).has_value());
    EXPECT_TRUE(ds->triggerEvent(QStringLiteral("error"), args).has_value());
    // One box for each object; both raise the event with the same arguments, so the loop can
    // expect the same text from both.
    ASSERT_EQ(env.boxes_.size(), 2u);
    for (const Box& box : env.boxes_) {
        EXPECT_EQ(box.title, QStringLiteral("错误信息"));
        EXPECT_TEXT(box.text, QStringLiteral("错 误 号：13\r\n窗口菜单：w_sale\r\n对    象：dw_1\r\n"
                                           "代    码：itemchanged\r\n行    号：4\r\n错误信息：类型不符"));
    }
    // An empty window-or-menu value leaves its label alone.
    gnv_app->qarn_error(50, QStringLiteral("x"), QString(), QStringLiteral("n_cn"), QStringLiteral("of_connect"), 1);
    // The null value becomes an empty one: the line with the label is still there, and so is the
    // rest of the text.
    EXPECT_TEXT(env.boxes_.back().text.split(kCrLf)[1], QStringLiteral("窗口菜单："));
    rt::destroy(dw);
    rt::destroy(ds);
}

TEST(DbErrorSystemError, ShowsTheErrorAndEndsTheProgram)
{
    // In this style the child process starts the test program afresh and runs only this test, so
    // it does not inherit the threads of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two conditions must hold in the child: exit code 0 and the expected words on its error
    // output. Should qarn_systemerror return, the exit with 1 below makes the test fail.
    EXPECT_EXIT(
        {
            DbErrorEnv env;
            gnv_app->of_set_errorlogsvr(true);
            qarn_set_messagebox_hook([](n_msgattributes& a) {
                // A failed EXPECT in the child process would not reach the parent, so the box is
                // compared here and the outcome is told through the error output.
                const bool expected = a.is_title == QStringLiteral("系统错误")
                                      && a.is_text == QStringLiteral("错 误 号：3\r\n窗口菜单：w_main\r\n"
                                                                     "对    象：cb_ok\r\n事    件：clicked\r\n"
                                                                     "行    号：9\r\n错误信息：空对象");
                // The other wording does not contain the text the parent looks for, so a wrong box
                // fails the test even when the exit code is right.
                std::fprintf(stderr, expected ? "box as expected\n" : "unexpected box\n");
            });
            rt::error()->assign(3, QStringLiteral("空对象"), QStringLiteral("w_main"), QStringLiteral("cb_ok"),
                                QStringLiteral("clicked"), 9);
            gnv_app->qarn_systemerror();
            std::fprintf(stderr, "returned\n");
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "box as expected");
}

}  // namespace

#include "test_dberror.moc"
