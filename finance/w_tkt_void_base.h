// The base of the two stock-void dialogs, w_tkt_blank_waste ("空白票作废":
// a blank ticket to "K", history "BW") and w_tkt_take_waste ("放票作废": a
// ticket without sale to "W", history "FW"). Each descendant names its
// layout (the same controls: em_tkt_code3, em_tkt_no, cb_ok, cb_save, dw_1,
// st_1, gb_1) and the rule of the tickets it may void.
//
// Opening: rt::ui::openWithParm(name, "code\r\nnumber"). The parameter is
// split at its first CR LF (tkt_void_split_parm); both parts, trimmed of
// blanks, go into the edits and the search runs at once. A parameter
// without CR LF (empty, null) leaves the edits empty and searches nothing.
// 检索 is enabled exactly while both edits hold text (trimmed); a completed
// code moves the focus to the number, a completed number to 检索.
//
// Search: dw_1 retrieves the stock rows of that code and number (bound
// values). Exactly one row: it becomes the ticket of the save (il_tkt_id and
// the status read, is_status) and 保存 is enabled. Several rows: "请检查票号
// 位数？" under "错误信息". None, or a failed read: one empty row is shown.
// In both cases no ticket is held and 保存 is disabled.
//
// Save (保存): only the ticket the latest search found alone, whatever the
// edits hold now. dt_tkt_waste takes the server's clock (of_get_dt) and
// tkt_status the void's status, in row 1. In one rt::TransactionScope on
// sqlca: one UPDATE of the stock row by tkt_id, comparing the status read
// and the void's rule (no sale record: flow_id null or 0; the descendant's
// status condition), setting the status, the void time and those of
// tkt_material_fare, tkt_waste_fare, tkt_live_cmt that the operator
// changed, all values bound; it must change exactly one row. Then the
// history entry (pf_tkt_status_log with the operator's number and a null
// second employee), then one commit whose result is checked. No message
// box opens while the transaction is open. A row that the rule refuses (a
// sold ticket, a status the void does not take, a ticket voided meanwhile)
// gives "该机票状态不能作废！！" under "错误信息"; a failed statement
// "更新票库表失败！！"; a failed history entry or commit the database error
// (u_dw::dberror). Any of them rolls everything back, keeps the row as shown
// and 保存 enabled. After the commit: the success text under "提示信息",
// 保存 disabled, the dialog closes answering 0.
#pragma once

#include "framework-ext/u_cb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_em.h"
#include "framework-ext/w_response.h"

#include <QPointer>

// The void-dialog parameter: the code before the first CR LF and the number
// after it, both trimmed of blanks. False (both empty) when the parameter
// holds no CR LF.
bool tkt_void_split_parm(const QString& parm, QString* code, QString* number);

class w_tkt_void_base : public w_response {
    Q_OBJECT
public:
    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    Q_INVOKABLE void ue_resize();

    void dw_1_constructor();
    qint32 em_tkt_code3_modified();
    qint32 em_tkt_no_modified();
    qint32 em_tkt_code3_qarn_editchanged();
    qint32 em_tkt_no_qarn_editchanged();
    qint32 cb_ok_clicked();
    qint32 cb_save_clicked();

    // The stock row of the latest search that found exactly one (0: none),
    // and its status as read.
    qint32 il_tkt_id = 0;
    QString is_status;

    QPointer<u_dw> dw_1;
    QPointer<u_em> em_tkt_code3;
    QPointer<u_em> em_tkt_no;
    QPointer<u_cb> cb_ok;
    QPointer<u_cb> cb_save;

protected:
    explicit w_tkt_void_base(QObject* parent);
    // Builds the controls of the layout and binds their events; called by
    // the descendant's constructor (the layout names the descendant's class).
    void initControls(const QString& layout);

    virtual QString voidStatus() const = 0;     // the status the void sets
    virtual QString voidSubType() const = 0;    // the history entry's sub-type
    // SQL on ticket.tkt_status, no values; compares the status upper-cased,
    // as the void sheet's gate does.
    virtual QString voidCondition() const = 0;
    virtual QString savedText() const = 0;      // the success message

private:
    void enableSearch();
};
