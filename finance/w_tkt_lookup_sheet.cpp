/*
 * Looks up a ticket by code and number and shows its face in the tab and its amounts in dw_1.
 * initControls() must succeed before open(), since ready_ guards the main entry points. A lookup
 * clears the sheet, finds the ticket, asks the gate, loads both parts and only then records the
 * ticket and enables saving. il_flow_id is 0 while no ticket is loaded, and loadedAmounts_ holds
 * the amounts as loaded, against which pending changes are judged. The two panes share the height
 * by the fraction id_bl_h, which the split bar changes.
 */
#include "finance/w_tkt_lookup_sheet.h"

#include "framework-ext/n_cst_ddlbsvr_datastoreinsert.h"
#include "runtime/events.h"
#include "runtime/object.h"
#include "runtime/strings.h"
#include "sharedkit/ticketcodes.h"
#include "shell/orvex_globals.h"
#include "shell/serverclock.h"

#include "finance/refundsave.h"

namespace {

// A control placed straight into the sheet (the tab's pages hold a dw_1 of
// their own, which a search at any depth could find first).
template <class T> T* lookupOwnControl(const rt::ui::Visual* sheet, const QString& name)
{
    // The first control with the name decides, whatever its case; if it has another type the
    // result is null and the search does not go on.
    for (rt::ui::Visual* v : sheet->controls())
        if (v->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return qobject_cast<T*>(v);
    return nullptr;
}

// Rounds to whole units and turns a negative size into 0, so -3.2 gives 0.
int lookupUnits(const rt::Decimal& d) { return qMax(0, int(d.rounded(0).toLongLong())); }

}  // namespace

w_tkt_lookup_sheet::w_tkt_lookup_sheet(QObject* parent) : w_main(parent) {}

// Returns false when a control is missing, before any event is bound and with ready_ not set, so
// open() then does no more than its base.
bool w_tkt_lookup_sheet::initControls()
{
    tab_1 = control<u_tkt_refund>(QStringLiteral("tab_1"));
    st_horz = control<u_horz>(QStringLiteral("st_horz"));
    ddlb_1 = control<u_ddlb>(QStringLiteral("ddlb_1"));
    em_tkt_no = control<u_em>(QStringLiteral("em_tkt_no"));
    cb_ok = control<u_cb>(QStringLiteral("cb_ok"));
    dw_1 = lookupOwnControl<u_dw>(this, QStringLiteral("dw_1"));
    cb_save = control<u_cb>(QStringLiteral("cb_save"));
    cb_prv_v = control<u_cb>(QStringLiteral("cb_prv_v"));
    if (!tab_1 || !tab_1->dw_1 || !tab_1->dw_2 || !st_horz || !ddlb_1 || !em_tkt_no || !cb_ok || !dw_1 || !cb_save
        || !cb_prv_v)
        return false;
    // The ticket codes, read once for the life of the sheet.
    ids_pzh1 = sk_fill_ticket_codes(this, ddlb_1);
    // Each button waits for its own condition: cb_ok for a complete input, cb_save for a loaded
    // ticket, cb_prv_v for a face marked as a voucher.
    cb_ok->setEnabled(false);
    cb_save->setEnabled(false);
    cb_prv_v->setEnabled(false);
    rt::bindEvent(ddlb_1, QStringLiteral("selectionchanged"), this, &w_tkt_lookup_sheet::ddlb_1_selectionchanged);
    rt::bindEvent(ddlb_1, QStringLiteral("modified"), this, &w_tkt_lookup_sheet::ddlb_1_modified);
    rt::bindEvent(em_tkt_no, QStringLiteral("qarn_editchanged"), this, &w_tkt_lookup_sheet::em_tkt_no_qarn_editchanged);
    rt::bindEvent(em_tkt_no, QStringLiteral("modified"), this, &w_tkt_lookup_sheet::em_tkt_no_modified);
    rt::bindEvent(cb_ok, QStringLiteral("clicked"), this, &w_tkt_lookup_sheet::cb_ok_clicked);
    rt::bindEvent(st_horz, QStringLiteral("qarn_mouseup"), this, &w_tkt_lookup_sheet::st_horz_qarn_mouseup);
    ready_ = true;
    return true;
}

qint32 w_tkt_lookup_sheet::open()
{
    w_main::open();
    if (!ready_)
        return 0;
    tab_1->dw_1->insertRow(0);
    blankAmountRow();
    ids_tkt_from_ticket = rt::create<n_ds>();
    if (ids_tkt_from_ticket) {
        // The sheet owns the datastore, so it is freed with the sheet even if closequery() never
        // gets as far as deleting it.
        ids_tkt_from_ticket->setParent(this);
        ids_tkt_from_ticket->setDataObject(QStringLiteral("dw_tkt_find_from_ticket_for_ds"));
        ids_tkt_from_ticket->of_settransobject(sqlca.data());
    }
    // Starts the clock that timer() writes into dt_do.
    setTimer(1);
    return 0;
}

// The reset comes first so that exactly one row is left; timer() and typedAmounts() work on row 1.
void w_tkt_lookup_sheet::blankAmountRow()
{
    dw_1->reset();
    const long row = dw_1->insertRow(0);
    dw_1->setItem(row, QStringLiteral("emp_no"), rt::Value(finance::fin_operator()));
    dw_1->setItem(row, QStringLiteral("dt_do"), rt::Value(of_get_dt()));
}

qint32 w_tkt_lookup_sheet::closequery()
{
    // When the base refuses to close, the sheet stays in use and still needs its datastore and
    // clock, so the clean-up comes after this test.
    if (w_main::closequery() == 1)
        return 1;
    delete ids_tkt_from_ticket.data();
    setTimer(0);
    return 0;
}

// Joins the first row's values into one text for comparison. The separator keeps neighbouring
// fields apart: "1" and "23" would otherwise read the same as "12" and "3". The clock's column
// leaves an empty entry, so a tick does not count as a change.
QString w_tkt_lookup_sheet::typedAmounts() const
{
    // The clock's time is the sheet's, not the operator's.
    const rt::dw::DataStore* row = dw_1->dataStore();
    const int clock = row->columnIndex(QStringLiteral("dt_do"));
    QStringList values;
    for (int c = 1; c <= row->columnCount(); ++c)
        values << (c == clock || row->rowCount() < 1 ? QString() : row->getItemString(1, c));
    return values.join(QChar(0x1f));
}

// Answers 0 for nothing to save, 1 for amounts that differ from the loaded ones and -1 when the
// pending entry is not accepted. The entry is accepted before the comparison, so a value still
// being typed counts too.
qint32 w_tkt_lookup_sheet::of_changes_pending()
{
    if (!ready_ || !cb_save->isEnabled() || il_flow_id == 0)
        return 0;
    if (dw_1->acceptText() != 1)
        return -1;
    return typedAmounts() != loadedAmounts_ ? 1 : 0;
}

void w_tkt_lookup_sheet::timer()
{
    if (ready_ && dw_1->rowCount() >= 1)
        dw_1->setItem(1, QStringLiteral("dt_do"), rt::Value(of_clock_dt()));
}

void w_tkt_lookup_sheet::pauseClock(bool paused) { setTimer(paused ? 0 : 1); }

qint32 w_tkt_lookup_sheet::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    ue_resize();
    return 0;
}

