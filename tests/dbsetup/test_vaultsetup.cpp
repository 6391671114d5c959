// The setup tool in a folder of its own: connect.ini's variants and the name
// rule, the file reached only as a plain file of its own, the data sources,
// client mode, the program ending with its window, and the database put in
// place: SQLite (a new file, a shipped file moved only after a verified
// copy, a damaged one kept, an existing file kept or put aside, a failed
// successor leaving the old file in place) on the sqlite run; PostgreSQL
// (created and upgraded as the application's login, both answers to the
// questions, a wrong password typed, none typed and none in the password
// file, each told in the system's words, a wrong application password named
// before anything is made, a failed successor leaving the old database in
// place) on the postgres run; the steps shown while it works, on both. The
// password typed never reaches a file or a log line.
#include "support/dbanswer.h"
#include "support/filesizelimit.h"
#include "support/layoutcheck.h"
#include "support/mouse.h"
#include "support/pgproxy.h"
#include "support/runtimefolder.h"
#include "support/tempfolder.h"
#include "support/uidriver.h"

#include "dbsetup/setuptool.h"
#include "dbsetup/w_vaultsetup.h"
#include "runtime/application.h"
#include "runtime/object.h"
#include "runtime/paths.h"
#include "runtime/profile.h"
#include "runtime/registry.h"
#include "runtime/schema.h"
#include "runtime/transaction.h"
#include "runtime/ui/messagebox.h"
#include "runtime/ui/windows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

const QString kOdbc = QStringLiteral("HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\");

bool onPostgres() { return qgetenv("TICKETRY_TEST_BACKEND") == "postgres"; }

QString regValue(const QString& key, const QString& name)
{
    QString out = QStringLiteral("<missing>");
    rt::registryGet(key, name, out);
    return out;
}

// Every Qt message while a test runs, to look for the password in them.
QStringList g_logLines;
void vaultsetupLogCatcher(QtMsgType, const QMessageLogContext&, const QString& text) { g_logLines << text; }

class VaultSetup : public testsupport::Fixture {
protected:
    void setUpFixture() override
    {
        ASSERT_TRUE(testsupport::madeFolder(folder_));
        ASSERT_TRUE(testsupport::madeFolder(home_));
        config_ = std::make_unique<ScopedEnv>("TICKETRY_CONFIG_DIR", home_.path() + QStringLiteral("/config"));
        data_ = std::make_unique<ScopedEnv>("TICKETRY_DATA_DIR", home_.path() + QStringLiteral("/data"));
        rt::setRegistryFile(home_.path() + QStringLiteral("/registry.ini"));
        rt::ui::setMessageBoxHook([this](const rt::ui::MessageBoxRequest& r) {
            shown_.push_back(r.title + QLatin1Char('|') + r.text);
            if (answers_.empty())
                return r.defaultButton;
            const int a = answers_.front();
            answers_.pop_front();
            return a;
        });
        g_logLines.clear();
        oldHandler_ = qInstallMessageHandler(vaultsetupLogCatcher);
    }
    void TearDown() override
    {
        qInstallMessageHandler(oldHandler_);
        if (rt::isValid(w_))
            rt::ui::close(w_);
        rt::ui::setMessageBoxHook({});
        rt::setRegistryFile(QString());
    }

    void writeIni(const QString& text, const QString& name = QStringLiteral("connect.ini"))
    {
        putFile(folder_.path() + QLatin1Char('/') + name, text.toUtf8());
    }
    QString ini(const QString& section, const QString& key) const
    {
        return rt::profileString(vaultsetup::connectIni(folder_.path()), section, key, QStringLiteral("<missing>"));
    }
    // The application's settings: its login on the test's server.
    void writeAppSettings(const QString& password = qEnvironmentVariable("TICKETRY_PG_PASSWORD"),
                          const QString& login = qEnvironmentVariable("TICKETRY_PG_USER"))
    {
        QDir().mkpath(home_.path() + QStringLiteral("/config"));
        putFile(home_.path() + QStringLiteral("/config/database.ini"),
                QStringLiteral("[database]\ndatabase=ticketry\nlogid=%1\nlogpass=%2\n").arg(login, password).toUtf8());
        QFile::setPermissions(home_.path() + QStringLiteral("/config/database.ini"),
                              QFile::ReadOwner | QFile::WriteOwner);
    }

    w_vaultsetup* openTool()
    {
        w_ = rt::create<w_vaultsetup>();
        w_->setFolder(folder_.path());
        rt::ui::open(w_);
        QCoreApplication::processEvents();
        return rt::isValid(w_) && w_->isOpen() ? w_.data() : nullptr;
    }
    // Types the server and password as the operator does and presses Enter.
    void typeAndConfirm(const QString& server, const QString& password, const QString& login = {})
    {
        w_->sle_1->setText(server);
        if (!login.isEmpty())
            w_->sle_user->setText(login);
        w_->sle_pw->lineEdit()->setFocus();
        testsupport::keyClicks(w_->sle_pw->lineEdit(), password);
        testsupport::mouseClick(w_->cb_1->button());
        QCoreApplication::processEvents();
    }
    bool toolOpen() const { return rt::isValid(w_) && w_->isOpen(); }

    // The steps the line under the buttons showed while `act` made the
    // database, in order, one entry each: every text drawn is checked for
    // the step's number, the count of steps (the last step's number) and the
    // seconds it has run; the line is hidden again once the work has ended.
    QStringList stepsShownWhile(const std::function<void()>& act, QString* longest = nullptr)
    {
        struct Drawn : QObject {
            QStringList texts;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    texts << static_cast<QLabel*>(watched)->text();
                return false;
            }
        } drawn;
        if (!w_ || !w_->st_progress) {
            ADD_FAILURE() << "the tool has no line for its steps";
            return {};
        }
        QPointer<QLabel> line = w_->st_progress->label();
        line->installEventFilter(&drawn);
        act();
        if (line) {
            line->removeEventFilter(&drawn);
            EXPECT_FALSE(line->isVisible()) << "the line is hidden once the work has ended";
        }
        static const QRegularExpression form(
            QStringLiteral("^正在建立数据库（第 (\\d+) 步，共 (\\d+) 步）：(.+)（已用时 \\d+ 秒）$"));
        QStringList steps;
        int last = 0, count = 0;
        for (const QString& text : std::as_const(drawn.texts)) {
            const QRegularExpressionMatch m = form.match(text);
            if (!m.hasMatch()) {
                ADD_FAILURE() << "drawn: " << text.toStdString();
                continue;
            }
            const int step = m.captured(1).toInt();
            count = m.captured(2).toInt();
            if (longest && text.size() > longest->size())
                *longest = text;
            if (step != last) {
                EXPECT_EQ(step, last + 1) << text.toStdString();
                steps << m.captured(3);
                last = step;
            }
        }
        EXPECT_EQ(last, count) << "the last step is the last of the count shown";
        return steps;
    }
    // The steps of the migrations, in order.
    static QStringList migrationSteps()
    {
        QStringList out;
        const rt::Schema schema = rt::Schema::builtIn();
        for (const rt::Schema::Migration& m : schema.migrations())
            out << QStringLiteral("升级到版本 %1").arg(m.version);
        return out;
    }

    // Connected on `tr`: "current" or "not current" (the schema), then the
    // department codes.
    static QString stateAndDepartments(rt::Transaction& tr)
    {
        if (tr.connect() != 0)
            return QStringLiteral("<cannot connect>");
        QString out = rt::Schema::builtIn().inspect(tr) == rt::Schema::State::Current ? QStringLiteral("current")
                                                                                      : QStringLiteral("not current");
        rt::Cursor c = tr.declareCursor(QStringLiteral("SELECT dept_code FROM department ORDER BY dept_code"));
        std::vector<rt::Value> row;
        if (c.open() == 0)
            while (c.fetch(row) == 0)
                out += QLatin1Char(' ') + row.at(0).toString();
        tr.disconnect();
        return out;
    }

    // Every file under the test's folders that holds `secret`.
    QStringList filesHolding(const QString& secret) const
    {
        QStringList out;
        for (const QString& root : {folder_.path(), home_.path()}) {
            QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString f = it.next();
                if (getFile(f).contains(secret.toUtf8()))
                    out << f;
            }
        }
        return out;
    }

    QTemporaryDir folder_;  // the tool's folder
    QTemporaryDir home_;    // configuration, data and registry
    std::unique_ptr<ScopedEnv> config_, data_;
    QPointer<w_vaultsetup> w_;
    std::vector<QString> shown_;
    std::deque<int> answers_;
    QtMessageHandler oldHandler_ = nullptr;
};

