// The fare and ticket generators of the booking-display parser.
#include "sharedkit/pnrlinereaders.h"

int uf_pnr_gen_fn(const QString& as_fn, str_pnr_fn&, const QStringList&) { return as_fn.isNull() ? -1 : 0; }

int uf_pnr_gen_tkt_no(const QString&, PnrArray<QString>&, PnrArray<QString>&, PnrArray<QString>&, const QStringList&)
{
    return 0;
}
