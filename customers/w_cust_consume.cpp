#include "customers/w_cust_consume.h"

#include "runtime/events.h"
#include "runtime/object.h"
#include "runtime/strings.h"
#include "runtime/units.h"
#include "sharedkit/queryperiod.h"
#include "shell/orvex_globals.h"

#include <algorithm>
#include <cmath>
#include <optional>

RT_REGISTER_CLASS(w_cust_consume)

namespace {

// The splitter is kept this far from either side of the work area.
constexpr qint32 kConsumeSplitLimit = 200;
// The date band's height above tree and grid.
constexpr qint32 kConsumeBandHeight = 160;

// A decimal share of a width, in whole layout units (rounded half away from
// zero, so a share taken from a position gives that position back).
qint32 consumeWidthShare(qint32 width, const rt::Decimal& share)
{
    return qint32((rt::Decimal(width) * share).rounded(0).toLongLong());
}

// The width from `x` to `next` in units whose pixels reach exactly the
// pixel where `next` starts (positions and sizes turn into pixels
// separately, so neighbours meet on screen without overlapping).
qint32 consumeMeetWidth(qint32 x, qint32 next)
{
    return qMax(0, rt::pixelsToUnitsX(rt::unitsToPixelsX(next) - rt::unitsToPixelsX(x)));
}

}  // namespace

w_cust_consume::w_cust_consume(QObject* parent) : w_main(parent)
{
    if (createControls(QStringLiteral("w_cust_consume")) != 1)
        return;  // reported as a system error; the sheet opens empty
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    cb_ok = control<u_cb>(QStringLiteral("cb_ok"));
    tv_1 = control<u_tv>(QStringLiteral("tv_1"));
    st_vert = control<u_vert>(QStringLiteral("st_vert"));
    em_s = control<u_em>(QStringLiteral("em_s"));
    em_e = control<u_em>(QStringLiteral("em_e"));
    if (!prepared()) {
        dw_1 = nullptr;
        return;
    }
    dw_1_constructor();
    tv_1_constructor();
    rt::bindEvent(tv_1, QStringLiteral("selectionchanging"), this, &w_cust_consume::tv_1_selectionchanging);
    rt::bindEvent(tv_1, QStringLiteral("destructor"), this, &w_cust_consume::tv_1_destructor);
    rt::bindEvent(cb_ok, QStringLiteral("clicked"), this, &w_cust_consume::cb_ok_clicked);
    rt::bindEvent(em_s, QStringLiteral("qarn_editchanged"), this, &w_cust_consume::em_s_qarn_editchanged);
    rt::bindEvent(em_e, QStringLiteral("qarn_editchanged"), this, &w_cust_consume::em_e_qarn_editchanged);
    rt::bindEvent(em_s, QStringLiteral("modified"), this, &w_cust_consume::em_s_modified);
    rt::bindEvent(em_e, QStringLiteral("modified"), this, &w_cust_consume::em_e_modified);
    rt::bindEvent(st_vert, QStringLiteral("qarn_mouseup"), this, &w_cust_consume::st_vert_qarn_mouseup);
}

w_cust_consume::~w_cust_consume()
{
    // The tree's destruction normally took them; whatever is left goes here.
    for (QPointer<n_ds>* ds : {&ids_co, &ids_co_contacter}) {
        if (rt::isValid(ds->data()))
            rt::destroy(ds->data());
    }
}

void w_cust_consume::dw_1_constructor()
{
    dw_1->of_set_colselectsvr(true);
    dw_1->of_set_filtersvr(true);
    dw_1->of_set_printpreviewsvr(true);
    dw_1->of_set_printsvr(true);
    dw_1->of_set_sortsvr(true);
    dw_1->of_set_rowselectsvr(true, 1);
}

