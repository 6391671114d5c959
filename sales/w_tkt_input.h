// The sale entry sheet w_tkt_input ("机票维护", layout w_tkt_input.yaml),
// opened from the main menu by class name; the shell's open check admits
// only an operator granted its catalogue row. At most one is open: other
// libraries find it by class name, this one through running().
//
// The sheet holds one sale: the passengers with their tickets and customer
// numbers (dw_pass, dw_pass_tkt_ex, rows in memory), the ticket face on the
// page in front of tab_face (u_tkt_face, one face layout per page) and the
// flight segments (dw_seg, dw_tkt_seg). Its scripts live by concern:
//   w_tkt_input.cpp           controls, opening, keys, closing, the layout
//                             and its split bars;
//   w_tkt_input_passengers.cpp the passenger grid: duplicates, names, the
//                             stock lookup while typing, numbering;
//   w_tkt_input_segments.cpp  the segment grid's numbering and buttons;
//   w_tkt_input_check.cpp     the ticket and customer check (cb_pass_check);
//   w_tkt_input_reset.cpp     the form reset (cb_reset);
//   w_tkt_input_browse.cpp    browse-and-modify (cb_bws);
//   w_tkt_input_face_fill.cpp the ticket face from an imported booking;
//   w_tkt_input_customer.cpp  the customer number entry and fill;
//   w_tkt_input_import.cpp    the booking-record import: reception, the
//                             paste dialog's answer, passengers and segments;
//   w_tkt_input_save.cpp      the save button and the save events;
//   w_tkt_input_save_lc.cpp   the conjunction save (ue_save_lc).
//
// Modes: a new sale (ib_bro_save false: after opening and every reset) and
// browse-and-modify (ib_bro_save true, il_tkt_id_old the loaded ticket's
// stock key), left only through the reset.
#pragma once

#include "framework-ext/n_ds.h"
#include "framework-ext/u_cb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_horz.h"
#include "framework-ext/u_sle.h"
#include "framework-ext/w_main.h"
#include "runtime/decimal.h"
#include "runtime/ui/controls.h"
#include "sharedkit/pnrrecords.h"

#include <QPointer>
#include <array>
#include <optional>
#include <vector>

class u_tkt_face;
class w_pnr_trans;

class w_tkt_input : public w_main {
    Q_OBJECT
public:
    explicit w_tkt_input(QObject* parent = nullptr);
    ~w_tkt_input() override;

    // The open sale entry sheet; null when none is open.
    static w_tkt_input* running();

    // Events of the sheet -------------------------------------------------
    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 closequery() override;
    // What closing saves (w_tkt_input.cpp): the sale while it may be saved.
    qint32 of_changes_pending() override;
    qint32 of_save_changes() override;
    Q_INVOKABLE qint32 key(int key, quint32 keyflags) override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    Q_INVOKABLE void ue_resize();
    Q_INVOKABLE void ue_tab_retrieve();
    Q_INVOKABLE void ue_split_h();
    Q_INVOKABLE void ue_gen_tick(const QString& agent_rec, const QString& rec_info);
    Q_INVOKABLE qint32 ue_pnr_info(const QString& pnr_info, const QString& as_agent_rec);
    Q_INVOKABLE void ue_fill_tick();
    Q_INVOKABLE void ue_fill_tick_abc(const QString& as_origin_des, const QString& as_abc);
    Q_INVOKABLE void ue_res_result(const QString& as_result, const QString& as_agent_rec);
    Q_INVOKABLE qint32 ue_save(qint32 ai_tab_index);
    Q_INVOKABLE qint32 ue_save_lc(qint32 ai_tab_index, qint32 ai_one_tkt_hd, qint32 ai_curr_hd);
    Q_INVOKABLE qint32 ue_save_bws(qint32 ai_tab_index);
    Q_INVOKABLE void ue_fill_tkt_prop();

