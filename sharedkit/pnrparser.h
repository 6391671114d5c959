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
// the segments (readSegments), then the numbered-line walk with the office
// line, the child scan and the fare and ticket generators (walkLines), each a
// step function of the state.
//
// What the parser asks of the world comes in a PnrEnv, so that the core
// (pnrtext, pnrparser, pnrsegments, pnrwalk, pnrlinereaders, pnrlocator)
// builds on the runtime kernel alone. The four-argument uf_pnr_trans
// (pnrlookups.cpp) asks the database: airlines and city_code3 on sqlca, the
// server's year read once per display.
#pragma once

#include "sharedkit/pnrrecords.h"
#include "sharedkit/pnrtext.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

constexpr int32_t MaxDisplayBytes = 256 * 1024;  // GBK bytes of the longest display read
constexpr int32_t MaxDisplayTickets = 999;       // tickets read from one display at most

namespace pnr {

struct PnrEnv {
    // A two-letter airline code is a row of airlines (uf_check_air_code2).
    std::function<bool(const QString& air_code2)> isAirline;
    // A three-letter city or airport code is a row of city_code3 (uf_check_ct_code3).
    std::function<bool(const QString& ct_code3)> isCity;
    // The date-time of a segment's date and time texts, null when unusable
    // (uf_travel_s_d's rules, shell/traveldates.h).
    std::function<QDateTime(const QString& wdmy, const QString& time)> travelDate;
};

}  // namespace pnr

int uf_pnr_trans(const QString& as_pnr_info, const QString& as_agent_rec, str_pnr& astr_pnr, str_pnr_fn& astr_pnr_fn,
                 const pnr::PnrEnv& env);
int uf_pnr_trans(const QString& as_pnr_info, const QString& as_agent_rec, str_pnr& astr_pnr, str_pnr_fn& astr_pnr_fn);

namespace pnr {

// State shared by the phases of one call.
struct PnrParse {
    GbkText text;
    QByteArray agentRec;  // the locator, GBK
    str_pnr& rec;
    str_pnr_fn& fn;
    const PnrEnv& env;
    int32_t pos1 = 0;   // mark of the current entry
    int32_t pos2 = 0;   // mark of the next entry, 0 when none
    int32_t count = 0;  // number of the current entry
    // Segment phase
    int32_t fcount = 0;  // segments written
};

// Names phase: group or individual; leaves count and pos1 at the hand-over
// to the segment phase (count = first entry after the names, pos1 its mark;
// after a missing mark k: count = k, pos1 the mark of k - 1).
void readNames(PnrParse& p);
// One empty entry in each per-passenger document array.
void sizeDocuments(PnrParse& p);
// Segments phase (pnrsegments.cpp): the itinerary lines, the contact line
// (agent_info and each passenger's first contact entry), the segment dates;
// leaves pos2 = 1 and count = P + S for the walk.
void readSegments(PnrParse& p);
// The numbered-line walk from count + 1 (pnrwalk.cpp), the office line, the
// child scan and the fare and ticket generators; the parser's result (0, or
// a generator's non-zero result).
int walkLines(PnrParse& p);

}  // namespace pnr
