// The registry file: typed values, case-insensitive keys, sub-keys, the
// default write-back helper, failed writes and concurrent writers.
#include "runtime/files.h"
#include "runtime/registry.h"
#include "support/runtimefolder.h"
#include "support/tempfolder.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The two keys are siblings under HKEY_LOCAL_MACHINE\Software, so a test can delete the orvex
// branch and check that ticketry survives.
const QString kTicketry = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\ticketry");
const QString kSerial = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\orvex\\serial");

// Gives each test its own temporary folder and registry path. The path set by setRegistryFile
// outlives a single call, so TearDown resets it with a null string, which returns the runtime to
// finding the file through the environment.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::madeFolder(dir_));
        // The cfg folder does not exist yet. The first successful registrySet has to create the
        // folder as well as the file.
        file_ = dir_.path() + QStringLiteral("/cfg/registry.ini");
        rt::setRegistryFile(file_);
    }
    void TearDown() override { rt::setRegistryFile(QString()); }

    // Raw bytes of the file, for checks that nothing was rewritten. The "<missing>" marker keeps
    // an absent file apart from an empty one.
    QByteArray contents() const
    {
        QFile f(file_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir_;
    QString file_;
};

TEST_F(RegistryTest, TypedValuesRoundTrip)
{
    // Both outputs start with recognisable values, so a failed read that still wrote to them would
    // show.
    QString text = "untouched";
    quint32 number = 7;
    EXPECT_EQ(rt::registryGet(kTicketry, "dbserver", text), -1);
    EXPECT_EQ(text, "untouched");
    EXPECT_FALSE(rt::fileExists(file_)); // reading creates nothing

    ASSERT_EQ(rt::registrySet(kTicketry, "dbserver", "db01\\main"), 1);
    // 4294967295 is the largest quint32; a detour through a signed 32-bit number would not bring
    // it back.
    ASSERT_EQ(rt::registrySet(kTicketry, "timeout", quint32(4294967295u)), 1);
    EXPECT_EQ(rt::registryGet(kTicketry, "dbserver", text), 1);
    EXPECT_EQ(text, "db01\\main");
    EXPECT_EQ(rt::registryGet(kTicketry, "timeout", number), 1);
    EXPECT_EQ(number, 4294967295u);
    EXPECT_EQ(rt::registryType(kTicketry, "dbserver"), rt::RegType::String);
    EXPECT_EQ(rt::registryType(kTicketry, "timeout"), rt::RegType::ULong);
    EXPECT_EQ(rt::registryType(kTicketry, "nothing"), std::nullopt);

    // The wrong type does not read, and leaves the output alone.
    text = "keep";
    number = 7;
    EXPECT_EQ(rt::registryGet(kTicketry, "timeout", text), -1);
    EXPECT_EQ(rt::registryGet(kTicketry, "dbserver", number), -1);
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(number, 7u);

    // Writing another type replaces the value and its type.
    ASSERT_EQ(rt::registrySet(kTicketry, "timeout", rt::RegType::String, "30"), 1);
    EXPECT_EQ(rt::registryType(kTicketry, "timeout"), rt::RegType::String);
    ASSERT_EQ(rt::registrySet(kTicketry, "timeout", rt::RegType::ULong, "45"), 1);
    EXPECT_EQ(rt::registryGet(kTicketry, "timeout", number), 1);
    EXPECT_EQ(number, 45u);
    // Text given for a ULong must be a number as a whole: "45" is stored above, "4x" is refused
    // rather than cut to 4.
    EXPECT_EQ(rt::registrySet(kTicketry, "timeout", rt::RegType::ULong, "4x"), -1);
}

TEST_F(RegistryTest, StringsAndNamesKeepEveryCharacter)
{
    // These values hold characters that an ini-like file could take for its own syntax. A raw
    // "%41", for instance, would come back as "A" if the reader decoded percent codes.
    const QStringList values = {"", " 4800 ", "a=b;c", "\"quoted\"", "中文", "line\nbreak", "[x]", "%41"};
    // The empty name and "@" must stay two separate values. An empty name is valid here for set
    // and get, whereas registryDelete takes it to mean the whole key.
    const QStringList names = {"", "@", "install directory", " padded ", "a=b", "50%", ";x", "[y]", "中"};
    for (const QString& name : names) {
        for (const QString& value : values) {
            ASSERT_EQ(rt::registrySet(kSerial, name, value), 1);
            QString back;
            ASSERT_EQ(rt::registryGet(kSerial, name, back), 1) << name.toStdString();
            EXPECT_EQ(back, value) << name.toStdString() << " / " << value.toStdString();
        }
    }
    QStringList listed;
    ASSERT_EQ(rt::registryValues(kSerial, listed), 1);
    // Each name was written eight times, once per value, yet it is listed once and in the order of
    // its first write. Overwriting therefore must not move or repeat an entry.
    EXPECT_EQ(listed, names);
}

TEST_F(RegistryTest, KeysAndNamesCompareWithoutCase)
{
    ASSERT_EQ(rt::registrySet("HKEY_LOCAL_MACHINE\\Software\\orvex", "install directory", "/opt/orvex/"), 1);
    QString text;
    // Three spellings of one key: other letter case, the short root HKLM, and doubled or trailing
    // backslashes.
    for (const char* key : {"hkey_local_machine\\SOFTWARE\\Orvex", "HKLM\\Software\\orvex",
                            "HKEY_LOCAL_MACHINE\\\\Software\\orvex\\"}) {
        text.clear();
        EXPECT_EQ(rt::registryGet(key, "Install Directory", text), 1) << key;
        EXPECT_EQ(text, "/opt/orvex/");
    }
    // One value, written under the first spelling.
    ASSERT_EQ(rt::registrySet("HKLM\\SOFTWARE\\ORVEX", "INSTALL DIRECTORY", "/srv/"), 1);
    QStringList names;
    // Fields 0 to 2 of kSerial are HKEY_LOCAL_MACHINE, Software and orvex, so this is the parent
    // key written above.
    ASSERT_EQ(rt::registryValues(kSerial.section('\\', 0, 2), names), 1);
    EXPECT_EQ(names, QStringList{"install directory"});
    // The section header keeps the spelling of the first write, with the long root name, although
    // the second write used HKLM and capitals.
    EXPECT_TRUE(contents().contains("[HKEY_LOCAL_MACHINE\\Software\\orvex]"));

    // Unknown roots and empty paths are refused.
    EXPECT_EQ(rt::registrySet("HKEY_NOWHERE\\x", "v", "1"), -1);
    EXPECT_EQ(rt::registrySet("", "v", "1"), -1);
    EXPECT_EQ(rt::registryGet("Software\\orvex", "install directory", text), -1);
}

TEST_F(RegistryTest, SubKeysListAndDelete)
{
    // The order of these writes matters: the listings below expect sub-keys in order of first
    // appearance, so "serial" comes before "res".
    ASSERT_EQ(rt::registrySet(kSerial, "baud_rate", "9600"), 1);
    ASSERT_EQ(rt::registrySet("HKLM\\Software\\orvex\\res", "ip", "10.0.0.1"), 1);
    ASSERT_EQ(rt::registrySet("HKLM\\Software\\orvex\\res\\deep", "x", "1"), 1);
    ASSERT_EQ(rt::registrySet(kTicketry, "dbserver", "db"), 1);

    QStringList keys;
    ASSERT_EQ(rt::registryKeys("HKLM\\Software", keys), 1); // a key that only has sub-keys exists
    EXPECT_EQ(keys, (QStringList{"orvex", "ticketry"}));
    // The same list is passed again and ends up with the new result alone. Only direct children
    // are listed: "deep" lies below "res" and does not appear.
    ASSERT_EQ(rt::registryKeys("HKLM\\Software\\ORVEX", keys), 1);
    EXPECT_EQ(keys, (QStringList{"serial", "res"}));
    EXPECT_EQ(rt::registryKeys("HKLM\\Software\\none", keys), -1);

    EXPECT_EQ(rt::registryDelete(kSerial, "baud_rate"), 1);
    EXPECT_EQ(rt::registryDelete(kSerial, "baud_rate"), -1);
    QString text;
    EXPECT_EQ(rt::registryGet(kSerial, "baud_rate", text), -1);

    EXPECT_EQ(rt::registryDelete("HKLM\\Software\\orvex", ""), 1); // the key with everything below
    EXPECT_EQ(rt::registryGet("HKLM\\Software\\orvex\\res\\deep", "x", text), -1);
    EXPECT_EQ(rt::registryKeys("HKLM\\Software", keys), 1);
    EXPECT_EQ(keys, QStringList{"ticketry"});
    EXPECT_EQ(rt::registryGet(kTicketry, "dbserver", text), 1);
    // Once the branch is gone, deleting it again reports -1, just as for a missing value.
    EXPECT_EQ(rt::registryDelete("HKLM\\Software\\orvex", ""), -1);
}

TEST_F(RegistryTest, ReaderWritesTheDefaultBackWhenMissing)
{
    QString text;
    // The result tells three cases apart: 1 when the value was read, 0 when the default was used
    // and stored, -1 when the default could not be stored.
    EXPECT_EQ(rt::registryGetOrDefault(kSerial, "baud_rate", "9600", text), 0);
    EXPECT_EQ(text, "9600");
    QString stored;
    ASSERT_EQ(rt::registryGet(kSerial, "baud_rate", stored), 1);
    EXPECT_EQ(stored, "9600");

    // A present value is read as it is, blanks and all, and not rewritten.
    ASSERT_EQ(rt::registrySet(kSerial, "baud_rate", " 4800 "), 1);
    // Comparing the bytes before and after catches even a rewrite that would store the same value
    // again.
    const QByteArray before = contents();
    EXPECT_EQ(rt::registryGetOrDefault(kSerial, "baud_rate", "9600", text), 1);
    EXPECT_EQ(text, " 4800 ");
    EXPECT_EQ(contents(), before);

    // A present but empty value counts as present.
    ASSERT_EQ(rt::registrySet(kSerial, "parity", ""), 1);
    EXPECT_EQ(rt::registryGetOrDefault(kSerial, "parity", "NONE", text), 1);
    EXPECT_EQ(text, "");

    // A value of another type cannot be read as a string: the default replaces it.
    ASSERT_EQ(rt::registrySet(kSerial, "com_port", quint32(2)), 1);
    // registryGet answers -1 for a wrong type as it does for a missing value, so the number 2 is
    // handled like no value at all.
    EXPECT_EQ(rt::registryGetOrDefault(kSerial, "com_port", "1", text), 0);
    EXPECT_EQ(rt::registryType(kSerial, "com_port"), rt::RegType::String);
}

TEST_F(RegistryTest, FailedWriteReportsAndChangesNothing)
{
    // A folder that cannot exist: the registry file would live under a device.
    rt::setRegistryFile("/dev/null/ticketry/registry.ini");
    QString text;
    EXPECT_EQ(rt::registrySet(kSerial, "if_used", "0"), -1);
    EXPECT_EQ(rt::registryGetOrDefault(kSerial, "if_used", "0", text), -1);
    // The output holds the default even though storing it failed, so a caller that ignores the -1
    // still has a usable value.
    EXPECT_EQ(text, "0");
    EXPECT_EQ(rt::registryDelete(kSerial, "if_used"), -1);

    // A read-only registry file: refused, and left exactly as it was.
    rt::setRegistryFile(file_);
    ASSERT_EQ(rt::registrySet(kSerial, "if_used", "1"), 1);
    const QByteArray before = contents();
    ASSERT_TRUE(rt::setReadOnly(file_, true));
    EXPECT_EQ(rt::registrySet(kSerial, "if_used", "0"), -1);
    // The first refused call overwrites a present value; this one would add a new one through the
    // default write-back. Neither may touch the file, while plain reading keeps working.
    EXPECT_EQ(rt::registryGetOrDefault(kSerial, "stop_bit", "1", text), -1);
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(rt::registryGet(kSerial, "if_used", text), 1);
    EXPECT_EQ(text, "1");
}

TEST_F(RegistryTest, TheComputerNameComesFromTheHost)
{
    const QString host = QSysInfo::machineHostName();
    // An empty host name would make the comparisons below prove nothing.
    ASSERT_FALSE(host.isEmpty());
    const QString key = "hkey_local_machine\\system\\currentcontrolset\\control\\computername\\computername";
    const QString active = "HKLM\\System\\CurrentControlSet\\Control\\ComputerName\\ActiveComputerName";
    QString text;
    EXPECT_EQ(rt::registryGet(key, "computername", text), 1);   // no registry file at all
    EXPECT_EQ(text, host);
    EXPECT_EQ(rt::registryGet(active, "ComputerName", text), 1);
    EXPECT_EQ(text, host);
    EXPECT_EQ(rt::registryType(key, "ComputerName"), rt::RegType::String);
    quint32 number = 0;
    EXPECT_EQ(rt::registryGet(key, "ComputerName", number), -1);
    EXPECT_EQ(rt::registryGet(key, "OtherName", text), -1);
    QStringList names;
    // The computed value is listed under its own spelling, although no file exists to supply it.
    ASSERT_EQ(rt::registryValues(key, names), 1);
    EXPECT_EQ(names, QStringList{"ComputerName"});

    // Read-only: neither the value nor its key can be changed; a value of
    // another name in that key is an ordinary value.
    EXPECT_EQ(rt::registrySet(key, "ComputerName", "OTHER"), -1);
    EXPECT_EQ(rt::registrySet(key, "ComputerName", quint32(1)), -1);
    EXPECT_EQ(rt::registryDelete(key, "ComputerName"), -1);
    // A null name asks for the whole key to be deleted, as "" does. It is refused because the key
    // holds the computed value.
    EXPECT_EQ(rt::registryDelete(key, QString()), -1);
    // The refused calls must not even create an empty registry file.
    EXPECT_EQ(contents(), QByteArray("<missing>"));
    ASSERT_EQ(rt::registrySet(key, "note", "x"), 1);
    ASSERT_EQ(rt::registryValues(key, names), 1);
    // The computed name comes first, followed by the names stored in the file.
    EXPECT_EQ(names, (QStringList{"ComputerName", "note"}));
    EXPECT_EQ(rt::registryGet(key, "ComputerName", text), 1);
    EXPECT_EQ(text, host);
}

TEST_F(RegistryTest, LoneSurrogatesAreRefusedNotChanged)
{
    ASSERT_EQ(rt::registrySet(kSerial, "port", "COM1"), 1);
    const QByteArray before = contents();
    // 0xDC00 is the second half of a surrogate pair without its first half. It has no valid UTF-8
    // form, so encoding it would silently turn it into something else.
    const QString lone(QChar(0xDC00));
    // The stray character is tried in the value, the value name, the key path and the name of a
    // numeric value, since each of them ends up in the file.
    EXPECT_EQ(rt::registrySet(kSerial, "port", "COM" + lone), -1);
    EXPECT_EQ(rt::registrySet(kSerial, "port" + lone, "COM2"), -1);
    EXPECT_EQ(rt::registrySet(kSerial + "\\sub" + lone, "port", "COM2"), -1);
    EXPECT_EQ(rt::registrySet(kSerial, "n" + lone, quint32(1)), -1);
    EXPECT_EQ(contents(), before);
}

TEST_F(RegistryTest, FileLocationAndHandEditedLines)
{
    // A null path switches to the environment: TICKETRY_REGISTRY_FILE names the file itself,
    // TICKETRY_CONFIG_DIR the folder that holds registry.ini.
    rt::setRegistryFile(QString());
    qputenv("TICKETRY_REGISTRY_FILE", QFile::encodeName(file_));
    EXPECT_EQ(rt::registryFile(), file_);
    // Environment variables belong to the whole process; left set, this one would reach the checks
    // below and later tests.
    qunsetenv("TICKETRY_REGISTRY_FILE");
    {
        const ScopedEnv config("TICKETRY_CONFIG_DIR", dir_.path() + "/conf");
        EXPECT_EQ(rt::registryFile(), dir_.path() + "/conf/registry.ini");
        ASSERT_EQ(rt::registrySet(kTicketry, "dbserver", "x"), 1);
        EXPECT_TRUE(rt::fileExists(dir_.path() + "/conf/registry.ini"));
    }
    rt::setRegistryFile(file_);

    // Comments and lines we do not understand survive a write.
    ASSERT_EQ(rt::createDirectory(dir_.path() + "/cfg"), 1);
    {
        // QFile does not create folders, so cfg had to exist first. The inner block closes the
        // file, which flushes the text before registrySet reads it.
        QFile f(file_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("; edited by the administrator\n"
                "[HKEY_LOCAL_MACHINE\\Software\\ticketry]\n"
                "dbserver=str:db01\n"
                "odd=blob:0102\n"
                "garbage line\n");
    }
    // Only the text after "str:" on the dbserver line may change; the line keeps its place, and so
    // do the others.
    ASSERT_EQ(rt::registrySet(kTicketry, "dbserver", "db02"), 1);
    EXPECT_EQ(contents(), "; edited by the administrator\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\ticketry]\n"
                          "dbserver=str:db02\n"
                          "odd=blob:0102\n"
                          "garbage line\n");
    // The blob line stays in the file but has no type the runtime knows, so the value reads as
    // absent.
    EXPECT_EQ(rt::registryType(kTicketry, "odd"), std::nullopt);
}

TEST_F(RegistryTest, WritersInSeveralProcessesLoseNothing)
{
    constexpr int kProcesses = 4;
    constexpr int kValues = 15;
    std::vector<pid_t> children;
    // The children inherit the file path from SetUp and write to the same file at once. Every name
    // is distinct, so a writer saving over a stale copy would leave fewer than 4 * 15 = 60 names.
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int failures = 0;
            for (int i = 0; i < kValues; ++i)
                failures += rt::registrySet(kSerial, QStringLiteral("p%1_%2").arg(p).arg(i), quint32(i)) != 1;
            // Checks in a child would not reach the parent's test result, so the exit status
            // carries them. _exit also keeps the child from returning into gtest, where it would
            // run further tests and remove the shared folder.
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    // All children must have ended before the names are counted, or values still being written
    // would be missed.
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    QStringList names;
    ASSERT_EQ(rt::registryValues(kSerial, names), 1);
    EXPECT_EQ(names.size(), kProcesses * kValues);
}

} // namespace
