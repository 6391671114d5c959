// Every window layout the program holds, read from the form the build
// compiled, is the layout its file's text makes: the owner's class and
// properties, and every control's class, name, line, properties and the
// controls in it, in order.
#include "runtime/ui/layout.h"
#include "support/sourcefiles.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <gtest/gtest.h>

using namespace rt::ui;

namespace {

QString describe(const std::vector<LayoutProperty>& properties)
{
    QStringList out;
    for (const LayoutProperty& p : properties)
        out << QStringLiteral("%1=%2@%3")
                   .arg(QLatin1String(p.property.name()), p.value.toString())
                   .arg(p.line)
               + QLatin1String(p.value.typeName());
    return out.join(QLatin1Char(' '));
}

// The layout's content as text, line by line: what a comparison must find alike.
void describe(const std::vector<LayoutControl>& controls, const QString& indent, QStringList* out)
{
    for (const LayoutControl& c : controls) {
        *out << QStringLiteral("%1%2 %3 @%4 %5")
                    .arg(indent, rt::classNameOf(c.meta), c.name)
                    .arg(c.line)
                    .arg(describe(c.properties));
        describe(c.controls, indent + QStringLiteral("  "), out);
    }
}

QStringList describe(const Layout& layout)
{
    QStringList out{layout.name + QLatin1Char(' ') + rt::classNameOf(layout.ownerMeta) + QLatin1Char(' ')
                    + describe(layout.properties)};
    describe(layout.controls, QStringLiteral("  "), &out);
    return out;
}

}  // namespace

TEST(LayoutForms, EveryLayoutOfTheProgramReadsAsItsFilesText)
{
    QHash<QString, QString> files;   // lower-case base name -> path
    for (const QString& path : testsupport::yamlFilesOfTheTree())
        files.insert(QFileInfo(path).completeBaseName().toLower(), path);
    int layouts = 0;
    for (const QString& name : layoutNames()) {
        SCOPED_TRACE(name.toStdString());
        QString error;
        const auto compiled = findLayout(name, &error);
        ASSERT_TRUE(compiled) << error.toStdString();
        EXPECT_EQ(compiled->file, QStringLiteral(":/layout/%1.yaml").arg(name));
        QFile file(files.value(name.toLower()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no file of the layout in the tree";
        const auto fromText = readLayout(name, QString::fromUtf8(file.readAll()), &error);
        ASSERT_TRUE(fromText) << error.toStdString();
        EXPECT_EQ(describe(*compiled), describe(*fromText));
        ++layouts;
    }
    EXPECT_GT(layouts, 70);   // the framework's and the business libraries'
}
