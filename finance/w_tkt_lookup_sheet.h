// The shared core of the refund and void sheets (w_tkt_refund, w_tkt_waste):
// the code and number inputs, the ticket lookup, the face and segment tab,
// the amount row with its clock, and the band layout with its splitter. A
// descendant builds its own layout (tab_1, st_horz, ddlb_1, em_tkt_no,
// cb_ok, st_1, st_2, dw_1, cb_save, cb_prv_v, gb_1), calls initControls()
// and gives its own parts:
//   inputRule(complete)  the buttons the complete input switches (cb_ok);
//   layoutAmount(y, h)   the amount band below the splitter (dw_1, cb_save);
//   beforeLookup()       what each click of cb_ok does first;
//   gate(found)          its gate: the messages to show, admitted or not;
//   loadAmounts(found)   the amount row of an admitted ticket.
//
// Inputs: cb_ok is on exactly while the trimmed number is not empty and a
// list entry is current (judged on the list's selectionchanged and the
// number's qarn_editchanged); Enter after an edit moves the focus list ->
// number -> cb_ok (the number only when not blank).
//
// cb_ok: every click first clears the face, the segments and the amount row
// and disables cb_save, so nothing of an earlier ticket stays to be saved;
// then the lookup (finance/tktlookup.h; its refusal under "错误信息"), the
// gate (each message under "错误信息", in order), and for an admitted ticket
// only: il_tkt_id, il_flow_id and the status read are taken, the face object
// of the pair is put on page 1 (a pair outside the five leaves an empty
// face) and retrieved with the segments by flow number, cb_prv_v is enabled
// when the face's if_voucher is "Y", and the amount row is loaded. A missing
// sale record (no amount row) refuses with "该机票没有做过票面信息录入！"
// and leaves everything cleared; then cb_save is enabled.
//
// The clock: open inserts an empty face row and an amount row with the
// operator and the server time and starts a one-second timer that keeps
// dt_do of the amount row current (of_clock_dt: while the server is out of
// reach the workstation's time, without a word: a tick is not the
// operator's action); pauseClock() stops it while a save runs.
// Closing after the operator typed into the amount row of an admitted
// ticket (any value other than the clock's changed since the lookup) asks
// the save question: 是 saves as 保存 does (of_save_changes, the
// descendant's) and closes only once it is stored, 否 closes, 取消 stays
// (framework/windows/qarn_w_main.h). Closing then releases the lookup
// datastore and stops the timer.
//
// Layout (ue_resize, on resize and on the splitter's release): the search bar
// of id_dis (140) units at the top; tab_1 at 0, id_dis, the workspace width,
// id_bl_h (0.75) of the pane height (workspace height - id_dis - 16); the
// splitter 16 high below it (x 10, to the right edge), limits 800 and H - 400;
// the amount band below. Releasing the splitter sets id_bl_h to the bar's
// share of the pane height (kept when the pane height is not positive).
// Sizes are clamped at 0.
#pragma once

#include "finance/tktlookup.h"
#include "finance/u_tkt_refund.h"
#include "framework-ext/n_ds.h"
#include "framework-ext/u_cb.h"
#include "framework-ext/u_ddlb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_em.h"
#include "framework-ext/u_horz.h"
#include "framework-ext/w_main.h"
#include "runtime/decimal.h"

#include <QPointer>

class w_tkt_lookup_sheet : public w_main {
    Q_OBJECT
public:
    explicit w_tkt_lookup_sheet(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    Q_INVOKABLE qint32 closequery() override;
    Q_INVOKABLE void timer();
    qint32 of_changes_pending() override;
    Q_INVOKABLE void ue_resize();

    qint32 ddlb_1_selectionchanged(int index);
    qint32 ddlb_1_modified();
    qint32 em_tkt_no_qarn_editchanged();
    qint32 em_tkt_no_modified();
    qint32 cb_ok_clicked();
    qint32 st_horz_qarn_mouseup(quint32 flags, int xpos, int ypos);

    // The ticket code behind the current list entry; empty without one.
    QString ticketCode() const;
    bool inputComplete() const;
    void pauseClock(bool paused);

    QPointer<n_ds> ids_pzh1;
    QPointer<n_ds> ids_tkt_from_ticket;
    rt::Decimal id_bl_h = rt::Decimal::fromParts(75, 2);
    rt::Decimal id_dis = 140;
    qint32 il_tkt_id = 0;
    qint32 il_flow_id = 0;  // the admitted ticket's sale
    rt::Value iv_status;    // its tkt_status as read

    QPointer<u_tkt_refund> tab_1;
    QPointer<u_horz> st_horz;
    QPointer<u_ddlb> ddlb_1;
    QPointer<u_em> em_tkt_no;
    QPointer<u_cb> cb_ok;
    QPointer<u_dw> dw_1;
    QPointer<u_cb> cb_save;
    QPointer<u_cb> cb_prv_v;

protected:
    // Finds the common controls of the layout and binds the common events;
    // false (the sheet stays inert) when one is missing.
    bool initControls();
    virtual void inputRule(bool complete);
    virtual void layoutAmount(int y, int height) = 0;
    virtual void beforeLookup() {}
    virtual finance::GateAnswer gate(const finance::TicketFound& found) = 0;
    virtual bool loadAmounts(const finance::TicketFound& found) = 0;
    // Face, segments and amount row emptied, cb_save off, no ticket held.
    void clearTicket();
    // An empty amount row with the operator and the server time.
    void blankAmountRow();
    void showError(const QString& text);

private:
    void loadFace(const finance::TicketFound& found);
    // The amount row's values but the clock's, as one text.
    QString typedAmounts() const;
    bool ready_ = false;
    QString loadedAmounts_;  // typedAmounts() as the lookup left them
};