// A schema whose second migration fails: a successor that cannot be made.
const rt::Schema& failingSchema()
{
    static const rt::Schema schema = rt::Schema::fromTexts(
        {{QStringLiteral("0001_one.yaml"),
          QStringLiteral("tables:\n  - name: one\n    columns:\n      - {name: id, type: integer}\n")},
         {QStringLiteral("0002_broken.yaml"), QStringLiteral("sql:\n  - \"INSERT INTO no_such_table VALUES (1)\"\n")}});
    return schema;
}

const QString kReplaceQuestion = QStringLiteral(
    "系统提示|数据库“%1”已经存在，是否把它改名为“%2”保留起来，再注册新数据库？");
const QString kReplaceWarning = QStringLiteral(
    "警告！|改名后程序将使用新注册的数据库，原有的数据只留在“%1”中。确定改名？");

// ---- the folder, connect.ini and the data sources (sqlite run) -------------

class VaultSetupFile : public VaultSetup {
protected:
    void setUpFixture() override
    {
        if (onPostgres())
            GTEST_SKIP() << "the file cases run on the sqlite run";
        VaultSetup::setUpFixture();
    }
    QString dataFile(const QString& name) const { return home_.path() + QStringLiteral("/data/") + name; }
    // A database file of this system holding one department row `mark`.
    void makeDatabase(const QString& file, const QString& mark)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        rt::Transaction tr;
        tr.setDbms(QStringLiteral("sqlite"));
        tr.setServerName(file);
        ASSERT_DB_OK(tr, tr.connect());
        ASSERT_EQ(rt::Schema::builtIn().upgrade(tr), 0) << tr.sqlErrText().toStdString();
        ASSERT_DB_OK(
            tr, tr.execute(QStringLiteral("INSERT INTO department (dept_code, dept_name) VALUES (?, '部')"), {mark}));
        ASSERT_COMMITS(tr);
        tr.disconnect();
    }
    // The departments of a database file and its schema's state.
    QString contentOf(const QString& file)
    {
        rt::Transaction tr;
        tr.setDbms(QStringLiteral("sqlite"));
        tr.setServerName(file);
        return stateAndDepartments(tr);
    }
};

TEST_F(VaultSetupFile, TheConnectionFileDecidesModeAndNameAndABadNameIsRefused)
{
    const QString invalid = QStringLiteral("系统提示|connect.ini 中的数据库名无效");
    const QString missing = QStringLiteral("系统提示|找不到连接文件 connect.ini");
    const struct {
        const char* file;  // nullptr: none
        const char* text;
        const char* title;  // nullptr: refused, the window closed
        bool loginEnabled;
        QString refusal;
    } cases[] = {
        {"connect.ini", "[Database]\nDatabase=ticketry\n[config]\nsorc=s\n", "数据库注册", true, {}},
        {"CONNECT.INI", "[DATABASE]\ndatabase=ticketry\n[Config]\nSORC=s\n", "数据库注册", true, {}},
        {"connect.ini", "[Database]\nDatabase=ticketry\n[config]\nsorc=S\n", "数据库连接设置", true, {}},
        {"connect.ini", "[Database]\nDatabase=_t2\n", "数据库连接设置", true, {}},
        {"connect.ini", "[config]\nsorc=s\n", nullptr, false, invalid},                                // no name
        {"connect.ini", "[Database]\nDatabase=tick'et\n[config]\nsorc=s\n", nullptr, false, invalid},  // a quote
        {"connect.ini", "[Database]\nDatabase=2ticket\n", nullptr, false, invalid},
        {"connect.ini", "[Database]\nDatabase=a234567890123456789012345678901234567890123456789\n", nullptr, false,
         invalid},
        {nullptr, "no connect.ini", nullptr, false, missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QDir(folder_.path()).removeRecursively();
        QDir().mkpath(folder_.path());
        if (c.file)
            writeIni(QString::fromUtf8(c.text), QString::fromLatin1(c.file));
        shown_.clear();
        w_vaultsetup* w = openTool();
        if (!c.title) {
            EXPECT_EQ(w, nullptr);
            ASSERT_EQ(shown_.size(), 1u);
            EXPECT_TRUE(shown_[0].startsWith(c.refusal)) << shown_[0].toStdString();
            EXPECT_TRUE(shown_[0].endsWith(QDir::toNativeSeparators(vaultsetup::connectIni(folder_.path()))))
                << "names the file";
            continue;
        }
        ASSERT_TRUE(w);
        EXPECT_EQ(w->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(w->sle_user->isEnabled(), c.loginEnabled);
        EXPECT_EQ(w->sle_pw->text(), QString());
        EXPECT_FALSE(w->sle_1->text().isEmpty()) << "the computer name";
        EXPECT_TRUE(shown_.empty());
        rt::ui::close(w);
    }
}

TEST_F(VaultSetupFile, TheConnectionFileIsReadAndWrittenOnlyAsAPlainFileOfItsOwn)
{
    const QString file = folder_.path() + QStringLiteral("/connect.ini");
    const QString other = home_.path() + QStringLiteral("/other.ini");
    const QByteArray content("[Database]\nDatabase=ticketry\n[config]\nsorc=s\n");
    putFile(other, content);
    const QString link = QStringLiteral("拒绝读写文件：%1（它是符号链接，本系统不跟随链接）").arg(file);
    const QString notFile = QStringLiteral("拒绝读写文件：%1（它不是普通文件）").arg(file);
    const struct {
        const char* what;
        std::function<void()> make;
        QString refusal;
    } cases[] = {
        {"a link to another file", [&] { ASSERT_TRUE(QFile::link(other, file)); }, link},
        {"a link to a device", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file)); }, link},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0); }, notFile},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(file)); }, notFile},
        {"too large", [&] { putFile(file, content + QByteArray(vaultsetup::ConnectIniLimit, ';')); },
         QStringLiteral("拒绝读取文件：%1（文件过大）").arg(file)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        QDir(file).removeRecursively();
        c.make();
        shown_.clear();
        EXPECT_EQ(openTool(), nullptr);
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_EQ(shown_[0], QStringLiteral("系统提示|连接文件 connect.ini 不能读取：\n\n") + c.refusal);
        // Nothing is written through a link or into what is no file of its own.
        EXPECT_FALSE(vaultsetup::saveSettings(folder_.path(), QStringLiteral("db1"), QStringLiteral("sa")).isEmpty());
    }
    EXPECT_EQ(getFile(other), content);
    QFile::remove(file);

    // A plain file of its own is read and written; a read-only one only read.
    putFile(file, content);
    EXPECT_EQ(vaultsetup::saveSettings(folder_.path(), QStringLiteral("db1"), QStringLiteral("sa")), QString());
    EXPECT_EQ(ini(QStringLiteral("database"), QStringLiteral("servername")), QStringLiteral("db1"));
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner));
    EXPECT_EQ(vaultsetup::saveSettings(folder_.path(), QStringLiteral("db2"), QStringLiteral("sa")),
              QStringLiteral("连接文件是只读的，不能写入：") + file);
    EXPECT_EQ(ini(QStringLiteral("database"), QStringLiteral("servername")), QStringLiteral("db1"));
    ASSERT_TRUE(openTool());
    EXPECT_EQ(w_->text(), QStringLiteral("数据库注册"));
    rt::ui::close(w_);
}

