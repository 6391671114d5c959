// The start-up of the application object: the splash, the connection loop
// with the database-server dialog (real widgets) on the test's backend, the
// schema brought up to date, the start-up's faults each told as what it is
// (and the program's end where the dialog cannot mend it: an upgrade refused
// or failed, on a disk too small or filling up among them), and the
// program's end when a dialog is cancelled or another copy runs.
#include "support/shellfixture.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_msgattributes.h"
#include "runtime/application.h"
#include "runtime/datetime.h"
#include "runtime/paths.h"
#include "runtime/profile.h"
#include "runtime/progress.h"
#include "runtime/registry.h"
#include "runtime/schema.h"
#include "runtime/ui/windows.h"
#include "shell/a_orvex.h"
#include "shell/w_set_dbserver.h"
#include "shell/w_title.h"
#include "support/fifowatch.h"
#include "support/filesizelimit.h"
#include "support/mouse.h"
#include "support/olddatabase.h"
#include "support/ownpgserver.h"
#include "support/pgbackend.h"
#include "support/pgproxy.h"
#include "support/runtimefolder.h"
#include "support/smalldisk.h"
#include "support/tempfolder.h"
#include "support/wholebox.h"
#include "winapi/n_cst_kernel32.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Step = std::function<void(w_set_dbserver*)>;

// The text as an extended regular expression matches it, literally.
std::string literalPattern(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (QStringLiteral(".[]()*+?{}|^$\\").contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out.toStdString();
}

class StartUp : public testsupport::ShellTest {
protected:
    void setUpFixture() override
    {
        ShellTest::setUpFixture();
        ASSERT_TRUE(testsupport::madeFolder(dir_));
        config_ = std::make_unique<ScopedEnv>("TICKETRY_CONFIG_DIR", dir_.filePath(QStringLiteral("config")));
        data_ = std::make_unique<ScopedEnv>("TICKETRY_DATA_DIR", dir_.filePath(QStringLiteral("data")));
        rt::setRegistryFile(dir_.filePath(QStringLiteral("config/registry.ini")));
        ASSERT_NO_FATAL_FAILURE(writeSettings());
        gnv_app->of_set_dberrorlogsvr(true);
        app_ = qobject_cast<a_orvex*>(rt::create(QStringLiteral("a_orvex")));
        ASSERT_TRUE(app_);
        ASSERT_TRUE(sqlca && sqlca != &trans()) << "the application object makes its own sqlca";
    }
    void TearDown() override
    {
        if (rt::isValid(app_.data()))
            rt::destroy(app_.data());
        rt::setRegistryFile(QString());
        data_.reset();
        config_.reset();
        ShellTest::TearDown();
    }

    // The login of the test's database (PostgreSQL; the embedded file needs
    // none), with `more` lines of the [database] section.
    void writeSettings(const QString& more = {})
    {
        ASSERT_TRUE(testsupport::written(
            rt::writePrivateFile(settingsFile(), QStringLiteral("[database]\ndatabase=%1\nlogid=%2\nlogpass=%3\n%4")
                                                     .arg(tr().database(), tr().logId(), tr().logPass(), more)
                                                     .toUtf8())));
    }
    QString settingsFile() const { return dir_.filePath(QStringLiteral("config/database.ini")); }

    // The good server of the backend: a new embedded file in the data folder,
    // or the test's PostgreSQL server.
    QString goodServer() { return isPg() ? tr().serverName() : QStringLiteral("ticketry.db"); }
    // `t` connected to goodServer()'s database (fails the test when it
    // cannot be).
    void connectGoodServer(rt::Transaction& t)
    {
        t.setServerName(goodServer());
        if (isPg()) {
            t.setDatabase(tr().database());
            t.setLogId(tr().logId());
            t.setLogPass(tr().logPass());
        }
        EXPECT_DB_OK(t, t.connect());
    }
    // The schema version of goodServer()'s database, read on a connection of
    // its own (-1 when it cannot be read).
    int versionOfGoodServer()
    {
        rt::Transaction look;
        connectGoodServer(look);
        return rt::Schema::currentVersion(look);
    }
    QString newFileMessage() const
    {
        return QStringLiteral("提示信息|新建数据库文件：") + rt::dataFolder() + QStringLiteral("ticketry.db");
    }
    // The messages of a first connection to goodServer(): the embedded file
    // is announced as it is made.
    std::vector<QString> madeMessages() const
    {
        return isPg() ? std::vector<QString>{} : std::vector<QString>{newFileMessage()};
    }

    // The good server's database emptied (PostgreSQL; the embedded file does
    // not exist yet), then `sql` run there and committed.
    void prepareGoodDatabase(const QString& sql = {})
    {
        if (isPg()) {
            tr().setAutoCommit(true);
            ASSERT_DB_OK(tr(), tr().executeImmediate(QStringLiteral("DROP SCHEMA public CASCADE")));
            ASSERT_DB_OK(tr(), tr().executeImmediate(QStringLiteral("CREATE SCHEMA public")));
            if (!sql.isEmpty()) {
                ASSERT_DB_OK(tr(), tr().executeImmediate(sql));
            }
            tr().setAutoCommit(false);
        } else if (!sql.isEmpty()) {
            rt::Transaction t;
            t.setServerName(goodServer());
            ASSERT_DB_OK(t, t.connect());
            ASSERT_DB_OK(t, t.executeImmediate(sql));
            ASSERT_COMMITS(t);
        }
    }

    // A database file as the programs of `version` left it (before 0026 its
    // decimal checks call rt_decimal_fits), with an office's `sales`.
    static void makeOldDatabase(const QString& file, int version, qint64 sales)
    {
        rt::Transaction old;
        ASSERT_EQ(testsupport::makeOldDatabase(old, file, version, sales).toStdString(), "");
    }

    // Why a test on a small disk of the embedded file cannot run here: on
    // PostgreSQL the server's disk is its administrator's (the program
    // measures none), or the system makes no small disk; empty when it can.
    QString withoutSmallDisk() const
    {
        return isPg() ? QStringLiteral("the server's disk is its administrator's") : testsupport::smallDiskUnavailable();
    }

    // The whole start-up, in the child of a death test, as a start that is
    // refused: its one message box goes to the standard error as "shown:
    // <title>|<text>"; a second box, the server dialog or the login end the
    // child with another status. The death test expects status 1 and the box.
    void startRefused()
    {
        qarn_set_messagebox_hook([](n_msgattributes& box) {
            static int boxes = 0;
            if (++boxes > 1)
                std::_Exit(5);
            std::fprintf(stderr, "shown: %s|%s\n", qUtf8Printable(box.is_title), qUtf8Printable(box.is_text));
            box.ii_buttonclicked = 1;
        });
        ui.when(
            [] {
                return rt::ui::findOpenWindow(QStringLiteral("w_set_dbserver"))
                       || rt::ui::findOpenWindow(QStringLiteral("w_login"));
            },
            [] { std::_Exit(3); });
        app_->open(QString());
    }

    static void storeServer(const QString& server)
    {
        rt::WriteResult written;
        ASSERT_WRITTEN(written, rt::registrySet(a_orvex::kDbServerKey, a_orvex::kDbServerValue, server, &written));
    }

    // Answers the database-server dialog each time it opens with the next
    // step; dialogs() counts the openings.
    void expectDialogs(std::vector<Step> steps)
    {
        steps_ = std::move(steps);
        dialogs_ = 0;
        armNext();
    }
    int dialogs() const { return dialogs_; }

    static void enter(w_set_dbserver* d, const QString& server)
    {
        QLineEdit* e = d->sle_1->lineEdit();
        testsupport::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClicks(e, server);
        testsupport::mouseClick(d->cb_ok->widget());
    }
    static void cancel(w_set_dbserver* d) { testsupport::mouseClick(d->cb_cancel->widget()); }

    QString dbErrorLog() const { return rt::decodeUtf8OrGbk(getFile(appFolder() + QStringLiteral("dberror1.log"))); }
    std::vector<QString> shownTexts() const
    {
        std::vector<QString> texts;
        for (const auto& m : messages())
            texts.push_back(m.title + QLatin1Char('|') + m.text);
        return texts;
    }

    QTemporaryDir dir_;
    QPointer<a_orvex> app_;

private:
    void armNext()
    {
        if (std::size_t(dialogs_) >= steps_.size())
            return;
        ui.when(
            [this] {
                rt::ui::Window* w = testsupport::readyWindow(QStringLiteral("w_set_dbserver"));
                return w && w != lastDialog_.data();
            },
            [this] {
                auto* d = qobject_cast<w_set_dbserver*>(testsupport::readyWindow(QStringLiteral("w_set_dbserver")));
                lastDialog_ = d;
                const Step step = steps_[std::size_t(dialogs_++)];
                armNext();
                step(d);
            });
    }

    std::unique_ptr<ScopedEnv> config_;
    std::unique_ptr<ScopedEnv> data_;
    std::vector<Step> steps_;
    int dialogs_ = 0;
    QPointer<rt::ui::Window> lastDialog_;
};

const QString kFailed = QStringLiteral("错误信息|连接数据库失败！！！");

}  // namespace