    // Shared state ----------------------------------------------------------
    rt::Decimal id_bl_v = rt::Decimal::fromParts(333333333333333312LL, 18);  // kept; nothing reads it
    rt::Decimal id_bl_h = rt::Decimal::fromParts(25, 2);    // passenger area's share of the stacked height
    rt::Decimal id_bl_h2 = rt::Decimal::fromParts(5, 1);    // ticket face's share
    rt::Decimal id_dis_right = 340;                         // room for the button column
    rt::Decimal id_dis_bottom = 110;                        // room for the button row
    QPointer<n_ds> ids_get_tkt_id;                          // dw_get_tkt_id on sqlca, from opening to closing
    // The last parsed booking, element 0 of each: every import that gets an
    // answer starts both over from one empty record, then the parser fills
    // them (empty until the first import).
    std::vector<str_pnr> istr_pnr;
    std::vector<str_pnr_fn> istr_pnr_fn;
    QString is_pnr;         // booking text of the last answer, offered again by the PNR button
    QString is_pnr_no;      // its record number: five characters, the locator found, or ""
    QString is_tkt_in_chd;  // its passenger type: "A", "B", "C" or "D" (all)
    bool ib_bro_save = false;
    qint32 il_tkt_id_old = 0;
    // The loaded ticket's stock status when the sale was loaded (upper case,
    // no end blanks; "" when not loaded): a sale refunded or voided before
    // it was looked up is refused as such, not as changed since.
    QString is_tkt_status_old;
    // The conjunction allocation dialog's class, opened by name with the
    // exchange store; it answers through the sheet's Tag ("OK", "cancel").
    QString is_mulit_hd = QStringLiteral("w_tkt_mulit_hd");

    // Controls, in creation order -----------------------------------------
    u_dw* dw_seg = nullptr;
    u_dw* dw_pass = nullptr;
    u_horz* st_horz = nullptr;
    u_cb* cb_seg_i = nullptr;
    u_tkt_face* tab_face = nullptr;
    u_cb* cb_pnr = nullptr;
    u_cb* cb_pass_i = nullptr;
    u_cb* cb_pass_d = nullptr;
    u_cb* cb_pass_check = nullptr;
    rt::ui::StaticText* st_pass = nullptr;
    u_cb* cb_seg_d = nullptr;
    u_cb* cb_reset = nullptr;
    u_cb* cb_save = nullptr;
    u_horz* st_horz2 = nullptr;
    u_cb* cb_bws = nullptr;
    u_cb* cb_tkt_type = nullptr;
    u_cb* cb_wkp = nullptr;
    u_sle* sle_co_no = nullptr;
    u_cb* cb_co_no = nullptr;
    u_cb* cb_co_no_fill = nullptr;

    // Controls' events --------------------------------------------------------
    // The sheet (w_tkt_input.cpp).
    void cb_wkp_clicked();
    void cb_tkt_type_clicked();
    qint32 st_horz_qarn_mouseup(quint32 flags, int xpos, int ypos);
    qint32 st_horz2_qarn_mouseup(quint32 flags, int xpos, int ypos);

    // The passenger grid (w_tkt_input_passengers.cpp).
    void dw_pass_constructor();
    qint32 dw_pass_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    qint32 dw_pass_editchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    void dw_pass_qarn_after_insert(qint32 row);
    void dw_pass_qarn_after_add(qint32 row);
    void dw_pass_qarn_after_delete(qint32 deletedrow);
    void cb_pass_i_clicked();
    void cb_pass_d_clicked();

