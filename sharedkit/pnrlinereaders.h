// The line readers of the booking-display parser, and the code tests.
//
// Each reads one kind of display text into the records of
// sharedkit/pnrrecords.h. Texts are encoded to GBK once; positions, columns
// and lengths count bytes with the rules of sharedkit/pnrtext.h. None shows a
// message, touches a database or throws; each writes only the arrays it is
// given. Counters are 32-bit.
//
// Document and contact lines (pnrdocuments.cpp). The passenger is element n
// of as_passenger (a copy); the output arrays are indexed by passenger.
//   uf_pnr_trans_foid(line, passengers, kind, no, nationality, birthday, sex,
//       hold): one "SSR FOID" line from "SSR" on. 0 read (also for a null
//       line), -1 no passenger, -2 empty document text or a passenger that
//       cannot be told among several.
//   uf_pnr_trans_pspt(...): one "SSR PSPT" line, the same arguments and
//       results; the kind is "PP".
//   uf_pnr_trans_osi_ctc(line, passengers, contact): one "OSI .. CTC" line;
//       the contact text in "[" "]" appended to the passengers it names
//       (to all when it names none among several), unless the entry holds
//       it already or would grow past MaxContactChars; 0 (also for a null
//       line), -1 no passenger, -2 empty contact text.
// A passenger reference "P" + number past the last passenger writes
// nothing (-2 for the document lines, 0 for a contact line): the arrays
// never grow past the passengers.
//
// Fares and tickets (pnrfares.cpp). chd_pno: "P" + number of each child
// passenger, in passenger order; a line names a child by "/P" and that
// number with no further digit after it (/P21 is not child 2).
//   uf_pnr_gen_fn(fare text, records, chd_pno): the fare lines (CR LF
//       separated) into one element of every array of str_pnr_fn each; -1 and
//       nothing written for a null text, else 0. An item's currency is the
//       3 bytes after its letter, within the item; the last item of a line
//       reads to the line's end. An amount that is not a plain decimal
//       (digits, one point, optional sign) reads as zero.
//   uf_pnr_gen_tkt_no(ticket text, air_code3, tkt_no, tkt_in_chd, chd_pno):
//       one element of the three arrays per ticket, conjunction ranges
//       expanded (a range of 999 or more, or running backwards, adds
//       nothing); adult and child tickets first, then the infants'. At most
//       MaxDisplayTickets tickets (pnrparser.h), ten-digit numbers never past
//       9999999999; 0.
//
// Codes and locator (pnrlocator.cpp).
//   uf_check_agent_record(text): the text when every byte is an ASCII letter
//       or digit, else "" (also for an empty or null text).
//   uf_check_agent_code2(text): the trimmed text when it is 5 or 6 ASCII
//       letters and digits, else "".
//   uf_get_agent_rec_from_pnr_info(display, group): the record locator (at
//       most 5 ASCII letters or digits) or ""; group set true for a group,
//       false for an individual booking, unchanged when no "1." is found.
#pragma once

#include "sharedkit/pnrrecords.h"
#include "sharedkit/pnrtext.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <cstdint>
#include <vector>

constexpr int32_t MaxContactChars = 1024;  // characters of one passenger's contact entry at most
constexpr int32_t MaxDisplayTickets = 999;  // tickets read from one display at most

int uf_pnr_trans_foid(const QString& as_in, const PnrArray<QString>& as_passenger, PnrArray<QString>& os_cert_kind,
                      PnrArray<QString>& os_cert_no, PnrArray<QString>& os_nationality, PnrArray<QString>& os_birthday,
                      PnrArray<QString>& os_sex, PnrArray<QString>& os_hold_flag);
int uf_pnr_trans_pspt(const QString& as_in, const PnrArray<QString>& as_passenger, PnrArray<QString>& os_cert_kind,
                      PnrArray<QString>& os_cert_no, PnrArray<QString>& os_nationality, PnrArray<QString>& os_birthday,
                      PnrArray<QString>& os_sex, PnrArray<QString>& os_hold_flag);
int uf_pnr_trans_osi_ctc(const QString& as_in, const PnrArray<QString>& as_passenger,
                         PnrArray<QString>& os_contact_info);

int uf_pnr_gen_fn(const QString& as_fn, str_pnr_fn& astr_pnr_fn, const QStringList& as_chd_pno);
int uf_pnr_gen_tkt_no(const QString& as_temp_tkt, PnrArray<QString>& os_air_code3, PnrArray<QString>& os_tkt_no,
                      PnrArray<QString>& os_tkt_in_chd, const QStringList& as_chd_pno);

QString uf_check_agent_record(const QString& as_in);
QString uf_check_agent_code2(const QString& as_in);
QString uf_get_agent_rec_from_pnr_info(const QString& as_pnr_info, bool& if_group);

