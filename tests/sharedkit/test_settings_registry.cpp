// The registry settings of the booking-display kit on a registry file of the
// test's own: the reservation and printing servers' values (missing ones
// created, the rest taken as stored, a port that is no number refused, a
// failed write), and the installation folder and the file-existence test.
#include "support/sheetfixture.h"
#include "support/tempfolder.h"
#include "support/tempregistry.h"

#include "runtime/registry.h"
#include "runtime/ui/messagebox.h"
#include "sharedkit/installdir.h"
#include "sharedkit/ressettings.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kRes = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\orvex\\res");
const QString kOrvex = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\orvex");
const QString kWriteFailed = QStringLiteral("设置系统注册表信息失败！！！");
const QString kBadPort = QStringLiteral("RES服务器参数错误，请先更改！！");

// The two helpers turn everything into plain text, so one comparison covers a whole call. The
// starting values matter: a part still reading "-" or -7 was never assigned, while an empty part
// was assigned an empty text.
class RegistrySettings : public testsupport::TempRegistryTest<testsupport::SheetTest> {
protected:
    // The nine values as the two argument readers give them, joined by "|"
    // (port and address type as numbers); each target starts as "-".
    QString readArguments(bool print, qint16& result)
    {
        QString ip = "-", user = "-", service = "-", pwd = "-", rid = "-", sid = "-", did = "-";
        qint32 port = -7, addr = -7;
        // Both readers take the same nine arguments in the same order, which is why one flag can
        // choose between them. In that order the address type follows the user and the password
        // follows the service; the joined text keeps it.
        result = print ? uf_get_res_prop_print(ip, port, user, addr, service, pwd, rid, sid, did)
                       : uf_get_res_prop(ip, port, user, addr, service, pwd, rid, sid, did);
        return QStringList{ip, QString::number(port), user, QString::number(addr), service, pwd, rid, sid, did}.join(
            u'|');
    }
    QString stored(const QString& name) const
    {
        // The return value of registryGet is ignored on purpose: for a name that does not exist
        // the variable keeps "<missing>", which sets an absent value apart from one stored as "".
        QString v = QStringLiteral("<missing>");
        rt::registryGet(kRes, name, v);
        return v;
    }
};

TEST_F(RegistrySettings, ReservationValuesAreCreatedWhenMissingAndOtherwiseTakenAsStored)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> values;  // stored before the call
        qint16 result;
        const char* targets;  // "-" and -7: left as they were
        const char* box;
    } cases[] = {
        {"no key at all", {}, 1, "127.0.0.1|5001|WWW|1|||||", nullptr},
        {"blanks and lower case kept, names found in any case",
         {{"IP_ADDR", " 10.0.0.8 "},
          {"port", "6001"},
          {"USER", " www "},
          {"addrtype", "2"},
          {"FixPasswd", "s3cret!"},
          {"fixservice", "svc"},
          {"fixrid", "r"},
          {"fixsid", "s"},
          {"fixdid", "d"}},
         1,
         " 10.0.0.8 |6001| www |2|svc|s3cret!|r|s|d",
         nullptr},
        {"empty texts are values", {{"ip_addr", ""}, {"user", ""}}, 1, "|5001||1|||||", nullptr},
        {"an address type that is no number", {{"AddrType", "x1"}}, 1, "127.0.0.1|5001|WWW|0|||||", nullptr},
        {"a port with a letter",
         {{"port", "5001x"}, {"fixpasswd", "s3cret!"}},
         -1,
         "127.0.0.1|-7|-|-7|-|-|-|-|-",
         "错误信息|RES服务器参数错误，请先更改！！"},
        {"an empty port",
         {{"port", ""}},
         -1,
         "127.0.0.1|-7|-|-7|-|-|-|-|-",
         "错误信息|RES服务器参数错误，请先更改！！"},
        {"a padded port",
         {{"port", " 5001"}},
         -1,
         "127.0.0.1|-7|-|-7|-|-|-|-|-",
         "错误信息|RES服务器参数错误，请先更改！！"},
        {"a port past 32 bits",
         {{"port", "4294967296"}},
         -1,
         "127.0.0.1|-7|-|-7|-|-|-|-|-",
         "错误信息|RES服务器参数错误，请先更改！！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty key. Leftovers of the case before would upset both the count of
        // nine names and the check that "user" is still missing.
        rt::registryDelete(kRes, QString());  // none before the first case
        boxes_.clear();
        rt::WriteResult written;
        for (const auto& [name, value] : c.values)
            ASSERT_WRITTEN(written, rt::registrySet(kRes, QString::fromUtf8(name), QString::fromUtf8(value), &written));
        // 0 is neither of the two results the cases expect (1 and -1), so it cannot pass for an
        // answer of the reader.
        qint16 result = 0;
        EXPECT_EQ(readArguments(false, result), QString::fromUtf8(c.targets));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(boxes_, c.box ? QStringList{QString::fromUtf8(c.box)} : QStringList());
        // What exists is never rewritten; after a refused port nothing further is created.
        for (const auto& [name, value] : c.values)
            EXPECT_EQ(stored(QString::fromUtf8(name)), QString::fromUtf8(value)) << name;
        // Nine names in total, whether stored beforehand or created: two stored texts leave seven
        // to create. In the case with nine stored names of mixed letter case, a count of nine also
        // proves that none was missed and created a second time under another spelling.
        QStringList names;
        rt::registryValues(kRes, names);
        if (c.result == 1)
            EXPECT_EQ(names.size(), 9);
        else
            EXPECT_EQ(stored(QStringLiteral("user")), QStringLiteral("<missing>"));
        // This bites in the case of the port with a letter, which stores a password and also
        // raises a box.
        for (const QString& box : boxes_)
            EXPECT_FALSE(box.contains(QStringLiteral("s3cret"))) << "the password is never shown";
    }
    EXPECT_FALSE(QFile::exists(appFolder() + QStringLiteral("error1.log"))) << "nothing logged";
}