// The program ends when its window closes, by 取消 or after success: the
// event loop it runs returns (a loop still turning after the window went
// fails the test and is ended).
// The program ends with its window, by any path; its window carries the
// program's icon (app/icon/), as every window of the program does.
TEST_F(VaultSetupFile, TheProgramEndsWithItsWindow)
{
    writeIni(QStringLiteral("[Database]\nDatabase=ticketry\n[config]\nsorc=s\n"));
    QApplication::setWindowIcon(QIcon());  // none before the program's
    const auto picture = [](int size) {
        return QIcon(QStringLiteral(":/app/icon/ticketry-%1.png").arg(size))
            .pixmap(size)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    };
    ASSERT_FALSE(picture(32).isNull()) << "the program has no icon";
    const struct {
        const char* how;
        std::function<void(w_vaultsetup*)> close;
    } ways[] = {
        {"取消", [](w_vaultsetup* w) { testsupport::click(w->cb_2); }},
        {"success",
         [](w_vaultsetup* w) {
             w->sle_1->setText(QStringLiteral("office.db"));
             testsupport::click(w->cb_1);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        shown_.clear();
        QObject turns;  // the check below ends with the run
        testsupport::UiDriver ui;
        ui.onWindow(QStringLiteral("w_vaultsetup"), [&](rt::ui::Window* window) {
            EXPECT_EQ(window->widget()->windowIcon().pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32),
                      picture(32))
                << "the program's icon";
            way.close(qobject_cast<w_vaultsetup*>(window));
            // Two turns of the loop later it must have returned.
            QTimer::singleShot(0, &turns, [&turns] {
                QTimer::singleShot(0, &turns, [] {
                    ADD_FAILURE() << "the program runs on without its window";
                    QCoreApplication::exit(1);
                });
            });
        });
        EXPECT_EQ(runTool({QStringLiteral("vaultsetup"), QStringLiteral("--dir"), folder_.path()}), 0);
        EXPECT_EQ(ui.driven, 1);
    }
    EXPECT_EQ(shown_, std::vector<QString>{QStringLiteral("数据库注册|数据库注册成功!")});
    EXPECT_EQ(contentOf(dataFile(QStringLiteral("office.db"))), QStringLiteral("current"));
}

TEST_F(VaultSetupFile, OpeningRegistersBothDataSourcesKeepingAServerSet)
{
    writeIni(QStringLiteral("[Database]\nDatabase=ticketry\nLogId=admin\n[config]\nsorc=s\n"));
    ASSERT_EQ(rt::registrySet(kOdbc + QStringLiteral("mssql"), QStringLiteral("Server"), QStringLiteral("db1")), 1);
    ASSERT_TRUE(openTool());
    EXPECT_EQ(regValue(kOdbc + QStringLiteral("ODBC Data Sources"), QStringLiteral("ticketry")),
              QStringLiteral("PostgreSQL"));
    EXPECT_EQ(regValue(kOdbc + QStringLiteral("ODBC Data Sources"), QStringLiteral("mssql")),
              QStringLiteral("<missing>"));
    EXPECT_EQ(regValue(kOdbc + QStringLiteral("ticketry"), QStringLiteral("Server")), QStringLiteral("(local)"));
    EXPECT_EQ(regValue(kOdbc + QStringLiteral("ticketry"), QStringLiteral("Database")), QStringLiteral("ticketry"));
    EXPECT_EQ(regValue(kOdbc + QStringLiteral("ticketry"), QStringLiteral("LastUser")), QStringLiteral("admin"));
    EXPECT_EQ(regValue(kOdbc + QStringLiteral("mssql"), QStringLiteral("Server")), QStringLiteral("db1"));
    EXPECT_EQ(regValue(kOdbc + QStringLiteral("mssql"), QStringLiteral("Database")), QStringLiteral("postgres"));
    EXPECT_EQ(w_->sle_user->text(), QStringLiteral("admin"));
    EXPECT_TRUE(testsupport::layoutFaults(w_).isEmpty()) << testsupport::layoutFaults(w_).join(", ").toStdString();
    testsupport::screenshot(w_, QStringLiteral("w_vaultsetup.png"));

    // Cancel writes nothing and ends the tool.
    testsupport::mouseClick(w_->cb_2->button());
    EXPECT_FALSE(toolOpen());
    EXPECT_EQ(ini(QStringLiteral("database"), QStringLiteral("servername")), QStringLiteral("<missing>"));
}

TEST_F(VaultSetupFile, ClientModeSavesServerAndLoginAndNothingElse)
{
    writeIni(QStringLiteral("[Database]\nDatabase=ticketry\n"));
    ASSERT_TRUE(openTool());
    typeAndConfirm(QStringLiteral("db.office:5433"), QStringLiteral("Pw-client-9"), QStringLiteral("clerk"));
    EXPECT_TRUE(toolOpen());
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(ini(QStringLiteral("database"), QStringLiteral("servername")), QStringLiteral("db.office:5433"));
    EXPECT_EQ(ini(QStringLiteral("database"), QStringLiteral("LogId")), QStringLiteral("clerk"));
    EXPECT_EQ(regValue(kOdbc + QStringLiteral("ticketry"), QStringLiteral("Server")), QStringLiteral("db.office:5433"));
    EXPECT_EQ(regValue(kOdbc + QStringLiteral("ticketry"), QStringLiteral("LastUser")), QStringLiteral("clerk"));
    EXPECT_TRUE(filesHolding(QStringLiteral("Pw-client-9")).isEmpty());
}

TEST_F(VaultSetupFile, ANewFileIsMadeInTheDataFolderAndUpgraded)
{
    writeIni(QStringLiteral("[Database]\nDatabase=ticketry\n[config]\nsorc=s\n"));
    ASSERT_TRUE(openTool());
    typeAndConfirm(QStringLiteral("office.db"), QString());
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], QStringLiteral("数据库注册|数据库注册成功!"));
    EXPECT_FALSE(toolOpen());
    EXPECT_EQ(contentOf(dataFile(QStringLiteral("office.db"))), QStringLiteral("current"));
    EXPECT_EQ(regValue(kOdbc + QStringLiteral("ticketry"), QStringLiteral("Driver")), QStringLiteral("SQLite"));
}

