// The issue sheet's two lists and their twins, and the two ranges' inputs.
#include "stock/w_tkt_out.h"

#include "runtime/events.h"
#include "runtime/strings.h"
#include "sharedkit/ticketrange.h"

namespace {

const QString kOutListError = QStringLiteral("错误信息");

// The range of a list: a code chosen and the range rules. A range wider
// than one action's limit is still listed (the list holds what is stocked).
bool outCheckRange(w_tkt_out* w, const TicketRangeInput& range, QString* code)
{
    // A refusal here leaves *code unwritten, while a range fault below comes after it has been
    // filled, so the caller may use it only on a true result.
    if (!range.chosen()) {
        w->of_messagebox(kOutListError, QStringLiteral("请选择票证号"));
        return false;
    }
    *code = range.code().toString();
    const TicketRangeFault fault = sk_check_ticket_range(range.start()->text(), range.end()->text());
    if (fault != TicketRangeFault::None && fault != TicketRangeFault::TooLarge) {
        w->of_messagebox(kOutListError, sk_ticket_range_text(fault));
        return false;
    }
    return true;
}

}  // namespace

// Finds the lowest and highest number by going through the rows, so the list's sort order does not
// matter. The code comes from row 1 alone, which suits a list read for a single code; an empty
// list gives a null string. For code 123 with rows 1000, 999 and 1001 the text is "123-999 --
// 123-1001".
QString w_tkt_out::listedRange(const u_dw* list)
{
    const long rows = list->rowCount();
    if (rows < 1)
        return QString();
    // Numbers of one code compare by length, then as text: as numbers.
    const auto below = [](const QString& a, const QString& b) {
        // Plain text order would put "1000" below "999"; comparing the length first puts the
        // shorter number below.
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    };
    QString low = rt::trim(list->getItemString(1, QStringLiteral("tkt_no")));
    QString high = low;
    for (long r = 2; r <= rows; ++r) {
        const QString number = rt::trim(list->getItemString(r, QStringLiteral("tkt_no")));
        if (below(number, low))
            low = number;
        if (below(high, number))
            high = number;
    }
    const QString code = rt::trim(list->getItemString(1, QStringLiteral("air_code3")));
    return code + QLatin1Char('-') + low + QStringLiteral(" -- ") + code + QLatin1Char('-') + high;
}

void w_tkt_out::cb_1_clicked()
{
    QString code;
    if (!outCheckRange(this, irg_issue, &code))
        return;
    const QString start = rt::trim(em_min->text());
    const QString end = rt::trim(em_max->text());
    // Keeps the arguments both lists are read with, apart from the inputs, which can still be
    // edited afterwards.
    is_take_code = code;
    is_take_start = start;
    is_take_end = end;
    dw_1->of_retrieve(code, start, end);
    dw_take_update->reset();
    dw_take_update->of_retrieve(code, start, end);
    dw_2->reset();
    // Listed rows alone are not enough: cb_2 also needs a choice in ddlb_3 and in ddlb_4, cb_3 one
    // in ddlb_5. An index of 0 or less counts as nothing chosen.
    if (dw_1->rowCount() > 0 && ddlb_3->of_get_currentindex() > 0 && ddlb_4->of_get_currentindex() > 0)
        cb_2->setEnabled(true);
    if (dw_1->rowCount() > 0 && ddlb_5->of_get_currentindex() > 0)
        cb_3->setEnabled(true);
    mle_cmt_f->setText(QString());
}

void w_tkt_out::cb_check_clicked()
{
    QString code;
    if (!outCheckRange(this, irg_return, &code))
        return;
    // The range is copied before dw_3 is read because dw_3_retrieveend writes the numbers found
    // back into these two fields. Taken from the fields after that, the twin's range could be
    // narrower than the one asked of dw_3.
    const QString start = rt::trim(em_tick_no_s->text());
    const QString end = rt::trim(em_tick_no_e->text());
    dw_3->of_retrieve(code, start, end);
    dw_take_back_update->of_retrieve(code, start, end);
    if (dw_3->rowCount() > 0)
        cb_del->setEnabled(true);
    sle_1->setText(QString());
}

