// The first start after a new version of the program, through the launcher,
// on a database of version 26 with an office's sales: while it brings the
// database up to date, the splash says what it is doing and how far it has
// got, step by step (on SQLite the file read whole first, each migration
// from 0027 on, then the money rule's refill counting the rows it has gone
// through of all) with the time each has run, each text drawn as it is reported; the program then goes on to
// the login as always.
#include "support/endtoend.h"
#include "support/olddatabase.h"

#include "runtime/paths.h"
#include "runtime/schema.h"

#include <QDir>
#include <QLabel>
#include <QRegularExpression>

namespace {

// The upgrade's lines as the splash draws them, each time the step has run
// left out ("（已用时 <s> 秒）" after its words, counted by
// tests/shell/test_startup.cpp), each once in a row; untimed: lines without it.
class DrawnProgress : public QObject {
public:
    QStringList texts;
    QStringList untimed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        static const QRegularExpression time(QStringLiteral("（已用时 \\d+ 秒）"));
        if (event->type() == QEvent::Paint) {
            auto* label = qobject_cast<QLabel*>(watched);
            if (!label || !label->text().startsWith(QStringLiteral("正在升级数据库")))
                return false;
            QString text = label->text();
            if (text.remove(time).size() == label->text().size())
                untimed << text;
            if (texts.isEmpty() || texts.back() != text)
                texts << text;
        }
        return false;
    }
};

constexpr qint64 kSales = 400;
constexpr qint64 kRows = kSales + kSales / 4;  // the sales, and the blank stock rows

class UpgradeProgress : public testsupport::EndToEndTest {};

TEST_F(UpgradeProgress, TheSplashShowsWhichStepOfHowManyAndTheRowsRefilledOfAll)
{
    {
        std::unique_ptr<rt::Transaction> t = newTransaction();
        if (!isPg()) {
            ASSERT_TRUE(QDir().mkpath(rt::dataFolder()));
            t->setServerName(server());
        }
        ASSERT_DB_OK(*t, t->connect());
        ASSERT_EQ(testsupport::schemaUpTo(26).upgrade(*t), 0) << t->sqlErrText().toStdString();
        ASSERT_EQ(testsupport::storeOfficeWork(*t, kSales).toStdString(), "");
    }
    // The program runs in a copy of this one: a program holds its
    // single-instance lock until it ends (support/endtoend.h).
    runCopy(QStringLiteral("UpgradeProgressRun"));
    std::unique_ptr<rt::Transaction> t = newTransaction();
    t->setServerName(server());
    ASSERT_DB_OK(*t, t->connect());
    EXPECT_EQ(rt::Schema::currentVersion(*t), rt::Schema::builtIn().latestVersion());
}

// The start itself, in the copy started by the test above: one step per
// migration after 26, then the refill.
class UpgradeProgressRun : public testsupport::EndToEndTest {};

TEST_F(UpgradeProgressRun, DISABLED_TheSplashDrawsEachStep)
{
    if (qEnvironmentVariableIsEmpty("TICKETRY_TEST_E2E_DIR"))
        GTEST_SKIP() << "started by UpgradeProgress";
    DrawnProgress drawn;
    qApp->installEventFilter(&drawn);
    startAsDefaultOperator(
        [&](w_app_main* main) { chooseFromMenu(main, QStringLiteral("系统[&S]"), QStringLiteral("退出")); });
    EXPECT_EQ(run(), 0);
    qApp->removeEventFilter(&drawn);

    // The embedded file is read whole first, then the room on its disk is
    // measured (the refill rewrites the sales in place: its log needs room).
    const int checks = isPg() ? 0 : 2;
    const int migrations = rt::Schema::builtIn().latestVersion() - 26;
    const int steps = checks + migrations + 1;
    const QString refill = QStringLiteral("正在升级数据库（第 %1 步，共 %1 步）：重算销售金额\n").arg(steps);
    EXPECT_EQ(drawn.untimed, QStringList());
    ASSERT_GE(drawn.texts.size(), checks + migrations + 2) << drawn.texts.join(QStringLiteral(" / ")).toStdString();
    if (checks) {
        EXPECT_EQ(drawn.texts[0], QStringLiteral("正在升级数据库（第 1 步，共 %1 步）：检查数据库文件").arg(steps));
        EXPECT_EQ(drawn.texts[1], QStringLiteral("正在升级数据库（第 2 步，共 %1 步）：检查磁盘空间").arg(steps));
    }
    for (int k = 0; k < migrations; ++k)
        EXPECT_EQ(drawn.texts[checks + k], QStringLiteral("正在升级数据库（第 %1 步，共 %2 步）：升级到版本 %3")
                                               .arg(checks + k + 1)
                                               .arg(steps)
                                               .arg(27 + k));
    EXPECT_EQ(drawn.texts[checks + migrations], refill + QStringLiteral("已完成 0 条，共 %1 条（0%）").arg(kRows));
    EXPECT_EQ(drawn.texts.back(), refill + QStringLiteral("已完成 %1 条，共 %1 条（100%）").arg(kRows));
    // In between, the count only grows.
    static const QRegularExpression done(QStringLiteral("已完成 (\\d+) 条"));
    qint64 last = -1;
    for (qsizetype i = checks + migrations; i < drawn.texts.size(); ++i) {
        EXPECT_TRUE(drawn.texts[i].startsWith(refill)) << drawn.texts[i].toStdString();
        const qint64 count = done.match(drawn.texts[i]).captured(1).toLongLong();
        EXPECT_GT(count, last) << drawn.texts[i].toStdString();
        last = count;
    }
}

}  // namespace