// Making the file shows its steps as they come, as the program's splash does.
TEST_F(VaultSetupFile, MakingTheFileShowsEachStepAsItComes)
{
    writeIni(QStringLiteral("[Database]\nDatabase=ticketry\n[config]\nsorc=s\n"));
    ASSERT_TRUE(openTool());
    QString longest;
    const QStringList steps = stepsShownWhile([&] { typeAndConfirm(QStringLiteral("office.db"), QString()); },
                                              &longest);
    EXPECT_EQ(shown_, std::vector<QString>{QStringLiteral("数据库注册|数据库注册成功!")});
    EXPECT_EQ(steps, QStringList{QStringLiteral("建立数据库文件")} + migrationSteps()
                         + QStringList{QStringLiteral("启用新数据库文件")});

    // The longest line shows whole in the window.
    ASSERT_TRUE(openTool());
    ASSERT_TRUE(w_->st_progress) << "the tool has no line for its steps";
    w_->st_progress->setText(longest);
    w_->st_progress->setVisible(true);
    EXPECT_TRUE(testsupport::layoutFaults(w_).isEmpty()) << testsupport::layoutFaults(w_).join(", ").toStdString();
}

TEST_F(VaultSetupFile, AShippedFileMovesOnlyAfterAVerifiedCopy)
{
    writeIni(QStringLiteral("[Database]\nDatabase=ticketry\n[config]\nsorc=s\n"));
    const QString shipped = folder_.path() + QStringLiteral("/db/temp/ticketry.db");

    // Damaged: refused with its cause, the shipped file kept, nothing left.
    QDir().mkpath(QFileInfo(shipped).absolutePath());
    putFile(shipped, QByteArray("SQLite format 3") + QByteArray(5000, 'x'));
    ASSERT_TRUE(openTool());
    typeAndConfirm(QStringLiteral("office.db"), QString());
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_TRUE(shown_[0].startsWith(QStringLiteral("数据库注册|数据库注册失败!\n\n复制的数据库文件")))
        << shown_[0].toStdString();
    EXPECT_TRUE(toolOpen());
    EXPECT_TRUE(QFileInfo::exists(shipped));
    EXPECT_FALSE(QFileInfo::exists(dataFile(QStringLiteral("office.db"))));
    EXPECT_FALSE(QFileInfo::exists(dataFile(QStringLiteral("office.db.part"))));

    // Sound: copied, checked, moved; the shipped file and its folder gone.
    QFile::remove(shipped);
    makeDatabase(shipped, QStringLiteral("SHIP"));
    shown_.clear();
    testsupport::mouseClick(w_->cb_1->button());
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], QStringLiteral("数据库注册|数据库注册成功!"));
    EXPECT_EQ(contentOf(dataFile(QStringLiteral("office.db"))), QStringLiteral("current SHIP"));
    EXPECT_FALSE(QFileInfo::exists(shipped));
    EXPECT_FALSE(QFileInfo::exists(folder_.path() + QStringLiteral("/db/temp")));
}

TEST_F(VaultSetupFile, AnExistingFileIsKeptUnlessBothAnswersAreYes)
{
    writeIni(QStringLiteral("[Database]\nDatabase=ticketry\n[config]\nsorc=s\n"));
    const QString target = dataFile(QStringLiteral("office.db"));
    makeDatabase(target, QStringLiteral("OLD"));
    const struct {
        std::deque<int> answers;
        size_t questions;
    } kept[] = {{{2}, 1}, {{1, 2}, 2}};
    for (const auto& k : kept) {
        shown_.clear();
        answers_ = k.answers;
        ASSERT_TRUE(openTool());
        typeAndConfirm(QStringLiteral("office.db"), QString());
        EXPECT_EQ(shown_.size(), k.questions);
        EXPECT_FALSE(toolOpen()) << "a No ends the tool";
        EXPECT_EQ(contentOf(target), QStringLiteral("current OLD"));
        EXPECT_EQ(QDir(dataFile(QString())).entryList({QStringLiteral("office_*")}).size(), 0);
    }
    shown_.clear();
    answers_ = {1, 1};
    ASSERT_TRUE(openTool());
    typeAndConfirm(QStringLiteral("office.db"), QString());
    const QStringList aside = QDir(dataFile(QString())).entryList({QStringLiteral("office_*.db")});
    ASSERT_EQ(aside.size(), 1);
    ASSERT_EQ(shown_.size(), 3u);
    // The questions say what happens: the old file is renamed, its data kept.
    EXPECT_EQ(shown_[0], kReplaceQuestion.arg(QStringLiteral("office.db"), aside[0]));
    EXPECT_EQ(shown_[1], kReplaceWarning.arg(aside[0]));
    EXPECT_EQ(shown_[2], QStringLiteral("数据库注册|数据库注册成功!\n\n原数据库已改名为“%1”。").arg(aside[0]));
    EXPECT_EQ(contentOf(target), QStringLiteral("current"));
    EXPECT_EQ(contentOf(dataFile(aside[0])), QStringLiteral("current OLD"));
}