namespace pnr {

// The passengers' names as the document and contact readers search a line
// for them: encoded once, when first asked, and found together in one pass
// over the line (a trie of the names with failure links), so that a display
// of many lines and many passengers costs its length plus its names. The
// array must outlive this and keep its names from the first search on.
class PassengerNames {
public:
    explicit PassengerNames(const PnrArray<QString>& passengers) : passengers_(&passengers) {}
    int32_t count() const { return passengers_->size(); }
    // The last passenger (1-based) whose whole GBK name occurs in the line,
    // a text of printable ASCII; 0 when none does (an empty name never does).
    int32_t lastIn(QByteArrayView line);

private:
    struct Node {
        int32_t child = -1;    // first child, -1 when none
        int32_t sibling = -1;  // next child of the same parent
        int32_t fail = 0;      // the longest proper suffix that is a trie path
        int32_t best = 0;      // the last passenger whose name ends here, by any suffix
        char c = 0;
    };
    void build();
    int32_t step(int32_t node, char c) const;  // the child by c, -1 when none

    const PnrArray<QString>* passengers_;
    bool built_ = false;
    std::vector<Node> nodes_;
};

// The numbers of the child passengers (chd_pno: "P" + number of each) as the
// fare and ticket lines name them: "/P" and the number with no further digit
// after it. Only an ASCII "P" and ASCII digits count, as in their GBK bytes
// (no other character encodes to one).
class ChildNumbers {
public:
    explicit ChildNumbers(const QStringList& chdPno);
    ChildNumbers(const ChildNumbers&) = delete;
    ChildNumbers& operator=(const ChildNumbers&) = delete;
    bool none() const { return numbers_.empty(); }
    bool names(const GbkView& line) const;                   // some "/" of the line starts a child's token
    bool namesAt(const GbkView& line, int32_t slash) const;  // the "/" at slash (0-based) does

private:
    QVarLengthArray<char, 64> digits_;
    QVarLengthArray<QByteArrayView, 16> numbers_;  // of digits_: shorter first, then by their bytes
};

// The ticket lines of a display, read text by text in display order and
// stored at the end, as uf_pnr_gen_tkt_no reads them from their texts joined
// at CR LF: a text is cut into lines at its own CR LF, since no line of the
// joined text runs across a joint and an empty line holds no ticket. The
// parser reads each TN and T/ text as it collects it.
class TicketReader {
public:
    explicit TicketReader(const QStringList& chdPno) : children_(chdPno) {}
    void read(const GbkView& text);
    // One element of the three arrays per ticket: adult and child tickets
    // first, then the infants', each in the order read.
    void store(PnrArray<QString>& airCode3, PnrArray<QString>& tktNo, PnrArray<QString>& tktInChd,
               TextStore& texts) const;

private:
    struct Ticket {
        int64_t number;
        int32_t code;  // of codes_
        char type;     // 'A', 'C' or 'B'
    };
    struct Code {  // an airline's ticket code as a line holds it (three bytes at most)
        char bytes[3];
        int32_t len;
        QByteArrayView view() const { return {bytes, len}; }
    };
    bool full() const { return int32_t(tickets_.size()) >= MaxDisplayTickets; }
    void add(int32_t code, int64_t number, char type);
    int32_t code(QByteArrayView bytes);  // its index, a new code only when a line changes it
    void readLine(const GbkView& line);

    ChildNumbers children_;
    QVarLengthArray<Ticket, 64> tickets_;
    QVarLengthArray<Code, 2> codes_;
};

// The line readers on GBK bytes (what the QString forms read once encoded),
// for the parser: the passengers come with their names, the fare and ticket
// texts are encoded already, and the texts they store are made in texts.
// The document and contact readers expect their arrays to hold an element
// for each passenger already when there are passengers (the QString forms
// give an array without elements one empty text per passenger first).
int readFoid(QByteArrayView line, PassengerNames& names, TextStore& texts, PnrArray<QString>& kind,
             PnrArray<QString>& no, PnrArray<QString>& nationality, PnrArray<QString>& birthday, PnrArray<QString>& sex,
             PnrArray<QString>& hold);
int readPspt(QByteArrayView line, PassengerNames& names, TextStore& texts, PnrArray<QString>& kind,
             PnrArray<QString>& no, PnrArray<QString>& nationality, PnrArray<QString>& birthday, PnrArray<QString>& sex,
             PnrArray<QString>& hold);
int readOsiCtc(QByteArrayView line, PassengerNames& names, TextStore& texts, PnrArray<QString>& contact);
int genFn(const GbkView& fares, str_pnr_fn& fn, const QStringList& chdPno, TextStore& texts);
int genTktNo(const GbkView& tickets, PnrArray<QString>& airCode3, PnrArray<QString>& tktNo, PnrArray<QString>& tktInChd,
             const QStringList& chdPno, TextStore& texts);

}  // namespace pnr
