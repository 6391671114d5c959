// The DataWindow master/detail service: keeps detail controls in step with
// the current row of one master control, and saves the master with its
// details in one cascaded save.
//
// Binding: the master creates the service when its linkage switch goes on
// and binds itself with of_init; the service references the master, the
// details and the controls of the update order and owns none of them. A
// detail or a control of the update order that is gone is skipped.
//
// Refresh (qarn_rowfocuschanged, raised by the master for its new current
// row; 0 or less: no row): each link in the order it was made, by the
// linkage style:
//   filter   (1) the detail's filter becomes the link's condition text,
//                is applied, and rowfocuschanged is posted to the detail
//                with its current row, so its own details follow;
//   retrieve (2) the master's values of the link's columns, in their own
//                types (null without a row), become the detail's first
//                retrieve arguments in column order; the detail is
//                retrieved, or emptied without a master row;
//   scrollto (3) the detail scrolls to the first row the condition finds;
//   nothing  (0) nothing is refreshed (the style at creation).
// Results of the calls on the details are not examined.
//
// Condition text (of_get_filter): one bracketed condition per column pair,
// joined by " And": "(col = value)", or "( isnull(col) )" for a null master
// value. The value is written by the detail column's ColType: char as a
// literal, date / datetime / time as date("..."), datetime("...") (a date
// alone completed with " 00:00:00") and time("..."), a number bare. Every
// value from a master row goes into the text as a literal through
// qarn_dwsvr_quoted ('"' and '~' escaped), so a master value cannot end the
// literal and add a clause; only a plain number stands bare. The text is an
// expression evaluated in memory, never SQL. Null without a valid gnv_app;
// "" for a link without columns (a filter that shows every row).
//
// Cascaded save (qarn_update, the master's of_update while the service is
// on): over the update order (the master alone until of_set_updateorder):
// accept edits (refused: -1); nothing modified or deleted: 1; the save
// question when asked (否: 1, 取消: -1; 否 after a commit found not stored
// asks again); a pending save of the controls' changes settled first
// (framework/dw/qarn_saveprobe.h: stored and unchanged, 1 with the flags
// reset when asked); every qarn_before_update must give
// 1 (else -1, nothing sent); two passes with the update argument "D" (last
// control first) and "IU" (first control first), in the order of the update
// style (toptobottom: "IU" first; bottomtotop, the default: "D" first),
// never resetting the row states; a pass previews (sqlpreview) and sends
// only the statements of its own letters, the others are not raised at
// all; every update argument back to "IUD";
// qarn_after_update other than 1 (no answer is success): -1. Autocommit
// commits each control's transaction once (qarn_commit_save, the probe made
// of the rows and hooks of the controls saved on it); a control without a
// stored transaction or a save not stored makes the save -1. A failed pass (its
// Update's result), a refusing after hook and a failed commit roll back
// every control's transaction and keep every row state, so the operator
// can correct and save again.
#pragma once

#include "framework-ext/n_base.h"
#include "runtime/ui/datawindow.h"

#include <QPointer>
#include <QStringList>
#include <vector>

class qarn_u_dw;

class qarn_n_cst_dwsvr_linkage : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_dwsvr_linkage(QObject* parent = nullptr) : n_base(parent) {}

    // Linkage styles.
    static constexpr qint16 nothing = 0;
    static constexpr qint16 filter = 1;
    static constexpr qint16 retrieve = 2;
    static constexpr qint16 scrollto = 3;
    // Update styles.
    static constexpr qint16 toptobottom = 1;
    static constexpr qint16 bottomtotop = 2;

    // One linked detail; mastercol[i] pairs with detailcol[i].
    struct linkto {
        QPointer<qarn_u_dw> dw;
        QStringList mastercol;
        QStringList detailcol;
    };

    // The cascaded save; the arguments mean what the master's of_update
    // says. 1 saved, nothing to save or 否; -1 refused, cancelled, a hook
    // refused or the commit failed; a failed pass's Update result.
    Q_INVOKABLE virtual qint32 qarn_update(bool ab_accepttext, bool ab_resetflags, bool ab_autocommit, bool ab_prompt);
    // Refreshes every linked detail for the master row currentrow.
    Q_INVOKABLE virtual void qarn_rowfocuschanged(qint32 currentrow);

    // The master; the update order becomes the master alone; the row focus
    // indicator setting is applied to it.
    Q_INVOKABLE virtual void of_init(qarn_u_dw* adw_parent);
    // Adds a link at the end. Arrays of different lengths give a link
    // without columns. A detail may be linked more than once.
    void of_linkto(qarn_u_dw* adw_detail, const QStringList& as_mastercol, const QStringList& as_detailcol);
    // The update order replaced whole: the master first, each detail after
    // the controls it depends on.
    void of_set_updateorder(const std::vector<qarn_u_dw*>& adw_update);
    // Below 0 or above 3: nothing (0).
    Q_INVOKABLE void of_set_linkagestyle(qint16 ai_linkagestyle);
    Q_INVOKABLE qint16 of_get_linkagestyle() const { return ii_linkagestyle; }
    // Below 1 or above 2: toptobottom (1).
    Q_INVOKABLE void of_set_updatestyle(qint16 ai_updatestyle);
    Q_INVOKABLE qint16 of_get_updatestyle() const { return ii_updatestyle; }
    // True when a control of the update order has modified or deleted rows.
    Q_INVOKABLE bool of_itemchanged() const;
    // A date followed by a time (qarn_dwsvr_isdatetime).
    Q_INVOKABLE bool of_is_datetime(const QString& as_dt) const;
    // The condition text linking detail number detaildw_n (from 1) to the
    // master row currentrow; null without gnv_app or for no such link.
    Q_INVOKABLE QString of_get_filter(qint32 detaildw_n, qint32 currentrow);
    Q_INVOKABLE bool of_is_setrowfocusindicator() const { return ib_setrowfocusindicator; }
    // Stores both and shows the indicator on the master (off when false).
    void of_set_setrowfocusindicator(bool ab_setrowfocusindicator, rt::ui::RowFocusIndicator a_rowfocusind);
    // The same with the hand pointer.
    Q_INVOKABLE void of_set_setrowfocusindicator(bool ab_setrowfocusindicator);
    // True when a control of the update order allows updating.
    Q_INVOKABLE bool of_is_allowupdate() const;
    // The controls of the update order that still exist, in order: the
    // controls the cascaded save writes.
    std::vector<qarn_u_dw*> updateOrder() const;

    QPointer<qarn_u_dw> idw_parent;

protected:
    std::vector<linkto> istr_linkto;
    std::vector<QPointer<qarn_u_dw>> idw_update;
    qint16 ii_linkagestyle = nothing;
    qint16 ii_updatestyle = bottomtotop;
    bool ib_setrowfocusindicator = true;
    rt::ui::RowFocusIndicator i_rowfocusind = rt::ui::RowFocusIndicator::Hand;
};
