/*
 * Keeps a range input's button and focus in step with its list and number edits. The sheet calls
 * bind first, then forwards its control events here. The controls are held as QPointers, which
 * turn null when a control is destroyed, so the steps test them before use.
 */
#include "sharedkit/rangeinput.h"

#include "sharedkit/ticketcodes.h"

#include "framework-ext/n_cst_ddlbsvr_datastoreinsert.h"
#include "framework-ext/u_cb.h"
#include "framework-ext/u_ddlb.h"
#include "framework-ext/u_em.h"
#include "runtime/object.h"
#include "runtime/strings.h"
#include "shell/orvex_globals.h"

void TicketRangeInput::bind(QObject* owner, QPointer<n_ds>& store, u_ddlb* list, u_em* start, u_em* end, u_cb* button)
{
    list_ = list;
    start_ = start;
    end_ = end;
    button_ = button;
    if (!list)
        return;
    store = sk_fill_ticket_codes(owner, list);
}

bool TicketRangeInput::filled(const u_em* number) { return number && !rt::trim(number->text()).isEmpty(); }

bool TicketRangeInput::chosen() const { return list_ && list_->of_get_currentindex() > 0; }

void TicketRangeInput::applyRule() const
{
    if (!button_)
        return;
    // A missing last number passes its test, so a single-number input needs just the first number
    // and a current item.
    button_->setEnabled(filled(start_) && (!end_ || filled(end_)) && chosen());
}

void TicketRangeInput::selectionChanged(int index) const
{
    if (!list_)
        return;
    // The qualified call runs the base's handler without virtual dispatch; it comes first because
    // the rule then reads the current index.
    list_->qarn_u_ddlb::selectionchanged(index);
    applyRule();
}

void TicketRangeInput::listModified() const
{
    if (list_)
        list_->qarn_u_ddlb::modified();
}

void TicketRangeInput::startModified() const
{
    if (!filled(start_))
        return;
    if (end_)
        end_->setFocus();
    else if (button_)
        button_->setFocus();
}

void TicketRangeInput::endModified() const
{
    if (filled(end_) && button_)
        button_->setFocus();
}

rt::Value TicketRangeInput::code(const QString& column) const
{
    if (!list_ || !list_->inv_datastoreinsert)
        return rt::Value();
    // The item index serves directly as the row number, so list and datastore must keep the same
    // order.
    return list_->inv_datastoreinsert->of_get_dsanyvalue(column, list_->of_get_currentindex());
}
