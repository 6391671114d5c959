/*
 * Builds the popup's entries once, all bound to one guarded pointer to the control, and later
 * enables them for a particular click. The expected order is creation, of_set_parent, of_init and
 * then the popup; an entry looks up the control only when it is clicked, so the control may be
 * bound after the items exist. of_init only ever enables, which fits a menu used for a single
 * popup: a second call would leave earlier entries enabled. Saving has its own test, of_savable,
 * shared by the enabling and the click.
 */
#include "framework/menus/qarn_m_dw.h"

#include "framework-ext/n_cst_dwsvr_linkage.h"
#include "framework/menus/qarn_popmenu.h"
#include "framework/dw/qarn_u_dw.h"
#include "runtime/strings.h"
#include "runtime/ui/misc.h"

using rt::ui::MenuItem;

namespace {

// An answer of a function called by name (so a descendant's own version
// answers); a missing function or null is false.
bool askTrue(rt::Object* target, const char* function, const rt::Args& args)
{
    const std::optional<rt::Value> answer = target->triggerEvent(QString::fromLatin1(function), args);
    return answer && answer->toBool();
}

// The answer is dropped, so a control without the event simply does nothing.
void fire(qarn_u_dw* dw, const char* event)
{
    dw->triggerEvent(QString::fromLatin1(event));
}

// Deleted rows are counted separately because they are no longer among the rows modifiedCount
// looks at.
bool hasChanges(const qarn_u_dw* dw) { return dw->modifiedCount() > 0 || dw->deletedCount() > 0; }

}  // namespace

qarn_m_dw::qarn_m_dw(QObject* parent) : rt::ui::Menu(parent) {}

qarn_m_dw::~qarn_m_dw() = default;

// Adds to m_table, so that item must exist before the first call. The entries appear in the order
// of the calls.
MenuItem* qarn_m_dw::entry(const char* name, const QString& text, const QString& microHelp,
                           std::function<void(qarn_u_dw*)> action)
{
    MenuItem* item = m_table->addItem(QString::fromLatin1(name), text);
    item->setMicroHelp(microHelp);
    item->setEnabled(false);
    item->onCall(QStringLiteral("clicked"), [this, action = std::move(action)] {
        // The control can be gone by the time the entry is clicked; the action is then skipped, so
        // the actions themselves need no check.
        if (rt::isValid(idw_parent))
            action(idw_parent.data());
    });
    return item;
}

void qarn_m_dw::createItems()
{
    rt::ui::Menu::createItems();
    m_table = addItem(QStringLiteral("m_table"), QStringLiteral("数据窗弹出菜单"));
    m_undo = entry("m_undo", QStringLiteral("撤消 (&U)"), {}, [](qarn_u_dw* dw) { dw->undo(); });
    m_table->addItem(QStringLiteral("m_dash11"), QStringLiteral("-"));
    m_cut = entry("m_cut", QStringLiteral("剪切 (&T)"), QStringLiteral("Moves the selection to the Clipboard"),
                  [](qarn_u_dw* dw) { dw->cut(); });
    m_copy = entry("m_copy", QStringLiteral("复制 (&C)"), QStringLiteral("Copies the selection to the Clipboard"),
                   [](qarn_u_dw* dw) { dw->copy(); });
    m_paste = entry("m_paste", QStringLiteral("粘贴 (&P)"),
                    QStringLiteral("Inserts Clipboard contents at current insertion point"),
                    [](qarn_u_dw* dw) { dw->paste(); });
    m_clear = entry("m_clear", QStringLiteral("删除 (&D)"), {}, [](qarn_u_dw* dw) { dw->clear(); });
    // Positions count from 1, so 1 and the text length cover the whole edit text.
    m_selectall = entry("m_selectall", QStringLiteral("全部选定 (&A)"),
                        QStringLiteral("Selects all items or information"),
                        [](qarn_u_dw* dw) { dw->selectText(1, int(rt::len(dw->getText()))); });
    m_table->addItem(QStringLiteral("m_dash12"), QStringLiteral("-"));
    m_insert = entry("m_insert", QStringLiteral("插入行"), QStringLiteral("Inserts a new row"),
                     [](qarn_u_dw* dw) { fire(dw, "qarn_insert"); });
    m_add = entry("m_add", QStringLiteral("添加行"), QStringLiteral("Adds a new row to the end"),
                  [](qarn_u_dw* dw) { fire(dw, "qarn_add"); });
    m_delete = entry("m_delete", QStringLiteral("删除行"), QStringLiteral("Deletes selected rows"),
                     [](qarn_u_dw* dw) { fire(dw, "qarn_delete"); });
    m_update = entry("m_update", QStringLiteral("保存"), QStringLiteral("Restores rows that have been deleted"),
                     [this](qarn_u_dw* dw) {
                         // Asked again at the click, since the rows or the flags may have changed
                         // after the entry was enabled.
                         if (of_savable())
                             dw->of_update(true, true, true, false);
                     });
    // A file that could not be written says why; an older one stays as it was.
    m_saveas = entry("m_saveas", QStringLiteral("另存为 ..."), {}, [](qarn_u_dw* dw) {
        // A negative result without an error text stays silent; only a failure that gives a reason
        // is shown.
        if (dw->saveAs() < 0 && !dw->saveAsError().isEmpty())
            dw->of_messagebox(qarn_title_error, dw->saveAsError(), rt::Icon::StopSign);
    });
    m_table->addItem(QStringLiteral("m_dash13"), QStringLiteral("-"));
    // Makes the action for a dialog entry. The action keeps only the pointer to the class name, so
    // the name must outlive the menu, as the string literals passed here do.
    auto dialog = [](const char* className) {
        return [className](qarn_u_dw* dw) {
            qarn_open_dialog(QString::fromLatin1(className), dw->window(), rt::Value(static_cast<rt::Object*>(dw)));
        };
    };
    m_service = entry("m_service", QStringLiteral("服务 ..."),
                      QStringLiteral("Select from a list of available column names"), dialog("w_dwsvr"));
    m_properties = entry("m_properties", QStringLiteral("属性 ..."),
                         QStringLiteral("Select from a list of available functions"), dialog("w_dwpropertites"));
}

