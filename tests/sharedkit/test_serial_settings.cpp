// The serial line's settings read from a registry file of the test's own:
// every value brought to an accepted one, a missing one written with its
// default, a present one never rewritten, and a refused write.
#include "support/tempregistry.h"

#include "runtime/files.h"
#include "runtime/registry.h"
#include "runtime/ui/messagebox.h"
#include "sharedkit/serialsettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

const QString kSerialKey = QString::fromLatin1(kSerialRegistryKey);
const char* const kSerialNames[] = {"if_used", "baud_rate", "parity", "protocols", "stop_bit", "com_port"};

class SerialSettings : public testsupport::TempRegistryTest<testsupport::Fixture> {
protected:
    // Every value as stored: its text, or nothing when missing or no string.
    std::map<QString, std::optional<QString>> stored() const
    {
        std::map<QString, std::optional<QString>> out;
        for (const char* name : kSerialNames) {
            QString text;
            if (rt::registryGet(kSerialKey, QString::fromLatin1(name), text) == 1)
                out[QString::fromLatin1(name)] = text;
            else
                out[QString::fromLatin1(name)] = std::nullopt;
        }
        return out;
    }
    static QStringList fields(const gstr_serial& s)
    {
        return {s.baud_rate, s.parity, s.protocols, s.stop_bit, s.print_type, s.com_port, s.if_used};
    }
};

TEST_F(SerialSettings, EveryValueIsBroughtToAnAcceptedOneAndOnlyMissingOnesAreWritten)
{
    using Stored = std::map<QString, std::optional<QString>>;
    struct Case {
        const char* name;
        Stored before;                       // values written first (a missing one is left out)
        std::optional<quint32> numericPort;  // com_port stored as a number
        QStringList fields;                  // baud, parity, protocols, stop, print, port, used
        Stored after;                        // the registry afterwards
    };
    const Stored defaults{{"if_used", "0"},         {"baud_rate", "9600"}, {"parity", "NONE"},
                          {"protocols", "RTS/CTS"}, {"stop_bit", "1"},     {"com_port", "1"}};
    const auto with = [&](Stored changes) {
        Stored s = defaults;
        for (auto& [k, v] : changes)
            s[k] = v;
        return s;
    };
    const QStringList defaultFields{"9600", "NONE", "RTS/CTS", "1", "7", "1", "0"};
    const Case cases[] = {
        {"no key", {}, {}, defaultFields, defaults},
        {"accepted values as they stand",
         {{"if_used", "1"},
          {"baud_rate", "2400"},
          {"parity", "ODD"},
          {"protocols", "XON/XOFF"},
          {"stop_bit", "2"},
          {"com_port", "3"}},
         {},
         {"2400", "ODD", "XON/XOFF", "2", "7", "3", "1"},
         {{"if_used", "1"},
          {"baud_rate", "2400"},
          {"parity", "ODD"},
          {"protocols", "XON/XOFF"},
          {"stop_bit", "2"},
          {"com_port", "3"}}},
        // Blanks are trimmed for the test and kept in the registry; four
        // values are compared in upper case.
        {"padded and lower case",
         {{"if_used", " 1 "},
          {"baud_rate", " 4800 "},
          {"parity", "even"},
          {"protocols", " xon/xoff"},
          {"stop_bit", "1.5 "},
          {"com_port", " 2"}},
         {},
         {"4800", "EVEN", "XON/XOFF", "1.5", "7", "2", "1"},
         {{"if_used", " 1 "},
          {"baud_rate", " 4800 "},
          {"parity", "even"},
          {"protocols", " xon/xoff"},
          {"stop_bit", "1.5 "},
          {"com_port", " 2"}}},
        // Unlisted texts give the default and are not corrected.
        {"unlisted",
         {{"if_used", "yes"},
          {"baud_rate", "19200"},
          {"parity", "mark"},
          {"protocols", "none"},
          {"stop_bit", "1.50"},
          {"com_port", "4"}},
         {},
         defaultFields,
         {{"if_used", "yes"},
          {"baud_rate", "19200"},
          {"parity", "mark"},
          {"protocols", "none"},
          {"stop_bit", "1.50"},
          {"com_port", "4"}}},
        // Only blanks are trimmed: a tab or line break keeps a value out;
        // a unit after the digits too; an empty value gives the default
        // and stays empty.
        {"tab, line break, unit, empty",
         {{"baud_rate", "9600bps"}, {"parity", "\tEVEN"}, {"stop_bit", "2\r\n"}, {"if_used", ""}},
         {},
         defaultFields,
         with({{"baud_rate", "9600bps"}, {"parity", "\tEVEN"}, {"stop_bit", "2\r\n"}, {"if_used", ""}})},
        // A number cannot be read as a string: the default string replaces it.
        {"port stored as a number",
         {{"parity", "odd"}},
         2u,
         {"9600", "ODD", "RTS/CTS", "1", "7", "1", "0"},
         with({{"parity", "odd"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file_);
        for (const auto& [name, value] : c.before)
            ASSERT_EQ(rt::registrySet(kSerialKey, name, *value), 1);
        if (c.numericPort)
            ASSERT_EQ(rt::registrySet(kSerialKey, QStringLiteral("com_port"), *c.numericPort), 1);
        gstr_serial s;
        EXPECT_EQ(uf_get_serial(s), 1);
        EXPECT_EQ(fields(s), c.fields);
        EXPECT_EQ(stored(), c.after);
        EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(u'\n').toStdString();
    }
}

TEST_F(SerialSettings, ARefusedWriteIsShownAndLeavesTheRestAsItWas)
{
    // if_used and baud_rate are present; parity is the first to be written,
    // into a read-only registry file.
    ASSERT_EQ(rt::registrySet(kSerialKey, QStringLiteral("if_used"), QStringLiteral("1")), 1);
    ASSERT_EQ(rt::registrySet(kSerialKey, QStringLiteral("baud_rate"), QStringLiteral(" 4800")), 1);
    ASSERT_TRUE(rt::setReadOnly(file_, true));
    QByteArray before;
    ASSERT_TRUE(rt::readWholeFile(file_, before));
    gstr_serial s{"a", "b", "c", "d", "e", "f", "g"};
    EXPECT_EQ(uf_get_serial(s), -1);
    EXPECT_EQ(fields(s), (QStringList{"4800", "b", "c", "d", "e", "f", "1"}));
    EXPECT_EQ(boxes_,
              QStringList{
                  QStringLiteral("错误信息|设置系统注册表信息失败！！！\n无法写入文件 %1，没有写入的权限").arg(file_)});
    QByteArray after;
    ASSERT_TRUE(rt::readWholeFile(file_, after));
    EXPECT_EQ(after, before);

    // No registry file can be made at all: the first value already fails.
    boxes_.clear();
    rt::setRegistryFile(QStringLiteral("/dev/null/ticketry/registry.ini"));
    gstr_serial t;
    EXPECT_EQ(uf_get_serial(t), -1);
    EXPECT_EQ(fields(t), QStringList(7, QString()));
    EXPECT_EQ(boxes_.size(), 1);
}

}  // namespace
