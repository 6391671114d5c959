/*
 * Turns the runtime's tab events into hooks raised by name, so a descendant can override the hook
 * and leave the event itself alone. The events pack their arguments into runtime values first.
 * Page changes use two hooks: the one before is triggered at once, because its answer decides
 * whether the change goes on, while the one after is posted and only records the new page.
 */
#include "framework/controls/qarn_u_tab.h"

#include "framework/menus/qarn_popmenu.h"
#include "runtime/ui/appearance.h"

namespace {

// An event that gave no result counts as 0.
qint32 resultOf(const std::optional<rt::Value>& r) { return r ? qint32(r->toLong()) : 0; }

// The arguments of the mouse and size events: an unsigned long and two
// integers.
rt::Args flagArgs(quint32 flags, int a, int b)
{
    // Sizes and positions are cut to 16 bits: a width of 40000 would reach the hook as -25536.
    return {rt::Value::ulong(flags), rt::Value::integer(qint16(a)), rt::Value::integer(qint16(b))};
}

rt::Args indexArgs(int oldindex, int newindex)
{
    return {rt::Value::integer(qint16(oldindex)), rt::Value::integer(qint16(newindex))};
}

}  // namespace

// The first page -------------------------------------------------------------------

qarn_u_tab_tabpage_1::qarn_u_tab_tabpage_1(QObject* parent) : rt::ui::TabPage(parent)
{
    move(18, 96);
    setSize(1115, 752);
    setText(QStringLiteral("none"));
    setBackColor(rt::ui::colors::ButtonFace);
    setTabBackColor(rt::ui::colors::ButtonFace);
    setTabTextColor(rt::ui::colors::WindowText);
}

qint32 qarn_u_tab_tabpage_1::qarn_resize(quint32, int, int) { return messageReturn(); }

qint32 qarn_u_tab_tabpage_1::resize(quint32 sizetype, int newwidth, int newheight)
{
    return resultOf(triggerEvent(QStringLiteral("qarn_resize"), flagArgs(sizetype, newwidth, newheight)));
}

// The control ----------------------------------------------------------------------

qarn_u_tab::qarn_u_tab(QObject* parent) : rt::ui::Tab(parent)
{
    setSize(1152, 864);
    setTabOrder(10);
    setRaggedRight(true);
    setBackColor(80269524);  // button face
    setFont(QString::fromUtf8(rt::ui::kDefaultFaceName), -9, 400);
    // Made here, before a descendant's constructor places pages of its own,
    // so that it is always page 1 (and selected).
    tabpage_1 = createControl<qarn_u_tab_tabpage_1>(QStringLiteral("tabpage_1"));
}

qint32 qarn_u_tab::qarn_rbuttondown(quint32 flags, int xpos, int ypos)
{
    qarn_popmenu(this, of_is_allowpopmenu(), QStringLiteral("m_tab"), flagArgs(flags, xpos, ypos),
                 QStringLiteral("m_tabproperties"));
    return messageReturn();
}

qint32 qarn_u_tab::qarn_before_selectionchanged(int, int) { return continue_action; }

void qarn_u_tab::qarn_after_selectionchanged(int, int newindex) { ii_indexpage = newindex; }

qint32 qarn_u_tab::qarn_resize(quint32, int, int) { return messageReturn(); }

qint32 qarn_u_tab::rbuttondown(quint32 flags, int xpos, int ypos)
{
    return resultOf(triggerEvent(QStringLiteral("qarn_rbuttondown"), flagArgs(flags, xpos, ypos)));
}

qint32 qarn_u_tab::selectionchanging(int oldindex, int newindex)
{
    const std::optional<rt::Value> r = triggerEvent(QStringLiteral("qarn_before_selectionchanged"),
                                                    indexArgs(oldindex, newindex));
    // prevent_action is 0, so a missing or null answer is ruled out before the comparison and
    // cannot count as a veto. A hook answering 0 yields 1 here; other answers fall through to the
    // message object's value.
    if (r && !r->isNull() && r->toLong() == prevent_action)
        return 1;
    return messageReturn();
}

qint32 qarn_u_tab::selectionchanged(int oldindex, int newindex)
{
    // The indexes are packed now, so the hook records the page of this change even though it runs
    // later.
    postEvent(QStringLiteral("qarn_after_selectionchanged"), indexArgs(oldindex, newindex));
    return messageReturn();
}

qint32 qarn_u_tab::resize(quint32 sizetype, int newwidth, int newheight)
{
    return resultOf(triggerEvent(QStringLiteral("qarn_resize"), flagArgs(sizetype, newwidth, newheight)));
}