TEST_F(RegistrySettings, ThePrintingServerHasItsOwnValuesAndTheGateItsStructure)
{
    rt::WriteResult written;
    ASSERT_WRITTEN(written, rt::registrySet(kRes, QStringLiteral("port"), QStringLiteral("7000"), &written));
    ASSERT_WRITTEN(written, rt::registrySet(kRes, QStringLiteral("user"), QStringLiteral("RES"), &written));
    qint16 result = 0;
    EXPECT_EQ(readArguments(true, result), QStringLiteral("127.0.0.1|5001|WWW|1|||||"));
    EXPECT_EQ(result, 1);
    QStringList names;
    ASSERT_EQ(rt::registryValues(kRes, names), 1);
    // The order is part of the check: the two values stored above come first, then the nine
    // created ones in the order the reader writes them.
    EXPECT_EQ(names, QStringList({"port", "user", "bsp_ip_addr", "bsp_port", "bsp_user", "bsp_AddrType",
                                  "bsp_fixservice", "bsp_fixpasswd", "bsp_fixrid", "bsp_fixsid", "bsp_fixdid"}));

    // The structure: the reservation values, a 16-bit address type (out of
    // range: 0), the printing fields left alone.
    ASSERT_WRITTEN(written, rt::registrySet(kRes, QStringLiteral("AddrType"), QStringLiteral("70000"), &written));
    ASSERT_WRITTEN(written, rt::registrySet(kRes, QStringLiteral("fixrid"), QStringLiteral("R1"), &written));
    gstr_res_gate gate;
    gate.prtservice = QStringLiteral("keep");
    gate.prtport = 9;
    EXPECT_EQ(uf_get_gate_prop(gate), 1);
    EXPECT_EQ(gate.serveraddress, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(gate.serverport, 7000u);
    EXPECT_EQ(gate.user, QStringLiteral("RES"));
    EXPECT_EQ(gate.addrtype, 0);
    EXPECT_EQ(gate.fixrid, QStringLiteral("R1"));
    EXPECT_EQ(gate.fixsid, QString());
    EXPECT_EQ(gate.prtservice, QStringLiteral("keep"));
    EXPECT_EQ(gate.prtport, 9u);
    // -3 lies within the signed 16-bit range of -32768 to 32767 and is taken as it stands, whereas
    // 70000 is above it and gave 0. Since the same structure is used again, the change from 0 to
    // -3 also shows that the second call assigned the field.
    ASSERT_WRITTEN(written, rt::registrySet(kRes, QStringLiteral("AddrType"), QStringLiteral("-3"), &written));
    EXPECT_EQ(uf_get_gate_prop(gate), 1);
    EXPECT_EQ(gate.addrtype, -3);
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(RegistrySettings, AFailedWriteIsSaidOnceAndLeavesTheTargets)
{
    // /dev/null is a device and not a folder, so no path below it can be created, whatever rights
    // the test runs with.
    rt::setRegistryFile(QStringLiteral("/dev/null/ticketry/registry.ini"));
    // The box names the file and why on a line of its own.
    const QString why = QStringLiteral("无法写入文件 /dev/null/ticketry/registry.ini，文件夹不存在");
    qint16 result = 0;
    // Here even the address stays "-", unlike with a refused port: the first missing value already
    // fails to be written, and its target is left alone.
    EXPECT_EQ(readArguments(false, result), QStringLiteral("-|-7|-|-7|-|-|-|-|-"));
    EXPECT_EQ(result, -1);
    gstr_res_gate gate;
    EXPECT_EQ(uf_get_gate_prop(gate), -1);
    // Two boxes for two calls, one from readArguments and one from the gate. All nine values are
    // missing, yet each call reports a single failure.
    EXPECT_EQ(boxes_, QStringList(2, QStringLiteral("错误信息|") + kWriteFailed + QLatin1Char('\n') + why));

    // The installation folder: gnv_app's box, and "".
    EXPECT_EQ(uf_get_install_dir(), QString());
    // This failure arrives in messages() and not in boxes_, and its two lines are parted by "\r\n"
    // where the boxes above use "\n".
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
    EXPECT_EQ(messages()[0].text, kWriteFailed + QStringLiteral("\r\n") + why);
}

TEST_F(RegistrySettings, TheInstallationFolderEndsInASlash)
{
    // Missing: created empty, ""; the next call reads it and writes nothing.
    EXPECT_EQ(uf_get_install_dir(), QString());
    QString created = QStringLiteral("<missing>");
    EXPECT_EQ(rt::registryGet(kOrvex, QStringLiteral("install directory"), created), 1);
    EXPECT_EQ(created, QString());
    // Taken after the first call has created the value, so only the second call could make the
    // bytes differ.
    const QByteArray before = getFile(file_);
    EXPECT_EQ(uf_get_install_dir(), QString());
    EXPECT_EQ(getFile(file_), before);

    // A slash is added only where the text does not already end in one. "C:\orvex\" becomes
    // "C:/orvex/" without a doubled slash, because its last backslash counts as the ending; in "
    // /opt/x " the slash goes after the trailing blank.
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/orvex", "/opt/orvex/"},
        {"/opt/orvex/", "/opt/orvex/"},
        {"C:\\orvex\\", "C:/orvex/"},  // an older installation's separators
        {"D:\\orvex 2", "D:/orvex 2/"},
        {"   ", "   "},             // blanks only: as stored
        {" /opt/x ", " /opt/x /"},  // blanks kept
        {"安装", "安装/"},
    };
    for (const auto& [value, expected] : cases) {
        rt::WriteResult written;
        ASSERT_WRITTEN(
            written, rt::registrySet(kOrvex, QStringLiteral("install directory"), QString::fromUtf8(value), &written));
        EXPECT_EQ(uf_get_install_dir(), QString::fromUtf8(expected)) << value;
    }
    // A value of another type cannot be read: replaced by an empty one.
    rt::WriteResult written;
    ASSERT_WRITTEN(written, rt::registrySet(kOrvex, QStringLiteral("install directory"), quint32(7), &written));
    EXPECT_EQ(uf_get_install_dir(), QString());
    // The replacement also changes the stored type from the number to a text, so a later read
    // finds a value it can use.
    EXPECT_EQ(rt::registryType(kOrvex, QStringLiteral("install directory")), rt::RegType::String);
    EXPECT_TRUE(messages().empty());

    // The function must be reachable by its name as well; the result is empty because the value
    // has just been replaced by an empty one.
    EXPECT_EQ(rt::callFunction(QStringLiteral("uf_get_install_dir"))->toString(), QString());
}

TEST_F(RegistrySettings, TheFileTestCreatesOnlyWhenAskedAndWhereItCan)
{
    const QString existing = dir_.filePath(QStringLiteral("kept.txt"));
    putFile(existing, "content");
    // With create set, an existing file must still keep its content: opening it in a way that
    // truncates would show here as empty bytes.
    for (bool create : {false, true}) {
        EXPECT_TRUE(uf_file_exist_create(existing, create));
        EXPECT_EQ(getFile(existing), QByteArray("content"));
    }
    const QString missing = dir_.filePath(QStringLiteral("new file.txt"));
    // Asked without create first: this call must leave no file behind, or the creating call after
    // it would prove nothing.
    EXPECT_FALSE(uf_file_exist_create(missing, false));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(uf_file_exist_create(missing, true));
    EXPECT_EQ(getFile(missing), QByteArray());
    // Only the file itself may be created. A missing parent folder makes the call fail, and the
    // folder is not made on the way.
    EXPECT_FALSE(uf_file_exist_create(dir_.filePath(QStringLiteral("no folder/x.txt")), true));
    EXPECT_FALSE(QDir(dir_.filePath(QStringLiteral("no folder"))).exists());
    EXPECT_FALSE(uf_file_exist_create(dir_.path(), true)) << "a folder is no file";
    EXPECT_EQ(rt::callFunction(QStringLiteral("uf_file_exist_create"),
                               {rt::Value(dir_.filePath(QStringLiteral("by name"))), rt::Value(true)})
                  ->toBool(),
              true);
}

}  // namespace
