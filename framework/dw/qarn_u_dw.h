// The framework's DataWindow control (business code places it as u_dw): a
// runtime DataWindow with the framework's constants and message-box family,
// its permission flags, the switches of its optional services, a
// row-selection mode and the transaction it is bound to; retrieve with
// stored arguments, one update protocol, row operations under the flags,
// editing rules, mouse events with a pop-up menu, and its database and
// run-time errors handed to the application manager gnv_app.
//
// Flags and switches: every setter stores its argument and does nothing
// else, except the service switches. A switch turned on creates its service
// by extension-layer name when none is live and binds it to the control
// (of_init(this), of_set_parent(this) for multi-table update); turned off it
// destroys the live object and undoes nothing the service applied. A
// service predicate answers true only while the switch is on and the object
// is live. The control owns its services and destroys them all in its
// destructor event; it never owns, connects or destroys its transaction.
#pragma once

#include "framework/base/qarn_base.h"
#include "framework/dw/qarn_dwds.h"
#include "runtime/ui/datawindow.h"

#include <QPointer>
#include <array>

class n_tr;
class n_cst_dwsvr_colselect;
class n_cst_dwsvr_dropdownsearch;
class n_cst_dwsvr_filter;
class n_cst_dwsvr_printpreview;
class n_cst_dwsvr_sort;
class n_cst_dwsvr_findreplace;
class n_cst_dwsvr_rowselect;
class n_cst_dwsvr_linkage;
class n_cst_dwsvr_multitableupdate;

class qarn_u_dw : public rt::ui::DataWindow, public qarn_base {
    Q_OBJECT
public:
    // Width 494, height 360, tab order 10, lowered border, live scrolling.
    explicit qarn_u_dw(QObject* parent = nullptr);
    ~qarn_u_dw() override;

    static constexpr qint16 singleline = 1;
    static constexpr qint16 multiline = 2;

    // ---- state, switches and life cycle ----

    Q_INVOKABLE void of_set_allowinsert(bool ab_allowinsert) { ib_allowinsert = ab_allowinsert; }
    Q_INVOKABLE void of_set_allowdelete(bool ab_allowdelete) { ib_allowdelete = ab_allowdelete; }
    Q_INVOKABLE void of_set_allowupdate(bool ab_allowupdate) { ib_allowupdate = ab_allowupdate; }
    Q_INVOKABLE void of_set_insertscrollto(bool ab_insertscrollto) { ib_insertscrollto = ab_insertscrollto; }
    Q_INVOKABLE bool of_is_allowinsert() const { return ib_allowinsert; }
    Q_INVOKABLE bool of_is_allowdelete() const { return ib_allowdelete; }
    Q_INVOKABLE bool of_is_allowupdate() const { return ib_allowupdate; }
    Q_INVOKABLE bool of_is_insertscrollto() const { return ib_insertscrollto; }
    Q_INVOKABLE bool of_is_allowsaveas() const { return ib_allowsaveas; }
    Q_INVOKABLE void of_set_allowsaveas(bool ab_allowsaveas) { ib_allowsaveas = ab_allowsaveas; }
    Q_INVOKABLE void of_set_allowproperties(bool ab_allowproperties) { ib_allowproperties = ab_allowproperties; }
    Q_INVOKABLE bool of_is_allowproperties() const { return ib_allowproperties; }
    Q_INVOKABLE bool of_is_allowpopmenu() const { return ib_allowpopmenu; }
    Q_INVOKABLE void of_set_allowpopmenu(bool ab_allowpopmenu) { ib_allowpopmenu = ab_allowpopmenu; }
    Q_INVOKABLE void of_set_entertotab(bool ab_entertotab) { ib_entertotab = ab_entertotab; }
    Q_INVOKABLE bool of_is_entertotab() const { return ib_entertotab; }
    Q_INVOKABLE bool of_is_loadprivate() const { return ib_loadprivate; }
    Q_INVOKABLE void of_set_loadprivate(bool ab_loadprivate) { ib_loadprivate = ab_loadprivate; }
    // Printing is a switch without a service object.
    Q_INVOKABLE void of_set_printsvr(bool ab_printsvr) { ib_printsvr = ab_printsvr; }
    Q_INVOKABLE bool of_is_printsvr() const { return ib_printsvr; }