TEST_F(VaultSetupFile, AFailedSuccessorLeavesTheOldFileUnderItsName)
{
    writeIni(QStringLiteral("[Database]\nDatabase=ticketry\n[config]\nsorc=s\n"));
    const QString target = dataFile(QStringLiteral("office.db"));
    makeDatabase(target, QStringLiteral("OLD"));
    const QString shipped = folder_.path() + QStringLiteral("/db/temp/ticketry.db");
    const auto unchanged = [&] {
        EXPECT_EQ(contentOf(target), QStringLiteral("current OLD"));
        EXPECT_EQ(QDir(dataFile(QString())).entryList(QDir::Files), QStringList{QStringLiteral("office.db")})
            << "nothing put aside, nothing left over";
    };

    // A damaged shipped file: refused after both answers, the old file kept.
    QDir().mkpath(QFileInfo(shipped).absolutePath());
    putFile(shipped, QByteArray("SQLite format 3") + QByteArray(5000, 'x'));
    answers_ = {1, 1};
    ASSERT_TRUE(openTool());
    typeAndConfirm(QStringLiteral("office.db"), QString());
    ASSERT_EQ(shown_.size(), 3u);
    EXPECT_TRUE(shown_[2].startsWith(QStringLiteral("数据库注册|数据库注册失败!\n\n复制的数据库文件")))
        << shown_[2].toStdString();
    unchanged();
    EXPECT_TRUE(QFileInfo::exists(shipped));

    // A sound shipped file whose copy does not fit (here under a file-size
    // limit): the database file to be is named, with why.
    vaultsetup::CreateRequest rq;
    rq.folder = folder_.path();
    rq.dbName = QStringLiteral("ticketry");
    rq.server = QStringLiteral("office.db");
    rq.replace = [](const QString&, const QString&) { return true; };
    QFile::remove(shipped);
    makeDatabase(shipped, QStringLiteral("SHIP"));
    ASSERT_GT(QFileInfo(shipped).size(), 64 * 1024);
    {
        rt::setUpProcess();  // as the tool runs: a write past the limit fails
        const testsupport::FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.isSet());
        const vaultsetup::CreateResult r = vaultsetup::createDatabase(rq);
        EXPECT_EQ(r.outcome, vaultsetup::Outcome::Failed);
        EXPECT_EQ(r.cause,
                  QStringLiteral("复制数据库文件失败：无法写入文件 %1，超出文件大小的限制（64 KB）").arg(target));
    }
    unchanged();
    EXPECT_TRUE(QFileInfo::exists(shipped));

    // A new file whose schema fails.
    QDir(folder_.path() + QStringLiteral("/db")).removeRecursively();
    rq.schema = &failingSchema();
    const vaultsetup::CreateResult r = vaultsetup::createDatabase(rq);
    EXPECT_EQ(r.outcome, vaultsetup::Outcome::Failed);
    EXPECT_TRUE(r.cause.startsWith(QStringLiteral("建立数据库结构失败"))) << r.cause.toStdString();
    unchanged();
}

TEST_F(VaultSetupFile, ANameWithAFolderMustNameAnExistingFile)
{
    writeIni(QStringLiteral("[Database]\nDatabase=ticketry\n[config]\nsorc=s\n"));
    // Not even a shipped file makes a new database outside the data folder.
    const QString shipped = folder_.path() + QStringLiteral("/db/temp/ticketry.db");
    makeDatabase(shipped, QStringLiteral("SHIP"));
    const QString elsewhere = home_.path() + QStringLiteral("/elsewhere/office.db");
    for (const QString& server : {QStringLiteral("sub/office.db"), elsewhere}) {
        SCOPED_TRACE(server.toStdString());
        shown_.clear();
        ASSERT_TRUE(openTool());
        typeAndConfirm(server, QString());
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_TRUE(shown_[0].startsWith(QStringLiteral("系统提示|数据库连接失败!"))) << shown_[0].toStdString();
        EXPECT_TRUE(shown_[0].contains(QStringLiteral("数据库文件不存在"))) << shown_[0].toStdString();
        EXPECT_TRUE(toolOpen());
        rt::ui::close(w_);
    }
    EXPECT_TRUE(QFileInfo::exists(shipped));
    EXPECT_FALSE(QFileInfo::exists(dataFile(QStringLiteral("sub"))));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(elsewhere).absolutePath()));

    // An existing file there, put aside: its successor takes its place.
    QDir(folder_.path() + QStringLiteral("/db")).removeRecursively();
    const QString there = home_.path() + QStringLiteral("/office/office.db");
    makeDatabase(there, QStringLiteral("OLD"));
    shown_.clear();
    answers_ = {1, 1};
    ASSERT_TRUE(openTool());
    typeAndConfirm(there, QString());
    ASSERT_EQ(shown_.size(), 3u);
    EXPECT_TRUE(shown_[2].startsWith(QStringLiteral("数据库注册|数据库注册成功!"))) << shown_[2].toStdString();
    EXPECT_EQ(contentOf(there), QStringLiteral("current"));
    const QStringList aside = QDir(QFileInfo(there).absolutePath()).entryList({QStringLiteral("office_*.db")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(contentOf(QFileInfo(there).absolutePath() + QLatin1Char('/') + aside[0]), QStringLiteral("current OLD"));
}

// ---- PostgreSQL (postgres run) ---------------------------------------------

class VaultSetupServer : public VaultSetup {
protected:
    void setUpFixture() override
    {
        if (!onPostgres() || qEnvironmentVariableIsEmpty("TICKETRY_PG_HOST"))
            GTEST_SKIP() << "the server cases run on the postgres run";
        VaultSetup::setUpFixture();
        name_ = QStringLiteral("vs_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial_);
        server_ = qEnvironmentVariable("TICKETRY_PG_HOST") + QLatin1Char(':')
                  + (qEnvironmentVariableIsEmpty("TICKETRY_PG_PORT") ? QStringLiteral("5432")
                                                                     : qEnvironmentVariable("TICKETRY_PG_PORT"));
        writeIni(QStringLiteral("[Database]\nDatabase=%1\n[config]\nsorc=s\n").arg(name_));
        writeAppSettings();
    }
    void TearDown() override
    {
        if (!name_.isEmpty()) {
            for (const QString& db : databases())
                admin(QStringLiteral("DROP DATABASE \"%1\"").arg(db));
        }
        VaultSetup::TearDown();
    }
    // The database under this test's name marked as the old one: a
    // department "OLD" stored in it.
    void markOld()
    {
        rt::Transaction tr;
        tr.setServerName(server_);
        tr.setDatabase(name_);
        tr.setLogId(qEnvironmentVariable("TICKETRY_PG_USER"));
        tr.setLogPass(qEnvironmentVariable("TICKETRY_PG_PASSWORD"));
        ASSERT_DB_OK(tr, tr.connect());
        ASSERT_DB_OK(tr,
                     tr.execute(QStringLiteral("INSERT INTO department (dept_code, dept_name) VALUES ('OLD', '部')")));
        ASSERT_COMMITS(tr);
    }
    // `args` are bound (a query with a row only; DDL cannot bind).
    bool admin(const QString& sql, std::vector<rt::Value>* row = nullptr, const rt::Args& args = {})
    {
        rt::Transaction tr;
        tr.setServerName(server_);
        tr.setDatabase(qEnvironmentVariableIsEmpty("TICKETRY_PG_DB") ? QStringLiteral("postgres")
                                                                     : qEnvironmentVariable("TICKETRY_PG_DB"));
        tr.setLogId(qEnvironmentVariable("TICKETRY_PG_USER"));
        tr.setLogPass(qEnvironmentVariable("TICKETRY_PG_PASSWORD"));
        tr.setAutoCommit(true);
        if (tr.connect() != 0)
            return false;
        const bool ok = row ? tr.selectInto(sql, args, *row) == 0 : tr.executeImmediate(sql) == 0;
        tr.disconnect();
        return ok;
    }
    // This test's databases, the name first, then those put aside.
    QStringList databases()
    {
        QStringList out;
        rt::Transaction tr;
        tr.setServerName(server_);
        tr.setDatabase(QStringLiteral("postgres"));
        tr.setLogId(qEnvironmentVariable("TICKETRY_PG_USER"));
        tr.setLogPass(qEnvironmentVariable("TICKETRY_PG_PASSWORD"));
        if (tr.connect() != 0)
            return out;
        rt::Cursor c = tr.declareCursor(QStringLiteral("SELECT datname FROM pg_database WHERE datname = ? OR datname "
                                                       "LIKE ? ORDER BY datname"),
                                        {name_, name_ + QStringLiteral("\\_%")});
        std::vector<rt::Value> row;
        if (c.open() == 0)
            while (c.fetch(row) == 0)
                out << row.at(0).toString();
        tr.disconnect();
        return out;
    }
    // Connected as the application does, to the test's database: its state
    // and its departments.
    QString contentOf(const QString& db)
    {
        rt::Transaction tr;
        tr.setServerName(server_);
        tr.setDatabase(db);
        tr.setLogId(qEnvironmentVariable("TICKETRY_PG_USER"));
        tr.setLogPass(qEnvironmentVariable("TICKETRY_PG_PASSWORD"));
        return stateAndDepartments(tr);
    }
    void create()
    {
        ASSERT_TRUE(openTool());
        typeAndConfirm(server_, qEnvironmentVariable("TICKETRY_PG_PASSWORD"), qEnvironmentVariable("TICKETRY_PG_USER"));
    }

    QString name_;
    QString server_;
    static inline int serial_ = 0;
};

TEST_F(VaultSetupServer, CreatesTheDatabaseWhichTheApplicationsLoginThenOpens)
{
    create();
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], QStringLiteral("数据库注册|数据库注册成功!"));
    EXPECT_FALSE(toolOpen());
    EXPECT_EQ(databases(), QStringList{name_});
    EXPECT_EQ(contentOf(name_), QStringLiteral("current"));
    EXPECT_EQ(ini(QStringLiteral("database"), QStringLiteral("servername")), server_);
    EXPECT_EQ(regValue(kOdbc + name_, QStringLiteral("Server")), server_);
}

