// Password records: today's Argon2id form (standard records verify, the
// cost made and read back), the earlier PBKDF2 form still verified with the
// records its code made, the cost bound on both forms (records above it
// never match and are refused by their text), damaged records, and which
// records want an upgrade.
#include "runtime/passwords.h"

#include <gtest/gtest.h>
#include <sodium.h>

namespace {

// The reference implementation's test vector: "password" with the salt
// "somesalt", 2 passes over 64 MiB, one lane.
const QString kStandard = QStringLiteral(
    "$argon2id$v=19$m=65536,t=2,p=1$c29tZXNhbHQ$CTFhFdXPJO1aFaMaO6Mm5c8y7cJHAph8ArZWb2GRPPc");
const QString kStandardTail = QStringLiteral("$c29tZXNhbHQ$CTFhFdXPJO1aFaMaO6Mm5c8y7cJHAph8ArZWb2GRPPc");

QString argon2(const char* params) { return QStringLiteral("$argon2id$v=19$") + QLatin1String(params) + kStandardTail; }

// A record made by the library itself, at any cost it takes.
QString libraryRecord(const QString& password, quint32 passes, quint32 memoryKiB)
{
    char out[crypto_pwhash_argon2id_STRBYTES] = {};
    const QByteArray text = password.toUtf8();
    if (sodium_init() < 0
        || crypto_pwhash_argon2id_str(out, text.constData(), text.size(), passes, size_t(memoryKiB) * 1024) != 0)
        return QString();
    return QString::fromLatin1(out);
}

constexpr quint32 kDefaultMemory = rt::DefaultPasswordCost.memoryKiB;

}  // namespace

TEST(Passwords, StandardArgon2idRecordsVerify)
{
    EXPECT_TRUE(rt::verifyPassword(QStringLiteral("password"), kStandard));
    for (const char* wrong : {"Password", "password ", "", "passwor"})
        EXPECT_FALSE(rt::verifyPassword(QString::fromLatin1(wrong), kStandard)) << wrong;
}

