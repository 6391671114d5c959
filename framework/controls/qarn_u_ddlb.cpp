/*
 * Adds completion while typing, a remembered choice and an optional datastore filler to a
 * drop-down list. An edit change is raised again as qarn_editchanged, which completes the text and
 * raises selectionchanged. Confirming or leaving the field goes through selectTyped to
 * of_selectitem instead. Both paths record the choice in li_currentindex. The filler has to be
 * switched on before of_init_datastoreinsertsvr has any effect.
 */
#include "framework/controls/qarn_u_ddlb.h"

#include "framework-ext/n_cst_ddlbsvr_datastoreinsert.h"
#include "runtime/strings.h"
#include "runtime/ui/appearance.h"

qarn_u_ddlb::qarn_u_ddlb(QObject* parent) : rt::ui::DropDownListBox(parent)
{
    setVScrollBar(true);
    setFont(QString::fromUtf8(rt::ui::kDefaultFaceName), -9, 400);
    setTextColor(rt::ui::colors::WindowText);
}

qarn_u_ddlb::~qarn_u_ddlb()
{
    // A list box deleted without its destructor event takes its filler too.
    if (rt::isValid(inv_datastoreinsert))
        rt::destroy(inv_datastoreinsert.data());
}

void qarn_u_ddlb::of_set_datastoreinsertsvr(bool ab_datastoreinsertsvr)
{
    if (ab_datastoreinsertsvr) {
        // A filler that already exists is kept, so switching on twice does not lose the rows
        // behind the items.
        if (!rt::isValid(inv_datastoreinsert))
            inv_datastoreinsert = qobject_cast<n_cst_ddlbsvr_datastoreinsert*>(
                rt::create(QStringLiteral("n_cst_ddlbsvr_datastoreinsert")));
    } else if (rt::isValid(inv_datastoreinsert)) {
        rt::destroy(inv_datastoreinsert.data());
        inv_datastoreinsert = nullptr;
    }
    ib_datastoreinsertsvr = ab_datastoreinsertsvr;
}

bool qarn_u_ddlb::of_is_datastoreinsertsvr() const
{
    // The flag alone is not enough, because the filler may not have been created or may have been
    // destroyed since.
    return ib_datastoreinsertsvr && rt::isValid(inv_datastoreinsert);
}

void qarn_u_ddlb::of_init_datastoreinsertsvr(rt::dw::DataStore* ads_parent, const QString& as_colname)
{
    if (of_is_datastoreinsertsvr())
        inv_datastoreinsert->of_init(this, ads_parent, as_colname);
}

int qarn_u_ddlb::of_selectitem(int ai_indexnumber)
{
    const int chosen = selectItem(ai_indexnumber);
    // A result below 1 is remembered as 0, while the caller still gets the result itself.
    li_currentindex = chosen >= 1 ? chosen : 0;
    return chosen;
}

int qarn_u_ddlb::of_selectitem(const QString& as_item, int as_index)
{
    const int chosen = selectItem(as_item, as_index);
    li_currentindex = chosen >= 1 ? chosen : 0;
    return chosen;
}

qint32 qarn_u_ddlb::qarn_editchanged()
{
    if (!of_is_searchsvr())
        return messageReturn();
    const bool backspace = rt::ui::keyDown(rt::ui::keys::Backspace);
    const bool del = rt::ui::keyDown(rt::ui::keys::Delete);
    const QString search = text();
    const int searchLength = int(rt::len(search));
    // No completion after Backspace or Delete, otherwise removing the selected tail would bring it
    // straight back.
    if (searchLength < 1 || backspace || del)
        return messageReturn();
    const int found = findItem(search, 0);
    if (found < 1)
        return messageReturn();
    const QString item = itemText(found);
    setText(item);
    // A handler of selectionchanged may destroy this list box, so the selection below is made only
    // if it still exists.
    QPointer<qarn_u_ddlb> self(this);
    raiseAs(this, QStringLiteral("selectionchanged"), {rt::Value::integer(qint16(found))});
    if (!self || !rt::isValid(self))
        return messageReturn();
    // The typed part stays; what the item adds is selected, so the next key
    // replaces it.
    const int foundLength = int(rt::len(item));
    // With "ab" typed and "abcd" found, the selection starts at position 3; the length passed is
    // that of the whole item, 4, which covers the two added letters. If the text was already
    // complete, the cursor goes behind its last letter with nothing selected.
    if (foundLength == searchLength)
        selectText(foundLength + 1, 0);
    else
        selectText(searchLength + 1, foundLength);
    return messageReturn();
}

qint32 qarn_u_ddlb::selectionchanged(int index)
{
    li_currentindex = index;
    return messageReturn();
}

// Leaving or confirming the field chooses the first item that begins with
// its text; an emptied field chooses none (an empty text would begin every
// item, and the operator could never clear a choice).
void qarn_u_ddlb::selectTyped()
{
    const QString typed = text();
    if (typed.isEmpty())
        of_selectitem(0);
    else
        of_selectitem(typed, 0);
}

qint32 qarn_u_ddlb::modified()
{
    selectTyped();
    return messageReturn();
}

qint32 qarn_u_ddlb::losefocus()
{
    selectTyped();
    return messageReturn();
}

qint32 qarn_u_ddlb::editchanged()
{
    return raiseAs(this, QStringLiteral("qarn_editchanged"));
}

qint32 qarn_u_ddlb::destructor()
{
    // Switching the service off destroys the filler, and its copy of the rows goes with it.
    of_set_datastoreinsertsvr(false);
    return messageReturn();
}