// Making the database shows its steps as they come, as the program's splash
// does.
TEST_F(VaultSetupServer, MakingTheDatabaseShowsEachStepAsItComes)
{
    ASSERT_TRUE(openTool());
    const QStringList steps = stepsShownWhile([&] {
        typeAndConfirm(server_, qEnvironmentVariable("TICKETRY_PG_PASSWORD"), qEnvironmentVariable("TICKETRY_PG_USER"));
    });
    EXPECT_EQ(shown_, std::vector<QString>{QStringLiteral("数据库注册|数据库注册成功!")});
    EXPECT_EQ(steps, QStringList({QStringLiteral("连接数据库服务器"), QStringLiteral("检查登录名和权限"),
                                  QStringLiteral("建立数据库")})
                         + migrationSteps() + QStringList{QStringLiteral("启用新数据库")});
}

TEST_F(VaultSetupServer, AnExistingDatabaseIsKeptOrPutAsideNeverDropped)
{
    create();
    ASSERT_EQ(databases(), QStringList{name_});
    ASSERT_NO_FATAL_FAILURE(markOld());
    for (const std::deque<int>& no : {std::deque<int>{2}, std::deque<int>{1, 2}}) {
        shown_.clear();
        answers_ = no;
        create();
        EXPECT_EQ(shown_.size(), no.size());
        EXPECT_FALSE(toolOpen());
        EXPECT_EQ(databases(), QStringList{name_});
        EXPECT_EQ(contentOf(name_), QStringLiteral("current OLD"));
    }
    shown_.clear();
    answers_ = {1, 1};
    create();
    const QStringList all = databases();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(contentOf(name_), QStringLiteral("current"));
    const QString aside = all[0] == name_ ? all[1] : all[0];
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1_\\d{14}$").arg(name_)).match(aside).hasMatch())
        << aside.toStdString();
    EXPECT_EQ(contentOf(aside), QStringLiteral("current OLD"));
    ASSERT_EQ(shown_.size(), 3u);
    EXPECT_EQ(shown_[0], kReplaceQuestion.arg(name_, aside));
    EXPECT_EQ(shown_[1], kReplaceWarning.arg(aside));
    EXPECT_EQ(shown_[2], QStringLiteral("数据库注册|数据库注册成功!\n\n原数据库已改名为“%1”。").arg(aside));
}

TEST_F(VaultSetupServer, AFailedSuccessorLeavesTheOldDatabaseUnderItsName)
{
    create();
    ASSERT_EQ(databases(), QStringList{name_});
    ASSERT_NO_FATAL_FAILURE(markOld());
    vaultsetup::CreateRequest rq;
    rq.folder = folder_.path();
    rq.dbName = name_;
    rq.server = server_;
    rq.login = qEnvironmentVariable("TICKETRY_PG_USER");
    rq.password = qEnvironmentVariable("TICKETRY_PG_PASSWORD");
    int asked = 0;
    rq.replace = [&asked](const QString&, const QString&) { return ++asked > 0; };
    rq.schema = &failingSchema();
    const vaultsetup::CreateResult r = vaultsetup::createDatabase(rq);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(r.outcome, vaultsetup::Outcome::Failed);
    EXPECT_TRUE(r.cause.startsWith(QStringLiteral("建立数据库结构失败"))) << r.cause.toStdString();
    EXPECT_EQ(databases(), QStringList{name_}) << "nothing put aside, nothing left over";
    EXPECT_EQ(contentOf(name_), QStringLiteral("current OLD"));
}

