// The ticket-face tab: its pages, the face controls' settings and sizes, the
// customer-query button and the salesman of a typed customer number.
#include "sales/u_tkt_face.h"

#include "framework/app/qarn_unreachable.h"
#include "runtime/dw/datastore.h"
#include "runtime/events.h"
#include "runtime/object.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/tabs.h"
#include "runtime/ui/windows.h"
#include "shell/orvex_globals.h"

#include <algorithm>

// Works in a fixed order: create the controls, fill the fields by name, apply the settings, bind
// the events. The settings loop goes through faces(), which reads the fields, so they must be
// filled first. An early return leaves the page and face fields null, and the methods that go over
// the faces therefore test for null.
u_tkt_face::u_tkt_face(QObject* parent) : u_tab(parent)
{
    // Pages 2 to 5 from u_tkt_face.yaml, page 1's face from
    // u_tkt_face_tabpage_1.yaml (the tab base made the page itself).
    if (createControls(QStringLiteral("u_tkt_face")) != 1 || !tabpage_1
        || tabpage_1->createControls(QStringLiteral("u_tkt_face_tabpage_1")) != 1)
        return;  // reported as a system error; the sheet shows empty pages
// The field's own name serves as the control name and its declared type as the control type, so
// renaming a field also means renaming the control in the yaml.
#define FACE_CONTROL(name) name = control<std::remove_pointer_t<decltype(name)>>(QStringLiteral(#name))
    FACE_CONTROL(tabpage_2);
    FACE_CONTROL(tabpage_3);
    FACE_CONTROL(tabpage_4);
    FACE_CONTROL(tabpage_5);
    FACE_CONTROL(dw_d);
    FACE_CONTROL(dw_d_bsp);
    FACE_CONTROL(dw_i);
    FACE_CONTROL(dw_i_bsp);
    FACE_CONTROL(dw_i_hand);
#undef FACE_CONTROL
    for (u_dw* face : faces())
        faceSettings(face);

    // Page 1 is laid out on qarn_resize, the other four on the plain resize event.
    rt::bindEvent(tabpage_1, QStringLiteral("qarn_resize"), this, &u_tkt_face::tabpage_1_qarn_resize);
    rt::bindEvent(tabpage_2, QStringLiteral("resize"), this, &u_tkt_face::tabpage_2_resize);
    rt::bindEvent(tabpage_3, QStringLiteral("resize"), this, &u_tkt_face::tabpage_3_resize);
    rt::bindEvent(tabpage_4, QStringLiteral("resize"), this, &u_tkt_face::tabpage_4_resize);
    rt::bindEvent(tabpage_5, QStringLiteral("resize"), this, &u_tkt_face::tabpage_5_resize);
// Builds the handler names by pasting: dw_d is bound to dw_d_buttonclicked,
// dw_d_qarn_after_itemchanged and dw_d_dberror. FACE_HANDLERS further down defines those methods,
// so another face needs a line in both lists, a place in faces() and its declarations in the
// header.
#define FACE_EVENTS(name)                                                                                            \
    rt::bindEvent(name, QStringLiteral("buttonclicked"), this, &u_tkt_face::name##_buttonclicked);                   \
    rt::bindEvent(name, QStringLiteral("qarn_after_itemchanged"), this, &u_tkt_face::name##_qarn_after_itemchanged); \
    rt::bindEvent(name, QStringLiteral("dberror"), this, &u_tkt_face::name##_dberror)
    FACE_EVENTS(dw_d);
    FACE_EVENTS(dw_d_bsp);
    FACE_EVENTS(dw_i);
    FACE_EVENTS(dw_i_bsp);
    FACE_EVENTS(dw_i_hand);
#undef FACE_EVENTS
}

// Gives one face its connection and switches its services on or off, the same for every face
// layout. It runs before the face's events are bound.
void u_tkt_face::faceSettings(u_dw* face)
{
    if (!face)
        return;
    face->of_settransobject(sqlca.data());
    face->of_set_allowinsert(false);
    face->of_set_allowupdate(true);
    face->of_set_allowdelete(false);
    face->of_set_colselectsvr(false);
    face->of_set_rowselectsvr(false);
    face->of_set_dropdownsearchsvr(true);
    face->of_set_filtersvr(false);
    face->of_set_printpreviewsvr(true);
    face->of_set_printsvr(true);
    face->of_set_sortsvr(false);
    face->of_set_insertscrollto(false);
    face->of_set_allowsaveas(true);
    face->of_set_allowproperties(false);
    face->of_set_allowpopmenu(false);
    // The salesman's list, so that a new face shows the name, not the number
    // (a retrieve of the face fills it too).
    if (rt::dw::DataStore* salesmen = face->getChild(QStringLiteral("emp_no_sales")); salesmen && sqlca) {
        // The drop-down's list is a data store of its own, so it is given the connection before it
        // is retrieved.
        salesmen->setTransObject(sqlca.data());
        qarn_retrieve_list(*salesmen);
    }
}

// Pages count from 1 and the array from 0, so index 3 gives faces()[2], dw_i. A valid index can
// still return null when the constructor stopped early, so callers must test the result.
u_dw* u_tkt_face::uf_face(int index) const
{
    return index >= 1 && index <= 5 ? faces()[std::size_t(index - 1)] : nullptr;
}

void u_tkt_face::uf_show_button(bool ab_show)
{
    // One text serves all the faces, for example check_co_no.Visible=1 to show the button. The
    // button must therefore have this same name in each face's DataWindow object.
    const QString text = QStringLiteral("check_co_no.Visible=%1").arg(ab_show ? 1 : 0);
    for (u_dw* face : faces())
        if (face)
            face->modify(text);
}

qint32 u_tkt_face::selectionchanged(int oldindex, int newindex)
{
    // While the base handling runs, ii_curr_index still names the page being left. The new index
    // is recorded whatever the base returns, and that result is passed on.
    const qint32 result = u_tab::selectionchanged(oldindex, newindex);
    ii_curr_index = newindex;
    return result;
}

// Page sizes ------------------------------------------------------------------

void u_tkt_face::pageResize(rt::ui::Visual* page, u_dw* face)
{
    if (!page || !face)
        return;
    face->move(0, 0);
    // A page reporting a negative width or height gives the face a size of 0.
    face->setSize(std::max(0, page->width()), std::max(0, page->height()));
}

qint32 u_tkt_face::tabpage_1_qarn_resize(quint32 sizetype, int newwidth, int newheight)
{
    // The page's own qarn_resize is called first, so that its handling is done before the face is
    // fitted to the page's size.
    tabpage_1->qarn_resize(sizetype, newwidth, newheight);
    pageResize(tabpage_1, dw_d);
    return 0;
}
qint32 u_tkt_face::tabpage_2_resize(quint32, int, int)
{
    pageResize(tabpage_2, dw_d_bsp);
    return 0;
}
qint32 u_tkt_face::tabpage_3_resize(quint32, int, int)
{
    pageResize(tabpage_3, dw_i);
    return 0;
}
qint32 u_tkt_face::tabpage_4_resize(quint32, int, int)
{
    pageResize(tabpage_4, dw_i_bsp);
    return 0;
}
qint32 u_tkt_face::tabpage_5_resize(quint32, int, int)
{
    pageResize(tabpage_5, dw_i_hand);
    return 0;
}

// The customer of a face -----------------------------------------------------

rt::Value u_tkt_face::uf_salesman(const QString& as_co_no)
{
    const rt::Value none{QString(QLatin1String(""))};
    n_tr* tr = sqlca.data();
    if (!rt::isValid(tr))
        return none;
    const QString statement = QStringLiteral("SELECT emp_no_sales FROM cust_co WHERE co_no = ?");
    std::vector<rt::Value> row;
    const long sqlcode = tr->selectInto(statement, {rt::Value(as_co_no)}, row);
    if (sqlcode == -1) {
        of_log_sqlca_error(statement);
        // A rollback would also throw away writes still pending on this connection, so it is left
        // out while there are some.
        if (!tr->hasPendingWrites())
            tr->of_rollback();
        return none;
    }
    // An unknown customer gives the same answer as a failed lookup, so a caller can't tell the two
    // apart; only the failure leaves a log entry.
    if (sqlcode != 0 || row.empty())
        return none;
    // A null column is handed on as a null of string type, which keeps a customer without a
    // salesman distinct from an unknown customer.
    return row[0].isNull() ? rt::Value::null(rt::Type::String) : rt::Value(row[0].toString());
}

void u_tkt_face::faceButton(u_dw* face, qint32 row, rt::ui::DwObjectRef* dwo)
{
    // Only the first 11 characters are compared, the length of check_co_no, so a button with a
    // suffix after that name works too. The comparison is case-sensitive, unlike the one for the
    // typed column below.
    if (!face || !dwo || rt::left(dwo->name(), 11) != QLatin1String("check_co_no"))
        return;
    // Rows count from 1, so a click that reports row 0 ends here.
    if (row < 1 || row > face->rowCount())
        return;  // no face row to write into
    const rt::Value current = face->getItem(row, QStringLiteral("co_no"));
    const QString number = current.isNull() ? QString(QLatin1String("")) : rt::trim(current.toString());
    rt::ui::openWithParm(QStringLiteral("w_find_co_no"), rt::Value(number));
    // The answer comes back through the shared message object, so it is read straight after the
    // window call, before anything else can put another value there. A missing message object
    // gives a null string and is treated like a cancel.
    const QString answer = rt::message() ? rt::message()->stringParm() : QString();
    if (answer.isNull() || answer == QLatin1String("cancel"))
        return;
    // Looked up before either column is written, so number and salesman are set one right after
    // the other from the same answer.
    const rt::Value salesman = uf_salesman(answer);
    face->setItem(row, QStringLiteral("co_no"), rt::Value(answer));
    face->setItem(row, QStringLiteral("emp_no_sales"), salesman);
}

void u_tkt_face::faceCustomerTyped(u_dw* face, qint32 row, rt::ui::DwObjectRef* dwo, const QString& data)
{
    if (!face || !dwo || rt::lower(dwo->name()) != QLatin1String("co_no"))
        return;
    // Written whatever the lookup gives, so a number that matches no customer also replaces the
    // salesman of the number that stood there before.
    face->setItem(row, QStringLiteral("emp_no_sales"), uf_salesman(rt::trim(data)));
}

// Returning 1 keeps the error from being shown, and a null control takes the same way out because
// there is nothing to pass the error to.
qint32 sales_changed_elsewhere(u_dw* dw, qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax,
                               int buffer, qint32 row)
{
    if (sqldbcode == -3 || !dw)
        return 1;
    // Naming the class makes this a direct call to that class's handler, without virtual dispatch,
    // so an override further down is not run.
    return dw->qarn_u_dw::dberror(sqldbcode, sqlerrtext, sqlsyntax, buffer, row);
}

// Defines the three event methods of one face. Each hands its own control to the shared method,
// which is how faceButton and faceCustomerTyped know the face they work on. The first two always
// return 0, while the dberror method returns what sales_changed_elsewhere decides.
#define FACE_HANDLERS(name)                                                                                         \
    qint32 u_tkt_face::name##_buttonclicked(qint32 row, qint32, rt::ui::DwObjectRef* dwo)                           \
    {                                                                                                               \
        faceButton(name, row, dwo);                                                                                 \
        return 0;                                                                                                   \
    }                                                                                                               \
    qint32 u_tkt_face::name##_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data)     \
    {                                                                                                               \
        faceCustomerTyped(name, row, dwo, data);                                                                    \
        return 0;                                                                                                   \
    }                                                                                                               \
    qint32 u_tkt_face::name##_dberror(qint32 code, const QString& text, const QString& sql, int buffer, qint32 row) \
    {                                                                                                               \
        return sales_changed_elsewhere(name, code, text, sql, buffer, row);                                         \
    }
FACE_HANDLERS(dw_d)
FACE_HANDLERS(dw_d_bsp)
FACE_HANDLERS(dw_i)
FACE_HANDLERS(dw_i_bsp)
FACE_HANDLERS(dw_i_hand)
#undef FACE_HANDLERS

RT_REGISTER_CLASS(u_tkt_face)
