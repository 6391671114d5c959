// The DataWindow control's state: flag defaults, service switches (create,
// keep, bind again, destroy, predicates), the row-selection mode, the
// transaction binding and the life cycle (stored layout at construction,
// every service gone with the control).
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_dwprivate.h"
#include "framework-ext/n_cst_dwsvr_colselect.h"
#include "framework-ext/n_cst_dwsvr_dropdownsearch.h"
#include "framework-ext/n_cst_dwsvr_filter.h"
#include "framework-ext/n_cst_dwsvr_findreplace.h"
#include "framework-ext/n_cst_dwsvr_linkage.h"
#include "framework-ext/n_cst_dwsvr_multitableupdate.h"
#include "framework-ext/n_cst_dwsvr_printpreview.h"
#include "framework-ext/n_cst_dwsvr_rowselect.h"
#include "framework-ext/n_cst_dwsvr_sort.h"
#include "framework-ext/n_tr.h"
#include "framework-ext/u_dw.h"
#include "runtime/dw/definition.h"
#include "support/owned.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

using DwPtr = testsupport::Owned<u_dw>;

// Each call makes a new control owned by the returned pointer, so emptyDw()->... in one expression
// works on a control that lives only until that expression ends.
DwPtr emptyDw() { return DwPtr(rt::create<u_dw>()); }

// A control with three rows of a one-column object.
void giveRows(u_dw& dw)
{
    // A failed ASSERT only leaves this helper, not the calling test, which would go on with a
    // control that has no rows.
    QString error;
    auto def = rt::dw::parseDefinition(QStringLiteral("name: d_state\npresentation: grid\n"
                                                      "columns:\n  - { name: a, type: long }\n"),
                                       QStringLiteral("d_state"), &error);
    ASSERT_TRUE(def) << error.toStdString();
    ASSERT_EQ(dw.setDefinition(def), 1);
    for (int i = 0; i < 3; ++i)
        dw.insertRow(0);
}

}  // namespace

// These values hold only while no application manager is set, because construction asks the
// manager for a stored layout. A test that sets gnv_app must therefore clear it again.
TEST(DwState, AFreshControl)
{
    DwPtr dw = emptyDw();
    EXPECT_FALSE(dw->of_is_allowinsert());
    EXPECT_FALSE(dw->of_is_allowdelete());
    EXPECT_FALSE(dw->of_is_allowupdate());
    EXPECT_FALSE(dw->of_is_insertscrollto());
    EXPECT_TRUE(dw->of_is_allowsaveas());
    EXPECT_TRUE(dw->of_is_allowproperties());
    EXPECT_TRUE(dw->of_is_allowpopmenu());
    EXPECT_TRUE(dw->of_is_entertotab());
    EXPECT_FALSE(dw->of_is_loadprivate()) << "no application manager: no stored layout";
    EXPECT_FALSE(dw->of_is_havesvr());
    EXPECT_EQ(dw->of_get_rowselectmode(), 1);
    EXPECT_EQ(dw->of_get_trans(), nullptr);
    EXPECT_EQ(dw->of_get_updatearg(), QStringLiteral("IUD"));
    for (const rt::Value& arg : dw->iany_retrievearg)
        EXPECT_TRUE(arg.isNull());
    EXPECT_EQ(dw->width(), 494);
    EXPECT_EQ(dw->height(), 360);
    EXPECT_TRUE(dw->liveScroll());
}