TEST(Passwords, RecordsAreMadeAtTheDefaultCostOrAGivenOne)
{
    const QString password = QStringLiteral("密码 pw1");
    const QString record = rt::hashPassword(password);
    EXPECT_TRUE(record.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$"))) << record.toStdString();
    EXPECT_LE(record.size(), 127);
    EXPECT_TRUE(rt::verifyPassword(password, record));
    EXPECT_FALSE(rt::verifyPassword(QStringLiteral("密码 pw2"), record));
    EXPECT_NE(rt::hashPassword(password), record) << "a fresh salt each time";
    EXPECT_FALSE(rt::passwordNeedsUpgrade(record));

    const QString cheap = rt::hashPassword(password, {1, 8});
    EXPECT_TRUE(cheap.startsWith(QStringLiteral("$argon2id$v=19$m=8,t=1,p=1$"))) << cheap.toStdString();
    EXPECT_TRUE(rt::verifyPassword(password, cheap));
    EXPECT_TRUE(rt::passwordNeedsUpgrade(cheap));

    // Below the library's minimum or above the bound: the default.
    const rt::PasswordCost outside[] = {{0, kDefaultMemory}, {1, 7}, {5, kDefaultMemory}, {1, 2 * kDefaultMemory + 1}};
    for (const rt::PasswordCost cost : outside)
        EXPECT_TRUE(rt::hashPassword(password, cost).startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$")))
            << cost.passes << " passes over " << cost.memoryKiB << " KiB";
}

// Records of the earlier form, made by its code (310,000 iterations), keep
// verifying.
TEST(Passwords, EarlierRecordsKeepVerifying)
{
    const std::pair<QString, QString> made[] = {
        {QStringLiteral("pw 1"),
         QStringLiteral("pbkdf2-sha256$310000$mEA07rPW2Kmevjv5Tsqh2A==$+YZo+va5loWVbJH124ixFMOMR+UHnM4lhLxj3wT0Y0M=")},
        {QStringLiteral("密码 pw1"),
         QStringLiteral("pbkdf2-sha256$310000$YmqbIbD/v+wk9MY23OEHuA==$DaLBaK0n8lG/Z+F4CHzeCwIzz4ZNXP7nlG+5d8S9DEc=")},
        {QString(),
         QStringLiteral("pbkdf2-sha256$310000$rr5g/9gCdkkxf2u+bY389g==$24AHkFVTQAjY1JRehHaCbEsMMlfG8uNBcXHjRuPQt1U=")},
    };
    for (const auto& [password, record] : made) {
        SCOPED_TRACE(record.toStdString());
        EXPECT_TRUE(rt::verifyPassword(password, record));
        EXPECT_FALSE(rt::verifyPassword(password + QLatin1Char(' '), record));
        EXPECT_TRUE(rt::passwordNeedsUpgrade(record));
    }
}

// A record may cost at most twice the default to check, in memory and in
// passes times memory: one above never matches, however right its hash.
TEST(Passwords, Argon2idRecordsAboveTheCostBoundNeverMatch)
{
    struct Case {
        quint32 passes, memoryKiB;
        bool matches;
    };
    const Case cases[] = {
        {4, kDefaultMemory, true},           // twice the work
        {5, kDefaultMemory, false},          // more
        {1, 2 * kDefaultMemory, true},       // twice the memory
        {1, 2 * kDefaultMemory + 1, false},  // more memory, less work
        {2, 2 * kDefaultMemory, true},       // both at the bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.passes << " passes over " << c.memoryKiB << " KiB");
        const QString record = libraryRecord(QStringLiteral("pw"), c.passes, c.memoryKiB);
        ASSERT_FALSE(record.isEmpty());
        EXPECT_EQ(rt::verifyPassword(QStringLiteral("pw"), record), c.matches);
    }

    // Planted records whose check would take days or gigabytes: turned away
    // by their text (this test would not end otherwise).
    for (const char* planted : {"m=65536,t=4000000000,p=1", "m=4000000000,t=1,p=1", "m=4294967295,t=4294967295,p=1"})
        EXPECT_FALSE(rt::verifyPassword(QStringLiteral("password"), argon2(planted))) << planted;
}

TEST(Passwords, DamagedOrForeignRecordsVerifyNothing)
{
    const QString damaged[] = {
        QString(),
        QStringLiteral("password"),
        QStringLiteral("$argon2i$v=19$m=65536,t=2,p=1") + kStandardTail,
        QStringLiteral("$argon2id$v=16$m=65536,t=2,p=1") + kStandardTail,
        QStringLiteral("$argon2id$m=65536,t=2,p=1") + kStandardTail,
        argon2("m=65536,t=2,p=2"),
        argon2("m=65536,t=2"),
        argon2("t=2,m=65536,p=1"),
        argon2("m=-65536,t=2,p=1"),
        argon2("m=６５５３６,t=2,p=1"),
        kStandard + QLatin1Char('\n'),
        kStandard + QLatin1Char('$'),
        QLatin1Char(' ') + kStandard,
        kStandard.chopped(43),
        kStandard.chopped(43) + QStringLiteral("!!!!"),
        kStandard + QString(40, QLatin1Char('A')),  // longer than any record the library writes
        QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$$CTFhFdXPJO1aFaMaO6Mm5c8y7cJHAph8ArZWb2GRPPc"),
    };
    for (const QString& record : damaged) {
        EXPECT_FALSE(rt::verifyPassword(QStringLiteral("password"), record)) << record.toStdString();
        EXPECT_FALSE(rt::passwordNeedsUpgrade(record)) << record.toStdString();
    }
}

TEST(Passwords, OlderOrWeakerRecordsWantAnUpgrade)
{
    const QString salt = QString::fromLatin1(QByteArray("salt").toBase64());
    const QString hash = QString::fromLatin1(
        QByteArray::fromHex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc").toBase64());
    const std::pair<QString, bool> cases[] = {
        {kStandard, false},                  // the default
        {argon2("m=65536,t=3,p=1"), false},  // above it, within the bound
        {argon2("m=131072,t=2,p=1"), false},
        {argon2("m=65536,t=1,p=1"), true},  // fewer passes
        {argon2("m=131072,t=1,p=1"), true},
        {argon2("m=32768,t=2,p=1"), true},  // less memory
        {argon2("m=8,t=1,p=1"), true},
        {argon2("m=65536,t=5,p=1"), false},                                           // above the bound: no record
        {QStringLiteral("pbkdf2-sha256$1$") + salt + QLatin1Char('$') + hash, true},  // every earlier record
        {QStringLiteral("pbkdf2-sha256$620000$") + salt + QLatin1Char('$') + hash, true},
        {QStringLiteral("pbkdf2-sha256$620001$") + salt + QLatin1Char('$') + hash, false},
        {QStringLiteral("pbkdf2-sha256$0$") + salt + QLatin1Char('$') + hash, false},
    };
    for (const auto& [record, wanted] : cases)
        EXPECT_EQ(rt::passwordNeedsUpgrade(record), wanted) << record.toStdString();
}