void qarn_m_dw::of_set_parent(qarn_u_dw* adw_parent) { idw_parent = adw_parent; }

bool qarn_m_dw::of_init(int ai_xpos, int ai_ypos, qint32 al_row, rt::ui::DwObjectRef* adwo_dwo)
{
    if (!rt::isValid(idw_parent))
        return false;
    qarn_u_dw* dw = idw_parent.data();
    ii_xpos = ai_xpos;
    ii_ypos = ai_ypos;
    il_row = al_row;
    idwo_dwo = adwo_dwo;

    // Equal row numbers are enough, so 0 and 0 also match: a click outside the rows while there is
    // no current row can still offer insert.
    const bool onCurrentRow = dw->getRow() == il_row;
    const QString column = rt::isValid(idwo_dwo) ? idwo_dwo->name() : QString();
    // An empty name is ruled out first, so a click on no object cannot match a control without a
    // current column. Case is ignored: a click on "Tkt_No" matches the column "tkt_no".
    if (onCurrentRow && !column.isEmpty() && dw->getColumnName().compare(column, Qt::CaseInsensitive) == 0) {
        if (dw->canUndo())
            m_undo->setEnabled(true);
        // Undo was settled before this question and does not depend on it. The question goes by
        // name, unlike the direct flag calls below, so that a descendant's own answer counts.
        if (askTrue(dw, "of_is_colallowedit", {column})) {
            if (!rt::ui::clipboardText().isEmpty())
                m_paste->setEnabled(true);
            if (!dw->getText().isEmpty())
                m_selectall->setEnabled(true);
            if (!dw->selectedText().isEmpty()) {
                m_cut->setEnabled(true);
                m_copy->setEnabled(true);
                m_clear->setEnabled(true);
            }
        }
    }
    // Add needs no current row because it works at the end, while insert needs the click to be on
    // the current row.
    if (dw->of_is_allowinsert()) {
        m_add->setEnabled(true);
        if (onCurrentRow)
            m_insert->setEnabled(true);
    }
    if (dw->of_is_allowdelete() && onCurrentRow)
        m_delete->setEnabled(true);
    if (of_savable())
        m_update->setEnabled(true);
    if (dw->of_is_allowsaveas())
        m_saveas->setEnabled(true);
    if (dw->of_is_havesvr())
        m_service->setEnabled(true);
    if (dw->of_is_allowproperties())
        m_properties->setEnabled(true);
    return true;
}

bool qarn_m_dw::of_savable() const
{
    if (!rt::isValid(idw_parent))
        return false;
    qarn_u_dw* dw = idw_parent.data();
    // inv_linkage is used only when the control says the linkage service is on; otherwise the list
    // is just the control itself.
    const std::vector<qarn_u_dw*> written =
        dw->of_is_linkagesvr() ? dw->inv_linkage->updateOrder() : std::vector<qarn_u_dw*>{dw};
    bool changed = false;
    for (const qarn_u_dw* control : written) {
        if (!hasChanges(control))
            continue;
        // One changed control that forbids update blocks the whole save, even if others could be
        // saved. With 2 modified rows in a control that allows it and 1 deleted row in one that
        // does not, the answer is false; without that deleted row it is true, as unchanged
        // controls are passed over.
        if (!control->of_is_allowupdate())
            return false;
        changed = true;
    }
    return changed;
}
