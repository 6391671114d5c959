// The connection settings file: seeded from the shipped defaults, owner-only.
#include "runtime/dbsettings.h"
#include "runtime/transaction.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(DatabaseSettings, SeedsAnOwnerOnlyCopyOfTheShippedDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config/database.ini"));
    rt::DatabaseSettings settings;
    ASSERT_TRUE(settings.load(path)) << settings.error().toStdString();   // the shipped db/defaults.ini
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(settings.database, QStringLiteral("ticketry"));
    EXPECT_EQ(settings.logId, QStringLiteral("ticketry"));
    EXPECT_FALSE(settings.logPass.isEmpty());

    rt::Transaction tr;
    tr.setDbms(QStringLiteral("MSS Microsoft SQL Server 6.x"));
    settings.applyTo(tr);
    EXPECT_EQ(tr.logPass(), settings.logPass);
    EXPECT_EQ(tr.dbms(), QStringLiteral("MSS Microsoft SQL Server 6.x")) << "no dbms in the file: unchanged";
}

TEST(DatabaseSettings, ReadsTheLocalCopyAndTightensItsMode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("database.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[database]\ndatabase=office\nlogid=clerk\nlogpass=changed\ndbms=PostgreSQL\n");
    f.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);

    rt::DatabaseSettings settings;
    ASSERT_TRUE(settings.load(path, dir.filePath(QStringLiteral("missing.ini"))));
    EXPECT_EQ(settings.logPass, QStringLiteral("changed"));
    EXPECT_EQ(settings.dbms, QStringLiteral("PostgreSQL"));
    EXPECT_FALSE(QFile::permissions(path) & QFileDevice::ReadOther);

    rt::DatabaseSettings none;
    EXPECT_FALSE(none.load(dir.filePath(QStringLiteral("absent.ini")), dir.filePath(QStringLiteral("missing.ini"))));
    EXPECT_FALSE(none.error().isEmpty());
}
