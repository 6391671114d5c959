// The conjunction save (ue_save_lc): a journey with more segments than one
// ticket of the face page carries, every passenger travelling on a set of
// tickets issued together. The save button calls it once the allocation
// dialog has refilled the passenger grid with one row per ticket (the
// passenger's name and customer number on each, the ticket's place in the
// passenger's set in conj_id_sub) and the check has passed.
//
// ue_save_lc(page, segments per ticket, segment count):
//   1. tickets per passenger: the segment count divided by the segments one
//      ticket carries, rounded up;
//   2. the passenger grid sorted by name, then place ("pass , conj_id_sub A ";
//      the grid keeps this order);
//   3. passengers and their tickets from the sorted grid: rows with the same
//      name form one passenger (its customer number is that of its first
//      row); a row with a blank name is left out with its ticket, a named row
//      without ticket code or number adds no ticket;
//   4. the count: every passenger must hold exactly the tickets the segments
//      need and at least one passenger must be named, else
//      "乘客的联程票数不对？" under "错误信息", -1, nothing drawn or written
//      (also for a segment count or a per-ticket count below 1);
//   5. the sale through the save core (sales/salesave.h), in one
//      transaction: one set number (counter 4) per passenger, one flow number
//      (counter 3) per ticket, every ticket's stock row marked sold, one sale
//      row per ticket (the face with the passenger's name and customer, the
//      ticket's stock identity, conj_tkt_id the set number and conj_id_sub
//      0, 1 ... in the order of the places), and under its flow number the
//      ticket's share of the segments renumbered from 1: ticket k of n takes
//      segments (k-1)*per+1 .. k*per, the last one every remaining segment;
//      the history "INS" and "SALE" per ticket; one checked commit. Any
//      failure rolls all back and is reported by the core: -1.
//   6. "联程票保存成功！" under "提示信息"; 0.
// The segment grid on screen is not written (its flow_id stays as it was);
// the grids keep their rows after success and failure alike.
#include "sales/salesave.h"
#include "sales/u_tkt_face.h"
#include "sales/w_tkt_input.h"

#include "runtime/strings.h"

#include <algorithm>
#include <vector>

namespace {

struct ConjPassenger {
    long firstRow = 0;             // its first row of the sorted grid: the customer number
    std::vector<long> ticketRows;  // its tickets' rows, in the order of their places
};

bool conjBlank(const rt::Value& value) { return value.isNull() || rt::trim(value.toString()).isEmpty(); }

}  // namespace

qint32 w_tkt_input::ue_save_lc(qint32 ai_tab_index, qint32 ai_one_tkt_hd, qint32 ai_curr_hd)
{
    u_dw* face = tab_face ? tab_face->uf_face(ai_tab_index) : nullptr;
    if (!face || !dw_pass || !dw_seg || face->rowCount() < 1)
        return -1;
    if (face->acceptText() != 1 || dw_pass->acceptText() != 1 || dw_seg->acceptText() != 1)
        return -1;
    const auto refuse = [this] {
        of_messagebox(QStringLiteral("错误信息"), QStringLiteral("乘客的联程票数不对？"));
        return -1;
    };
    if (ai_one_tkt_hd < 1 || ai_curr_hd < 1)
        return refuse();
    const long perPassenger = (long(ai_curr_hd) + ai_one_tkt_hd - 1) / ai_one_tkt_hd;

    dw_pass->setSort(QStringLiteral("pass , conj_id_sub A "));
    dw_pass->sort();

    rt::dw::DataStore* grid = dw_pass->dataStore();
    const int nameCol = grid->columnIndex(QStringLiteral("pass"));
    const int codeCol = grid->columnIndex(QStringLiteral("air_code3"));
    const int numberCol = grid->columnIndex(QStringLiteral("tkt_no"));
    std::vector<ConjPassenger> passengers;
    QString previous;
    const long rows = grid->rowCount();
    for (long r = 1; r <= rows; ++r) {
        const rt::Value name = grid->getItem(r, nameCol);
        const QString text = name.isNull() ? QString() : name.toString();
        if (!conjBlank(name)) {
            if (passengers.empty() || text != previous)
                passengers.push_back({r, {}});
            if (!conjBlank(grid->getItem(r, codeCol)) && !conjBlank(grid->getItem(r, numberCol)))
                passengers.back().ticketRows.push_back(r);
        }
        previous = text;
    }
    if (passengers.empty())
        return refuse();
    for (const ConjPassenger& p : passengers)
        if (long(p.ticketRows.size()) != perPassenger)
            return refuse();

    const long lastSegment = std::min<long>(ai_curr_hd, dw_seg->rowCount());
    std::vector<SaleTicketPlan> plans;
    plans.reserve(passengers.size() * size_t(perPassenger));
    for (size_t s = 0; s < passengers.size(); ++s) {
        const ConjPassenger& p = passengers[s];
        for (long k = 1; k <= perPassenger; ++k) {
            SaleTicketPlan plan;
            plan.passRow = p.ticketRows[size_t(k - 1)];
            plan.coRow = p.firstRow;
            plan.segFirst = long(ai_one_tkt_hd) * (k - 1) + 1;
            plan.segLast = std::min(k < perPassenger ? long(ai_one_tkt_hd) * k : long(ai_curr_hd), lastSegment);
            plan.renumberSegments = true;
            plan.conjSet = int(s);
            plan.conjIdSub = qint32(k - 1);
            plans.push_back(plan);
        }
    }
    if (sales_store_sale(face, dw_pass, dw_seg, plans, false) != 0)
        return -1;
    of_messagebox(QStringLiteral("提示信息"), QStringLiteral("联程票保存成功！"));
    return 0;
}