// The README's steps on the server: the program's login a plain role, the
// tool run as a role that may make databases. Until that role is a member
// of the program's login it makes nothing and says what it lacks and how to
// grant it; a role without CREATEDB is told so too, and a database of the
// name that another role owns; once granted, the database is made, owned
// by the program's login, and an existing one renamed aside. One another
// program is connected to is named as such.
TEST_F(VaultSetupServer, ARoleThatMayMakeDatabasesIsToldWhatItLacksThenMakesItAsTheReadmeSays)
{
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString app = QStringLiteral("vs_app_") + pid, maker = QStringLiteral("vs_maker_") + pid,
                  plain = QStringLiteral("vs_plain_") + pid;
    const QString password = QStringLiteral("pw-") + pid;
    const auto dropRoles = [&] {
        for (const QString& db : databases())
            admin(QStringLiteral("DROP DATABASE \"%1\"").arg(db));
        for (const QString& role : {maker, plain, app})
            admin(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(role));
    };
    dropRoles();
    const struct Dropped {
        std::function<void()> drop;
        ~Dropped() { drop(); }
    } dropped{dropRoles};
    ASSERT_TRUE(admin(QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD '%2'").arg(app, password)));
    ASSERT_TRUE(admin(QStringLiteral("CREATE ROLE \"%1\" LOGIN CREATEDB PASSWORD '%2'").arg(maker, password)));
    ASSERT_TRUE(admin(QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD '%2'").arg(plain, password)));
    ASSERT_TRUE(admin(QStringLiteral("GRANT \"%1\" TO \"%2\"").arg(app, plain)));
    writeAppSettings(password, app);
    const auto ownerOf = [&](const QString& db) {
        std::vector<rt::Value> row;
        admin(QStringLiteral("SELECT r.rolname FROM pg_database d JOIN pg_roles r ON r.oid = d.datdba "
                             "WHERE d.datname = ?"),
              &row, {db});
        return row.empty() ? QString() : row.at(0).toString();
    };
    const QString failed = QStringLiteral("数据库注册|数据库注册失败!\n\n");
    const QString tail = QStringLiteral(" 后再按“确定”，或者用超级用户登录。");
    const struct {
        QString login;
        QString shown;
    } refusals[] = {
        {maker, failed
                    + QStringLiteral("登录名“%1”不是应用程序的登录名“%2”的成员，不能建立归它所有的数据库。\n"
                                     "请数据库服务器的管理员（超级用户）执行 GRANT \"%2\" TO \"%1\";")
                          .arg(maker, app)
                    + tail},
        {plain, failed
                    + QStringLiteral("登录名“%1”没有建立数据库的权限（CREATEDB）。\n"
                                     "请数据库服务器的管理员（超级用户）执行 ALTER ROLE \"%1\" CREATEDB;")
                          .arg(plain)
                    + tail},
    };
    ASSERT_TRUE(openTool());
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.login.toStdString());
        shown_.clear();
        w_->sle_pw->setText(QString());
        typeAndConfirm(server_, password, r.login);
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_EQ(shown_[0], r.shown);
        EXPECT_TRUE(toolOpen());
        EXPECT_TRUE(databases().isEmpty()) << "nothing made";
    }

    // The grant the box names. A database of the name that another role
    // owns (here the server's superuser) is not the role's to rename: told
    // so before anything is made, with no grant proposed.
    ASSERT_TRUE(admin(QStringLiteral("GRANT \"%1\" TO \"%2\"").arg(app, maker)));
    ASSERT_TRUE(admin(QStringLiteral("CREATE DATABASE \"%1\"").arg(name_)));
    shown_.clear();
    w_->sle_pw->setText(QString());
    typeAndConfirm(server_, password, maker);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], failed
                             + QStringLiteral("登录名“%1”不是已有数据库“%2”的所有者“%3”的成员，不能给它改名。\n"
                                              "请用超级用户登录，再按“确定”。")
                                   .arg(maker, name_, qEnvironmentVariable("TICKETRY_PG_USER")));
    EXPECT_EQ(databases(), QStringList{name_});
    ASSERT_TRUE(admin(QStringLiteral("DROP DATABASE \"%1\"").arg(name_)));

    // Then the tool makes it, owned by the program's login, which opens it.
    shown_.clear();
    w_->sle_pw->setText(QString());
    typeAndConfirm(server_, password, maker);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], QStringLiteral("数据库注册|数据库注册成功!"));
    EXPECT_EQ(databases(), QStringList{name_});
    EXPECT_EQ(ownerOf(name_), app);
    rt::Transaction clerk;
    clerk.setServerName(server_);
    clerk.setDatabase(name_);
    clerk.setLogId(app);
    clerk.setLogPass(password);
    EXPECT_EQ(stateAndDepartments(clerk), QStringLiteral("current"));

    // Again, while a program is connected to it: told as such, nothing moved.
    ASSERT_DB_OK(clerk, clerk.connect());
    ASSERT_TRUE(openTool());
    shown_.clear();
    answers_ = {1, 1};
    typeAndConfirm(server_, password, maker);
    ASSERT_EQ(shown_.size(), 3u);
    EXPECT_TRUE(shown_[2].startsWith(failed
                                     + QStringLiteral("原数据库改名失败：有程序正连接着这个数据库。请先关闭所有连接它的"
                                                      "程序，再按“确定”。\n（数据库服务器的答复：")))
        << shown_[2].toStdString();
    EXPECT_EQ(databases(), QStringList{name_});
    clerk.disconnect();

    // Then it is renamed aside by the same role.
    shown_.clear();
    answers_ = {1, 1};
    w_->sle_pw->setText(QString());
    typeAndConfirm(server_, password, maker);
    ASSERT_EQ(shown_.size(), 3u);
    EXPECT_TRUE(shown_[2].startsWith(QStringLiteral("数据库注册|数据库注册成功!"))) << shown_[2].toStdString();
    const QStringList all = databases();
    ASSERT_EQ(all.size(), 2);
    for (const QString& db : all)
        EXPECT_EQ(ownerOf(db), app) << db.toStdString();
}

TEST_F(VaultSetupServer, AWrongPasswordIsRefusedAndNeverWrittenOrLogged)
{
    const QString wrong = QStringLiteral("Wr0ng-Secret-%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(openTool());
    typeAndConfirm(server_, wrong, qEnvironmentVariable("TICKETRY_PG_USER"));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_TRUE(
        shown_[0].startsWith(QStringLiteral("系统提示|数据库连接失败!\n\n请检查PostgreSQL或SQLite数据库是否安装正确,"
                                            "\n服务器名、用户名及密码输入是否正确!")))
        << shown_[0].toStdString();
    EXPECT_TRUE(shown_[0].endsWith(
        QStringLiteral("\n\n数据库服务器 %1 拒绝了登录名“%2”的登录：登录名或它的密码不对。\n请改正“登录名”或“密码”，"
                       "再按“确定”。")
            .arg(server_, qEnvironmentVariable("TICKETRY_PG_USER"))))
        << shown_[0].toStdString();
    EXPECT_FALSE(shown_[0].contains(wrong));
    EXPECT_TRUE(toolOpen());
    EXPECT_TRUE(databases().isEmpty());
    EXPECT_EQ(ini(QStringLiteral("database"), QStringLiteral("servername")), server_) << "saved before connecting";

    // The right one then creates; neither password is in any file or log.
    shown_.clear();
    w_->sle_pw->setText(QString());
    typeAndConfirm(server_, qEnvironmentVariable("TICKETRY_PG_PASSWORD"));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], QStringLiteral("数据库注册|数据库注册成功!"));
    EXPECT_TRUE(filesHolding(wrong).isEmpty()) << filesHolding(wrong).join(", ").toStdString();
    const QStringList holding = filesHolding(qEnvironmentVariable("TICKETRY_PG_PASSWORD"));
    EXPECT_EQ(holding, QStringList{home_.path() + QStringLiteral("/config/database.ini")})
        << "only the application's own settings";
    EXPECT_TRUE(g_logLines.filter(wrong).isEmpty());
    EXPECT_TRUE(g_logLines.filter(qEnvironmentVariable("TICKETRY_PG_PASSWORD")).isEmpty());
}