qint32 w_cust_consume::open()
{
    w_main::open();
    if (!prepared())
        return 0;
    const std::optional<sk_period> period = sk_default_period();
    if (!period) {
        close();
        return 0;
    }
    em_s->setText(period->start.date().toString(QStringLiteral("yyyy-MM-dd")));
    em_e->setText(period->end.date().toString(QStringLiteral("yyyy-MM-dd")));
    dw_1->of_settransobject(sqlca.data());
    dw_1->modify(QStringLiteral("DataWindow.Readonly = Yes "));
    cb_ok->setEnabled(false);
    // The tree shows each company whole, its number and its name: its share
    // of the width grows to what its labels need, up to half.
    if (const qint32 usable = workSpaceWidth() - 36; usable > 0 && tv_1) {
        const double needed = std::min(0.5, std::ceil(1000.0 * tv_1->labelsWidth() / usable) / 1000.0);
        if (rt::Decimal::fromDouble(needed) > id_bl) {
            id_bl = rt::Decimal::fromDouble(needed);
            ue_resize();
        }
    }
    return 0;
}

qint32 w_cust_consume::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    ue_resize();
    return 0;
}

void w_cust_consume::ue_resize()
{
    if (!prepared())
        return;
    const qint32 w = workSpaceWidth();
    const qint32 usable = w - 36;
    if (usable <= 0)
        return;  // no room: the panes keep their places
    const qint32 h = qMax(0, workSpaceHeight() - kConsumeBandHeight);
    const qint32 treeWidth = qMax(0, consumeWidthShare(usable, id_bl));
    const qint32 barX = 10 + treeWidth;
    tv_1->move(10, kConsumeBandHeight);
    tv_1->setSize(consumeMeetWidth(10, barX), h);
    st_vert->move(barX, kConsumeBandHeight);
    st_vert->setSize(consumeMeetWidth(barX, barX + 16), h);
    dw_1->move(barX + 16, kConsumeBandHeight);
    dw_1->setSize(qMax(0, consumeWidthShare(usable, rt::Decimal(1) - id_bl)), h);
    st_vert->of_set_limit(kConsumeSplitLimit, w - kConsumeSplitLimit);
}

qint32 w_cust_consume::st_vert_qarn_mouseup(quint32 flags, int xpos, int ypos)
{
    st_vert->qarn_mouseup(flags, xpos, ypos);
    if (!prepared())
        return 0;
    const qint32 usable = workSpaceWidth() - 36;
    if (usable <= 0)
        return 0;
    // A share within 0..1 whatever the limits allowed on a narrow sheet.
    id_bl = rt::Decimal::fromDouble(qBound(0.0, double(st_vert->x() - 20) / double(usable), 1.0));
    ue_resize();
    return 0;
}

void w_cust_consume::dateRule()
{
    cb_ok->setEnabled(!rt::trim(em_s->text()).isEmpty() && !rt::trim(em_e->text()).isEmpty());
}

qint32 w_cust_consume::em_s_qarn_editchanged()
{
    dateRule();
    return 0;
}

qint32 w_cust_consume::em_e_qarn_editchanged()
{
    dateRule();
    return 0;
}

qint32 w_cust_consume::em_s_modified()
{
    if (!rt::trim(em_s->text()).isEmpty())
        em_e->setFocus();
    return 0;
}

qint32 w_cust_consume::em_e_modified()
{
    if (!rt::trim(em_e->text()).isEmpty())
        cb_ok->setFocus();
    return 0;
}

qint32 w_cust_consume::cb_ok_clicked()
{
    if (!prepared())
        return 0;
    dw_1->reset();
    if (rt::upper(if_co_card) == QLatin1String("CO")) {
        if (is_co_no.isNull())
            return 0;  // the root was chosen after a company: the button stays on
        ue_fill_dw_co(is_co_no);
    }
    cb_ok->setEnabled(false);
    return 0;
}

qint32 w_cust_consume::ue_fill_dw_co(const rt::Value& co_no)
{
    if (!prepared() || co_no.isNull() || rt::trim(co_no.toString()).isEmpty())
        return -1;
    const rt::Value start = em_s->data();
    const rt::Value end = em_e->data();
    if (start.isNull() || end.isNull())
        return -1;
    // The number goes to the database as a bound value, exactly as stored.
    // The end date runs to its last millisecond (times are kept to the
    // millisecond), so no sale of its last second is left out.
    dw_1->of_retrieve(co_no, rt::Value(sk_day_start(start.toDate())), rt::Value(sk_day_end(end.toDate())));
    return 0;
}
