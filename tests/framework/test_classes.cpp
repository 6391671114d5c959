// The framework library's class table: every framework class and its twin
// are registered by name once the library is loaded, each name creates an
// object of that very class, and a twin is the direct descendant of its
// framework class under a name of its own.
#include "framework-ext/classes.h"
#include "runtime/object.h"

#include <QMetaObject>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Creates `name` through the registry, checks that the object is of that
// very class, isA `ancestor` and is not a `stranger`, and destroys it; gives
// its ancestry (most-derived first), empty when nothing was created.
QStringList createAs(const QString& name, const QMetaObject* meta, const QString& ancestor,
                     const QString& stranger = {})
{
    EXPECT_EQ(rt::findClass(name), meta) << "not registered";
    EXPECT_EQ(rt::findClass(name.toUpper()), meta) << "names compare case-insensitively";
    rt::Object* o = rt::create(name);
    EXPECT_NE(o, nullptr) << "not creatable";
    if (!o)
        return {};
    EXPECT_EQ(o->metaObject(), meta);
    EXPECT_EQ(o->className(), name);
    EXPECT_TRUE(o->isA(name.toUpper()));
    EXPECT_TRUE(o->isA(ancestor));
    if (!stranger.isEmpty()) {
        EXPECT_FALSE(o->isA(stranger));
    }
    const QStringList ancestry = o->ancestry();
    EXPECT_TRUE(rt::destroy(o));
    return ancestry;
}

TEST(FrameworkClasses, EveryRowIsRegisteredAndCreatableUnderBothNames)
{
    const std::span<const FrameworkClass> rows = frameworkClasses();
    ASSERT_FALSE(rows.empty());
    QSet<QString> names;
    for (const FrameworkClass& row : rows) {
        ASSERT_NE(row.framework, nullptr);
        ASSERT_NE(row.makeFramework, nullptr);
        const QString framework = rt::classNameOf(row.framework);
        SCOPED_TRACE(framework.toStdString());
        EXPECT_TRUE(framework.startsWith(QLatin1String("qarn_")));
        EXPECT_FALSE(names.contains(framework.toLower())) << "two rows";
        names.insert(framework.toLower());

        const QString twin = row.twin ? rt::classNameOf(row.twin) : QString();
        const QStringList frameworkAncestry = createAs(framework, row.framework, QStringLiteral("Object"), twin);

        EXPECT_EQ(row.twin == nullptr, row.makeTwin == nullptr);
        if (!row.twin)
            continue;
        EXPECT_EQ(QLatin1String("qarn_") + twin, framework) << "a twin is named after its framework class";
        EXPECT_FALSE(names.contains(twin.toLower())) << "two rows";
        names.insert(twin.toLower());

        const QStringList twinAncestry = createAs(twin, row.twin, framework);
        EXPECT_EQ(twinAncestry.mid(0, 2), QStringList({twin, framework}));
        EXPECT_EQ(twinAncestry.mid(1), frameworkAncestry) << "the twin adds one level, nothing else";
    }
}

}  // namespace