    Q_INVOKABLE void of_set_colselectsvr(bool ab_colselectsvr);
    Q_INVOKABLE bool of_is_colselectsvr() const;
    Q_INVOKABLE void of_set_dropdownsearchsvr(bool ab_dropdownsearchsvr);
    Q_INVOKABLE bool of_is_dropdownsearchsvr() const;
    Q_INVOKABLE void of_set_filtersvr(bool ab_filtersvr);
    Q_INVOKABLE bool of_is_filtersvr() const;
    Q_INVOKABLE void of_set_printpreviewsvr(bool ab_printpreviewsvr);
    Q_INVOKABLE bool of_is_printpreviewsvr() const;
    Q_INVOKABLE void of_set_sortsvr(bool ab_sortsvr);
    Q_INVOKABLE bool of_is_sortsvr() const;
    Q_INVOKABLE void of_set_findreplacesvr(bool ab_findreplacesvr);
    Q_INVOKABLE bool of_is_findreplacesvr() const;
    Q_INVOKABLE void of_set_linkagesvr(bool ab_linkagesvr);
    Q_INVOKABLE bool of_is_linkagesvr() const;
    Q_INVOKABLE void of_set_multitableupdatesvr(bool ab_multitableupdatesvr);
    Q_INVOKABLE bool of_is_multitableupdatesvr() const;
    // Row selection: on with a live service binds it again (it reads the
    // mode anew); off deselects every selected row, also when it was off.
    Q_INVOKABLE void of_set_rowselectsvr(bool ab_rowselectsvr);
    // Mode 1 (one row at a time) or 2 (several) is stored first, then the
    // switch runs; any other mode changes nothing at all.
    Q_INVOKABLE void of_set_rowselectsvr(bool ab_rowselectsvr, qint16 ai_rowselectmode);
    Q_INVOKABLE bool of_is_rowselectsvr() const;
    Q_INVOKABLE qint16 of_get_rowselectmode() const { return ii_rowselectmode; }
    // True when column selection, filter, sort, print preview or printing is
    // switched on (the flags only).
    Q_INVOKABLE bool of_is_havesvr() const;

    // Binds the control to the transaction: stored first (it stays stored
    // when the binding fails), then bound; 1 or the binding's -1.
    Q_INVOKABLE qint16 of_settransobject(n_tr* atr_trans);
    // The same binding: the runtime keeps no connection of the control's own.
    Q_INVOKABLE qint16 of_settrans(n_tr* atr_trans);
    // The transaction of the last binding; nullptr before any.
    Q_INVOKABLE n_tr* of_get_trans() const;

    // Clears the stored retrieve arguments and, while gnv_app's per-user
    // layout service is on, applies the operator's stored layout
    // (ib_loadprivate: whether one was applied).
    Q_INVOKABLE qint32 constructor();
    // Switches every service off, in the order of the switches above.
    Q_INVOKABLE qint32 destructor();

    // The stored retrieve arguments, readable by other objects, and the nine
    // service objects, public for the service dialog, the pop-up menu and
    // business code.
    std::array<rt::Value, 10> iany_retrievearg;   // null at construction
    QPointer<n_cst_dwsvr_colselect> inv_colselect;
    QPointer<n_cst_dwsvr_dropdownsearch> inv_dropdownsearch;
    QPointer<n_cst_dwsvr_filter> inv_filter;
    QPointer<n_cst_dwsvr_printpreview> inv_printpreview;
    QPointer<n_cst_dwsvr_sort> inv_sort;
    QPointer<n_cst_dwsvr_findreplace> inv_findreplace;
    QPointer<n_cst_dwsvr_rowselect> inv_rowselect;
    QPointer<n_cst_dwsvr_linkage> inv_linkage;
    QPointer<n_cst_dwsvr_multitableupdate> inv_multitableupdate;

    // ---- retrieve with stored arguments ----