TEST_F(VaultSetupServer, ANameWithAQuoteIsRefusedBeforeAnythingReachesTheServer)
{
    for (const char* bad : {"vs\"x", "vs'x", "vs x; DROP DATABASE postgres"}) {
        SCOPED_TRACE(bad);
        vaultsetup::CreateRequest rq;
        rq.folder = folder_.path();
        rq.dbName = QString::fromLatin1(bad);
        rq.server = server_;
        rq.login = qEnvironmentVariable("TICKETRY_PG_USER");
        rq.password = qEnvironmentVariable("TICKETRY_PG_PASSWORD");
        const vaultsetup::CreateResult r = vaultsetup::createDatabase(rq);
        EXPECT_EQ(r.outcome, vaultsetup::Outcome::Failed);
        EXPECT_EQ(r.cause, QStringLiteral("数据库名无效"));
    }
    writeIni(QStringLiteral("[Database]\nDatabase=vs\"x\n[config]\nsorc=s\n"));
    EXPECT_FALSE(openTool());
    std::vector<rt::Value> row;
    ASSERT_TRUE(admin(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname LIKE 'vs%x%'"), &row));
    EXPECT_EQ(row.at(0).toLong(), 0);
}

// An empty password takes the one in the owner-only password file. Without
// one there (no file, or a file others may read, which is not used), the
// server's demand for a password is told in the system's words, naming the
// file, with what to type or write there; one attempt at the server each
// (through a proxy that counts them).
TEST_F(VaultSetupServer, AnEmptyPasswordUsesTheOwnerOnlyPasswordFile)
{
    const QString user = qEnvironmentVariable("TICKETRY_PG_USER");
    const QString password = qEnvironmentVariable("TICKETRY_PG_PASSWORD");
    QTemporaryDir passFolder;
    ASSERT_TRUE(testsupport::madeFolder(passFolder));
    const QString passFile = passFolder.path() + QStringLiteral("/pgpass");
    ScopedEnv pgpass("PGPASSFILE", passFile);
    const testsupport::PgProxy proxy;
    ASSERT_TRUE(proxy.listening());
    const QString failed = QStringLiteral("系统提示|数据库连接失败!\n\n请检查PostgreSQL或SQLite数据库是否安装正确,\n"
                                          "服务器名、用户名及密码输入是否正确!\n\n数据库服务器 %1 要登录名“%2”的密码，"
                                          "但没有给出密码")
                               .arg(proxy.serverName(), user);
    const QString whatToDo = QStringLiteral("\n请在“密码”中输入它的密码，或把密码写进密码文件，再按“确定”。刚安装的数据"
                                            "库服务器上，超级用户 postgres 在设置密码之前没有密码（见 README）。");
    const struct {
        const char* what;
        std::optional<QFile::Permissions> mode;  // none: no file
        QString shown;
    } cases[] = {
        {"no password file", std::nullopt,
         failed
             + QStringLiteral("，密码文件 %1 中也没有这台服务器和这个登录名的密码（该文件每行一个密码，写作“主机:端口:"
                              "数据库:登录名:密码”，只许本人读写）。")
                   .arg(passFile)
             + whatToDo},
        // Others may read it: the driver ignores it, so there is no password.
        {"a file others may read", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther,
         failed
             + QStringLiteral("；密码文件 %1 别人也能读写，为了密码的安全不用它（请执行 chmod 600 %1）。").arg(passFile)
             + whatToDo},
        {"its owner's alone", QFile::ReadOwner | QFile::WriteOwner, QStringLiteral("数据库注册|数据库注册成功!")},
    };
    ASSERT_TRUE(openTool());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.mode) {
            putFile(passFile, QStringLiteral("*:*:*:%1:%2\n").arg(user, password).toUtf8());
            ASSERT_TRUE(QFile::setPermissions(passFile, *c.mode));
        }
        shown_.clear();
        const int tried = proxy.connectionsTried();
        typeAndConfirm(proxy.serverName(), QString(), user);
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_EQ(shown_[0], c.shown);
        const bool made = c.shown.startsWith(QStringLiteral("数据库注册|"));
        EXPECT_EQ(toolOpen(), !made);
        if (!made) {
            EXPECT_EQ(proxy.connectionsTried() - tried, 1) << "one attempt at the server";
        }
    }
    EXPECT_EQ(databases(), QStringList{name_});
    EXPECT_EQ(contentOf(name_), QStringLiteral("current"));
    EXPECT_EQ(filesHolding(password), QStringList{home_.path() + QStringLiteral("/config/database.ini")});
    EXPECT_TRUE(g_logLines.filter(password).isEmpty());
}

TEST_F(VaultSetupServer, AWrongApplicationPasswordIsNamedBeforeAnythingIsMadeOrMoved)
{
    writeAppSettings(QStringLiteral("not-the-password"));
    const QString refused = QStringLiteral(
                                "数据库注册|数据库注册失败!\n\n应用程序的登录名不能登录：数据库服务器 %2 拒绝了"
                                "登录名“%1”的登录：登录名或它的密码不对。\n请改正数据库设置文件 %3 中 "
                                "[database] 的 logid（登录名）或 logpass（密码）。改好后再按“确定”。")
                                .arg(qEnvironmentVariable("TICKETRY_PG_USER"), server_,
                                     QDir::toNativeSeparators(home_.path() + QStringLiteral("/config/database.ini")));
    create();
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], refused);
    EXPECT_TRUE(toolOpen());
    EXPECT_TRUE(databases().isEmpty()) << "no empty database made";

    // A database there: neither asked about nor moved.
    writeAppSettings();
    shown_.clear();
    testsupport::mouseClick(w_->cb_1->button());
    ASSERT_EQ(databases(), QStringList{name_});
    writeAppSettings(QStringLiteral("not-the-password"));
    shown_.clear();
    answers_ = {1, 1};
    create();
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], refused);
    EXPECT_EQ(databases(), QStringList{name_});
    EXPECT_EQ(contentOf(name_), QStringLiteral("current"));
}

TEST_F(VaultSetupServer, TheApplicationsLoginIsOneNameInTheStatement)
{
    // A login in quotes whose words would add a clause to CREATE DATABASE:
    // a role of exactly that name owns the new database.
    const QString user = qEnvironmentVariable("TICKETRY_PG_USER");
    const QString odd = QStringLiteral("\"%1\" TEMPLATE \"template0\"").arg(user);
    const QString role = QLatin1Char('"') + QString(odd).replace(QLatin1String("\""), QLatin1String("\"\""))
                         + QLatin1Char('"');
    admin(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    ASSERT_TRUE(admin(
        QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, qEnvironmentVariable("TICKETRY_PG_PASSWORD"))));
    {
        QSettings ini(home_.path() + QStringLiteral("/config/database.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("database/logid"), odd);
    }
    create();
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], QStringLiteral("数据库注册|数据库注册成功!")) << shown_[0].toStdString();
    std::vector<rt::Value> row;
    EXPECT_TRUE(admin(QStringLiteral("SELECT r.rolname FROM pg_database d JOIN pg_roles r ON r.oid = d.datdba "
                                     "WHERE d.datname = ?"),
                      &row, {name_}));
    EXPECT_EQ(row.empty() ? QString() : row.at(0).toString(), odd);
    for (const QString& db : databases())
        admin(QStringLiteral("DROP DATABASE \"%1\"").arg(db));
    EXPECT_TRUE(admin(QStringLiteral("DROP ROLE %1").arg(role)));
}

}  // namespace
