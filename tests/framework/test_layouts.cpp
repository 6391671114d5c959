// Every window layout compiled into this program (the framework's and the
// gallery's): it loads; its classes are registered; the DataWindow objects
// its controls name exist; tab orders are unique among the controls of one
// parent; every control lies inside its parent's area; and built for real
// on an object of its class, every control is there with its class.
#include "runtime/dw/objectregistry.h"
#include "runtime/ui/layout.h"
#include "runtime/ui/tabs.h"
#include "runtime/ui/visual.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace rt::ui;

namespace {

struct Area {
    QString name;
    QVariant width, height;   // invalid when the file leaves the size to the class
};

void checkControls(const Layout& layout, const std::vector<LayoutControl>& controls, const Area& parent,
                   QStringList* faults)
{
    QMap<int, QString> tabOrders;
    for (const LayoutControl& c : controls) {
        const QString at = QStringLiteral("%1 line %2 (%3)").arg(layout.file).arg(c.line).arg(c.name);
        if (rt::findClass(rt::classNameOf(c.meta)) != c.meta)
            *faults << at + QStringLiteral(": class not registered");
        const QVariant object = c.value("DataObject");
        if (object.isValid() && !object.toString().isEmpty() && !rt::dw::findObject(object.toString()))
            *faults << at + QStringLiteral(": no DataWindow object \"%1\"").arg(object.toString());
        const int order = c.value("TabOrder").toInt();
        if (order > 0) {
            if (tabOrders.contains(order))
                *faults << at + QStringLiteral(": TabOrder %1 also on %2").arg(order).arg(tabOrders[order]);
            tabOrders.insert(order, c.name);
        }
        const int x = c.value("X").toInt(), y = c.value("Y").toInt();
        const int w = c.value("Width").toInt(), h = c.value("Height").toInt();
        if (x < 0 || y < 0 || (parent.width.isValid() && x + w > parent.width.toInt())
            || (parent.height.isValid() && y + h > parent.height.toInt()))
            *faults << at + QStringLiteral(": %1,%2 %3x%4 outside %5").arg(x).arg(y).arg(w).arg(h).arg(parent.name);
        // A tab page takes its tab's area.
        const bool page = c.meta->inherits(&TabPage::staticMetaObject);
        checkControls(layout, c.controls,
                      page ? Area{c.name, parent.width, parent.height} : Area{c.name, c.value("Width"), c.value("Height")},
                      faults);
    }
}

void checkBuilt(const Visual* owner, const std::vector<LayoutControl>& controls, QStringList* faults)
{
    for (const LayoutControl& c : controls) {
        const Visual* v = owner->findControl(c.name);
        if (!v || !v->metaObject()->inherits(c.meta))
            *faults << QStringLiteral("%1 not built as %2").arg(c.name, rt::classNameOf(c.meta));
        checkBuilt(owner, c.controls, faults);
    }
}

TEST(Layouts, EveryLayoutIsSound)
{
    const QStringList names = layoutNames();
    // The framework's own and the gallery's are compiled in.
    ASSERT_TRUE(names.contains(QStringLiteral("qarn_w_msgbox")));
    ASSERT_TRUE(names.contains(QStringLiteral("w_gallery_find")));
    for (const QString& name : names) {
        SCOPED_TRACE(qPrintable(name));
        QString error;
        const auto layout = findLayout(name, &error);
        ASSERT_TRUE(layout) << qPrintable(error);
        QStringList faults;
        checkControls(*layout, layout->controls,
                      Area{QStringLiteral("the window"), layout->value("Width"), layout->value("Height")}, &faults);

        // Built on an object of its class; a class that builds its own
        // layout in its constructor has done so already.
        auto* owner = qobject_cast<Visual*>(rt::createObject(layout->ownerMeta));
        ASSERT_TRUE(owner);
        if (owner->controls().isEmpty()) {
            EXPECT_EQ(owner->createControls(name), 1);
        }
        checkBuilt(owner, layout->controls, &faults);
        for (const LayoutProperty& p : layout->properties)
            if (p.property.read(owner) != p.value)
                faults << QStringLiteral("property %1 reads back %2").arg(QLatin1String(p.property.name()),
                                                                         p.property.read(owner).toString());
        rt::destroy(owner);
        EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(QLatin1Char('\n')));
    }
}

}  // namespace
