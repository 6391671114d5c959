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

#include "framework/qarn_base.h"
#include "framework/qarn_dwds.h"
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

    std::array<rt::Value, 10> iany_retrievearg;   // stored retrieve arguments, null at construction
    QString is_updatearg = QStringLiteral("IUD");   // statement kinds an update sends
    QPointer<n_tr> itr_trans;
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

    // Retrieves with the ten stored arguments (framework/qarn_dwds.h), then,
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

    // The database refused a statement: rolls back the bound transaction,
    // raises qarn_before_dberror with the five values, then hands the error
    // to gnv_app->qarn_dberror and answers its result (1: reported, the
    // engine shows nothing). Without a valid gnv_app the answer is the
    // message object's ReturnValue (0 when there is none).
    Q_INVOKABLE virtual qint32 dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax,
                                       int buffer, qint32 row);
    // Hook for descendants, after the rollback and before the report.
    Q_INVOKABLE virtual void qarn_before_dberror(qint32 sqldbcode, const QString& sqlerrtext,
                                                 const QString& sqlsyntax, int buffer, qint32 row);
    // A run-time error on the control: its six values go to
    // gnv_app->qarn_error as received; action and return value are left
    // as the runtime set them.
    Q_INVOKABLE virtual void error(const rt::Value& errornumber, const rt::Value& errortext,
                                   const rt::Value& errorwindowmenu, const rt::Value& errorobject,
                                   const rt::Value& errorscript, const rt::Value& errorline,
                                   const rt::Value& action, const rt::Value& returnvalue);

    // ---- inserting, adding and deleting rows ----

    // ---- editing, Enter key and item validation ----

    // ---- mouse events, pop-up menu and find ----
};