    // The segment grid (w_tkt_input_segments.cpp).
    void dw_seg_constructor();
    void dw_seg_qarn_after_insert(qint32 row);
    void dw_seg_qarn_after_add(qint32 row);
    void dw_seg_qarn_after_delete(qint32 deletedrow);
    // A segment changed by another operator since it was read is told by
    // the save (sales/u_tkt_face.h sales_changed_elsewhere).
    qint32 dw_seg_dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax, int buffer,
                          qint32 row);
    void cb_seg_i_clicked();
    void cb_seg_d_clicked();

    // The check (w_tkt_input_check.cpp).
    void cb_pass_check_constructor();
    long cb_pass_check_clicked();

    // The reset (w_tkt_input_reset.cpp).
    void cb_reset_clicked();

    // Browse-and-modify (w_tkt_input_browse.cpp).
    void cb_bws_clicked();

    // The customer number (w_tkt_input_customer.cpp).
    void cb_co_no_constructor();
    void cb_co_no_fill_constructor();
    void cb_co_no_clicked();
    void cb_co_no_fill_clicked();
    qint32 sle_co_no_qarn_editchanged();
    qint32 sle_co_no_modified();

    // The booking-record import (w_tkt_input_import.cpp).
    void cb_pnr_clicked();

    // The save (w_tkt_input_save.cpp).
    void cb_save_clicked();
    // The save button's round (w_tkt_input_save.cpp, steps in its head): 1
    // when a save event stored the sale, -1 when one ran and stored nothing,
    // 0 when the round stopped before any save event.
    qint32 of_save_sale();
    // The segments one ticket of a face page holds; -1 for no page and for a
    // hand-written face without a coupon count (the sale then goes as one
    // ticket per passenger).
    qint32 of_ticket_capacity(qint32 ai_tab_index) const;
    // cb_pass_check's clicked, raised by name: 0 to save (-1 when it gave
    // no answer).
    long of_check_for_save();
    // The save button's conjunction round: more segments than one ticket
    // holds, outside browse-and-modify. As of_save_sale: 1 when ue_save_lc
    // stored the sale, -1 when it ran and stored nothing, 0 when the round
    // stopped before (the dialog cancelled or closed without a decision, the
    // check refused).
    qint32 of_save_conj(qint32 ai_tab_index, qint32 ai_one_tkt_hd, qint32 ai_curr_hd);

    // The typed sale (w_tkt_input.cpp): of_mark_clean takes what the grids
    // and the five faces hold as the sale started afresh, loaded or stored;
    // of_sale_changed says whether they hold anything else now (never before
    // the first mark: a sheet refused as it opened asks nothing as it closes).
    void of_mark_clean();
    bool of_sale_changed() const;

    // Helpers ---------------------------------------------------------------
    // Looks the ticket up in the stock (dw_get_tkt_id's select, bound, one
    // query on the stock's unique index) and puts its six properties into
    // the passenger row, or nulls when no single valid stock row answers
    // (a failed read is logged).
    void of_lookup_ticket(long row, const QString& code, const QString& number);
    // Reads the stock of every passenger row again in one query and puts
    // what it holds now into the rows; false (logged, reported) when the
    // read fails.
    bool of_reread_stock();
    // After a split bar is released: the 300-unit rule, the new shares and
    // the layout.
    void of_release_bars();

private:
    void findControls();
    // Of the passenger types `as_types` ("A", "B", "C"), those whose own fare
    // line of the last booking differs from the line the face fill takes for
    // `as_abc` (currencies, amounts, taxes, rates); a type without a line of
    // its own is none of them, nor is any when `as_abc` has no line
    // (w_tkt_input_face_fill.cpp).
    QStringList of_fares_apart(const QString& as_abc, const QStringList& as_types) const;
    // Before an import of all passengers: true to go on (w_tkt_input_import.cpp).
    bool of_all_at_adult_fare(const str_pnr& pnr);
    // Browse-and-modify: true when the face changes, on a conjunction set's
    // ticket other than its first, a figure the money rule reads from the
    // first alone; the refusal naming the first ticket is then shown. The
    // save button asks it before the check's question, ue_save_bws again
    // before it writes (w_tkt_input_save.cpp).
    bool of_set_figure_refused(u_dw* face);
    // A save event's answer as of_save_sale's: 1 (the sale marked clean)
    // for 0, else -1.
    qint32 of_saved(const std::optional<qint32>& result);
    // Browse-and-modify: what a clerk reads whose loaded sale another clerk
    // refunded, voided or changed since it was loaded, the check or the save
    // finding it so (w_tkt_input_save.cpp), under "错误信息".
    static QString of_sale_changed_text();
    // Browse-and-modify: what a clerk reads whose loaded sale was refunded
    // ("R") or voided ("W") before it was loaded, in the words the refund
    // and collection lookups use.
    static QString of_sale_taken_back_text(const QString& status);
    // What the grids and the five faces hold, every buffer, as one text.
    QString of_sale_contents() const;
    QString is_sale_clean;               // of_sale_contents() when last marked clean
    QPointer<w_pnr_trans> iw_pnr_trans;  // the paste dialog while an import waits for it
    bool ib_pnr_asking = false;          // an import asks about the fares of all passengers
    QString is_pnr_waiting;              // text from the serial line that came meanwhile
    bool ib_pass_typing = false;  // the passenger grid's test runs for a keystroke
    // dw_pass's columns by number: code, number, name, the six properties.
    int ii_pass_code = 0, ii_pass_number = 0, ii_pass_name = 0;
    std::array<int, 6> ii_pass_properties{};
};
