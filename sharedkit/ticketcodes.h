// The ticket-code list every ticket-number input offers.
//
// sk_fill_ticket_codes(owner, list): reads the stock codes once
// (dw_pzh_for_ddlb on sqlca) into a new datastore owned by `owner` and
// makes `list` offer them, searchable, through the list's datastore-insert
// service on the column "view"; its edit field takes what a ticket code
// holds (air_code3: three characters, a cut paste told naming the list
// "票证号"). Returns the datastore (nullptr when none
// could be made, the list then left as it was); a null list gets no
// datastore and nullptr.
#pragma once

#include <QObject>

class n_ds;
class u_ddlb;

n_ds* sk_fill_ticket_codes(QObject* owner, u_ddlb* list);
