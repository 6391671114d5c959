// The sale entry sheet: its controls, opening, keys and closing, and the
// layout with its two split bars.
//
// Opening: maximised in its frame, the form reset (an empty new sale), the
// segment grid's scroll split at the travel date, then the stock lookup
// store (dw_get_tkt_id on sqlca). F1 (with any modifier) opens the help
// "orvexhelp.hlp" of the installation folder at "票面信息录入"; a missing
// help file opens nothing and leaves a line in the error log. "&W外开票入库"
// brings an open w_tkt_in_wk forward, else opens one by class name as a
// sheet of the main window (the sheet's own frame without one).
//
// Closing (the sheet alone, or its frame as the program ends): while the sale
// on the sheet may still be saved (the save button enabled), the edits in
// the passenger grid, the segment grid and the face in front are accepted
// (one refused now keeps the sheet open, its field holding the focus; one
// refused before and unchanged since is dropped, runtime/ui/datawindow.h,
// so a value no list holds never traps the clerk on the sheet); when the
// grids and faces then hold anything else than the sale as last started
// afresh ("&N 新机票", the opening), loaded ("&B 浏览修改") or stored, the
// framework's save question "数据已经修改！！\r\n\r\n是否保存?" is asked
// (framework/windows/qarn_w_main.h): 是 runs the save button's round and
// closes only when it stored the sale, 否 closes without saving, 取消 keeps
// the sheet with the sale. A sale already
// stored (the button disabled) is not asked about. Then the lookup store is
// destroyed and an open w_tkt_in_wk closed with the sheet.
//
// Layout: tkt_input_layout (sales/tktinputlayout.h) on every resize, with
// the current shares; a released split bar takes new shares from where the
// bars stand (tkt_input_release) and lays the sheet out again.
#include "sales/w_tkt_input.h"

#include "sales/tktinputlayout.h"
#include "sales/u_tkt_face.h"

#include "framework-ext/dialog_help.h"
#include "framework/app/qarn_logfile.h"
#include "framework/app/qarn_unreachable.h"
#include "framework/controls/qarn_editcolumn.h"
#include "framework/dw/qarn_dwds.h"
#include "runtime/dw/datastore.h"
#include "runtime/events.h"
#include "runtime/object.h"
#include "runtime/ui/windows.h"
#include "runtime/units.h"
#include "shell/orvex_globals.h"
#include "shell/sheets.h"
#include "shell/w_app_main.h"

#include <algorithm>

RT_REGISTER_CLASS(w_tkt_input)

namespace {

QPointer<w_tkt_input> g_tkt_input;  // the open sheet

const QString kTktInWk = QStringLiteral("w_tkt_in_wk");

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
    // The company number filled into every passenger's row: no more than
    // the rows' co_no holds (named by its header, 公司编号).
    qarn_fit_edit_to_column(*sle_co_no, *dw_pass->dataStore(), QStringLiteral("co_no"), QString());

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
    rt::bindEvent(dw_seg, QStringLiteral("dberror"), this, &w_tkt_input::dw_seg_dberror);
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
    // The segment grid's drop-down lists (cities, airlines), read once.
    dw_seg->of_settransobject(sqlca.data());
    for (const char* column : {"pfrom", "pto", "air_code2"})
        if (rt::dw::DataStore* list = dw_seg->getChild(QString::fromLatin1(column)))
            qarn_retrieve_list(*list);
    setWindowState(rt::ui::WindowState::Maximized);
    cb_reset->triggerEvent(QStringLiteral("clicked"));
    ue_split_h();
    ids_get_tkt_id = rt::create<n_ds>();
    if (ids_get_tkt_id) {
        ids_get_tkt_id->setDataObject(QStringLiteral("dw_get_tkt_id"));
        ids_get_tkt_id->of_settransobject(sqlca.data());
    }
    return 0;
}

qint32 w_tkt_input::of_changes_pending()
{
    if (!dw_pass || !cb_save->isEnabled())
        return 0;
    u_dw* face = tab_face->uf_face(tab_face->uf_get_index());
    if (dw_pass->acceptText() != 1 || dw_seg->acceptText() != 1 || (face && face->acceptText() != 1))
        return -1;  // the refused field has said why and holds the focus
    return of_sale_changed() ? 1 : 0;
}

qint32 w_tkt_input::of_save_changes() { return of_save_sale(); }

qint32 w_tkt_input::closequery()
{
    if (w_main::closequery() == 1)
        return 1;
    if (ids_get_tkt_id)
        rt::destroy(ids_get_tkt_id.data());
    if (rt::ui::Window* wk = rt::ui::findOpenWindow(kTktInWk); wk && wk != this)
        rt::ui::close(wk);
    return 0;
}

QString w_tkt_input::of_sale_contents() const
{
    QString out;
    const auto add = [&out](const u_dw* dw) {
        const rt::dw::DataStore* ds = dw ? dw->dataStore() : nullptr;
        if (!ds)
            return;
        const int columns = ds->columnCount();
        for (const rt::dw::Buffer b : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter, rt::dw::Buffer::Delete}) {
            const long rows = ds->rowCount(b);
            out += QLatin1Char('\x1e') + QString::number(rows);
            for (long r = 1; r <= rows; ++r)
                for (int c = 1; c <= columns; ++c) {
                    const rt::Value v = ds->getItem(r, c, b);
                    out += QLatin1Char('\x1f');
                    out += v.isNull() ? QStringLiteral("\x01") : v.toString();
                }
        }
    };
    add(dw_pass);
    add(dw_seg);
    for (int page = 1; page <= 5; ++page)
        add(tab_face ? tab_face->uf_face(page) : nullptr);
    return out;
}