// Splits what remains below id_dis, less 16 units for the bar, by id_bl_h. With a height of 1016,
// id_dis 100 and a share of 0.6 the panes have 900 units: the tab gets 540, the bar sits at 640,
// and the amounts start at 656 with 360, ending at 1016.
void w_tkt_lookup_sheet::ue_resize()
{
    if (!ready_)
        return;
    const int w = workSpaceWidth();
    const int h = workSpaceHeight();
    const rt::Decimal pane = rt::Decimal(h) - id_dis - 16;
    const int dis = lookupUnits(id_dis);
    tab_1->move(0, dis);
    tab_1->setSize(qMax(0, w), lookupUnits(pane * id_bl_h));
    st_horz->move(10, tab_1->y() + tab_1->height());
    // The bar ends 10 units short of the right edge: it starts at x 10.
    st_horz->setSize(qMax(0, tab_1->width() - 10), 16);
    st_horz->of_set_limit(800, h - 400);
    layoutAmount(st_horz->y() + 16, lookupUnits(pane * (rt::Decimal(1) - id_bl_h)));
}

// Turns the bar's new position back into a share, the reverse of ue_resize(): a bar dropped at 550
// with id_dis 100 and 900 units of panes gives 0.5. The base handler runs first, as the position
// is read after it.
qint32 w_tkt_lookup_sheet::st_horz_qarn_mouseup(quint32 flags, int xpos, int ypos)
{
    st_horz->qarn_splitbar::qarn_mouseup(flags, xpos, ypos);
    const rt::Decimal pane = rt::Decimal(workSpaceHeight()) - id_dis - 16;
    // A workspace with no room for the panes keeps the last share.
    if (pane > rt::Decimal(0))
        id_bl_h = (rt::Decimal(st_horz->y()) - id_dis) / pane;
    ue_resize();
    return 0;
}

