// Identity-document, passport and contact lines of a booking display.
#include "sharedkit/pnrlinereaders.h"

int uf_pnr_trans_foid(const QString&, const PnrArray<QString>&, PnrArray<QString>&, PnrArray<QString>&,
                      PnrArray<QString>&, PnrArray<QString>&, PnrArray<QString>&, PnrArray<QString>&)
{
    return 0;
}

int uf_pnr_trans_pspt(const QString&, const PnrArray<QString>&, PnrArray<QString>&, PnrArray<QString>&,
                      PnrArray<QString>&, PnrArray<QString>&, PnrArray<QString>&, PnrArray<QString>&)
{
    return 0;
}

int uf_pnr_trans_osi_ctc(const QString&, const PnrArray<QString>&, PnrArray<QString>&) { return 0; }
