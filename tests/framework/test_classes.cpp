// The framework library's class table: every framework class and its twin
// are registered by name once the library is loaded, each name creates an
// object of that very class, and a twin is the direct descendant of its
// framework class under a name of its own; the chains of the extension
// layer, the life events of a deep chain and the navigation-bar frame's
// menu released once.
#include "framework-ext/classes.h"
#include "framework-ext/m_mainmenu.h"
#include "framework-ext/n_wsvr_timerclose.h"
#include "framework-ext/w_outlook_main.h"
#include "runtime/object.h"
#include "runtime/ui/windows.h"

#include <QMetaObject>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// What the life events of the deep descendants below saw.
struct DeepLog {
    int constructors = 0;
    int destructors = 0;
    int menuConstructors = 0;
    int menuDestructors = 0;
    bool menuAtConstructor = false;
    bool menuAtDestructor = true;
    bool timerAtDestructor = true;
};
DeepLog deepLog;

}  // namespace

class counted_m_mainmenu : public m_mainmenu {
    Q_OBJECT
public:
    using m_mainmenu::m_mainmenu;
    Q_INVOKABLE void constructor() { ++deepLog.menuConstructors; }
    Q_INVOKABLE void destructor() { ++deepLog.menuDestructors; }
};
RT_REGISTER_CLASS(counted_m_mainmenu)

// Eight classes deep; the framework window's platform step creates its menu.
class counted_outlook_main : public w_outlook_main {
    Q_OBJECT
public:
    explicit counted_outlook_main(QObject* parent = nullptr) : w_outlook_main(parent)
    {
        setMenuName(QStringLiteral("counted_m_mainmenu"));
    }
    Q_INVOKABLE void constructor()
    {
        ++deepLog.constructors;
        deepLog.menuAtConstructor = rt::isValid(menu());
    }
    Q_INVOKABLE void destructor()
    {
        ++deepLog.destructors;
        deepLog.menuAtDestructor = menu() != nullptr;
    }
};
RT_REGISTER_CLASS(counted_outlook_main)

// The timing chain passes the extension layer twice.
class counted_timerclose : public n_wsvr_timerclose {
    Q_OBJECT
public:
    using n_wsvr_timerclose::n_wsvr_timerclose;
    Q_INVOKABLE void constructor()
    {
        ++deepLog.constructors;
        start(60);
    }
    Q_INVOKABLE void destructor()
    {
        ++deepLog.destructors;
        deepLog.timerAtDestructor = running();   // the timing step has stopped it before
    }
};
RT_REGISTER_CLASS(counted_timerclose)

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

// Extension chains ------------------------------------------------------------------

