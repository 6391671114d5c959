// The DataWindow control's mouse events, its pop-up menu and its search
// over the three buffers.
#include "framework/dw/qarn_u_dw.h"

#include "framework-ext/n_cst_dwsvr_linkage.h"
#include "framework-ext/n_cst_dwsvr_rowselect.h"
#include "framework-ext/n_ds.h"
#include "framework/menus/qarn_popmenu.h"

#include <QPointer>

using rt::dw::Buffer;

qint32 qarn_u_dw::rbuttondown(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo)
{
    // The permission flag is handed on rather than tested here, and the event's result does not
    // depend on what the menu did.
    qarn_popmenu(this, of_is_allowpopmenu(), QStringLiteral("m_dw"),
                 {xpos, ypos, row, rt::Value(static_cast<rt::Object*>(dwo))}, QStringLiteral("m_table"));
    return messageReturn();
}

qint32 qarn_u_dw::clicked(int, int, qint32 row, rt::ui::DwObjectRef*)
{
    setRow(row);
    return messageReturn();
}

qint32 qarn_u_dw::doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo)
{
    // inv_rowselect is used only while its service is on, so the flag must be tested before the
    // pointer is followed.
    if (of_is_rowselectsvr())
        inv_rowselect->triggerEvent(QStringLiteral("qarn_doubleclicked"),
                                    {xpos, ypos, row, rt::Value(static_cast<rt::Object*>(dwo))});
    return messageReturn();
}

qint32 qarn_u_dw::rowfocuschanged(qint32 currentrow)
{
    // retrieveend and the insert path post this event themselves, so the linkage service also
    // hears of rows that the operator did not move to.
    if (of_is_linkagesvr())
        inv_linkage->triggerEvent(QStringLiteral("qarn_rowfocuschanged"), {currentrow});
    return messageReturn();
}

qint32 qarn_u_dw::of_find(const QString& as_expression, qint32 al_start, qint32 al_end, int a_dwbuffer)
{
    // The primary buffer is searched in place; the other two need a copy, because find is called
    // without a buffer.
    if (a_dwbuffer == int(Buffer::Primary))
        return qint32(find(as_expression, al_start, al_end));
    if (a_dwbuffer != int(Buffer::Filter) && a_dwbuffer != int(Buffer::Delete))
        return 0;
    const Buffer buffer = Buffer(a_dwbuffer);
    // The search copy: the control's own definition (as modified), the
    // whole buffer in its order, no transaction.
    QPointer<n_ds> copy = qobject_cast<n_ds*>(rt::create(QStringLiteral("n_ds")));
    // Without a search copy the answer is 0, the same as for an unknown buffer.
    if (!copy)
        return 0;
    // The copy gets a Definition object of its own, so the two never share one.
    if (const rt::dw::Definition* def = dataStore()->definition())
        copy->setDefinition(std::make_shared<rt::dw::Definition>(*def));
    const long count = dataStore()->rowCount(buffer);
    // Rows go in from row 1 in unchanged order, so a hit on row 3 of the copy is row 3 of the
    // searched buffer.
    rowsCopy(1, count, buffer, copy.data(), 1, Buffer::Primary);
    const qint32 result = qint32(copy->find(as_expression, al_start, al_end));
    // The result is already held in a local, so the copy can go before the return.
    rt::destroy(copy.data());
    return result;
}

qint32 qarn_u_dw::of_find(const QString& as_expression, qint32 al_start, qint32 al_end)
{
    return of_find(as_expression, al_start, al_end, int(Buffer::Primary));
}