TEST_F(StartUp, WithoutAServerTheDialogComesFirstThenTheConnectionBringsTheSchemaUpToDate)
{
    prepareGoodDatabase();
    app_->of_set_sqlca();
    expectDialogs({[&](w_set_dbserver* d) {
        EXPECT_EQ(d->sle_1->text(), QString());
        EXPECT_FALSE(d->cb_ok->isEnabled());
        enter(d, goodServer());
    }});
    ASSERT_TRUE(app_->of_connect_loop());
    EXPECT_EQ(dialogs(), 1);
    EXPECT_EQ(shownTexts(), madeMessages()) << "no message before the first attempt";

    EXPECT_TRUE(sqlca->of_is_connected());
    EXPECT_TRUE(sqlca->reconnecting()) << "a connection lost from here on is made again";
    EXPECT_FALSE(sqlca->autoCommit());
    EXPECT_EQ(sqlca->dbParm(), QString());
    EXPECT_EQ(sqlca->serverName(), goodServer());
    EXPECT_FALSE(sqlca->inTransaction()) << "the upgrade is committed";
    EXPECT_EQ(rt::Schema::currentVersion(*sqlca), rt::Schema::builtIn().latestVersion());
    if (!isPg()) {
        EXPECT_TRUE(QFile::exists(rt::dataFolder() + QStringLiteral("ticketry.db")));
    }

    // The file is announced only when it is made.
    sqlca->of_disconnect();
    clearMessages();
    storeServer(goodServer());
    ASSERT_TRUE(app_->of_connect_loop());
    EXPECT_TRUE(messages().empty());
}

