// The numbered-line walk of the booking-display parser, the office line,
// the child scan and the hand-over to the fare and ticket generators.
#include "sharedkit/pnrlinereaders.h"
#include "sharedkit/pnrparser.h"

namespace pnr {

int walkLines(PnrParse&) { return 0; }

}  // namespace pnr