void w_tkt_input::of_mark_clean() { is_sale_clean = of_sale_contents(); }

bool w_tkt_input::of_sale_changed() const
{
    // Never marked: the sheet was refused before it opened, nothing was typed.
    return !is_sale_clean.isNull() && of_sale_contents() != is_sale_clean;
}

qint32 w_tkt_input::key(int key, quint32 keyflags)
{
    if (key != rt::ui::keys::F1) {
        w_main::key(key, keyflags);
        return 0;
    }
    if (!show_installed_help(QStringLiteral("orvexhelp.hlp"), QStringLiteral("票面信息录入")))
        qarn_log_line(QStringLiteral("帮助文件 orvexhelp.hlp 未能打开：安装目录中没有该文件"));
    return 1;  // the sheet's help: the frame's own help key does not follow
}

void w_tkt_input::cb_wkp_clicked()
{
    rt::ui::Window* main = w_app_main::running();
    rt::ui::Window* frame = main ? main : this->frame();
    if (!frame || shell_bring_sheet_forward(frame, kTktInWk))
        return;
    rt::ui::openSheet(kTktInWk, frame, 2, rt::ui::ArrangeOpen::Cascaded);
}

void w_tkt_input::cb_tkt_type_clicked() {}

// Works out no date window: none of the sheet's grids or faces takes one.
void w_tkt_input::ue_tab_retrieve() {}

void w_tkt_input::ue_gen_tick(const QString&, const QString&) {}

qint32 w_tkt_input::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    ue_resize();
    return 0;
}

void w_tkt_input::ue_resize()
{
    if (!dw_pass)
        return;
    const TktInputLayout l = tkt_input_layout(workSpaceWidth(), workSpaceHeight(),
                                              {id_bl_h, id_bl_h2, id_dis_right, id_dis_bottom});
    // The stacked areas' heights end where the next area begins on screen
    // (positions and sizes turn into pixels each on its own).
    auto place = [](rt::ui::Visual* c, const QRect& r) {
        c->move(r.x(), r.y());
        const int bottom = r.y() + r.height();
        c->setSize(r.width(), std::max(0, rt::pixelsToUnitsY(rt::unitsToPixelsY(bottom) - rt::unitsToPixelsY(r.y()))));
    };
    place(dw_pass, l.dw_pass);
    st_pass->move(l.st_pass.x(), l.st_pass.y());
    cb_co_no->move(l.cb_co_no.x(), l.cb_co_no.y());
    sle_co_no->move(l.sle_co_no.x(), l.sle_co_no.y());
    cb_co_no_fill->move(l.cb_co_no_fill.x(), l.cb_co_no_fill.y());
    place(st_horz, l.st_horz);
    place(tab_face, l.tab_face);
    place(st_horz2, l.st_horz2);
    place(dw_seg, l.dw_seg);
    st_horz->of_set_limit(l.horzTop, l.horzBottom);
    st_horz2->of_set_limit(l.horz2Top, l.horz2Bottom);
    cb_seg_i->move(l.cb_seg_i.x(), l.cb_seg_i.y());
    cb_seg_d->move(l.cb_seg_d.x(), l.cb_seg_d.y());
    cb_reset->move(l.cb_reset.x(), l.cb_reset.y());
    cb_bws->move(l.cb_bws.x(), l.cb_bws.y());
    cb_tkt_type->move(l.cb_tkt_type.x(), l.cb_tkt_type.y());
    cb_save->move(l.cb_save.x(), l.cb_save.y());
    cb_pnr->move(l.cb_pnr.x(), l.cb_pnr.y());
    cb_pass_i->move(l.cb_pass_i.x(), l.cb_pass_i.y());
    cb_pass_d->move(l.cb_pass_d.x(), l.cb_pass_d.y());
    cb_wkp->move(l.cb_wkp.x(), l.cb_wkp.y());
}

void w_tkt_input::ue_split_h()
{
    if (!dw_seg)
        return;
    dw_seg->modify(QStringLiteral("DataWindow.HorizontalScrollSplit=")
                   + dw_seg->describe(QStringLiteral("dt_travel.x")));
}

void w_tkt_input::of_release_bars()
{
    const TktInputRelease r = tkt_input_release(workSpaceHeight(), st_horz->y(), st_horz2->y(),
                                                {id_bl_h, id_bl_h2, id_dis_right, id_dis_bottom});
    st_horz2->setY(r.lowerY);
    id_bl_h = r.blH;
    id_bl_h2 = r.blH2;
    triggerEvent(QStringLiteral("ue_resize"));
}

qint32 w_tkt_input::st_horz_qarn_mouseup(quint32 flags, int xpos, int ypos)
{
    st_horz->qarn_splitbar::qarn_mouseup(flags, xpos, ypos);
    of_release_bars();
    return 0;
}

qint32 w_tkt_input::st_horz2_qarn_mouseup(quint32 flags, int xpos, int ypos)
{
    st_horz2->qarn_splitbar::qarn_mouseup(flags, xpos, ypos);
    of_release_bars();
    return 0;
}