    // Retrieves with the ten stored arguments (framework/dw/qarn_dwds.h), then,
    // while ib_autorollbackafterretrieve is on, rolls the bound transaction
    // back to end the read, unless it holds writes not yet committed. Rows
    // retrieved, or -1. A descendant that redefines it changes every form.
    Q_INVOKABLE virtual long of_retrieve();
    // Stores the n arguments (the slots past them become null), then
    // of_retrieve().
    template <class A1, class... A> long of_retrieve(const A1& aany_1, const A&... aany)
    {
        static_assert(sizeof...(A) < 10, "at most ten retrieve arguments");
        const rt::Value values[] = {rt::Value(aany_1), rt::Value(aany)...};
        qarn_store_retrieveargs(iany_retrievearg, values);
        return of_retrieve();
    }
    // Slots 1..n take the values; the others keep theirs; nothing retrieved.
    void of_set_retrievearg(const rt::Args& aany) { qarn_set_retrieveargs(iany_retrievearg, aany); }
    Q_INVOKABLE bool of_is_autorollbackafterretrieve() const { return ib_autorollbackafterretrieve; }
    Q_INVOKABLE void of_set_autorollbackafterretrieve(bool ab_autorollbackafterretrieve)
    {
        ib_autorollbackafterretrieve = ab_autorollbackafterretrieve;
    }
    // With the linkage service on and rows retrieved, posts rowfocuschanged
    // with the current row; then the message object's ReturnValue.
    Q_INVOKABLE virtual long retrieveend(long rowcount);

    // ---- update protocol and database errors ----

    // Saves the control's changes. While the linkage service is on the call
    // is its qarn_update's, else while the multi-table update service is on
    // that one's (the result unchanged). Otherwise: accept the pending edit
    // (ab_accept; refused: -1); nothing modified or deleted: 1; ask "数据已经
    // 修改！！..." (ab_prompt; 否: 1 with nothing sent, 取消: -1; 否 after a
    // commit found not stored asks again); a pending save of these changes
    // settled (qarn_settle_pending); qarn_before_update must give 1 (else -1,
    // nothing sent); the engine's update without resetting the flags
    // (sqlpreview and dberror raised from it; a failure: rollback, its
    // result); qarn_after_update other than 1 (null is success): rollback,
    // -1; ab_autocommit: commit (qarn_commit_save), and a save not stored
    // rolls back and gives -1; ab_resetflag: ResetUpdate, which
    // also clears rows the update argument skipped. 1: saved.
    // Commits go through itr_trans (none stored: the save fails, -1);
    // rollbacks through itr_trans, else through the runtime binding. The short forms call the full form through the class, so a
    // descendant overriding it changes all five.
    Q_INVOKABLE qint16 of_update(bool ab_accept) { return of_update(ab_accept, false, false, false); }
    Q_INVOKABLE qint16 of_update() { return of_update(true, false, false, false); }
    Q_INVOKABLE virtual qint16 of_update(bool ab_accept, bool ab_resetflag, bool ab_autocommit, bool ab_prompt);
    Q_INVOKABLE qint16 of_update(bool ab_accept, bool ab_resetflag, bool ab_autocommit)
    {
        return of_update(ab_accept, ab_resetflag, ab_autocommit, false);
    }
    Q_INVOKABLE qint16 of_update(bool ab_accept, bool ab_resetflag)
    {
        return of_update(ab_accept, ab_resetflag, false, false);
    }
    // The commit of a save whose answer is lost (framework/dw/qarn_saveprobe.h):
    // of_set_saveprobe sets the hook that adds the control's own marks (what
    // its saves write beyond its rows) and may name where the operator looks;
    // of_saved is the control as one object of a save. A save (of_update, or
    // the linkage service's) first settles a save of these changes whose
    // outcome could not be found out (qarn_settle_pending; stored and
    // unchanged: 1 as after the commit, with the flags reset when asked); the
    // save question's 否 after a commit found not stored asks again, and after
    // a save of unknown outcome looks first and asks unless it finds it stored
    // (qarn_may_drop). Dropping the changes, and of_retrieve, forget both.
    void of_set_saveprobe(qarn_saveprobe_hook hook) { is_save.hook = std::move(hook); }
    qarn_saved of_saved() { return {this, dataStore(), &is_save, qarn_updatearg_kinds(is_updatearg)}; }
    // The last commit of the changes on screen was found not stored.
    bool of_is_savenotstored() const { return is_save.notstored; }
    // A save of the changes on screen whose outcome could not be found out.
    bool of_is_savepending() const { return is_save.haspending; }