// One loop takes all nine services through the same sequence: off when never on, on, on again,
// off, on, and finally the object destroyed behind the control's back. Each service gets a fresh
// control, so no state carries over to the next.
TEST(DwState, EveryServiceSwitchCreatesKeepsAndDestroysItsObject)
{
    // Hides the differing member names and classes of the services behind four callables, so the
    // loop below needs no code for a particular service.
    struct Service {
        const char* name;
        std::function<void(u_dw&, bool)> set;
        std::function<bool(u_dw&)> is;
        std::function<rt::Object*(u_dw&)> object;
        std::function<qarn_u_dw*(rt::Object*)> boundTo;
    };
// The short name is pasted into the member names: SERVICE(sort, n_cst_dwsvr_sort) calls
// of_set_sortsvr and of_is_sortsvr and reads inv_sort. A new service fits the table only if its
// members follow that pattern. The class is needed for the cast that reaches idw_parent.
#define SERVICE(svc, cls)                                                                          \
    Service                                                                                        \
    {                                                                                              \
        #svc, [](u_dw& d, bool on) { d.of_set_##svc##svr(on); },                                  \
            [](u_dw& d) { return d.of_is_##svc##svr(); },                                          \
            [](u_dw& d) -> rt::Object* { return d.inv_##svc.data(); },                              \
            [](rt::Object* o) -> qarn_u_dw* { return qobject_cast<cls*>(o)->idw_parent.data(); } \
    }
    const Service services[] = {
        SERVICE(colselect, n_cst_dwsvr_colselect),       SERVICE(dropdownsearch, n_cst_dwsvr_dropdownsearch),
        SERVICE(filter, n_cst_dwsvr_filter),             SERVICE(printpreview, n_cst_dwsvr_printpreview),
        SERVICE(sort, n_cst_dwsvr_sort),                 SERVICE(findreplace, n_cst_dwsvr_findreplace),
        SERVICE(rowselect, n_cst_dwsvr_rowselect),       SERVICE(linkage, n_cst_dwsvr_linkage),
        SERVICE(multitableupdate, n_cst_dwsvr_multitableupdate),
    };
#undef SERVICE
    for (const Service& s : services) {
        SCOPED_TRACE(s.name);
        DwPtr dw = emptyDw();
        s.set(*dw, false);
        EXPECT_FALSE(s.is(*dw)) << "off when never on: only the flag";
        s.set(*dw, true);
        // A QPointer turns null when its object dies, which is how the check after switching off
        // sees the destruction. A raw pointer would dangle there.
        QPointer<rt::Object> first = s.object(*dw);
        // Must stop the test on failure, since boundTo dereferences the result of its cast.
        ASSERT_TRUE(first);
        EXPECT_TRUE(s.is(*dw));
        EXPECT_EQ(s.boundTo(first), dw.get()) << "bound to the control";
        s.set(*dw, true);
        EXPECT_EQ(s.object(*dw), first.data()) << "on twice keeps the first object";
        s.set(*dw, false);
        EXPECT_FALSE(first) << "off destroys it";
        EXPECT_FALSE(s.is(*dw));
        s.set(*dw, true);
        EXPECT_TRUE(s.object(*dw)) << "off and on gives a new object";
        EXPECT_TRUE(s.is(*dw));
        // The last switch call was on, so the predicate has to notice the lost object and cannot
        // rest on the switch alone.
        rt::destroy(s.object(*dw));
        EXPECT_FALSE(s.is(*dw)) << "an object destroyed elsewhere: the service does not answer";
    }
}

// Five services are on at once and the answer is still false; switching printing on is then the
// single change that turns it true.
TEST(DwState, HaveServiceCountsTheDialogServicesOnly)
{
    DwPtr dw = emptyDw();
    dw->of_set_findreplacesvr(true);
    dw->of_set_dropdownsearchsvr(true);
    dw->of_set_rowselectsvr(true);
    dw->of_set_linkagesvr(true);
    dw->of_set_multitableupdatesvr(true);
    EXPECT_FALSE(dw->of_is_havesvr());
    dw->of_set_printsvr(true);
    EXPECT_TRUE(dw->of_is_printsvr()) << "printing has no object";
    EXPECT_TRUE(dw->of_is_havesvr());
}

TEST(DwState, RowSelectionModeAndSwitch)
{
    DwPtr dw = emptyDw();
    giveRows(*dw);
    // The whole call is refused: neither the switch nor the mode is taken over, so the mode stays
    // at 1.
    dw->of_set_rowselectsvr(true, 3);
    EXPECT_FALSE(dw->of_is_rowselectsvr()) << "an unknown mode changes nothing";
    EXPECT_EQ(dw->of_get_rowselectmode(), 1);

    dw->of_set_rowselectsvr(true);
    QPointer<n_cst_dwsvr_rowselect> service = dw->inv_rowselect;
    // Clearing the binding makes the next call's work visible. Otherwise the parent check below
    // would pass even if switching on again did not bind.
    service->idw_parent = nullptr;
    dw->of_set_rowselectsvr(true, 2);
    EXPECT_EQ(dw->of_get_rowselectmode(), 2);
    EXPECT_EQ(dw->inv_rowselect, service) << "the same object, bound again";
    EXPECT_EQ(service->idw_parent, dw.get());

    // The mode is checked before the switch is looked at, so a call with an invalid mode cannot
    // even switch the service off.
    dw->of_set_rowselectsvr(false, 0);
    EXPECT_TRUE(dw->of_is_rowselectsvr()) << "mode 0: the switch is not applied either";

    // Two rows with a gap between them, so clearing just the first selected row would not pass.
    // getSelectedRow(0) searches from the top and gives 0 when no row is selected.
    dw->selectRow(1, true);
    dw->selectRow(3, true);
    dw->of_set_rowselectsvr(false, 1);
    EXPECT_FALSE(service);
    EXPECT_EQ(dw->getSelectedRow(0), 0) << "off deselects every row";

    // The service is already gone here, yet the control can still select rows itself. Switching
    // off must clear them without relying on a service object.
    dw->selectRow(2, true);
    dw->of_set_rowselectsvr(false);
    EXPECT_EQ(dw->getSelectedRow(0), 0) << "also when row selection was off";
}

TEST(DwState, BindingKeepsTheTransactionAndDestructionLeavesItAlone)
{
    // Declared before the control and kept on the stack: it outlives the control, and a control
    // that deleted it would break the test.
    n_tr trans;
    DwPtr dw = emptyDw();
    EXPECT_EQ(dw->of_settransobject(&trans), 1);
    EXPECT_EQ(dw->of_get_trans(), &trans);
    EXPECT_EQ(dw->transObject(), &trans);

    dw->of_set_sortsvr(true);
    dw->of_set_linkagesvr(true);
    // Taken before the reset, because the control's own members can no longer be read afterwards.
    QPointer<rt::Object> sort = dw->inv_sort.data();
    QPointer<rt::Object> linkage = dw->inv_linkage.data();
    dw.reset();
    EXPECT_FALSE(sort);
    EXPECT_FALSE(linkage);
    trans.of_set_name(QStringLiteral("kept"));   // still there: the control does not own it
}

namespace {

// A layout service that has a stored layout for every control.
class StoredLayout : public n_cst_dwprivate {
public:
    using n_cst_dwprivate::n_cst_dwprivate;
    // Records which control asked and answers with result: 1 for an applied layout, or the -1 a
    // test sets for a failure.
    qint16 of_load_private(rt::ui::DataWindow* dw) override
    {
        loaded.append(dw);
        return result;
    }
    QList<rt::ui::DataWindow*> loaded;
    qint16 result = 1;
};

// A manager whose layout service the test sets.
class Manager : public n_cst_appmanager {
public:
    using n_cst_appmanager::n_cst_appmanager;
    // The pointer and the switch are set separately, so a service can be present but off. The test
    // keeps ownership of the service and deletes it itself.
    void setLayoutService(n_cst_dwprivate* service, bool on)
    {
        inv_dwprivate = service;
        ib_dwprivatesvr = on;
    }
};

}  // namespace

TEST(DwState, ConstructionAppliesTheStoredLayoutWhileTheServiceIsOn)
{
    Manager* manager = rt::create<Manager>();
    ASSERT_TRUE(manager);
    // Has to come before any control is created, since the layout is looked up during
    // construction.
    gnv_app = manager;
    auto* layouts = new StoredLayout;
    manager->setLayoutService(layouts, false);
    EXPECT_FALSE(emptyDw()->of_is_loadprivate()) << "service off: nothing loaded";
    EXPECT_TRUE(layouts->loaded.isEmpty());

    manager->setLayoutService(layouts, true);
    DwPtr dw = emptyDw();
    EXPECT_TRUE(dw->of_is_loadprivate());
    // Guards the index on the next line, and shows that one construction asks for the layout
    // exactly once.
    ASSERT_EQ(layouts->loaded.size(), 1);
    EXPECT_EQ(layouts->loaded[0], dw.get());

    // The service is still on and still asked, but its failure must leave the control's flag
    // false.
    layouts->result = -1;
    EXPECT_FALSE(emptyDw()->of_is_loadprivate()) << "no layout could be applied";

    // The order matters: the control goes first, then the manager lets go of the service before
    // that is deleted. Clearing gnv_app lets later tests start without a manager.
    dw.reset();
    manager->setLayoutService(nullptr, false);
    delete layouts;
    rt::destroy(manager);
    gnv_app = nullptr;
}