// Puts the range actually found into the two fields: with 100 to 200 typed and rows from 120 to
// 180, they become 120 and 180. The first and last rows are taken as they stand, without the
// comparison listedRange makes, so the list's order decides. Without rows the typed numbers stay.
long w_tkt_out::dw_3_retrieveend(long rowcount)
{
    dw_3->qarn_u_dw::retrieveend(rowcount);
    const long rows = dw_3->rowCount();
    if (rows < 1)
        return 0;
    // Text the program writes raises no change handling: the list stays.
    em_tick_no_s->setText(dw_3->getItemString(1, QStringLiteral("tkt_no")));
    em_tick_no_e->setText(dw_3->getItemString(rows, QStringLiteral("tkt_no")));
    return 0;
}

// The ranges' inputs ------------------------------------------------------------

void w_tkt_out::bindRangeInput()
{
    irg_issue.bind(this, ids_pzh1, ddlb_1, em_min, em_max, cb_1);
    irg_return.bind(this, ids_pzh2, ddlb_2, em_tick_no_s, em_tick_no_e, cb_check);
    rt::bindEvent(ddlb_1, QStringLiteral("selectionchanged"), this, &w_tkt_out::ddlb_1_selectionchanged);
    rt::bindEvent(em_min, QStringLiteral("qarn_editchanged"), this, &w_tkt_out::em_min_qarn_editchanged);
    rt::bindEvent(em_min, QStringLiteral("modified"), this, &w_tkt_out::em_min_modified);
    rt::bindEvent(em_max, QStringLiteral("qarn_editchanged"), this, &w_tkt_out::em_max_qarn_editchanged);
    rt::bindEvent(em_max, QStringLiteral("modified"), this, &w_tkt_out::em_max_modified);
    rt::bindEvent(ddlb_2, QStringLiteral("selectionchanged"), this, &w_tkt_out::ddlb_2_selectionchanged);
    rt::bindEvent(ddlb_2, QStringLiteral("qarn_editchanged"), this, &w_tkt_out::ddlb_2_qarn_editchanged);
    rt::bindEvent(em_tick_no_s, QStringLiteral("qarn_editchanged"), this, &w_tkt_out::em_tick_no_s_qarn_editchanged);
    rt::bindEvent(em_tick_no_s, QStringLiteral("modified"), this, &w_tkt_out::em_tick_no_s_modified);
    rt::bindEvent(em_tick_no_e, QStringLiteral("qarn_editchanged"), this, &w_tkt_out::em_tick_no_e_qarn_editchanged);
    rt::bindEvent(em_tick_no_e, QStringLiteral("modified"), this, &w_tkt_out::em_tick_no_e_modified);
}

qint32 w_tkt_out::ddlb_1_selectionchanged(int index)
{
    irg_issue.selectionChanged(index);
    return 0;
}

qint32 w_tkt_out::em_min_qarn_editchanged()
{
    irg_issue.numberEdited();
    return 0;
}

// The issue list is emptied once a number is reported as modified; while the number is still being
// edited dw_1 stays, unlike dw_3 on the return side.
qint32 w_tkt_out::em_min_modified()
{
    irg_issue.startModified();
    dw_1->reset();
    return 0;
}

qint32 w_tkt_out::em_max_qarn_editchanged()
{
    irg_issue.numberEdited();
    return 0;
}

qint32 w_tkt_out::em_max_modified()
{
    irg_issue.endModified();
    dw_1->reset();
    return 0;
}

qint32 w_tkt_out::ddlb_2_selectionchanged(int index)
{
    irg_return.selectionChanged(index);
    dw_3->reset();
    return 0;
}

qint32 w_tkt_out::ddlb_2_qarn_editchanged()
{
    ddlb_2->qarn_u_ddlb::qarn_editchanged();
    dw_3->reset();
    return 0;
}

// An edit empties dw_3 at once, since its rows no longer answer to the number in the field. For
// this reason dw_3_retrieveend depends on program-written text raising no such event: otherwise it
// would clear the rows just read.
qint32 w_tkt_out::em_tick_no_s_qarn_editchanged()
{
    irg_return.numberEdited();
    dw_3->reset();
    return 0;
}

qint32 w_tkt_out::em_tick_no_s_modified()
{
    irg_return.startModified();
    dw_3->reset();
    return 0;
}

qint32 w_tkt_out::em_tick_no_e_qarn_editchanged()
{
    irg_return.numberEdited();
    dw_3->reset();
    return 0;
}

qint32 w_tkt_out::em_tick_no_e_modified()
{
    irg_return.endModified();
    dw_3->reset();
    return 0;
}
