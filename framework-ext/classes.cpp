// The one place where the framework library registers its classes; the rule
// for twins is at the top of framework-ext/classes.h. The registrations run
// from this file's static initialiser, so they happen when the library loads
// even though no other object file refers to the header-only twins.
#include "framework-ext/classes.h"

#include "framework-ext/m_dw.h"
#include "framework-ext/m_mainmenu.h"
#include "framework-ext/m_outlookbar_menu.h"
#include "framework-ext/m_tab.h"
#include "framework-ext/m_tv.h"
#include "framework-ext/m_win.h"
#include "framework-ext/n_base.h"
#include "framework-ext/n_cn.h"
#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_dberrorlog.h"
#include "framework-ext/n_cst_ddlbsvr_datastoreinsert.h"
#include "framework-ext/n_cst_diskfile.h"
#include "framework-ext/n_cst_dwcache.h"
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
#include "framework-ext/n_cst_errorlog.h"
#include "framework-ext/n_cst_stringfunction.h"
#include "framework-ext/n_cst_tvsvr_datastoreinsert.h"
#include "framework-ext/n_cst_wsvr_icontray.h"
#include "framework-ext/n_cxinfo.h"
#include "framework-ext/n_cxk.h"
#include "framework-ext/n_dda.h"
#include "framework-ext/n_ds.h"
#include "framework-ext/n_dsa.h"
#include "framework-ext/n_err.h"
#include "framework-ext/n_inet.h"
#include "framework-ext/n_ir.h"
#include "framework-ext/n_ms.h"
#include "framework-ext/n_msg.h"
#include "framework-ext/n_msgattributes.h"
#include "framework-ext/n_oo.h"
#include "framework-ext/n_ostg.h"
#include "framework-ext/n_ostm.h"
#include "framework-ext/n_pl.h"
#include "framework-ext/n_pro.h"
#include "framework-ext/n_srv.h"
#include "framework-ext/n_tct.h"
#include "framework-ext/n_timing.h"
#include "framework-ext/n_tr.h"
#include "framework-ext/n_wsvr_timerclose.h"
#include "framework-ext/u_base.h"
#include "framework-ext/u_cb.h"
#include "framework-ext/u_cbx.h"
#include "framework-ext/u_ddlb.h"
#include "framework-ext/u_ddplb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_dw_outlookbar.h"
#include "framework-ext/u_em.h"
#include "framework-ext/u_gb.h"
#include "framework-ext/u_gr.h"
#include "framework-ext/u_horz.h"
#include "framework-ext/u_hsb.h"
#include "framework-ext/u_lb.h"
#include "framework-ext/u_lv.h"
#include "framework-ext/u_mle.h"
#include "framework-ext/u_oc.h"
#include "framework-ext/u_p.h"
#include "framework-ext/u_pb.h"
#include "framework-ext/u_plb.h"
#include "framework-ext/u_rb.h"
#include "framework-ext/u_rte.h"
#include "framework-ext/u_sle.h"
#include "framework-ext/u_st.h"
#include "framework-ext/u_tab.h"
#include "framework-ext/u_tab_dwproperties.h"
#include "framework-ext/u_tab_dwsvr.h"
#include "framework-ext/u_tv.h"
#include "framework-ext/u_vert.h"
#include "framework-ext/u_vsb.h"
#include "framework-ext/w_base.h"
#include "framework-ext/w_browseget.h"
#include "framework-ext/w_dwpropertites.h"
#include "framework-ext/w_dwsvr.h"
#include "framework-ext/w_getdate.h"
#include "framework-ext/w_child.h"
#include "framework-ext/w_main.h"
#include "framework-ext/w_mdi_main.h"
#include "framework-ext/w_msgbox.h"
#include "framework-ext/w_oicq_main.h"
#include "framework-ext/w_outlook_main.h"
#include "framework-ext/w_popup.h"
#include "framework-ext/w_response.h"
#include "framework-ext/w_view_dberrorlog.h"
#include "framework-ext/w_view_errorlog.h"
#include "framework-ext/u_tv_directory.h"
#include "framework-ext/w_exportprivate.h"
#include "framework-ext/w_getdirectory.h"
#include "framework-ext/w_getopenfiles.h"
#include "framework-ext/w_importprivate.h"
#include "framework/menus/qarn_m_empty.h"
#include "framework/windows/qarn_w_icq_main.h"
#include "runtime/object.h"
#include "winapi/n_cst_advapi32.h"
#include "winapi/n_cst_gdi32.h"
#include "winapi/n_cst_kernel32.h"
#include "winapi/n_cst_lz32.h"
#include "winapi/n_cst_media_sound.h"
#include "winapi/n_cst_mpr.h"
#include "winapi/n_cst_netapi32.h"
#include "winapi/n_cst_odbc32.h"
#include "winapi/n_cst_shdocvw.h"
#include "winapi/n_cst_shell32.h"
#include "winapi/n_cst_user32.h"
#include "winapi/n_cst_wininet.h"

