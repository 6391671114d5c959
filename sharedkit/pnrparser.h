// The booking-display parser: uf_pnr_trans reads one display (its text and
// its 5-byte record locator) into str_pnr and str_pnr_fn.
//
// Result: -1 refused (locator not 5 bytes, a short "NO PNR" reply, or a text
// above MaxDisplayBytes): nothing was written; otherwise 0 once the display
// was read. It shows no message and never clears the records: it assigns
// fields and elements from index 1 up, so callers pass fresh records.
//
// Work is linear in the text: it is encoded once, its "."s are found once,
// and every mark is searched forward from the last one found over those
// "."s. The texts the records keep are made in a few shared blocks
// (TextStore, sharedkit/pnrtext.h), not one allocation each. Counters are
// 32-bit. The storage of the encoded text (up to 64 KB of it) stays with the
// thread for its next display.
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

#include "sharedkit/pnrlinereaders.h"
#include "sharedkit/pnrrecords.h"
#include "sharedkit/pnrtext.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <charconv>
#include <cstdint>
#include <functional>

constexpr int32_t MaxDisplayBytes = 256 * 1024;  // GBK bytes of the longest display read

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

// The mark of numbered line n: its number and "." ("12."), built in place.
class LineMark {
public:
    explicit LineMark(int32_t n)
    {
        char* end = buf_;
        if (n >= 0 && n < 1000) {
            // The numbers a display holds: written directly.
            if (n >= 100)
                *end++ = char('0' + n / 100);
            if (n >= 10)
                *end++ = char('0' + n / 10 % 10);
            *end++ = char('0' + n % 10);
        } else {
            end = std::to_chars(buf_, buf_ + sizeof buf_ - 1, n).ptr;
        }
        *end = '.';
        len_ = int32_t(end - buf_) + 1;
    }
    QByteArrayView bytes() const { return {buf_, len_}; }
    int32_t len() const { return len_; }
    // len() of the mark of line n, without writing it.
    static int32_t lenOf(int32_t n)
    {
        if (n >= 0 && n < 1000)
            return n < 10 ? 2 : n < 100 ? 3 : 4;
        return LineMark(n).len();
    }

private:
    char buf_[12];  // "-2147483648."
    int32_t len_;
};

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

    // Walk
    QByteArray fareText{};    // every FC and FN text, CR LF joined, for uf_pnr_gen_fn
    QByteArray ticketText{};  // every TN and T/ text, CR LF joined; each read for its tickets as it joins
    QStringList chdPno{};     // "P" + number of each child passenger
    PassengerNames names{rec.passenger};  // for the document and contact lines, once the names are read
    int64_t walkScanned = 0;  // bytes the walk's searches went over (linear in the text)
    struct WalkMark {
        int32_t number = -1, from = 0, found = 0;
    } walkMarks[2]{};  // the last search of an even and of an odd line number
    // When set, sees every call the walk makes to a line reader or code
    // test, with the text it passes (for tests).
    std::function<void(const char* call, const QString& text)> walkTrace{};
    TextStore texts{};  // where the texts the records keep are made
};

// Names phase: group or individual; leaves count and pos1 at the hand-over
// to the segment phase (count = first entry after the names, pos1 its mark;
// after a missing mark k: count = k, pos1 the mark of k - 1).
void readNames(PnrParse& p);
// One empty entry in each per-passenger document array (fresh records: in
// each but the contact entries, which the segment phase writes all of).
void sizeDocuments(PnrParse& p);
// Segments phase (pnrsegments.cpp): the itinerary lines, the contact line
// (agent_info and each passenger's first contact entry), the segment dates
// (env.travelDate; an arrival earlier than its departure is on the next
// day); leaves pos2 = 1 and count = P + S for the walk.
void readSegments(PnrParse& p);
// The numbered-line walk from count + 1 (pnrwalk.cpp), the office line, the
// child scan and the fare and ticket generators; the parser's result (0, or
// a generator's non-zero result). Each line runs from its mark to the next
// line number's mark (searched forward only); a line's text ends in front of
// the blanks and the line break that lead into the next mark, whatever the
// width of its number. Keywords after the mark (either case): EI
// restriction, TC tour_code, FP payment, OI exchange_for, XN baby_nm, RMK
// airlines_rec (airline code checked by env.isAirline), FC and FN the fare
// text, TN and T/ the ticket text (tn: the ticket text up to the last TN),
// SSR FOID / PSPT and OSI .. CTC the document and contact readers; any other
// keyword on the last line is the office line (agent_office, cities checked
// by env.isCity). A mark followed by "00" is part of an amount.
int walkLines(PnrParse& p);

}  // namespace pnr