// The list index counts from 1 and is used as the row in the list's datastore. No choice, no
// datastore and a null code all give an empty text.
QString w_tkt_lookup_sheet::ticketCode() const
{
    const int index = ddlb_1->of_get_currentindex();
    if (index < 1 || !ddlb_1->inv_datastoreinsert)
        return QString();
    const rt::Value v = ddlb_1->inv_datastoreinsert->of_get_dsanyvalue(QStringLiteral("air_code3"), index);
    return v.isNull() ? QString() : v.toString();
}

bool w_tkt_lookup_sheet::inputComplete() const
{
    // A number made of blanks counts as missing.
    return !rt::trim(em_tkt_no->text()).isEmpty() && ddlb_1->of_get_currentindex() > 0;
}

void w_tkt_lookup_sheet::inputRule(bool complete) { cb_ok->setEnabled(complete); }

qint32 w_tkt_lookup_sheet::ddlb_1_selectionchanged(int index)
{
    ddlb_1->qarn_u_ddlb::selectionchanged(index);
    inputRule(inputComplete());
    return 0;
}

qint32 w_tkt_lookup_sheet::ddlb_1_modified()
{
    ddlb_1->qarn_u_ddlb::modified();
    em_tkt_no->setFocus();
    return 0;
}

qint32 w_tkt_lookup_sheet::em_tkt_no_qarn_editchanged()
{
    inputRule(inputComplete());
    return 0;
}

qint32 w_tkt_lookup_sheet::em_tkt_no_modified()
{
    if (!rt::trim(em_tkt_no->text()).isEmpty())
        cb_ok->setFocus();
    return 0;
}

void w_tkt_lookup_sheet::showError(const QString& text) { cb_ok->of_messagebox(QStringLiteral("错误信息"), text); }

// With il_flow_id at 0 and cb_save disabled, of_changes_pending() reports nothing, so the blank
// rows put in here are not taken for changes.
void w_tkt_lookup_sheet::clearTicket()
{
    il_flow_id = 0;
    iv_status = rt::Value();
    cb_save->setEnabled(false);
    tab_1->dw_1->reset();
    tab_1->dw_1->insertRow(0);
    tab_1->dw_2->reset();
    blankAmountRow();
}

qint32 w_tkt_lookup_sheet::cb_ok_clicked()
{
    if (!ready_)
        return 0;
    beforeLookup();
    // Cleared before the search, so a ticket not found or not admitted leaves an empty sheet and
    // not the previous ticket.
    clearTicket();
    finance::TicketFound found;
    QString refusal;
    if (!finance::tl_find_ticket(ids_tkt_from_ticket, ticketCode(), em_tkt_no->text(), found, refusal)) {
        if (!refusal.isEmpty())
            showError(refusal);
        return 0;
    }
    const finance::GateAnswer answer = gate(found);
    // The gate's messages are shown even when it admits the ticket; admitted alone decides whether
    // the lookup goes on.
    for (const QString& text : answer.messages)
        showError(text);
    if (!answer.admitted)
        return 0;
    loadFace(found);
    if (!loadAmounts(found)) {
        // The face is already loaded at this point, so it has to be cleared again.
        clearTicket();
        showError(QStringLiteral("该机票没有做过票面信息录入！"));
        return 0;
    }
    il_tkt_id = found.tktId;
    il_flow_id = found.flowId;
    iv_status = found.tktStatus;
    // Taken after the amounts are loaded and before saving is enabled, so a freshly loaded ticket
    // has no pending changes.
    loadedAmounts_ = typedAmounts();
    cb_save->setEnabled(true);
    return 0;
}

void w_tkt_lookup_sheet::loadFace(const finance::TicketFound& found)
{
    u_dw* face = tab_1->dw_1;
    const QString object = finance::tl_face_object(found.tktID, found.tktType);
    // Without a face object the tab keeps the blank row from clearTicket(), while dw_2 is still
    // retrieved.
    if (!object.isEmpty()) {
        // The object is replaced only when the face differs from the last one, and the transaction
        // object is then set again before the retrieval.
        if (face->dataObject() != object) {
            face->setDataObject(object);
            face->of_settransobject(sqlca.data());
        }
        face->of_retrieve(rt::Value(found.flowId));
    }
    tab_1->dw_2->of_retrieve(rt::Value(found.flowId));
    // The row count is tested before row 1 is read, and a lower-case "y" counts as well.
    if (face->rowCount() >= 1 && rt::upper(face->getItemString(1, QStringLiteral("if_voucher"))) == QLatin1String("Y"))
        cb_prv_v->setEnabled(true);
}
