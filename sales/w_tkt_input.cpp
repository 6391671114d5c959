// The sale entry sheet: its controls, opening, keys and closing, and the
// layout with its two split bars.
#include "sales/w_tkt_input.h"

#include "sales/u_tkt_face.h"

#include "runtime/events.h"
#include "runtime/object.h"
#include "shell/orvex_globals.h"

RT_REGISTER_CLASS(w_tkt_input)

namespace {

QPointer<w_tkt_input> g_tkt_input;  // the open sheet

}  // namespace

w_tkt_input::w_tkt_input(QObject* parent) : w_main(parent)
{
    if (createControls(QStringLiteral("w_tkt_input")) != 1)
        return;  // reported as a system error; the sheet opens empty
    findControls();
}

w_tkt_input::~w_tkt_input()
{
    if (ids_get_tkt_id)
        rt::destroy(ids_get_tkt_id.data());
}

w_tkt_input* w_tkt_input::running() { return rt::isValid(g_tkt_input) ? g_tkt_input.data() : nullptr; }

void w_tkt_input::findControls()
{
#define TKT_CONTROL(name) name = control<std::remove_pointer_t<decltype(name)>>(QStringLiteral(#name))
    TKT_CONTROL(dw_seg);
    TKT_CONTROL(dw_pass);
    TKT_CONTROL(st_horz);
    TKT_CONTROL(cb_seg_i);
    TKT_CONTROL(tab_face);
    TKT_CONTROL(cb_pnr);
    TKT_CONTROL(cb_pass_i);
    TKT_CONTROL(cb_pass_d);
    TKT_CONTROL(cb_pass_check);
    TKT_CONTROL(st_pass);
    TKT_CONTROL(cb_seg_d);
    TKT_CONTROL(cb_reset);
    TKT_CONTROL(cb_save);
    TKT_CONTROL(st_horz2);
    TKT_CONTROL(cb_bws);
    TKT_CONTROL(cb_tkt_type);
    TKT_CONTROL(cb_wkp);
    TKT_CONTROL(sle_co_no);
    TKT_CONTROL(cb_co_no);
    TKT_CONTROL(cb_co_no_fill);
#undef TKT_CONTROL
    if (!dw_seg || !dw_pass || !st_horz || !cb_seg_i || !tab_face || !cb_pnr || !cb_pass_i || !cb_pass_d
        || !cb_pass_check || !st_pass || !cb_seg_d || !cb_reset || !cb_save || !st_horz2 || !cb_bws || !cb_tkt_type
        || !cb_wkp || !sle_co_no || !cb_co_no || !cb_co_no_fill) {
        dw_pass = nullptr;  // open, the layout and the buttons do nothing on a damaged layout
        return;
    }

    dw_seg_constructor();
    dw_pass_constructor();
    cb_pass_check_constructor();
    cb_co_no_constructor();
    cb_co_no_fill_constructor();

    rt::bindEvent(st_horz, QStringLiteral("qarn_mouseup"), this, &w_tkt_input::st_horz_qarn_mouseup);
    rt::bindEvent(st_horz2, QStringLiteral("qarn_mouseup"), this, &w_tkt_input::st_horz2_qarn_mouseup);
    rt::bindEvent(cb_wkp, QStringLiteral("clicked"), this, &w_tkt_input::cb_wkp_clicked);
    rt::bindEvent(cb_tkt_type, QStringLiteral("clicked"), this, &w_tkt_input::cb_tkt_type_clicked);

    rt::bindEvent(dw_pass, QStringLiteral("qarn_after_itemchanged"), this,
                  &w_tkt_input::dw_pass_qarn_after_itemchanged);
    rt::bindEvent(dw_pass, QStringLiteral("editchanged"), this, &w_tkt_input::dw_pass_editchanged);
    rt::bindEvent(dw_pass, QStringLiteral("qarn_after_insert"), this, &w_tkt_input::dw_pass_qarn_after_insert);
    rt::bindEvent(dw_pass, QStringLiteral("qarn_after_add"), this, &w_tkt_input::dw_pass_qarn_after_add);
    rt::bindEvent(dw_pass, QStringLiteral("qarn_after_delete"), this, &w_tkt_input::dw_pass_qarn_after_delete);
    rt::bindEvent(cb_pass_i, QStringLiteral("clicked"), this, &w_tkt_input::cb_pass_i_clicked);
    rt::bindEvent(cb_pass_d, QStringLiteral("clicked"), this, &w_tkt_input::cb_pass_d_clicked);

    rt::bindEvent(dw_seg, QStringLiteral("qarn_after_insert"), this, &w_tkt_input::dw_seg_qarn_after_insert);
    rt::bindEvent(dw_seg, QStringLiteral("qarn_after_add"), this, &w_tkt_input::dw_seg_qarn_after_add);
    rt::bindEvent(dw_seg, QStringLiteral("qarn_after_delete"), this, &w_tkt_input::dw_seg_qarn_after_delete);
    rt::bindEvent(cb_seg_i, QStringLiteral("clicked"), this, &w_tkt_input::cb_seg_i_clicked);
    rt::bindEvent(cb_seg_d, QStringLiteral("clicked"), this, &w_tkt_input::cb_seg_d_clicked);

    rt::bindEvent(cb_pass_check, QStringLiteral("clicked"), this, &w_tkt_input::cb_pass_check_clicked);
    rt::bindEvent(cb_reset, QStringLiteral("clicked"), this, &w_tkt_input::cb_reset_clicked);
    rt::bindEvent(cb_bws, QStringLiteral("clicked"), this, &w_tkt_input::cb_bws_clicked);
    rt::bindEvent(cb_co_no, QStringLiteral("clicked"), this, &w_tkt_input::cb_co_no_clicked);
    rt::bindEvent(cb_co_no_fill, QStringLiteral("clicked"), this, &w_tkt_input::cb_co_no_fill_clicked);
    rt::bindEvent(sle_co_no, QStringLiteral("qarn_editchanged"), this, &w_tkt_input::sle_co_no_qarn_editchanged);
    rt::bindEvent(sle_co_no, QStringLiteral("modified"), this, &w_tkt_input::sle_co_no_modified);
    rt::bindEvent(cb_pnr, QStringLiteral("clicked"), this, &w_tkt_input::cb_pnr_clicked);
    rt::bindEvent(cb_save, QStringLiteral("clicked"), this, &w_tkt_input::cb_save_clicked);
}