    // Hooks for descendants: 1 lets the save go on; anything else stops it
    // before sending (before) or undoes it (after).
    Q_INVOKABLE virtual qint16 qarn_before_update() { return 1; }
    Q_INVOKABLE virtual qint16 qarn_after_update() { return 1; }
    // Declared for descendants; the framework does nothing here.
    Q_INVOKABLE virtual void qarn_update() {}
    // The statement kinds an update sends: I insert, U update, D delete,
    // tested by containment. Stored trimmed of spaces and in upper case; a
    // null argument stores null (then nothing but selects is sent).
    Q_INVOKABLE void of_set_updatearg(const QString& as_updatearg);
    Q_INVOKABLE QString of_get_updatearg() const { return is_updatearg; }
    // Before each statement the engine sends: a select always passes, an
    // insert, update or delete only while the update argument holds its
    // letter; 2 skips the statement (its row stays modified). Passing, and
    // with a null kind, text or buffer: the message object's ReturnValue.
    Q_INVOKABLE virtual qint32 sqlpreview(const rt::Value& request, const rt::Value& sqltype,
                                          const rt::Value& sqlsyntax, const rt::Value& buffer, const rt::Value& row);
    // The database refused a statement: rolls back itr_trans (else the
    // runtime binding), raises qarn_before_dberror with the five values,
    // then hands the error to gnv_app's qarn_dberror event and answers its
    // result (1: reported, the engine shows nothing). Without a valid
    // gnv_app the answer is the message object's ReturnValue (0 when there
    // is none).
    Q_INVOKABLE virtual qint32 dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax,
                                       int buffer, qint32 row);
    // Hook for descendants, after the rollback and before the report.
    Q_INVOKABLE virtual void qarn_before_dberror(qint32 sqldbcode, const QString& sqlerrtext,
                                                 const QString& sqlsyntax, int buffer, qint32 row);
    // A run-time error on the control: its six values go to gnv_app's
    // qarn_error event as received; action and return value are left as the
    // runtime set them.
    Q_INVOKABLE virtual void error(const rt::Value& errornumber, const rt::Value& errortext,
                                   const rt::Value& errorwindowmenu, const rt::Value& errorobject,
                                   const rt::Value& errorscript, const rt::Value& errorline,
                                   const rt::Value& action, const rt::Value& returnvalue);

    // ---- inserting, adding and deleting rows ----

    // Insert a row before the current one (qarn_insert), append one
    // (qarn_add), delete the current one (qarn_delete). Nothing happens
    // without the permission (of_is_allowinsert for both insert and add,
    // of_is_allowdelete) or when the before hook gives anything but 1 (for
    // delete: 1 asks "是否删除当前行？" with 否 preselected, 2 deletes without
    // asking). A delete needs a current row, which is brought into view
    // before the question without accepting its pending edit (a value refused
    // is not offered again; 否 leaves the edit as it was, the delete drops
    // it). A new row is scrolled to, and rowfocuschanged posted for it,
    // while of_is_insertscrollto. The after hook gets the new row or the
    // deleted row's former number, and is not raised when the engine
    // refused the insert or the delete.
    Q_INVOKABLE virtual void qarn_insert();
    Q_INVOKABLE virtual qint16 qarn_before_insert() { return 1; }
    Q_INVOKABLE virtual void qarn_after_insert(qint32 row) {}
    Q_INVOKABLE virtual void qarn_delete();
    Q_INVOKABLE virtual qint16 qarn_before_delete() { return 1; }
    Q_INVOKABLE virtual void qarn_after_delete(qint32 deletedrow) {}
    Q_INVOKABLE virtual void qarn_add();
    Q_INVOKABLE virtual qint16 qarn_before_add() { return 1; }
    Q_INVOKABLE virtual void qarn_after_add(qint32 row) {}
    // A row that stands for no record (a form's place while none is looked
    // up): appended with every column empty, no initial value shown, and
    // nothing in it for an update to write (New!). Its number; -1 when the
    // engine refused the row.
    long of_append_norecord();

    // ---- editing, Enter key and item validation ----

    // Enter: the runtime's processenter, raised on as qarn_dwnenter (1
    // handled, 0 left to the runtime: the edit accepted, one row down). The
    // runtime's multi-line editor keeps Enter for a new line and raises
    // neither.
    Q_INVOKABLE qint32 processenter();
    // Enter-to-Tab on: moves on exactly as Tab does and answers 1, except in
    // a current column 1000 units tall or more (0). Off: the message
    // object's ReturnValue (0 without one).
    Q_INVOKABLE virtual qint32 qarn_dwnenter();
    // An edited value is about to be set (0 accept, 1 refuse and keep the
    // focus): qarn_before_itemchanged, then, only when that answered 0,
    // qarn_after_itemchanged; the first answer other than 0, else the
    // message object's ReturnValue. Both hooks run by name, so a handler
    // bound on the control replaces its member.
    Q_INVOKABLE virtual qint32 itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    // The drop-down check. A dddw column accepts a value found in its
    // child's data column (compared as a value of the column's type, nothing
    // of the text read as an expression; a column without a child accepts
    // anything), a ddlb column a value equal to the stored value of a
    // code-table entry; an empty value in a column not of text accepts (it
    // is null). Other styles accept. A refusal shows "无匹配值！！！" under
    // "错误信息" and answers 1.
    Q_INVOKABLE virtual qint32 qarn_before_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    // The business checks' hook; here 0.
    Q_INVOKABLE virtual qint32 qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    // Every change in the editor: handed to the drop-down search service
    // (qarn_editchanged) while it is on; the message object's ReturnValue.
    Q_INVOKABLE virtual qint32 editchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data);
    // May the operator edit the column: not in a read-only DataWindow nor a
    // column whose Protect reads "1" (an expression is not evaluated); an
    // edit column unless display-only, an edit mask unless read-only, a
    // dddw or ddlb column when it allows typing (AllowEdit "YES"); any other
    // style (check box, radio buttons, unknown column) no.
    Q_INVOKABLE bool of_is_colallowedit(const QString& as_columnname) const;
    // The name of column number ai_colno; "!" when there is none.
    Q_INVOKABLE QString of_get_colname(qint16 ai_colno) const;
    // A column's caption: its tag, else the text of its header text
    // "<column>_t", else the column's name as given. The integer form (not
    // callable by name) takes the column's number.
    Q_INVOKABLE QString of_get_ccolname(const QString& as_colname) const;
    QString of_get_ccolname(qint16 ai_colno) const;

    // ---- mouse events, pop-up menu and find ----

    // Right click: the pop-up menu m_dw by the framework's right-click
    // protocol (framework/menus/qarn_popmenu.h), prepared with of_init(xpos, ypos,
    // row, dwo) as given; the current row does not move.
    Q_INVOKABLE virtual qint32 rbuttondown(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    // Click: SetRow(row), its result ignored (outside every row nothing moves).
    Q_INVOKABLE virtual qint32 clicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    // Double click: to inv_rowselect's qarn_doubleclicked while of_is_rowselectsvr.
    Q_INVOKABLE virtual qint32 doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    // Current row changed: to inv_linkage's qarn_rowfocuschanged while of_is_linkagesvr.
    Q_INVOKABLE virtual qint32 rowfocuschanged(qint32 currentrow);
    // The first row from al_start to al_end of the buffer that the find
    // expression matches, numbered within that buffer; 0 when none matches
    // or for no known buffer; the engine's negative answer for a bad
    // expression or range. The filter and delete buffers are searched in a
    // temporary n_ds holding a copy of the whole buffer, in its order.
    // a_dwbuffer counts as rt::dw::Buffer: 0 primary, 1 delete, 2 filter.
    Q_INVOKABLE qint32 of_find(const QString& as_expression, qint32 al_start, qint32 al_end, int a_dwbuffer);
    // The same on the primary buffer.
    Q_INVOKABLE qint32 of_find(const QString& as_expression, qint32 al_start, qint32 al_end);

protected:
    // A new DataWindow object: the live services that list the object's
    // columns (column selection, filter, sort, find/replace) read them
    // again, so a sheet may switch its services on before it names the
    // object, or change the object later.
    void dataObjectChanged() override;

    // Other classes reach the flags, the mode, the update argument and the
    // transaction only through the operations above; the permission flags
    // change only through their setters.
    QString is_updatearg = QStringLiteral("IUD");   // statement kinds an update sends
    QPointer<n_tr> itr_trans;
    qarn_savestate is_save;  // what the control's saves left (framework/dw/qarn_saveprobe.h)
    bool ib_entertotab = true;
    bool ib_autorollbackafterretrieve = true;
    bool ib_loadprivate = false;
    bool ib_allowpopmenu = true;
    bool ib_allowinsert = false;
    bool ib_allowdelete = false;
    bool ib_insertscrollto = false;
    bool ib_allowupdate = false;
    bool ib_allowsaveas = true;
    bool ib_allowproperties = true;
    bool ib_linkagesvr = false;
    bool ib_colselectsvr = false;
    bool ib_filtersvr = false;
    bool ib_sortsvr = false;
    bool ib_printpreviewsvr = false;
    bool ib_printsvr = false;
    bool ib_dropdownsearchsvr = false;
    bool ib_findreplacesvr = false;
    qint16 ii_rowselectmode = 1;
    bool ib_rowselectsvr = false;
    bool ib_multitableupdatesvr = false;
};