// Every class of the extension layer, created by name: its chain is the class,
// its framework class, then what that framework class inherits (the next
// names of `above`, space-separated; empty: the plain object root).
TEST(FrameworkClasses, ExtensionChainsAlternateWithTheFramework)
{
    const struct {
        const char* name;
        const char* above;
    } rows[] = {
        // windows
        {"w_base", "Window"},
        {"w_child", "w_base"},
        {"w_main", "w_base"},
        {"w_popup", "w_base"},
        {"w_response", "w_base"},
        {"w_mdi_main", "w_base"},
        {"w_msgbox", "w_response"},
        {"w_outlook_main", "w_main"},
        {"w_oicq_main", "w_main"},
        {"w_view_errorlog", "w_main"},
        {"w_view_dberrorlog", "w_main"},
        {"w_browseget", "w_response"},
        {"w_getopenfiles", "w_response"},
        {"w_getdirectory", "w_response"},
        {"w_importprivate", "w_response"},
        {"w_exportprivate", "w_response"},
        {"w_getdate", "w_response"},
        {"w_dwpropertites", "w_response"},
        {"w_dwsvr", "qarn_w_response w_base"},   // the one dialog that skips w_response
        // visual controls
        {"u_base", "UserObject"},
        {"u_cb", "CommandButton"},
        {"u_cbx", "CheckBox"},
        {"u_dw", "DataWindow"},
        {"u_em", "EditMask"},
        {"u_gb", "GroupBox"},
        {"u_gr", "Graph"},
        {"u_hsb", "HScrollBar"},
        {"u_vsb", "VScrollBar"},
        {"u_lb", "ListBox"},
        {"u_plb", "PictureListBox"},
        {"u_lv", "ListView"},
        {"u_mle", "MultiLineEdit"},
        {"u_sle", "SingleLineEdit"},
        {"u_oc", "OleControl"},
        {"u_p", "Picture"},
        {"u_pb", "PictureButton"},
        {"u_rb", "RadioButton"},
        {"u_rte", "RichTextEdit"},
        {"u_st", "StaticText"},
        {"u_tab", "Tab"},
        {"u_tv", "TreeView"},
        {"u_ddlb", "DropDownListBox"},
        {"u_ddplb", "DropDownPictureListBox"},
        {"u_vert", "qarn_splitbar u_st"},   // the two splitter bars share their drag code
        {"u_horz", "qarn_splitbar u_st"},
        {"u_dw_outlookbar", "u_dw"},
        {"u_tv_directory", "u_tv"},
        {"u_tab_dwsvr", "u_tab"},
        {"u_tab_dwproperties", "u_tab"},
        // nonvisual objects
        {"n_base", ""},
        {"n_msgattributes", "n_base"},
        {"n_cst_appmanager", "n_base"},
        {"n_cst_appbase", "n_base"},
        {"n_cst_dberrorlog", "qarn_n_base"},
        {"n_cst_errorlog", "n_base"},
        {"n_cst_diskfile", "n_base"},
        {"n_cst_stringfunction", "n_base"},
        {"n_cst_dwprivate", "n_base"},
        {"n_cst_dwcache", "n_base"},
        {"n_cst_dwsvr_colselect", "n_base"},
        {"n_cst_dwsvr_dropdownsearch", "n_base"},
        {"n_cst_dwsvr_filter", "qarn_n_base"},
        {"n_cst_dwsvr_findreplace", "n_base"},
        {"n_cst_dwsvr_linkage", "n_base"},
        {"n_cst_dwsvr_multitableupdate", "n_base"},
        {"n_cst_dwsvr_printpreview", "n_base"},
        {"n_cst_dwsvr_rowselect", "n_base"},
        {"n_cst_dwsvr_sort", "n_base"},
        {"n_cst_ddlbsvr_datastoreinsert", "n_base"},
        {"n_cst_tvsvr_datastoreinsert", "n_base"},
        {"n_cst_wsvr_icontray", ""},
        {"n_wsvr_timerclose", "n_timing qarn_n_timing timing"},
        {"n_timing", "timing"},
        {"n_tr", "transaction"},
        {"n_ds", "DataStore"},
        {"n_msg", "message"},
        {"n_err", "error"},
        {"n_cn", ""},    // the runtime has no connection or profiling class of its own
        {"n_pro", ""},
        {"n_cxinfo", "contextinformation"},
        {"n_cxk", "contextkeyword"},
        {"n_dda", "dynamicdescriptionarea"},
        {"n_dsa", "dynamicstagingarea"},
        {"n_inet", "inet"},
        {"n_ir", "internetresult"},
        {"n_ms", "mailsession"},
        {"n_oo", "oleobject"},
        {"n_ostg", "olestorage"},
        {"n_ostm", "olestream"},
        {"n_pl", "pipeline"},
        {"n_srv", "service"},
        {"n_tct", "tracetree"},
        // menus
        {"m_dw", "Menu"},
        {"m_mainmenu", "Menu"},
        {"m_tab", "Menu"},
        {"m_win", "Menu"},
        {"m_tv", "Menu"},
        {"m_outlookbar_menu", "Menu"},
    };
    for (const auto& row : rows) {
        const QString name = QString::fromLatin1(row.name);
        SCOPED_TRACE(row.name);
        QStringList expected = {name, QStringLiteral("qarn_") + name};
        const QString above = QString::fromLatin1(row.above);
        if (!above.isEmpty())
            expected += above.split(u' ');
        rt::Object* o = rt::create(name);
        ASSERT_NE(o, nullptr);
        const QStringList ancestry = o->ancestry();
        EXPECT_EQ(ancestry.mid(0, expected.size()).join(u' ').toStdString(), expected.join(u' ').toStdString());
        if (above.isEmpty()) {
            EXPECT_EQ(ancestry.size(), 2) << "stands on the plain object";
        }
        EXPECT_TRUE(rt::destroy(o));
    }
    // The one framework window without an extension class.
    EXPECT_EQ(rt::findClass(QStringLiteral("w_icq_main")), nullptr);
    rt::Object* icq = rt::create(QStringLiteral("qarn_w_icq_main"));
    ASSERT_NE(icq, nullptr);
    EXPECT_EQ(icq->ancestry().mid(0, 2), QStringList({"qarn_w_icq_main", "w_main"}));
    EXPECT_TRUE(rt::destroy(icq));
}

TEST(FrameworkClasses, DeepChainsLiveOnceWithThePlatformStepsFirst)
{
    deepLog = {};
    rt::Object* w = rt::create(QStringLiteral("counted_outlook_main"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ancestry().mid(0, 8), QStringList({"counted_outlook_main", "w_outlook_main", "qarn_w_outlook_main",
                                                    "w_main", "qarn_w_main", "w_base", "qarn_w_base", "Window"}));
    EXPECT_EQ(deepLog.constructors, 1);
    EXPECT_TRUE(deepLog.menuAtConstructor) << "the platform step runs before the constructor event";
    EXPECT_EQ(deepLog.menuConstructors, 1);
    EXPECT_TRUE(rt::destroy(w));
    EXPECT_EQ(deepLog.constructors, 1);
    EXPECT_EQ(deepLog.destructors, 1);
    EXPECT_FALSE(deepLog.menuAtDestructor) << "the platform step releases the menu before the destructor event";
    EXPECT_EQ(deepLog.menuDestructors, 1) << "the menu is released exactly once";

    // Opened and closed by the operator's way: the same.
    deepLog = {};
    QPointer<rt::ui::Window> opened = rt::ui::open(QStringLiteral("counted_outlook_main"));
    ASSERT_TRUE(opened);
    QPointer<rt::Object> menu = opened->menu();
    ASSERT_TRUE(rt::isValid(menu));
    rt::ui::close(opened);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(menu);
    EXPECT_EQ(deepLog.constructors, 1);
    EXPECT_EQ(deepLog.destructors, 1);
    EXPECT_EQ(deepLog.menuConstructors, 1);
    EXPECT_EQ(deepLog.menuDestructors, 1);

    deepLog = {};
    rt::Object* t = rt::create(QStringLiteral("counted_timerclose"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->ancestry().mid(0, 6), QStringList({"counted_timerclose", "n_wsvr_timerclose", "qarn_n_wsvr_timerclose",
                                                    "n_timing", "qarn_n_timing", "timing"}));
    EXPECT_EQ(deepLog.constructors, 1);
    EXPECT_TRUE(rt::destroy(t));
    EXPECT_EQ(deepLog.destructors, 1);
    EXPECT_FALSE(deepLog.timerAtDestructor);
}

}  // namespace

#include "test_classes.moc"
