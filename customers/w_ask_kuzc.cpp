/*
 * Answers each query by refiltering rows already loaded into dw_1. The constructor finds the
 * controls, binds their events and sets up the grid; open then retrieves the rows and hides them.
 * The edit and finder handlers only fill sle_1 and switch the buttons, and cb_check_clicked turns
 * the text into the filter.
 */
#include "customers/w_ask_kuzc.h"

#include "runtime/dw/literal.h"
#include "runtime/events.h"
#include "runtime/object.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "shell/orvex_globals.h"

#include <algorithm>

RT_REGISTER_CLASS(w_ask_kuzc)

w_ask_kuzc::w_ask_kuzc(QObject* parent) : w_main(parent)
{
    if (createControls(QStringLiteral("w_ask_kuzc")) != 1)
        return;  // reported as a system error; the sheet opens empty
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    cb_co = control<u_cb>(QStringLiteral("cb_co"));
    cb_check = control<u_cb>(QStringLiteral("cb_check"));
    sle_1 = control<u_sle>(QStringLiteral("sle_1"));
    gb_1 = control<rt::ui::GroupBox>(QStringLiteral("gb_1"));
    st_1 = control<rt::ui::StaticText>(QStringLiteral("st_1"));
    // gb_1 and st_1 are not tested because nothing here uses them; without one of these four, no
    // event is bound.
    if (!dw_1 || !cb_co || !cb_check || !sle_1)
        return;
    rt::bindEvent(sle_1, QStringLiteral("qarn_editchanged"), this, &w_ask_kuzc::sle_1_qarn_editchanged);
    rt::bindEvent(sle_1, QStringLiteral("modified"), this, &w_ask_kuzc::sle_1_modified);
    rt::bindEvent(cb_co, QStringLiteral("clicked"), this, &w_ask_kuzc::cb_co_clicked);
    rt::bindEvent(cb_check, QStringLiteral("clicked"), this, &w_ask_kuzc::cb_check_clicked);
    dw_1_constructor();
}

void w_ask_kuzc::dw_1_constructor()
{
    // Has to be set before open, which retrieves through it.
    dw_1->of_settransobject(sqlca.data());
    dw_1->of_set_allowinsert(false);
    dw_1->of_set_allowupdate(false);
    dw_1->of_set_allowdelete(false);
    dw_1->of_set_colselectsvr(true);
    dw_1->of_set_rowselectsvr(true, 2);
    dw_1->of_set_dropdownsearchsvr(true);
    dw_1->of_set_filtersvr(true);
    dw_1->of_set_printpreviewsvr(true);
    dw_1->of_set_printsvr(true);
    dw_1->of_set_sortsvr(true);
    dw_1->of_set_insertscrollto(true);
}

qint32 w_ask_kuzc::open()
{
    w_main::open();
    if (!dw_1 || !cb_check)
        return 0;
    cb_check->setEnabled(false);
    dw_1->of_retrieve();
    // Every grant waits in the filter buffer until the first query.
    dw_1->setFilter(QStringLiteral("zc_xh = 0"));
    dw_1->filter();
    return 0;
}

qint32 w_ask_kuzc::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    ue_resize();
    return 0;
}

void w_ask_kuzc::ue_resize()
{
    if (!dw_1)
        return;
    dw_1->move(10, 150);
    // The 20 and 160 leave 10 units free at the right and bottom: a work area of 2000 by 1000
    // gives 1980 by 840. A smaller area than the margins gives 0, not a negative size.
    dw_1->setSize(std::max(0, workSpaceWidth() - 20), std::max(0, workSpaceHeight() - 160));
}

qint32 w_ask_kuzc::sle_1_qarn_editchanged()
{
    if (!rt::trim(sle_1->text()).isEmpty())
        cb_check->setEnabled(true);
    cb_co->setEnabled(true);
    return 0;
}

qint32 w_ask_kuzc::sle_1_modified()
{
    cb_check->setFocus();
    return 0;
}

void w_ask_kuzc::cb_co_clicked()
{
    const QString current = rt::upper(rt::trim(sle_1->text()));
    if (rt::message())
        rt::message()->setStringParm(QStringLiteral("cancel"));  // no stale answer if the finder cannot open
    rt::ui::openWithParm(QStringLiteral("w_find_co_no"), rt::Value(current));
    const QString answer = rt::message() ? rt::message()->stringParm() : QString();
    // A null or "cancel" answer leaves the typed number and cb_check as they were.
    if (!answer.isNull() && answer != QLatin1String("cancel")) {
        sle_1->setText(answer);
        cb_check->setEnabled(true);
        cb_check->setFocus();
    }
    // Runs after a cancel too; typing or a query enables the button again.
    cb_co->setEnabled(false);
}

void w_ask_kuzc::cb_check_clicked()
{
    // Typed " ab12 " becomes AB12, giving the filter co_no = "AB12".
    const QString number = rt::upper(rt::trim(sle_1->text()));
    // The number is a literal of the filter: a quote in it stays part of it.
    dw_1->setFilter(QStringLiteral("co_no = ") + rt::dw::quotedLiteral(number, u'"'));
    // Rows hidden by the previous query are tested again, so queries can follow one another
    // without a new retrieve.
    dw_1->filter();
    cb_check->setEnabled(false);
    cb_co->setEnabled(true);
}