qint32 w_tkt_input::open()
{
    w_main::open();
    if (!dw_pass)
        return 0;
    g_tkt_input = this;
    setWindowState(rt::ui::WindowState::Maximized);
    cb_reset_clicked();
    ue_split_h();
    ids_get_tkt_id = rt::create<n_ds>();
    if (ids_get_tkt_id) {
        ids_get_tkt_id->setDataObject(QStringLiteral("dw_get_tkt_id"));
        ids_get_tkt_id->of_settransobject(sqlca.data());
    }
    return 0;
}

qint32 w_tkt_input::closequery() { return 0; }

qint32 w_tkt_input::key(int key, quint32 keyflags)
{
    w_main::key(key, keyflags);
    return 0;
}

qint32 w_tkt_input::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    ue_resize();
    return 0;
}

void w_tkt_input::ue_resize() {}

void w_tkt_input::ue_tab_retrieve() {}

void w_tkt_input::ue_split_h() {}

void w_tkt_input::ue_gen_tick(const QString&, const QString&) {}

qint32 w_tkt_input::st_horz_qarn_mouseup(quint32 flags, int xpos, int ypos)
{
    st_horz->qarn_splitbar::qarn_mouseup(flags, xpos, ypos);
    return 0;
}

qint32 w_tkt_input::st_horz2_qarn_mouseup(quint32 flags, int xpos, int ypos)
{
    st_horz2->qarn_splitbar::qarn_mouseup(flags, xpos, ypos);
    return 0;
}

void w_tkt_input::cb_wkp_clicked() {}

void w_tkt_input::cb_tkt_type_clicked() {}
