// The ticket lookup shared by the refund and void sheets: one stock row found
// by ticket code and number, and what the gates need of it.
//
// Contract:
// - tl_find_ticket reads `ticket` by air_code3 and tkt_no (bound values, the
//   number as typed after trimming blanks) through sqlca and writes nothing.
// - Result codes: 1 one row found (the row's values filled in), 0 none,
//   2 more than one, -1 the read failed.
#pragma once

#include <QString>

namespace finance {

// The values of the one stock row a lookup found.
struct TicketFound {
    long long tktId = 0;
    long long flowId = 0;  // 0 when the ticket has no sale record
    QString tktStatus;
    QString tktID;  // tkt_i_d: domestic or international
    QString tktType;
};

}  // namespace finance
