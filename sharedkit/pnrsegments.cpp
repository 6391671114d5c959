// The segment phase of the booking-display parser.
#include "sharedkit/pnrparser.h"

namespace pnr {

void readSegments(PnrParse& p)
{
    p.pos2 = 1;
    p.count = std::max(p.rec.passenger.size(), 1) + std::max(p.rec.router.size(), 1);
}

}  // namespace pnr
