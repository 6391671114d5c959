// The booking-display parser: uf_pnr_trans reads one display (its text and
// its 5-byte record locator) into str_pnr and str_pnr_fn.
//
// Result: -1 refused (locator not 5 bytes, a short "NO PNR" reply, or a text
// above MaxDisplayBytes): nothing was written; otherwise 0 once the display
// was read. It shows no message and never clears the records: it assigns
// fields and elements from index 1 up, so callers pass fresh records.
//
// Work is linear in the text: it is encoded once and every mark is searched
// forward from the last one found. Counters are 32-bit.
//
// The walk runs in phases over one shared state (PnrParse): the entry test,
// the names (group or individual), one empty document entry per passenger,
// then the later phases (segments, the numbered-line walk, fares and tickets),
// each a step function of the state.
#pragma once

#include "sharedkit/pnrrecords.h"
#include "sharedkit/pnrtext.h"

#include <QString>

#include <cstdint>

constexpr int32_t MaxDisplayBytes = 256 * 1024;  // GBK bytes of the longest display read

int uf_pnr_trans(const QString& as_pnr_info, const QString& as_agent_rec, str_pnr& astr_pnr, str_pnr_fn& astr_pnr_fn);

namespace pnr {

// State shared by the phases of one call.
struct PnrParse {
    GbkText text;
    QByteArray agentRec;  // the locator, GBK
    str_pnr& rec;
    str_pnr_fn& fn;
    int32_t pos1 = 0;   // mark of the current entry
    int32_t pos2 = 0;   // mark of the next entry, 0 when none
    int32_t count = 0;  // number of the current entry
};

// Names phase: group or individual; leaves count and pos1 at the hand-over
// to the segment phase (count = first entry after the names, pos1 its mark;
// after a missing mark k: count = k, pos1 the mark of k - 1).
void readNames(PnrParse& p);
// One empty entry in each per-passenger document array.
void sizeDocuments(PnrParse& p);

}  // namespace pnr