#include <type_traits>

namespace {

// Serves as the factory behind a table row: each T gets its own instantiation, whose address fits
// the plain function pointers of FrameworkClass, which could not hold a constructor. T must be
// constructible without arguments and convert to rt::Object*, so an abstract class, or one that
// demands a parent, fails to compile as soon as it is listed.
template <class T> rt::Object* make()
{
    // No parent is passed, and the bare pointer is the only handle on the new object: whoever
    // calls the factory has to take charge of its lifetime.
    return new T;
}

// Builds a row with both halves filled. The twin is the first argument and the framework class the
// second, as in twin<u_dw, qarn_u_dw>(). Both need their full definitions at this point, so the
// header of a new twin has to be included above before its row can be added.
template <class Twin, class Framework> constexpr FrameworkClass twin()
{
    // Swapped arguments would otherwise compile and put each class in the other's role. Indirect
    // bases pass, which m_tab needs because it reaches qarn_m_tab through merged_items. A class
    // also counts as its own base, so naming the same class twice is not caught here.
    static_assert(std::is_base_of_v<Framework, Twin>, "a twin derives from its framework class");
    // The values follow the field order of FrameworkClass, each meta-object next to its own
    // factory, so that a name creates the class it belongs to. Without Q_OBJECT in the twin,
    // Twin::staticMetaObject would resolve to the one inherited from its base, and the row would
    // carry a framework name in the twin's place; the assertion above does not notice that.
    return {&Twin::staticMetaObject, &make<Twin>, &Framework::staticMetaObject, &make<Framework>};
}

// Builds a row for a framework class that is used as it is. There is no base check because there
// is no second class to compare.
template <class Framework> constexpr FrameworkClass alone()
{
    // Both twin fields are null together: the registration loop tests only the meta-object and
    // relies on the factory going with it.
    return {nullptr, nullptr, &Framework::staticMetaObject, &make<Framework>};
}

// The order of the rows is the order of registration and also the order in which
// frameworkClasses() hands them out. The table has to stay above kRegistered, because objects in
// one file are initialised from top to bottom and the loop there reads it. The array takes its
// length from the rows, so a new class needs its include and one row, with no count to adjust.
const FrameworkClass kClasses[] = {
    // framework-ext/
    twin<m_dw, qarn_m_dw>(),
    twin<m_mainmenu, qarn_m_mainmenu>(),
    twin<m_outlookbar_menu, qarn_m_outlookbar_menu>(),
    twin<m_tab, qarn_m_tab>(),
    twin<m_tv, qarn_m_tv>(),
    twin<m_win, qarn_m_win>(),
    twin<n_base, qarn_n_base>(),
    twin<n_cn, qarn_n_cn>(),
    twin<n_cst_appbase, qarn_n_cst_appbase>(),
    twin<n_cst_appmanager, qarn_n_cst_appmanager>(),
    twin<n_cst_dberrorlog, qarn_n_cst_dberrorlog>(),
    twin<n_cst_ddlbsvr_datastoreinsert, qarn_n_cst_ddlbsvr_datastoreinsert>(),
    twin<n_cst_diskfile, qarn_n_cst_diskfile>(),
    twin<n_cst_dwcache, qarn_n_cst_dwcache>(),
    twin<n_cst_dwprivate, qarn_n_cst_dwprivate>(),
    twin<n_cst_dwsvr_colselect, qarn_n_cst_dwsvr_colselect>(),
    twin<n_cst_dwsvr_dropdownsearch, qarn_n_cst_dwsvr_dropdownsearch>(),
    twin<n_cst_dwsvr_filter, qarn_n_cst_dwsvr_filter>(),
    twin<n_cst_dwsvr_findreplace, qarn_n_cst_dwsvr_findreplace>(),
    twin<n_cst_dwsvr_linkage, qarn_n_cst_dwsvr_linkage>(),
    twin<n_cst_dwsvr_multitableupdate, qarn_n_cst_dwsvr_multitableupdate>(),
    twin<n_cst_dwsvr_printpreview, qarn_n_cst_dwsvr_printpreview>(),
    twin<n_cst_dwsvr_rowselect, qarn_n_cst_dwsvr_rowselect>(),
    twin<n_cst_dwsvr_sort, qarn_n_cst_dwsvr_sort>(),
    twin<n_cst_errorlog, qarn_n_cst_errorlog>(),
    twin<n_cst_stringfunction, qarn_n_cst_stringfunction>(),
    twin<n_cst_tvsvr_datastoreinsert, qarn_n_cst_tvsvr_datastoreinsert>(),
    twin<n_cst_wsvr_icontray, qarn_n_cst_wsvr_icontray>(),
    twin<n_cxinfo, qarn_n_cxinfo>(),
    twin<n_cxk, qarn_n_cxk>(),
    twin<n_dda, qarn_n_dda>(),
    twin<n_ds, qarn_n_ds>(),
    twin<n_dsa, qarn_n_dsa>(),
    twin<n_err, qarn_n_err>(),
    twin<n_inet, qarn_n_inet>(),
    twin<n_ir, qarn_n_ir>(),
    twin<n_ms, qarn_n_ms>(),
    twin<n_msg, qarn_n_msg>(),
    twin<n_msgattributes, qarn_n_msgattributes>(),
    twin<n_oo, qarn_n_oo>(),
    twin<n_ostg, qarn_n_ostg>(),
    twin<n_ostm, qarn_n_ostm>(),
    twin<n_pl, qarn_n_pl>(),
    twin<n_pro, qarn_n_pro>(),
    twin<n_srv, qarn_n_srv>(),
    twin<n_tct, qarn_n_tct>(),
    twin<n_timing, qarn_n_timing>(),
    twin<n_tr, qarn_n_tr>(),
    twin<n_wsvr_timerclose, qarn_n_wsvr_timerclose>(),
    twin<u_base, qarn_u_base>(),
    twin<u_cb, qarn_u_cb>(),
    twin<u_cbx, qarn_u_cbx>(),
    twin<u_ddlb, qarn_u_ddlb>(),
    twin<u_ddplb, qarn_u_ddplb>(),
    twin<u_dw, qarn_u_dw>(),
    twin<u_dw_outlookbar, qarn_u_dw_outlookbar>(),
    twin<u_em, qarn_u_em>(),
    twin<u_gb, qarn_u_gb>(),
    twin<u_gr, qarn_u_gr>(),
    twin<u_horz, qarn_u_horz>(),
    twin<u_hsb, qarn_u_hsb>(),
    twin<u_lb, qarn_u_lb>(),
    twin<u_lv, qarn_u_lv>(),
    twin<u_mle, qarn_u_mle>(),
    twin<u_oc, qarn_u_oc>(),
    twin<u_p, qarn_u_p>(),
    twin<u_pb, qarn_u_pb>(),
    twin<u_plb, qarn_u_plb>(),
    twin<u_rb, qarn_u_rb>(),
    twin<u_rte, qarn_u_rte>(),
    twin<u_sle, qarn_u_sle>(),
    twin<u_st, qarn_u_st>(),
    twin<u_tab, qarn_u_tab>(),
    twin<u_tab_dwproperties, qarn_u_tab_dwproperties>(),
    twin<u_tab_dwsvr, qarn_u_tab_dwsvr>(),
    twin<u_tv, qarn_u_tv>(),
    twin<u_vert, qarn_u_vert>(),
    twin<u_vsb, qarn_u_vsb>(),
    twin<w_base, qarn_w_base>(),
    twin<w_browseget, qarn_w_browseget>(),
    twin<w_child, qarn_w_child>(),
    twin<w_dwpropertites, qarn_w_dwpropertites>(),
    twin<w_dwsvr, qarn_w_dwsvr>(),
    twin<w_getdate, qarn_w_getdate>(),
    twin<w_main, qarn_w_main>(),
    twin<w_mdi_main, qarn_w_mdi_main>(),
    twin<w_msgbox, qarn_w_msgbox>(),
    twin<w_oicq_main, qarn_w_oicq_main>(),
    twin<w_outlook_main, qarn_w_outlook_main>(),
    twin<w_popup, qarn_w_popup>(),
    twin<w_response, qarn_w_response>(),
    twin<w_view_dberrorlog, qarn_w_view_dberrorlog>(),
    twin<w_view_errorlog, qarn_w_view_errorlog>(),
    twin<u_tv_directory, qarn_u_tv_directory>(),
    twin<w_getdirectory, qarn_w_getdirectory>(),
    twin<w_exportprivate, qarn_w_exportprivate>(),
    twin<w_importprivate, qarn_w_importprivate>(),
    twin<w_getopenfiles, qarn_w_getopenfiles>(),
    // winapi/
    twin<n_cst_advapi32, qarn_n_cst_advapi32>(),
    twin<n_cst_gdi32, qarn_n_cst_gdi32>(),
    twin<n_cst_kernel32, qarn_n_cst_kernel32>(),
    twin<n_cst_lz32, qarn_n_cst_lz32>(),
    twin<n_cst_media_sound, qarn_n_cst_media_sound>(),
    twin<n_cst_mpr, qarn_n_cst_mpr>(),
    twin<n_cst_netapi32, qarn_n_cst_netapi32>(),
    twin<n_cst_odbc32, qarn_n_cst_odbc32>(),
    twin<n_cst_shdocvw, qarn_n_cst_shdocvw>(),
    twin<n_cst_shell32, qarn_n_cst_shell32>(),
    twin<n_cst_user32, qarn_n_cst_user32>(),
    twin<n_cst_wininet, qarn_n_cst_wininet>(),
    // framework classes without a twin
    alone<qarn_w_icq_main>(),
    alone<qarn_u_tab_tabpage_1>(),
    alone<qarn_m_empty>(),
};

// The variable exists only so that its initialiser runs the loop; nothing reads it, hence the
// attribute. The closing () matters: a lambda without captures converts to bool, so without the
// call this would still compile and register nothing. Static initialisers of other files may run
// before this one, so they cannot count on finding these names.
[[maybe_unused]] const bool kRegistered = [] {
    for (const FrameworkClass& row : kClasses) {
        // Each row registers its framework class, so twin<w_main, qarn_w_main>() leads to two
        // calls and alone<qarn_m_empty>() to one.
        rt::registerClass(row.framework, row.makeFramework);
        // Without this test a row from alone() would pass a null meta-object and a null factory to
        // the registry.
        if (row.twin)
            rt::registerClass(row.twin, row.makeTwin);
    }
    return true;
}();

}  // namespace

// Gives other files a read-only view of the table, which itself is hidden in the unnamed
// namespace.
std::span<const FrameworkClass> frameworkClasses()
{
    // The span takes address and length from the array and copies no row. It stays valid after the
    // call because the table has static storage.
    return kClasses;
}