TEST_F(StartUp, EachFailedAttemptShowsTheMessageThenTheDialogUntilAGoodName)
{
    prepareGoodDatabase();
    // Blanks around the stored name are not part of it; a stored name that is
    // no server and a missing file outside the data folder both fail. The
    // dialog itself takes no name that is no server.
    const QString missingFile = dir_.filePath(QStringLiteral("elsewhere/none.db"));
    storeServer(QStringLiteral("  bad;name  "));
    app_->of_set_sqlca();
    QString firstTried;
    expectDialogs({
        [&](w_set_dbserver* d) {
            firstTried = sqlca->serverName();
            enter(d, QStringLiteral("bad;name"));
            ASSERT_TRUE(rt::isValid(d)) << "refused, the dialog stays";
            enter(d, missingFile);
        },
        [&](w_set_dbserver* d) { enter(d, missingFile); },  // the same again: no limit
        // A server address mistyped with "/": no new embedded database.
        [&](w_set_dbserver* d) { enter(d, QStringLiteral("192.168.1.5/5432")); },
        [&](w_set_dbserver* d) { enter(d, goodServer()); },
    });
    ASSERT_TRUE(app_->of_connect_loop());
    EXPECT_EQ(firstTried, QStringLiteral("bad;name"));
    EXPECT_EQ(dialogs(), 4);
    const QString refused = QStringLiteral("错误信息|数据库服务器名无效，请输入数据库文件名或 主机[:端口]！！");
    std::vector<QString> expected{kFailed, refused, kFailed, kFailed, kFailed};
    for (const QString& made : madeMessages())
        expected.push_back(made);
    EXPECT_EQ(shownTexts(), expected);
    EXPECT_TRUE(sqlca->of_is_connected());
    EXPECT_FALSE(QFile::exists(missingFile)) << "nothing is created outside the data folder";
    QStringList inData = QDir(rt::dataFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    inData.removeIf([](const QString& f) { return f.startsWith(QLatin1String("ticketry.db")); });
    EXPECT_EQ(inData, QStringList()) << "the mistyped address made nothing";
    EXPECT_EQ(dbErrorLog().count(QStringLiteral("connect using this;")), 4);
}

namespace {

// A port of 127.0.0.1 for a server that is not there: taken from the system
// and let go again, nothing listens on it (refused); or kept listening
// without ever answering (a server that does not answer the login).
class LocalPort {
public:
    explicit LocalPort(bool answering) : fd_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 4) != 0
            || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        if (answering) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~LocalPort()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    LocalPort(const LocalPort&) = delete;
    LocalPort& operator=(const LocalPort&) = delete;
    int port() const { return port_; }
    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace

// A PostgreSQL server the start cannot reach is named with what happened, in
// the system's words under the usual first line; libpq's answer is in the
// database-error log, never the password; the server dialog follows,
// offering the name tried.
TEST_F(StartUp, AServerThatCannotBeUsedIsNamedWithWhatHappened)
{
    prepareGoodDatabase();
    const LocalPort nobody(true), silent(false);
    ASSERT_GT(nobody.port(), 0);
    ASSERT_GT(silent.port(), 0);
    struct Case {
        const char* what;
        QString server;
        QString settings;    // the [database] section
        QString shown;       // the line after "连接数据库失败！！！"
        const char* answer;  // in libpq's answer, logged
    };
    const QString login =
        QStringLiteral("database=%1\nlogid=%2\nlogpass=%3\n").arg(tr().database(), tr().logId(), tr().logPass());
    const Case cases[] = {
        {"nothing listens at the port", nobody.server(), login,
         QStringLiteral("数据库服务器 %1 拒绝连接：该地址上没有运行数据库服务，或它不接受网络连接。")
             .arg(nobody.server()),
         "Connection refused"},
        {"no answer within the connect time-out", silent.server(), login + QStringLiteral("connect_timeout=2\n"),
         QStringLiteral("数据库服务器 %1 在 2 秒内没有响应（连接超时）。").arg(silent.server()), "timeout expired"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearMessages();
        ASSERT_TRUE(QFile::remove(appFolder() + QStringLiteral("dberror1.log"))
                    || !QFile::exists(appFolder() + QStringLiteral("dberror1.log")));
        ASSERT_TRUE(testsupport::written(
            rt::writePrivateFile(settingsFile(), (QStringLiteral("[database]\n") + c.settings).toUtf8())));
        storeServer(c.server);
        ASSERT_TRUE(app_->of_set_sqlca());
        QString offered;
        expectDialogs({[&](w_set_dbserver* d) {
            offered = d->sle_1->text();
            cancel(d);
        }});
        EXPECT_FALSE(app_->of_connect_loop());
        EXPECT_EQ(dialogs(), 1) << "the server dialog follows";
        EXPECT_EQ(offered, c.server);
        EXPECT_EQ(shownTexts(), std::vector<QString>{kFailed + QStringLiteral("\r\n") + c.shown});
        const QString log = dbErrorLog();
        EXPECT_TRUE(log.contains(c.shown)) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("服务器的答复：")) && log.contains(QLatin1String(c.answer)))
            << log.toStdString();
        EXPECT_FALSE(log.contains(QLatin1String("Cannot connect"))) << log.toStdString();
        EXPECT_FALSE(sqlca->of_is_connected());
    }
}

// A server that answered, refusing the login or the database the settings
// give, is told by its cause in the system's words, naming database.ini and
// the key to correct there (logid, logpass, database), and the start ends:
// no server dialog, the server was the right one. A wrong password (28P01),
// no password given and none in the password file, a role that may not log
// in (28000, told with what the server's administrator does), no such
// database (3D000). Told by what happened, never by the names the start
// sent, which the server quotes in its answer: a login or a database named
// with a server's words. On the suite's server (its words in C) and on one
// of the test's own whose words are Chinese (lc_messages zh_CN.UTF-8), each
// behind a proxy that counts the connections: each start asks the server
// once.
TEST_F(StartUp, ALoginOrDatabaseNamedWithAServersWordsIsToldByWhatHappened)
{
    if (!isPg())
        GTEST_SKIP() << "names are sent to a server on PostgreSQL only";
    prepareGoodDatabase();
    const testsupport::OwnPgServer chinese(QStringLiteral("zh_CN.UTF-8"));
    ASSERT_FALSE(chinese.serverName().isEmpty()) << chinese.failure().toStdString();
    const QString servers[] = {
        QStringLiteral("%1:%2").arg(qEnvironmentVariable("TICKETRY_PG_HOST"), qEnvironmentVariable("TICKETRY_PG_PORT")),
        chinese.serverName()};
    // No password file of the user's is read: one of the test's own, not there.
    const QString passFile = dir_.filePath(QStringLiteral("pgpass"));
    const ScopedEnv passFileEnv("PGPASSFILE", passFile);
    // A role that may not log in, named as a time-out: its right password
    // reaches the refusal "role ... is not permitted to log in".
    const QString noLogin = QStringLiteral("timeout expired %1").arg(QCoreApplication::applicationPid());
    const QString noLoginPassword = QStringLiteral("pw-%1").arg(QCoreApplication::applicationPid());
    const QString wrong = QStringLiteral("not-the-password-7319");
    // A database every server has.
    const QString database = QStringLiteral("postgres"), goodLogin = tr().logId(), goodPassword = tr().logPass();
    const QString file = QDir::toNativeSeparators(settingsFile());
    const QString login =
        QStringLiteral("数据库服务器 %1 拒绝了登录名“%2”的登录：登录名或它的密码不对。\r\n请改正数据库设置文件 %3 中 "
                       "[database] 的 logid（登录名）或 logpass（密码）。")
            .arg(QStringLiteral("%1"), QStringLiteral("%2"), file);
    const QString noDatabase = QStringLiteral("数据库服务器 %1 上没有数据库“%2”。\r\n请改正数据库设置文件 %3 中 "
                                              "[database] 的 database（数据库名）。")
                                   .arg(QStringLiteral("%1"), QStringLiteral("%2"), file);
    const QString noPassword =
        QStringLiteral(
            "数据库服务器 %1 要登录名“%2”的密码，但没有给出密码，密码文件 %3 中也没有这台服务器和这个登录名的"
            "密码（该文件每行一个密码，写作“主机:端口:数据库:登录名:密码”，只许本人读写）。\r\n"
            "请在数据库设置文件 %4 中 [database] 的 logpass（密码）填上它的密码，或把密码写进密码文件。")
            .arg(QStringLiteral("%1"), goodLogin, passFile, file);
    // The role without LOGIN: the server's code (28000) tells it, whatever
    // its words and the role's name.
    const QString notAllowed =
        QStringLiteral("数据库服务器 %1 拒绝了登录名“%2”的登录：服务器不允许它登录（它没有登录权限 LOGIN，或服务器上"
                       "没有这个登录名，或服务器不允许它从本机登录）。请数据库服务器的管理员给它登录权限（ALTER ROLE "
                       "\"%2\" LOGIN），或允许它从本机登录（pg_hba.conf）。\r\n登录名不对时，请改正数据库设置文件 %3 "
                       "中 [database] 的 logid（登录名）。")
            .arg(QStringLiteral("%1"), noLogin, file);
    struct Case {
        QString login, password, database;
        QString shown;        // the lines after "连接数据库失败！！！", %1 the server
        const char* answers;  // the server's answer, logged: its code
    };
    const Case cases[] = {
        {QStringLiteral("database \"office\" does not exist"), wrong, database,
         login.arg(QStringLiteral("%1"), QStringLiteral("database \"office\" does not exist")), "28P01"},
        {QStringLiteral("数据库 \"office\" 不存在"), wrong, database,
         login.arg(QStringLiteral("%1"), QStringLiteral("数据库 \"office\" 不存在")), "28P01"},
        {goodLogin, goodPassword, QStringLiteral("role \"clerk\" does not exist"),
         noDatabase.arg(QStringLiteral("%1"), QStringLiteral("role \"clerk\" does not exist")), "3D000"},
        {goodLogin, goodPassword, QStringLiteral("用户 \"clerk\" Password 认证失败"),
         noDatabase.arg(QStringLiteral("%1"), QStringLiteral("用户 \"clerk\" Password 认证失败")), "3D000"},
        {goodLogin, goodPassword, QStringLiteral("connection refused"),
         noDatabase.arg(QStringLiteral("%1"), QStringLiteral("connection refused")), "3D000"},
        {noLogin, noLoginPassword, database, notAllowed, "28000"},
        {goodLogin, QString(), database, noPassword, "no password supplied"},
    };
    // A value of database.ini as it is read back, whatever it holds.
    const auto quoted = [](QString value) {
        value.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return QLatin1Char('"') + value + QLatin1Char('"');
    };
    for (const QString& target : servers) {
        // The role, on that server.
        rt::Transaction admin;
        admin.setServerName(target);
        admin.setDatabase(database);
        admin.setLogId(goodLogin);
        admin.setLogPass(goodPassword);
        ASSERT_DB_OK(admin, admin.connect());
        admin.setAutoCommit(true);
        ASSERT_DB_OK(admin,
                     admin.executeImmediate(
                         QStringLiteral("CREATE ROLE \"%1\" NOLOGIN PASSWORD '%2'").arg(noLogin, noLoginPassword)));
        const auto dropRole = qScopeGuard(
            [&] { admin.executeImmediate(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(noLogin)); });
        const testsupport::PgProxy proxy(target);
        ASSERT_TRUE(proxy.listening());
        const QString server = proxy.serverName();
        for (const Case& c : cases) {
            SCOPED_TRACE((server + QStringLiteral(": ") + c.login + QStringLiteral(" / ") + c.database).toStdString());
            clearMessages();
            ASSERT_TRUE(QFile::remove(appFolder() + QStringLiteral("dberror1.log"))
                        || !QFile::exists(appFolder() + QStringLiteral("dberror1.log")));
            ASSERT_TRUE(testsupport::written(
                rt::writePrivateFile(settingsFile(), QStringLiteral("[database]\ndatabase=%1\nlogid=%2\nlogpass=%3\n")
                                                         .arg(quoted(c.database), quoted(c.login), quoted(c.password))
                                                         .toUtf8())));
            storeServer(server);
            ASSERT_TRUE(app_->of_set_sqlca());
            expectDialogs({[](w_set_dbserver* d) { cancel(d); }});
            const int tried = proxy.connectionsTried();
            EXPECT_FALSE(app_->of_connect_loop());
            EXPECT_EQ(dialogs(), 0) << "the server answered: no server dialog";
            EXPECT_EQ(shownTexts(), std::vector<QString>{kFailed + QStringLiteral("\r\n") + c.shown.arg(server)});
            EXPECT_EQ(proxy.connectionsTried() - tried, 1) << "one attempt at the server";
            // The server's answer (its code), or libpq's, in the log; never
            // the password.
            const QString log = dbErrorLog();
            EXPECT_TRUE(log.contains(QStringLiteral("服务器的答复：")) && log.contains(QLatin1String(c.answers)))
                << log.toStdString();
            EXPECT_FALSE(log.contains(wrong)) << "the password is never logged";
            EXPECT_FALSE(sqlca->of_is_connected());
        }
    }
}

// The database as the refusals name it.
QString whereOf(rt::Transaction& tr, bool pg)
{
    return pg ? QStringLiteral("%1（服务器 %2）").arg(tr.database(), tr.serverName())
              : rt::dataFolder() + QStringLiteral("ticketry.db");
}

TEST_F(StartUp, AnotherProgramsDatabaseIsRefusedUntouchedAndTheDialogFollows)
{
    // Tables, but no version record of this system.
    prepareGoodDatabase(QStringLiteral("CREATE TABLE employee (other_column integer)"));
    storeServer(goodServer());
    ASSERT_TRUE(app_->of_set_sqlca());
    expectDialogs({[&](w_set_dbserver* d) {
        EXPECT_EQ(d->sle_1->text(), goodServer());
        cancel(d);
    }});
    EXPECT_FALSE(app_->of_connect_loop());
    EXPECT_EQ(dialogs(), 1);
    EXPECT_EQ(shownTexts(),
              std::vector<QString>{QStringLiteral("错误信息|数据库 %1 不是本系统的数据库（其中没有本系统的"
                                                  "版本记录），本程序不能使用它。数据库未作任何修改。")
                                       .arg(whereOf(tr(), isPg()))});
    EXPECT_FALSE(sqlca->of_is_connected()) << "disconnected after the failure";
    EXPECT_TRUE(dbErrorLog().contains(QStringLiteral("upgrade schema using this;")));
    EXPECT_EQ(versionOfGoodServer(), 0) << "no version table was made";
}

TEST_F(StartUp, FaultsTheDialogCannotMendAreToldAndEndTheProgram)
{
    const int latest = rt::Schema::builtIn().latestVersion();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(testsupport::madeFolder(elsewhere));
    ASSERT_TRUE(QFile(elsewhere.filePath(QStringLiteral("a-file"))).open(QIODevice::WriteOnly));
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QString server;
        std::function<QString()> message;
    };
    const Case cases[] = {
        {"a database of a newer program",
         [&] {
             // The good database, one version ahead of this program.
             prepareGoodDatabase();
             std::unique_ptr<rt::Transaction> file;
             rt::Transaction* target = &tr();
             if (!isPg()) {
                 file = std::make_unique<rt::Transaction>();
                 file->setServerName(goodServer());
                 ASSERT_DB_OK(*file, file->connect());
                 target = file.get();
             }
             ASSERT_EQ(rt::Schema::builtIn().upgrade(*target), 0) << target->sqlErrText().toStdString();
             ASSERT_DB_OK(*target,
                          target->execute(QStringLiteral("INSERT INTO schema_version (version, name, applied_at) "
                                                         "VALUES (?, 'later', ?)"),
                                          {latest + 1, rt::nowDateTime()}));
             ASSERT_COMMITS(*target);
         },
         goodServer(),
         [&] {
             return QStringLiteral("错误信息|数据库 %1 的版本（%2）比本程序的版本（%3）新，本程序不能使用它："
                                   "请使用新版本的程序。数据库未作任何修改。")
                 .arg(whereOf(tr(), isPg()))
                 .arg(latest + 1)
                 .arg(latest);
         }},
        {"a damaged database file",
         [&] {
             QFile junk(rt::dataFolder() + QStringLiteral("office.db"));
             ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
             junk.write(QByteArray(8192, 'x'));
         },
         QStringLiteral("office.db"),
         [] { return QStringLiteral("错误信息|数据库文件已损坏：") + rt::dataFolder() + QStringLiteral("office.db"); }},
        {"a data folder that cannot be made",
         [&] { qputenv("TICKETRY_DATA_DIR", QFile::encodeName(elsewhere.filePath(QStringLiteral("a-file/data")))); },
         QStringLiteral("office.db"),
         [&] {
             return QStringLiteral("错误信息|数据文件夹不能写入：") + elsewhere.filePath(QStringLiteral("a-file/data"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearMessages();
        ASSERT_NO_FATAL_FAILURE(c.prepare());
        storeServer(c.server);
        ASSERT_TRUE(app_->of_set_sqlca());
        expectDialogs({[](w_set_dbserver* d) { cancel(d); }});
        EXPECT_FALSE(app_->of_connect_loop());
        EXPECT_EQ(dialogs(), 0) << "the server dialog cannot mend it";
        EXPECT_EQ(shownTexts(), std::vector<QString>{c.message()});
        EXPECT_FALSE(sqlca->of_is_connected());
    }
}

// A registry file the start cannot read (a FIFO, a link to one, a folder, a
// file past the settings files' size, a loop of links) neither keeps the
// start waiting nor opens the server dialog, which could store nothing in
// it: it is named with why, as the settings file is, and the start ends
// with status 1.
TEST_F(StartUp, ARegistryThatCannotBeReadIsNamedAndEndsTheStart)
{
    const QString registry = dir_.filePath(QStringLiteral("config/registry.ini"));
    const QByteArray native = QFile::encodeName(registry);
    const QString fifo = dir_.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(dir_.filePath(QStringLiteral("config"))));
    struct Case {
        const char* what;
        std::function<bool()> make;
        const char* why;
    };
    const Case cases[] = {
        {"a FIFO", [&] { return ::mkfifo(native.constData(), 0600) == 0; }, "，它不是普通文件"},
        {"a link to a FIFO", [&] { return QFile::link(fifo, registry); }, "，它不是普通文件"},
        {"a folder", [&] { return QDir().mkdir(registry); }, "，那里是一个文件夹"},
        // Past the settings files' size, sparse: named by its size, not read.
        {"a file of 100 MB",
         [&] {
             QFile f(registry);
             return f.open(QIODevice::WriteOnly) && f.write("[HKEY_LOCAL_MACHINE\\Software\\ticketry]\n") > 0
                    && f.resize(100 * 1024 * 1024);
         },
         "，文件过大（超过 1 MB）"},
        {"a loop of links", [&] { return ::symlink("registry.ini", native.constData()) == 0; },
         "，符号链接太多（可能成环）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearMessages();
        if (!QFile::remove(registry))
            QDir().rmdir(registry);
        ASSERT_TRUE(c.make());
        ASSERT_TRUE(app_->of_set_sqlca());
        expectDialogs({[](w_set_dbserver* d) { cancel(d); }});
        // A start that waits on the FIFO is let go, and fails here.
        const testsupport::FifoWatch watch({fifo, registry});
        EXPECT_FALSE(app_->of_connect_loop());
        EXPECT_FALSE(watch.waited()) << "the start waited on the FIFO";
        EXPECT_EQ(dialogs(), 0) << "no server dialog";
        EXPECT_EQ(shownTexts(), std::vector<QString>{QStringLiteral("错误信息|系统注册表文件无法读取：") + registry
                                                     + QString::fromUtf8(c.why)});
        EXPECT_FALSE(sqlca->of_is_connected());
    }

    // The whole start ends there, as a start that failed (the loop of links
    // still in the file's place).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RuntimeFolder runtimeFolder;
    EXPECT_EXIT(startRefused(), ::testing::ExitedWithCode(1),
                literalPattern(QStringLiteral("shown: 错误信息|系统注册表文件无法读取：/")) + ".*"
                    + literalPattern(QStringLiteral("/config/registry.ini，符号链接太多（可能成环）\n")));
}

TEST_F(StartUp, DamagedSettingsAreToldNamingTheFileAndTheProgramEnds)
{
    QFile settings(settingsFile());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("logpass=secret\n\x01\x02 not settings\n");
    settings.close();
    EXPECT_FALSE(app_->of_set_sqlca());
    EXPECT_EQ(shownTexts(), std::vector<QString>{QStringLiteral("错误信息|数据库设置文件已损坏：") + settingsFile()});

    // The whole start-up ends there, as a start that failed: no server
    // dialog, no connection, status 1.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RuntimeFolder runtimeFolder;
    ui.when([] { return rt::ui::findOpenWindow(QStringLiteral("w_set_dbserver")) != nullptr; }, [] { std::_Exit(3); });
    EXPECT_EXIT(app_->open(QString()), ::testing::ExitedWithCode(1), "");
}

// What an upgrade that fails shows: the database as the operator knows it,
// that it was not upgraded and why, then that nothing is lost and what to do.
QString upgradeFailed(rt::Transaction& tr, bool pg, const QString& why, const QString& then)
{
    return QStringLiteral(
               "错误信息|数据库 %1 未能升级到本程序的版本：%2。\r\n数据库没有损坏，出错的那一步已全部撤销；%3。")
        .arg(whereOf(tr, pg), why, then);
}
const QString kRetryLater = QStringLiteral("问题排除后重新启动本程序，升级会从中断处继续");

TEST_F(StartUp, AnUpgradeHeldUpTooLongIsToldAndEndsTheProgram)
{
    if (!isPg())
        GTEST_SKIP() << "SQLite's writers wait for each other up to the busy timeout";
    prepareGoodDatabase();
    ASSERT_NO_FATAL_FAILURE(writeSettings(QStringLiteral("upgrade_lock_timeout=1\nstatement_timeout=1\n")));
    auto other = connectAnother();
    other->setAutoCommit(true);
    std::vector<rt::Value> row;
    ASSERT_DB_OK(*other, other->selectInto(QStringLiteral("SELECT 1 FROM (SELECT pg_advisory_lock(?)) AS held"),
                                           {rt::Value(rt::Schema::upgradeLockKey)}, row));
    storeServer(goodServer());
    ASSERT_TRUE(app_->of_set_sqlca());
    expectDialogs({[](w_set_dbserver* d) { cancel(d); }});
    EXPECT_FALSE(app_->of_connect_loop());
    EXPECT_EQ(dialogs(), 0) << "no other database is offered";
    ASSERT_EQ(shownTexts().size(), 1u);
    EXPECT_EQ(
        shownTexts()[0].toStdString(),
        upgradeFailed(tr(), true, QStringLiteral("数据库正被其他程序升级或占用，等待超时"),
                      QStringLiteral("请等其他程序用完该数据库（或在 database.ini 的 [database] 中调大 "
                                     "upgrade_lock_timeout）后重新启动本程序，升级会从中断处继续"))
            .toStdString());
    EXPECT_EQ(rt::Schema::currentVersion(tr()), 0) << "nothing written";
}

// An upgrade that fails part of the way (here an index of the same name as
// 0020's already there) says so and ends the program: the failed step is
// undone, the steps before stay, and no other database is offered.
TEST_F(StartUp, AnUpgradeThatFailsIsToldAndEndsTheProgramLeavingTheDatabase)
{
    prepareGoodDatabase();
    {
        std::unique_ptr<rt::Transaction> file;
        rt::Transaction* target = &tr();
        if (!isPg()) {
            file = std::make_unique<rt::Transaction>();
            file->setServerName(goodServer());
            ASSERT_DB_OK(*file, file->connect());
            target = file.get();
        }
        ASSERT_EQ(builtInSchemaUpTo(19).upgrade(*target), 0) << target->sqlErrText().toStdString();
        ASSERT_DB_OK(*target,
                     target->execute(QStringLiteral("CREATE INDEX ix_tick_saled_conj ON tick_saled (flow_id)")));
        ASSERT_COMMITS(*target);
    }
    clearMessages();
    storeServer(goodServer());
    ASSERT_TRUE(app_->of_set_sqlca());
    expectDialogs({[](w_set_dbserver* d) { cancel(d); }});
    EXPECT_FALSE(app_->of_connect_loop());
    EXPECT_EQ(dialogs(), 0) << "no other database is offered";
    ASSERT_EQ(shownTexts().size(), 1u);
    // The cause is the database's own error, named in the log.
    const QString shown = shownTexts()[0];
    const QString cause = shown.section(QStringLiteral("（详见错误日志："), 1).section(QStringLiteral("）。"), 0, 0);
    EXPECT_TRUE(cause.startsWith(QStringLiteral("升级到版本 20（sale_money_once）时出错："))) << shown.toStdString();
    EXPECT_EQ(shown.toStdString(),
              upgradeFailed(tr(), isPg(), QStringLiteral("升级时出错（详见错误日志：%1）").arg(cause), kRetryLater)
                  .toStdString());
    EXPECT_TRUE(dbErrorLog().contains(QStringLiteral("upgrade schema using this;")));
    EXPECT_FALSE(sqlca->of_is_connected());
    EXPECT_EQ(versionOfGoodServer(), 19) << "the failed step is undone";
}

// The b-tree header of the root page of each of `trees` (tables or indexes,
// "sqlite_master" its page in the first page, after the file's header) in
// the SQLite file overwritten: the file's header stays sound, and whatever
// reads those trees finds the file damaged.
void damageTrees(const QString& file, const QStringList& trees)
{
    std::vector<qint64> at;
    {
        rt::Transaction look;
        look.setServerName(file);
        ASSERT_DB_OK(look, look.connect());
        std::vector<rt::Value> row;
        ASSERT_DB_OK(look, look.selectInto(QStringLiteral("PRAGMA page_size"), {}, row));
        const qint64 pageSize = row[0].toLong();
        for (const QString& tree : trees) {
            if (tree == QLatin1String("sqlite_master")) {
                at.push_back(100);
                continue;
            }
            ASSERT_DB_OK(
                look, look.selectInto(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {tree}, row))
                << tree.toStdString();
            at.push_back((row[0].toLong() - 1) * pageSize);
        }
        look.rollback();
    }  // the log is in the file once the connection has gone
    ASSERT_FALSE(QFile::exists(file + QStringLiteral("-wal")));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    for (const qint64 offset : at) {
        ASSERT_TRUE(f.seek(offset));
        ASSERT_EQ(f.write(QByteArray(12, '\xff')), 12);
    }
}

// What lies beside a database file (its log, the log's index, a journal):
// their names, separated by blanks.
std::string sideFiles(const QString& file)
{
    QStringList found;
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (QFile::exists(file + QLatin1String(suffix)))
            found << QFileInfo(file).fileName() + QLatin1String(suffix);
    return found.join(QLatin1Char(' ')).toStdString();
}

// A database file whose header is sound and whose pages are damaged: found
// as the connect reads its schema, as a version-21 or -26 file is read whole
// before its upgrade writes anything (its sales, its tickets), or as the
// upgrade reads the version of a file that needs no upgrade. The program
// names the file as damaged, offers no other database and ends with status
// 1; the file stays as it was, nothing left beside it.
TEST_F(StartUp, ADamagedDatabaseIsNamedAndEndsTheProgramUntouched)
{
    if (isPg())
        GTEST_SKIP() << "a damaged file is the embedded database's";
    const int latest = rt::Schema::builtIn().latestVersion();
    struct Case {
        const char* name;
        int version;
        QStringList damaged;
    };
    const Case cases[] = {
        {"schema.db", latest, {QStringLiteral("sqlite_master")}},
        {"sales.db", 21, {QStringLiteral("tick_saled")}},
        {"tickets.db", 26, {QStringLiteral("ticket")}},
        {"version.db", latest, {QStringLiteral("schema_version")}},
    };
    std::vector<QByteArray> originals;
    for (const Case& c : cases) {
        const QString file = rt::dataFolder() + QLatin1String(c.name);
        ASSERT_NO_FATAL_FAILURE(makeOldDatabase(file, c.version, 100));
        ASSERT_NO_FATAL_FAILURE(damageTrees(file, c.damaged));
        originals.push_back(getFile(file));
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString file = rt::dataFolder() + QLatin1String(cases[i].name);
        SCOPED_TRACE(cases[i].name);
        clearMessages();
        storeServer(QLatin1String(cases[i].name));
        ASSERT_TRUE(app_->of_set_sqlca());
        expectDialogs({[](w_set_dbserver* d) { cancel(d); }});
        EXPECT_FALSE(app_->of_connect_loop());
        EXPECT_EQ(dialogs(), 0) << "no other database is offered";
        EXPECT_EQ(shownTexts(), std::vector<QString>{QStringLiteral("错误信息|数据库文件已损坏：") + file});
        EXPECT_FALSE(sqlca->of_is_connected());
        EXPECT_EQ(getFile(file), originals[i]) << "the file is as it was";
        EXPECT_EQ(sideFiles(file), "");
    }

    // The whole start-up ends there, as a start refused: status 1 (the
    // copy's data folder is a temporary one of its own).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RuntimeFolder runtimeFolder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeServer(QLatin1String(c.name));
        EXPECT_EXIT(startRefused(), ::testing::ExitedWithCode(1),
                    literalPattern(QStringLiteral("shown: 错误信息|数据库文件已损坏：/")) + ".*"
                        + literalPattern(QStringLiteral("/data/%1\n").arg(QLatin1String(c.name))));
    }
}

// A database file another program holds for itself past the wait for it
// (here the sqlite3 shell in its exclusive locking mode, in a transaction):
// the program names the file and why it cannot open it, offers no other
// database and ends with status 1; the file stays as it was.
TEST_F(StartUp, ADatabaseAnotherProgramHoldsIsNamedAndEndsTheProgram)
{
    if (isPg())
        GTEST_SKIP() << "a file held by another program is the embedded database's";
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    ASSERT_FALSE(shell.isEmpty()) << "the sqlite3 shell (scripts/install-deps.sh) is not installed";
    const QString file = rt::dataFolder() + QStringLiteral("ticketry.db");
    ASSERT_NO_FATAL_FAILURE(makeOldDatabase(file, rt::Schema::builtIn().latestVersion(), 10));
    const QByteArray original = getFile(file);
    storeServer(QStringLiteral("ticketry.db"));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RuntimeFolder runtimeFolder;
    EXPECT_EXIT(
        {
            // The other program, holding the file until this copy ends and
            // its input with it; it stops at an error, so its line "held"
            // (after the pragma's own answer, "exclusive") says it holds
            // the file.
            QProcess other;
            other.start(shell, {file});
            other.write(".bail on\n.timeout 30000\nPRAGMA locking_mode = EXCLUSIVE;\nBEGIN EXCLUSIVE;\n"
                        "SELECT 'held' FROM schema_version LIMIT 1;\n");
            for (;;) {
                while (!other.canReadLine()) {
                    if (!other.waitForReadyRead(60000))
                        std::_Exit(4);
                }
                if (other.readLine().trimmed() == "held")
                    break;
            }
            startRefused();
        },
        ::testing::ExitedWithCode(1),
        literalPattern(QStringLiteral("shown: 错误信息|数据库 /")) + ".*"
            + literalPattern(QStringLiteral("/data/ticketry.db 无法打开：它正被其他程序独占使用（等待 5 秒后仍未"
                                            "释放）。请关闭该程序后重新启动本程序。\n")));
    EXPECT_EQ(getFile(file), original) << "the file is as it was";
}

// A database file another program is writing (the sqlite3 shell in a write
// transaction it keeps open) when this start's upgrade would write its
// first step: the hold is told as the hold, not as an upgrade that failed,
// nothing is written, no other database is offered, and the program ends.
TEST_F(StartUp, AnUpgradeThatMeetsAnotherProgramsWriteBeforeItBeginsNamesTheHold)
{
    if (isPg())
        GTEST_SKIP() << "a file held by another program is the embedded database's";
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    ASSERT_FALSE(shell.isEmpty()) << "the sqlite3 shell (scripts/install-deps.sh) is not installed";
    const QString file = rt::dataFolder() + QStringLiteral("ticketry.db");
    const int latest = rt::Schema::builtIn().latestVersion();
    ASSERT_NO_FATAL_FAILURE(makeOldDatabase(file, latest - 1, 10));
    storeServer(QStringLiteral("ticketry.db"));
    // The other program, writing until its input ends; its line "held" says
    // its write is under way.
    QProcess other;
    other.start(shell, {file});
    ASSERT_TRUE(other.waitForStarted());
    const auto stopOther = qScopeGuard([&other] {
        other.closeWriteChannel();
        other.waitForFinished();
    });
    other.write(".bail on\nBEGIN IMMEDIATE;\nINSERT INTO employee (emp_no, emp_name) VALUES ('E99', '赵九');\n"
                "SELECT 'held';\n");
    for (;;) {
        while (!other.canReadLine())
            ASSERT_TRUE(other.waitForReadyRead(60000)) << "the sqlite3 shell did not take the file";
        if (other.readLine().trimmed() == "held")
            break;
    }
    ASSERT_TRUE(app_->of_set_sqlca());
    expectDialogs({[](w_set_dbserver* d) { cancel(d); }});
    EXPECT_FALSE(app_->of_connect_loop());
    EXPECT_EQ(dialogs(), 0) << "no other database is offered";
    EXPECT_EQ(shownTexts(),
              std::vector<QString>{QStringLiteral("错误信息|数据库 %1 正被其他程序占用（等待 5 秒后仍未释放），本程序未能开始"
                                                  "升级。数据库未作任何修改；请关闭该程序后重新启动本程序。")
                                       .arg(file)});
    EXPECT_FALSE(sqlca->of_is_connected());
    EXPECT_EQ(versionOfGoodServer(), latest - 1) << "nothing written";
}

// A database whose upgrade copies its tables (the rebuild of 0026, about one
// and a half times what the file holds) on a disk without that room: the
// program says how much it needs where and ends, the file as it was, no
// other database offered.
TEST_F(StartUp, AnUpgradeWithoutRoomOnItsDiskIsRefusedUntouchedAndEndsTheProgram)
{
    if (const QString why = withoutSmallDisk(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // A database of the programs before 0026 with some 4 MB of sales.
    QTemporaryDir made;
    ASSERT_TRUE(testsupport::madeFolder(made));
    const QString file = made.filePath(QStringLiteral("ticketry.db"));
    ASSERT_NO_FATAL_FAILURE(makeOldDatabase(file, 25, 2500));
    const qint64 size = QFileInfo(file).size();
    ASSERT_GT(size, 2 * 1024 * 1024);
    QTemporaryDir disk;
    ASSERT_TRUE(testsupport::madeFolder(disk));
    testsupport::runOnSmallDisk(QStringLiteral("StartUpOnASmallDisk.DISABLED_AnUpgradeWithoutRoomIsRefused"),
                                disk.path(), size + 1024 * 1024, {file});
}

// A database whose upgrade copies its tables, beside the log an earlier
// attempt left (committed writes not yet in the file, as a disk that filled
// up under an upgrade leaves them), on a disk with the room the upgrade
// needs only once that log is given back: the log is cleared first, and the
// upgrade goes on.
TEST_F(StartUp, AnUpgradeClearsTheLogAnEarlierAttemptLeftBeforeItCountsTheRoom)
{
    if (const QString why = withoutSmallDisk(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir made, left;
    const QString file = made.filePath(QStringLiteral("ticketry.db"));
    ASSERT_NO_FATAL_FAILURE(makeOldDatabase(file, 25, 2500));
    qint64 needed = 0;
    {
        rt::Transaction look;
        look.setServerName(file);
        ASSERT_DB_OK(look, look.connect());
        const std::optional<qint64> room = rt::Schema::builtIn().upgradeRoom(look);
        ASSERT_TRUE(room && *room > 0);
        needed = *room;
    }
    // Writes committed to the log, never copied into the file: the pair is
    // copied while the writer holds them.
    rt::Transaction writer;
    writer.setServerName(file);
    ASSERT_DB_OK(writer, writer.connect());
    writer.setAutoCommit(true);
    ASSERT_DB_OK(writer, writer.executeImmediate(QStringLiteral("PRAGMA wal_autocheckpoint = 0")));
    writer.setAutoCommit(false);
    for (const char* name : {"李四", "王五", "赵六", "钱七"}) {
        ASSERT_DB_OK(writer,
                     writer.execute(QStringLiteral("UPDATE tick_saled SET passenger = ?"), {QString::fromUtf8(name)}));
        ASSERT_COMMITS(writer);
    }
    for (const char* suffix : {"", "-wal"})
        ASSERT_TRUE(QFile::copy(file + QLatin1String(suffix),
                                left.filePath(QStringLiteral("ticketry.db")) + QLatin1String(suffix)));
    writer.disconnect();
    const qint64 log = QFileInfo(left.filePath(QStringLiteral("ticketry.db-wal"))).size();
    ASSERT_GT(log, 2 * 1024 * 1024);
    // Half the log short of the room, without it half the log beyond.
    QTemporaryDir disk;
    ASSERT_TRUE(testsupport::madeFolder(disk));
    testsupport::runOnSmallDisk(
        QStringLiteral("StartUpOnASmallDisk.DISABLED_AnUpgradeClearsTheLogLeft"), disk.path(),
        QFileInfo(file).size() + log + needed - log / 2,
        {left.filePath(QStringLiteral("ticketry.db")), left.filePath(QStringLiteral("ticketry.db-wal"))});
}

// A database whose upgrade copies no table but rewrites one in place (here
// of version 26: 0027 gives 8,000 tickets back the time of their last
// operation) on a disk all but full: the room for the step's log is asked
// first, and the program says how much it needs and ends, nothing written;
// once there is room, the next start finishes the upgrade.
TEST_F(StartUp, AnUpgradeThatRewritesATableOnAFullDiskIsRefusedAndFinishedAtTheNextStartWithRoom)
{
    if (const QString why = withoutSmallDisk(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir made;
    ASSERT_TRUE(testsupport::madeFolder(made));
    const QString file = made.filePath(QStringLiteral("ticketry.db"));
    {
        ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
        rt::Transaction old;
        old.setServerName(file);
        ASSERT_DB_OK(old, old.connect());
        ASSERT_EQ(builtInSchemaUpTo(26).upgrade(old), 0) << old.sqlErrText().toStdString();
        // Stamped now (as a refill before 0025 did), their last operation in September.
        for (int id = 1; id <= 8000; ++id) {
            ASSERT_DB_OK(old, old.execute(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no, tkt_status) "
                                                         "VALUES (?, '999', ?, 'N')"),
                                          {id, QString::number(1000000000 + id)}));
            ASSERT_DB_OK(old,
                         old.execute(QStringLiteral("INSERT INTO tkt_status_log (tkt_id, tkt_sub_id, tkt_sub_type, "
                                                    "dt_log) VALUES (?, 1, 'INPUT', '2025-09-01 09:00:00')"),
                                     {id}));
        }
        ASSERT_COMMITS(old);
    }
    QTemporaryDir disk;
    ASSERT_TRUE(testsupport::madeFolder(disk));
    testsupport::runOnSmallDisk(
        QStringLiteral("StartUpOnASmallDisk.DISABLED_AnUpgradeThatRewritesATableOnAFullDiskIsRefused"), disk.path(),
        QFileInfo(file).size() + 48 * 1024 * 1024, {file});  // room for the log asked, and its margin
}

// A start whose database cannot be opened for want of room, from a database
// of version 21, 26 or 28 alike, or of this version beside the log another
// program left (committed writes not yet in the file): on a disk with no
// byte free or with 16 KB (told as the disk has it, not while the start's
// own side file holds it), or under a file-size limit of 16 KB (SQLite writes a 32 KB
// index of its log beside the file before it reads anything), the program
// says which disk and what is free, or the limit, offers no other database
// and ends with status 1; the file stays as it was, the log left beside it
// too, and nothing that start made is left beside them.
TEST_F(StartUp, AStartWithoutRoomForItsDatabaseSaysWhyAndEnds)
{
    if (const QString why = withoutSmallDisk(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir made;
    ASSERT_TRUE(testsupport::madeFolder(made));
    QStringList files;
    for (const int version : {21, 26, 28}) {
        const QString file = made.filePath(QStringLiteral("v%1.db").arg(version));
        ASSERT_NO_FATAL_FAILURE(makeOldDatabase(file, version, 100));
        files << file;
    }
    // The pair copied while the writer holds its log.
    QTemporaryDir written;
    ASSERT_TRUE(testsupport::madeFolder(written));
    const QString withLog = written.filePath(QStringLiteral("ticketry.db"));
    ASSERT_NO_FATAL_FAILURE(makeOldDatabase(withLog, rt::Schema::builtIn().latestVersion(), 100));
    rt::Transaction writer;
    writer.setServerName(withLog);
    ASSERT_DB_OK(writer, writer.connect());
    writer.setAutoCommit(true);
    ASSERT_DB_OK(writer, writer.executeImmediate(QStringLiteral("PRAGMA wal_autocheckpoint = 0")));
    ASSERT_DB_OK(writer, writer.executeImmediate(QStringLiteral("UPDATE tick_saled SET passenger = '李四'")));
    for (const char* suffix : {"", "-wal"}) {
        const QString name = QStringLiteral("log.db") + QLatin1String(suffix);
        ASSERT_TRUE(QFile::copy(withLog + QLatin1String(suffix), made.filePath(name)));
        files << made.filePath(name);
    }
    writer.disconnect();
    ASSERT_GT(QFileInfo(made.filePath(QStringLiteral("log.db-wal"))).size(), 0);
    QTemporaryDir disk;
    ASSERT_TRUE(testsupport::madeFolder(disk));
    testsupport::runOnSmallDisk(QStringLiteral("StartUpOnASmallDisk.DISABLED_AStartWithoutRoomSaysWhy"), disk.path(),
                                8 * 1024 * 1024, files);
}

namespace {

// The copy on the small disk: its data folder is that disk, the database
// file "ticketry.db" there.
class StartUpOnASmallDisk : public StartUp {
protected:
    void setUpFixture() override
    {
        StartUp::setUpFixture();
        disk_ = qEnvironmentVariable("TICKETRY_TEST_SMALL_DISK");
        from_ = qEnvironmentVariable("TICKETRY_TEST_SMALL_DISK_FROM");
        ASSERT_FALSE(disk_.isEmpty()) << "run by runOnSmallDisk";
        smallData_ = std::make_unique<ScopedEnv>("TICKETRY_DATA_DIR", disk_);
    }
    void TearDown() override
    {
        smallData_.reset();
        StartUp::TearDown();
    }
    QString disk_, from_;
    std::unique_ptr<ScopedEnv> smallData_;
};

}  // namespace

TEST_F(StartUpOnASmallDisk, DISABLED_AnUpgradeWithoutRoomIsRefused)
{
    const QString file = rt::dataFolder() + QStringLiteral("ticketry.db");
    const QByteArray original = getFile(from_);
    ASSERT_EQ(getFile(file), original);
    storeServer(QStringLiteral("ticketry.db"));
    ASSERT_TRUE(app_->of_set_sqlca());
    expectDialogs({[](w_set_dbserver* d) { cancel(d); }});
    EXPECT_FALSE(app_->of_connect_loop());
    EXPECT_EQ(dialogs(), 0) << "no other database is offered";
    ASSERT_EQ(shownTexts().size(), 1u);
    const QRegularExpression refusal(
        QStringLiteral("^错误信息\\|数据库 %1 需要升级：升级时要在文件夹 %2 所在的磁盘上暂用约 (\\d+) MB 空间，"
                       "而该磁盘现在只有 (\\d+) MB 可用。数据库未作任何修改。\r\n"
                       "请在该磁盘上再腾出至少 (\\d+) MB 空间后重新启动本程序。$")
            .arg(QRegularExpression::escape(file), QRegularExpression::escape(disk_)));
    const QRegularExpressionMatch m = refusal.match(shownTexts()[0]);
    ASSERT_TRUE(m.hasMatch()) << shownTexts()[0].toStdString();
    const qint64 needed = m.captured(1).toLongLong(), available = m.captured(2).toLongLong();
    EXPECT_GE(needed * 1024 * 1024, original.size() * 3 / 2) << "one and a half times what the file holds";
    EXPECT_LT(available, needed);
    EXPECT_EQ(m.captured(3).toLongLong(), needed - available);
    EXPECT_FALSE(sqlca->of_is_connected());
    EXPECT_EQ(getFile(file), original) << "the database is as it was";
    EXPECT_EQ(sideFiles(file), "") << "nothing left beside it";
    EXPECT_TRUE(dbErrorLog().contains(QStringLiteral("upgrade schema using this;")));

    // The whole start-up ends there, as a start refused: status 1.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RuntimeFolder runtimeFolder;
    ui.when([] { return rt::ui::findOpenWindow(QStringLiteral("w_set_dbserver")) != nullptr; }, [] { std::_Exit(3); });
    EXPECT_EXIT(app_->open(QString()), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(getFile(file), original) << "the database is as it was";
}

TEST_F(StartUp, TheLoginCountsOnlyAnOkAndTheLayoutServiceWaitsForIt)
{
    // Whatever login dialog there is, closed without logging in; none is a cancel too.
    ui.onWindow(QStringLiteral("w_login"), [](rt::ui::Window* login) { rt::ui::close(login); });
    EXPECT_FALSE(app_->of_login());
    EXPECT_FALSE(gnv_app->of_is_dwprivatesvr());
}

TEST_F(StartUp, TheSplashIsACentredPictureWithoutFrame)
{
    app_->of_open_title();
    rt::ui::Window* title = app_->titleWindow();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("logo"));
    EXPECT_TRUE(title->widget()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(title->width(), 2199);
    EXPECT_EQ(title->height(), 1068);
    EXPECT_EQ(title->x(), (rt::ui::pixelsToUnitsX(rt::ui::screenWidth()) - 2199) / 2);
    EXPECT_EQ(title->y(), (rt::ui::pixelsToUnitsY(rt::ui::screenHeight()) - 1068) / 2);
    auto* w = qobject_cast<w_title*>(title);
    ASSERT_TRUE(w && w->p_1);
    auto* picture = qobject_cast<QLabel*>(w->p_1->widget());
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->pixmap().isNull());
    rt::ui::close(title);
}

// The splash stays drawn through an upgrade's step whose one statement runs
// long (1.2 s on PostgreSQL, a count through millions of rows on SQLite):
// besides its start, the step's line is drawn again while the statement
// runs, each time with the step and the whole seconds it has run, which only
// count up; the run's end hides the line.
TEST_F(StartUp, TheSplashIsDrawnThroughALongStatementWithItsStepAndTime)
{
    const rt::Schema schema = rt::Schema::fromTexts(
        {{QStringLiteral("0001_start.yaml"),
          QStringLiteral("tables: [{name: t, columns: [{name: a, type: integer}]}]")},
         {QStringLiteral("0002_long.yaml"),
          QStringLiteral("sql:\n"
                         "  - {postgres: \"SELECT pg_sleep(1.2)\",\n"
                         "     sqlite: \"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < "
                         "4000000) SELECT count(*) FROM c\"}\n")}});
    ASSERT_TRUE(schema.isValid()) << schema.error().toStdString();
    prepareGoodDatabase();
    rt::Transaction db;
    connectGoodServer(db);
    ASSERT_TRUE(db.isConnected());
    app_->of_open_title();
    auto* title = qobject_cast<w_title*>(app_->titleWindow());
    ASSERT_TRUE(title && title->st_progress && title->st_progress->widget());
    QWidget* line = title->st_progress->widget();

    // The texts the line is drawn with.
    struct Drawn : QObject {
        QStringList texts;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                if (auto* label = qobject_cast<QLabel*>(watched))
                    texts << label->text();
            return false;
        }
    } drawn;
    line->installEventFilter(&drawn);
    // A beat of the long step that drew the line: drawn while the statement
    // ran (the last one the documentation's picture when TICKETRY_SCREENSHOTS
    // names a folder).
    int beatsDrawn = 0;
    const rt::ProgressObserver before = rt::setProgressObserver([&](const rt::Progress& p) {
        const qsizetype was = drawn.texts.size();
        title->of_show_progress(p);
        if (p.beat && p.step == 2 && drawn.texts.size() > was) {
            ++beatsDrawn;
            testsupport::desktopShot(title->widget(), QStringLiteral("w_title-upgrade.png"));
        }
    });
    const long upgraded = schema.upgrade(db);
    rt::setProgressObserver(before);
    line->removeEventFilter(&drawn);
    ASSERT_EQ(upgraded, 0) << db.sqlErrText().toStdString();

    static const QRegularExpression longStep(
        QStringLiteral("^正在升级数据库（第 2 步，共 2 步）：升级到版本 2（已用时 (\\d+) 秒）$"));
    EXPECT_GE(beatsDrawn, 1) << "drawn at the step's start only: "
                             << drawn.texts.join(QStringLiteral(" / ")).toStdString();
    qint64 seconds = 0;
    for (const QString& text : std::as_const(drawn.texts)) {
        if (!text.contains(QStringLiteral("第 2 步")))
            continue;
        const QRegularExpressionMatch m = longStep.match(text);
        EXPECT_TRUE(m.hasMatch()) << text.toStdString();
        EXPECT_GE(m.captured(1).toLongLong(), seconds) << text.toStdString();
        seconds = m.captured(1).toLongLong();
    }
    EXPECT_FALSE(line->isVisible()) << "the run's end hides the line";
    rt::ui::close(title);
}

TEST_F(StartUp, ACancelledServerDialogEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RuntimeFolder runtimeFolder;
    expectDialogs({[this](w_set_dbserver* d) {
        cancel(d);
        // Any window the start-up opens after the cancel ends the copy with another code.
        ui.when(
            [] {
                return rt::ui::findOpenWindow(QStringLiteral("w_set_dbserver"))
                       || rt::ui::findOpenWindow(QStringLiteral("w_login"));
            },
            [] { std::_Exit(3); });
    }});
    EXPECT_EXIT(app_->open(QString()), ::testing::ExitedWithCode(0), "");
}

TEST_F(StartUp, ASecondCopyIsToldAndEndsBeforeTheSplash)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RuntimeFolder runtimeFolder;
    EXPECT_EXIT(
        {
            // The first copy, as far as the mutex knows: its name held.
            auto* first = static_cast<n_cst_kernel32*>(rt::create(QStringLiteral("n_cst_kernel32")));
            EXPECT_NE(first->createmutexa(0, true, QCoreApplication::applicationName()), 0u);
            qarn_set_messagebox_hook([](n_msgattributes& box) {
                const bool splash = rt::ui::findOpenWindow(QStringLiteral("w_title")) != nullptr;
                std::fprintf(stderr, "%s splash=%d\n", qUtf8Printable(box.is_text), int(splash));
            });
            app_->open(QString());
        },
        ::testing::ExitedWithCode(1), "本系统已经启动！！！ splash=0");
}

// The program reads the definitions its build compiled: the same migrations
// as the files give, every statement and decimal column alike; a damaged
// compiled form is refused whole.
TEST(StartUpSchema, TheCompiledDefinitionsAreTheFiles)
{
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/db/schema.compiled")));
    const rt::Schema files = rt::Schema::fromDirectory(QStringLiteral(":/db/schema"));
    ASSERT_TRUE(files.isValid());
    const rt::Schema compiled = rt::Schema::builtIn();
    EXPECT_TRUE(compiled.isValid());
    EXPECT_TRUE(compiled.migrations() == files.migrations());
    EXPECT_EQ(compiled.latestVersion(), files.latestVersion());

    const QByteArray data = files.compiled();
    EXPECT_TRUE(rt::Schema::fromCompiled(data).migrations() == files.migrations());
    for (const QByteArray& bad : {data.left(data.size() - 1), data + "x", QByteArray()}) {
        const rt::Schema refused = rt::Schema::fromCompiled(bad);
        EXPECT_FALSE(refused.isValid());
        EXPECT_TRUE(refused.migrations().empty());
    }
}

TEST_F(StartUpOnASmallDisk, DISABLED_AnUpgradeThatRewritesATableOnAFullDiskIsRefused)
{
    const QString file = rt::dataFolder() + QStringLiteral("ticketry.db");
    const auto version = [&file] {
        rt::Transaction look;
        look.setServerName(file);
        EXPECT_DB_OK(look, look.connect());
        return rt::Schema::currentVersion(look);
    };
    ASSERT_EQ(version(), 26);
    // The disk filled up but for 128 KB.
    const QString filler = disk_ + QStringLiteral("/filler");
    {
        QFile f(filler);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray block(64 * 1024, '\0');
        while (QStorageInfo(disk_).bytesAvailable() > 128 * 1024)
            ASSERT_EQ(f.write(block), block.size());
    }
    storeServer(QStringLiteral("ticketry.db"));
    ASSERT_TRUE(app_->of_set_sqlca());
    expectDialogs({[](w_set_dbserver* d) { cancel(d); }});
    EXPECT_FALSE(app_->of_connect_loop());
    EXPECT_EQ(dialogs(), 0) << "no other database is offered";
    ASSERT_EQ(shownTexts().size(), 1u);
    // 0027 rewrites every ticket in place: the log it fills is asked for
    // first, and the upgrade refused before it writes.
    EXPECT_TRUE(shownTexts()[0].startsWith(QStringLiteral("错误信息|数据库 %1 需要升级：升级时要在文件夹 ").arg(file)))
        << shownTexts()[0].toStdString();
    EXPECT_TRUE(dbErrorLog().contains(QStringLiteral("upgrade schema using this;")));
    EXPECT_EQ(version(), 26) << "nothing is written";

    // With room again, the next start finishes the upgrade.
    ASSERT_TRUE(QFile::remove(filler));
    clearMessages();
    ASSERT_TRUE(app_->of_connect_loop()) << (shownTexts().empty() ? QString() : shownTexts()[0]).toStdString();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(rt::Schema::currentVersion(*sqlca), rt::Schema::builtIn().latestVersion());
    std::vector<rt::Value> row;
    ASSERT_DB_OK(*sqlca, sqlca->selectInto(QStringLiteral("SELECT COUNT(*) FROM ticket WHERE dt_last_do = ?"),
                                           {rt::datetime("2025-09-01 09:00:00")}, row));
    EXPECT_EQ(row[0].toLong(), 8000) << "0027 gave every ticket back its time";
    sqlca->of_rollback();
}

TEST_F(StartUpOnASmallDisk, DISABLED_AStartWithoutRoomSaysWhy)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RuntimeFolder runtimeFolder;
    const QString filler = disk_ + QStringLiteral("/filler");
    const QStringList given = from_.split(QLatin1Char('\n'));
    for (const QString& from : given) {
        if (from.endsWith(QLatin1String("-wal")))
            continue;
        const QString name = QFileInfo(from).fileName();
        const QString file = disk_ + QLatin1Char('/') + name;
        SCOPED_TRACE(name.toStdString());
        const QByteArray original = getFile(from);
        ASSERT_EQ(getFile(file), original);
        // The log another program left stays as it is; nothing else beside the file.
        const QString logFrom = from + QStringLiteral("-wal");
        const bool withLog = given.contains(logFrom);
        const std::string left = withLog ? (name + QStringLiteral("-wal")).toStdString() : std::string();
        const QByteArray log = withLog ? getFile(logFrom) : QByteArray();
        const auto asItWas = [&] {
            EXPECT_EQ(getFile(file), original) << "the database is as it was";
            EXPECT_EQ(sideFiles(file), left) << "what the start made is gone";
            if (withLog)
                EXPECT_EQ(getFile(file + QStringLiteral("-wal")), log) << "the log left is as it was";
        };
        storeServer(name);

        // Not a byte free on the disk.
        {
            QFile f(filler);
            ASSERT_TRUE(f.open(QIODevice::Append));
            const QByteArray block(4096, '\0');
            while (f.write(block) == block.size() && f.flush()) {
            }
        }
        ASSERT_EQ(QStorageInfo(disk_).bytesAvailable(), 0);
        EXPECT_EXIT(
            startRefused(), ::testing::ExitedWithCode(1),
            literalPattern(
                QStringLiteral("shown: 错误信息|数据库 %1 无法打开：文件夹 %2 所在的磁盘已满（只有 0 字节 可用）。"
                               "请在该磁盘上腾出空间后重新启动本程序。\n")
                    .arg(file, disk_)));
        ASSERT_TRUE(QFile::remove(filler));
        asItWas();

        // 16 KB free: too little for the log's index the start makes (32
        // KB); the room told is the disk's once that is gone again.
        ASSERT_NO_FATAL_FAILURE(testsupport::leaveFree(disk_, 16 * 1024));
        EXPECT_EXIT(
            startRefused(), ::testing::ExitedWithCode(1),
            literalPattern(
                QStringLiteral("shown: 错误信息|数据库 %1 无法打开：文件夹 %2 所在的磁盘已满（只有 16 KB 可用）。"
                               "请在该磁盘上腾出空间后重新启动本程序。\n")
                    .arg(file, disk_)));
        ASSERT_TRUE(QFile::remove(filler));
        asItWas();

        // Room, but a file-size limit of 16 KB.
        EXPECT_EXIT(
            {
                rt::setUpProcess();  // as the program sets itself up: the limit fails a write
                const testsupport::FileSizeLimit limit(16 * 1024);
                startRefused();
            },
            ::testing::ExitedWithCode(1),
            literalPattern(QStringLiteral("shown: 错误信息|数据库 %1 无法打开：超出文件大小的限制（16 KB）。"
                                          "请解除文件大小的限制后重新启动本程序。\n")
                               .arg(file)));
        asItWas();
    }
}

TEST_F(StartUpOnASmallDisk, DISABLED_AnUpgradeClearsTheLogLeft)
{
    const QString file = rt::dataFolder() + QStringLiteral("ticketry.db");
    ASSERT_GT(QFileInfo(file + QStringLiteral("-wal")).size(), 0) << "the log left beside the file";
    storeServer(QStringLiteral("ticketry.db"));
    ASSERT_TRUE(app_->of_set_sqlca());
    expectDialogs({[](w_set_dbserver* d) { cancel(d); }});
    ASSERT_TRUE(app_->of_connect_loop()) << (shownTexts().empty() ? QString() : shownTexts()[0]).toStdString();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(rt::Schema::currentVersion(*sqlca), rt::Schema::builtIn().latestVersion());
    std::vector<rt::Value> row;
    ASSERT_DB_OK(*sqlca, sqlca->selectInto(QStringLiteral("SELECT COUNT(*) FROM tick_saled WHERE passenger = ?"),
                                           {QStringLiteral("钱七")}, row));
    EXPECT_EQ(row[0].toLong(), 2500) << "what the log held is in the file";
    sqlca->of_rollback();
    EXPECT_EQ(QFileInfo(file + QStringLiteral("-wal")).size(), 0) << "the log given back";
}
