// The sheet of a read-only report with a period row and a ticket-number
// range row (sharedkit/reportquery.h, sharedkit/rangeinput.h): its layout
// holds em_s and em_e (the period), cb_time (时段检索), ddlb_1 with em_min
// and em_max (the code and the numbers, the codes kept in ids_pzh1),
// cb_tkt_no (票号检索) and the report dw_1. A descendant gives its layout
// name, the object the period lists with and the one the range lists with,
// and keeps its registry name, title and members of its own.
//
// buildSheet(layout), called from the descendant's constructor (the layout
// names that class), loads the layout; a missing control leaves dw_1 null
// and binds nothing (open and resize then do nothing of their own). Otherwise
// the report starts on the period object, carries the query services
// (sk_set_query_services) and is bound to sqlca; cb_tkt_no starts disabled
// (cb_time as its layout has it), and the members below are bound to the
// controls' events:
//   em_s_/em_e_qarn_editchanged  the period button's rule (applyRule)
//   em_s_/em_e_modified          focus moves on (start to end to cb_time)
//   ddlb_1_selectionchanged, em_min_/em_max_qarn_editchanged,
//   em_min_/em_max_modified      the range input's steps
//   cb_time_clicked              listPeriod(periodObject())
//   cb_tkt_no_clicked            listRange(irg, rangeObject(), rangeCode())
// A descendant binds any further event itself, after buildSheet.
//
// open(): lists the default period (listDefault); no default period: the
// sheet closes without a word. resize(): dw_1 fills the work space from
// (10, 230), 10 free on the right and at the bottom.
// rangeCode(): the code the range lists with; by default the list's own
// value (TicketRangeInput::code, a null when none is chosen).
#pragma once

#include "framework-ext/n_ds.h"
#include "framework-ext/u_cb.h"
#include "framework-ext/u_ddlb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_em.h"
#include "framework-ext/w_main.h"
#include "sharedkit/rangeinput.h"
#include "sharedkit/reportquery.h"

#include <QPointer>
#include <QString>

class w_report_query_sheet : public w_main {
    Q_OBJECT
public:
    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;

    Q_INVOKABLE qint32 em_s_qarn_editchanged();
    Q_INVOKABLE qint32 em_e_qarn_editchanged();
    Q_INVOKABLE qint32 em_s_modified();
    Q_INVOKABLE qint32 em_e_modified();
    Q_INVOKABLE qint32 ddlb_1_selectionchanged(int index);
    Q_INVOKABLE qint32 em_min_qarn_editchanged();
    Q_INVOKABLE qint32 em_max_qarn_editchanged();
    Q_INVOKABLE qint32 em_min_modified();
    Q_INVOKABLE qint32 em_max_modified();
    Q_INVOKABLE qint32 cb_time_clicked();
    Q_INVOKABLE qint32 cb_tkt_no_clicked();

    // The report objects this sheet lists with.
    QString periodObject() const { return periodObject_; }
    QString rangeObject() const { return rangeObject_; }

    QPointer<n_ds> ids_pzh1;
    TicketRangeInput irg;
    ReportQuery iquery;

    QPointer<u_em> em_s;
    QPointer<u_em> em_e;
    QPointer<u_cb> cb_time;
    QPointer<u_ddlb> ddlb_1;
    QPointer<u_em> em_min;
    QPointer<u_em> em_max;
    QPointer<u_cb> cb_tkt_no;
    QPointer<u_dw> dw_1;

protected:
    w_report_query_sheet(QObject* parent, const QString& periodObject, const QString& rangeObject);
    // Loads `layout` and binds its controls; the descendant's constructor
    // calls it (the layout names the descendant's class). False when the
    // layout did not load.
    bool buildSheet(const QString& layout);

    virtual rt::Value rangeCode() const;

private:
    QString periodObject_;
    QString rangeObject_;
};
