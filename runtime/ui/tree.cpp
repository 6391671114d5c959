/*
 * Keeps a handle-addressed tree on top of a QTreeWidget. A handle leads to its widget item through
 * items_ and to the attributes the widget does not hold through extras_, and the item carries its
 * handle back in a data role; insertAt() and forget() keep the three in step. Expansion, collapse
 * and selection, by code or by the operator, reach the widget first; its signals then run
 * onExpanded(), onCollapsed() and onCurrentChanged(), which raise the events and undo the change
 * on a veto. While reverting_ is set these slots ignore the widget's signals. A handler may delete
 * items or the tree itself, so code that goes on after an event looks the item up again by its
 * handle.
 */
#include "runtime/ui/tree.h"

#include "runtime/dw/expression.h"
#include "runtime/ui/appearance.h"
#include "runtime/units.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

namespace rt::ui {

namespace {

// The item data role, in column 0, that holds an item's handle. It is the way back from a widget
// item to its handle, as items_ is the way forth.
constexpr int kHandleRole = Qt::UserRole + 1;

// An item that sorts by its label as every list a clerk sorts: the
// DataWindow's text order (GBK, so Chinese names by pinyin; Qt's own
// compares code points).
class Item : public QTreeWidgetItem {
public:
    // Qt's sortChildren() calls this, while insertion finds its row in sortedRow(). Both must
    // compare with compareText, or a new item would land out of place among sorted siblings.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        return rt::dw::compareText(text(0), other.text(0)) < 0;
    }
};

// The tree's widget. A chosen item shows from its start, its code and the
// root in sight: Left or Right on an item that neither collapses, expands
// nor moves to another leaves the tree where it stands (Qt's own would
// scroll it sideways, the labels' starts out of sight).
class TreeWidget : public QTreeWidget {
protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        // Read before the call, because Qt scrolls within moveCursor() itself.
        const int across = horizontalScrollBar()->value();
        const QModelIndex to = QTreeWidget::moveCursor(action, modifiers);
        // An unchanged index means that the key moved to no other item, so whatever sideways
        // scroll came with it is taken back.
        if ((action == MoveLeft || action == MoveRight) && to == currentIndex())
            horizontalScrollBar()->setValue(across);
        return to;
    }
};

}  // namespace

TreeView::TreeView(QObject* parent) : Control(parent)
{
    // The widget is set up before it becomes the peer, and the signals are connected last, so
    // nothing in the set-up reaches the slots.
    auto* tw = new TreeWidget;
    tw->setHeaderHidden(true);
    tw->setColumnCount(1);
    // A label shows whole, never cut with an ellipsis: its column is as
    // wide as the widest label shown, and the tree scrolls sideways.
    tw->setTextElideMode(Qt::ElideNone);
    // A stretched last section would be fitted to the view whatever its contents, and with a
    // single column there would be nothing to scroll sideways to.
    tw->header()->setStretchLastSection(false);
    tw->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tw->setSelectionMode(QAbstractItemView::SingleSelection);
    tw->setIconSize(pictureSize_);
    setPeer(tw, Qt::StrongFocus);
    watchMouse(tw->viewport());
    setSize(640, 720);
    applyBorder(tw, borderStyle_, border_);
    connect(tw, &QTreeWidget::itemExpanded, this, &TreeView::onExpanded);
    connect(tw, &QTreeWidget::itemCollapsed, this, &TreeView::onCollapsed);
    connect(tw, &QTreeWidget::currentItemChanged, this, &TreeView::onCurrentChanged);
}

TreeView::~TreeView()
{
    // The peer outlives this object, as ~Visual() only schedules its deletion. A signal it still
    // sends must not reach slots whose members are already gone.
    if (QTreeWidget* tw = treeWidget())
        tw->disconnect(this);
}

QTreeWidget* TreeView::treeWidget() const
{
    // Null when there is no peer, which is why the callers test the result.
    return qobject_cast<QTreeWidget*>(widget());
}

// Adds up, for the widest item, its indentation, the picture with a gap of 4 pixels, and its text.
// With an indentation of 20, pictures 16 wide and a decorated root, a text of 100 pixels on the
// second level needs 2 * 20 + 20 + 100 = 160 pixels before the margins.
int TreeView::labelsWidth() const
{
    const QTreeWidget* tw = treeWidget();
    if (!tw)
        return 0;
    const QFontMetrics fm(tw->font());
    const int picture = pictures_.isEmpty() ? 0 : tw->iconSize().width() + 4;
    int widest = 0;
    std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* item, int depth) {
        for (int i = 0; i < item->childCount(); ++i) {
            const QTreeWidgetItem* c = item->child(i);
            // Measured in the item's own font, since applyItem() may have made it bold and so
            // wider.
            const QFontMetrics own(c->font(0));
            widest = std::max(widest, depth * tw->indentation() + picture + own.horizontalAdvance(c->text(0)));
            walk(c, depth + 1);
        }
    };
    // With a decorated root the top-level labels already stand one indentation in, so the depth
    // starts at 1 there and at 0 otherwise.
    walk(tw->invisibleRootItem(), tw->rootIsDecorated() ? 1 : 0);
    // The item's margins and focus frame, the tree's frame and room for the
    // scroll bar beside it.
    const int pixels = widest + 24 + 2 * tw->frameWidth() + tw->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return rt::pixelsToUnitsX(pixels);
}

// The size after appending is the picture's index counted from 1: the first picture gives 1.
int TreeView::addPicture(const QString& name)
{
    pictures_.append(name);
    return int(pictures_.size());
}

// Items keep the icons they already have and their stored indexes. An index finds no picture when
// applyItem() next runs, until the list has grown to that length again.
void TreeView::deletePictures()
{
    pictures_.clear();
}

// At least one pixel. Items already built keep the pixmaps fetched for the earlier size, because
// only applyItem() fetches them.
void TreeView::setPictureWidth(int pixels)
{
    pictureSize_.setWidth(qMax(1, pixels));
    if (QTreeWidget* tw = treeWidget())
        tw->setIconSize(pictureSize_);
}

void TreeView::setPictureHeight(int pixels)
{
    pictureSize_.setHeight(qMax(1, pixels));
    if (QTreeWidget* tw = treeWidget())
        tw->setIconSize(pictureSize_);
}

void TreeView::setLinesAtRoot(bool v)
{
    linesAtRoot_ = v;
    if (QTreeWidget* tw = treeWidget())
        tw->setRootIsDecorated(v);
}

// The style passed on is 0 without a border, but borderStyle_ keeps its value, so switching the
// border on again brings the old style back.
void TreeView::setBorder(bool v)
{
    border_ = v;
    applyBorder(treeWidget(), v ? borderStyle_ : 0, v);
}

void TreeView::setBorderStyle(int style)
{
    borderStyle_ = style;
    applyBorder(treeWidget(), border_ ? style : 0, border_);
}

// Null for an unknown handle and for 0, as handles start at 1. The pointer belongs to the widget
// and is good only until the item is deleted.
QTreeWidgetItem* TreeView::itemOf(qint64 handle) const
{
    return items_.value(handle, nullptr);
}

// Gives 0 for no item, which lets callers pass on the result of itemAt() or currentItem()
// untested.
qint64 TreeView::handleOf(const QTreeWidgetItem* item) const
{
    return item ? item->data(0, kHandleRole).toLongLong() : 0;
}

// Writes the settable attributes for both insertion and setItem(). The handle must already be in
// the item's data, since the extras are filed under it. The populated mark is left alone, so
// setItem() does not make itempopulate come a second time.
void TreeView::applyItem(QTreeWidgetItem* w, const TreeViewItem& item)
{
    const qint64 h = handleOf(w);
    Extra& e = extras_[h];
    e.data = item.data;
    e.pictureIndex = item.pictureIndex;
    e.selectedPictureIndex = item.selectedPictureIndex;
    e.children = item.children;
    w->setText(0, item.label);
    QIcon icon;
    // Pictures are asked for at the longer side: a size of 16 by 24 asks for 24.
    const int size = qMax(pictureSize_.width(), pictureSize_.height());
    // Indexes count from 1 and the list from 0, so index 3 takes pictures_[2]. An index of 0 or
    // past the end adds no pixmap.
    if (item.pictureIndex >= 1 && item.pictureIndex <= pictures_.size())
        icon.addPixmap(picture(pictures_[item.pictureIndex - 1], size), QIcon::Normal);
    if (item.selectedPictureIndex >= 1 && item.selectedPictureIndex <= pictures_.size())
        icon.addPixmap(picture(pictures_[item.selectedPictureIndex - 1], size), QIcon::Selected);
    w->setIcon(0, icon);
    // Without the children flag the expand button still appears once the item really has child
    // items.
    w->setChildIndicatorPolicy(item.children ? QTreeWidgetItem::ShowIndicator
                                             : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    QFont f = w->font(0);
    f.setBold(item.bold);
    w->setFont(0, f);
}

// The row before the first sibling that sorts strictly after the label, so a new item goes behind
// its equals. Ascending, a second C among A, C, D passes A and C and stops at D, giving row 2.
// When no sibling sorts after it, the row is the end. The siblings must already be in order for
// the result to be.
int TreeView::sortedRow(QTreeWidgetItem* parent, const QString& label) const
{
    QTreeWidget* tw = treeWidget();
    const int count = parent ? parent->childCount() : tw->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem* c = parent ? parent->child(i) : tw->topLevelItem(i);
        const int cmp = rt::dw::compareText(c->text(0), label);
        if ((sortType_ == Ascending && cmp > 0) || (sortType_ == Descending && cmp < 0))
            return i;
    }
    return count;
}

// Every insertion ends here. The item is registered and filled before it enters the tree, so it
// has its handle and label from the moment the widget knows it.
qint64 TreeView::insertAt(QTreeWidgetItem* parent, int row, const TreeViewItem& item)
{
    QTreeWidget* tw = treeWidget();
    if (!tw)
        return -1;
    // Taken only once the widget is known to be there, so a refused insertion uses up no handle.
    const qint64 h = nextHandle_++;
    auto* w = new Item;
    w->setData(0, kHandleRole, h);
    items_.insert(h, w);
    applyItem(w, item);
    reverting_ = true;   // inserting is no selection change
    if (parent)
        parent->insertChild(row, w);
    else
        tw->insertTopLevelItem(row, w);
    reverting_ = false;
    return h;
}

qint64 TreeView::insertItemLast(qint64 parent, const TreeViewItem& item)
{
    // A null parent item stands for the top level, but it is also what an unknown handle gives;
    // the next test tells the two apart by the handle.
    QTreeWidgetItem* p = parent == 0 ? nullptr : itemOf(parent);
    if (parent != 0 && !p)
        return -1;
    if (sortType_ != Unsorted)
        return insertAt(p, sortedRow(p, item.label), item);
    return insertAt(p, p ? p->childCount() : treeWidget()->topLevelItemCount(), item);
}

qint64 TreeView::insertItemFirst(qint64 parent, const TreeViewItem& item)
{
    QTreeWidgetItem* p = parent == 0 ? nullptr : itemOf(parent);
    if (parent != 0 && !p)
        return -1;
    // With sorting on, this gives the same row as insertItemLast(), behind any equal labels and
    // not before them.
    return insertAt(p, sortType_ != Unsorted ? sortedRow(p, item.label) : 0, item);
}

// Goes directly behind the given sibling whatever the sort type, so it can break the order that
// sortedRow() counts on.
qint64 TreeView::insertItem(qint64 parent, qint64 after, const TreeViewItem& item)
{
    QTreeWidgetItem* p = parent == 0 ? nullptr : itemOf(parent);
    QTreeWidgetItem* a = itemOf(after);
    // A sibling from another branch is refused. A top-level item has a null parent(), which
    // matches the null p of parent 0.
    if ((parent != 0 && !p) || !a || a->parent() != p)
        return -1;
    const int row = p ? p->indexOfChild(a) : treeWidget()->indexOfTopLevelItem(a);
    return insertAt(p, row + 1, item);
}

// The short form uses one picture for both the normal and the selected state.
qint64 TreeView::insertItemLast(qint64 parent, const QString& label, int pictureIndex)
{
    TreeViewItem item;
    item.label = label;
    item.pictureIndex = pictureIndex;
    item.selectedPictureIndex = pictureIndex;
    return insertItemLast(parent, item);
}

// Removes a whole branch from both hashes and lists its handles, children first: item 1 with
// children 2 and 3 gives 2, 3, 1. It reads the widget items, so it must run before they are
// deleted.
void TreeView::forget(QTreeWidgetItem* item, QList<qint64>& gone)
{
    for (int i = 0; i < item->childCount(); ++i)
        forget(item->child(i), gone);
    const qint64 h = handleOf(item);
    items_.remove(h);
    extras_.remove(h);
    gone.append(h);
}

int TreeView::deleteItem(qint64 handle)
{
    QTreeWidget* tw = treeWidget();
    if (!tw)
        return -1;
    QList<qint64> gone;
    reverting_ = true;   // the view moving its current item away is no operator choice
    if (handle == 0) {
        for (int i = 0; i < tw->topLevelItemCount(); ++i)
            forget(tw->topLevelItem(i), gone);
        tw->clear();
    } else {
        QTreeWidgetItem* item = itemOf(handle);
        if (!item) {
            reverting_ = false;
            return -1;
        }
        forget(item, gone);
        delete item;
    }
    reverting_ = false;
    // The view may have chosen another current item by itself. It is adopted here without
    // selectionchanging or selectionchanged.
    current_ = handleOf(tw->currentItem());
    // A receiver of the signal may destroy the tree, so the pointer is tested before each
    // emission. The list of handles is local and survives that.
    QPointer<TreeView> self(this);
    for (qint64 h : gone) {
        if (!self)
            break;
        emit itemDeleted(h);
    }
    return 1;
}

// Label, bold and expanded come from the widget, the rest from extras_ and current_. For a bad
// handle the caller's item is left as it was.
int TreeView::getItem(qint64 handle, TreeViewItem& item) const
{
    QTreeWidgetItem* w = itemOf(handle);
    if (!w)
        return -1;
    const Extra e = extras_.value(handle);
    item.itemHandle = handle;
    item.label = w->text(0);
    item.data = e.data;
    item.pictureIndex = e.pictureIndex;
    item.selectedPictureIndex = e.selectedPictureIndex;
    item.children = e.children;
    item.bold = w->font(0).bold();
    item.expanded = w->isExpanded();
    // During selectionchanging this still names the old item, because current_ changes only once
    // the event has let the move pass.
    item.selected = handle == current_;
    item.expandedOnce = e.populated;
    item.level = itemLevel(handle);
    return 1;
}

// A changed label does not move the item: the order stays until the next sort.
int TreeView::setItem(qint64 handle, const TreeViewItem& item)
{
    QTreeWidgetItem* w = itemOf(handle);
    if (!w)
        return -1;
    applyItem(w, item);
    return 1;
}

qint64 TreeView::findItem(int navigation, qint64 handle) const
{
    QTreeWidget* tw = treeWidget();
    if (!tw)
        return -1;
    // Turns a missing neighbour into -1; handleOf() alone would give 0.
    auto found = [this](const QTreeWidgetItem* w) { return w ? handleOf(w) : qint64(-1); };
    if (navigation == RootTreeItem)
        return found(tw->topLevelItem(0));
    if (navigation == CurrentTreeItem)
        return current_ > 0 && itemOf(current_) ? current_ : -1;
    if (navigation == FirstVisibleTreeItem) {
        // The item under the view's top left corner. If none lies there the first top-level item
        // serves, and an empty tree gives -1.
        QTreeWidgetItem* w = tw->itemAt(1, 1);
        return found(w ? w : tw->topLevelItem(0));
    }
    if (navigation == DropHighlightTreeItem)
        return -1;
    // The codes from here on are relative to an item, so they need a good handle; those above
    // ignore it.
    QTreeWidgetItem* w = itemOf(handle);
    if (!w)
        return -1;
    QTreeWidgetItem* p = w->parent();
    const int row = p ? p->indexOfChild(w) : tw->indexOfTopLevelItem(w);
    switch (navigation) {
    case NextTreeItem: return found(p ? p->child(row + 1) : tw->topLevelItem(row + 1));
    case PreviousTreeItem: return row > 0 ? found(p ? p->child(row - 1) : tw->topLevelItem(row - 1)) : -1;
    case ParentTreeItem: return found(p);
    case ChildTreeItem: return found(w->child(0));
    // Visible here means that no ancestor is collapsed; the item may still be scrolled out of
    // sight.
    case NextVisibleTreeItem: return found(tw->itemBelow(w));
    case PreviousVisibleTreeItem: return found(tw->itemAbove(w));
    default: return -1;
    }
}

int TreeView::itemLevel(qint64 handle) const
{
    const QTreeWidgetItem* w = itemOf(handle);
    if (!w)
        return -1;
    int level = 1;
    for (const QTreeWidgetItem* p = w->parent(); p; p = p->parent())
        ++level;
    return level;
}

int TreeView::totalItems() const
{
    return int(items_.size());
}

// An item that is already expanded gives 1 without any event. One with neither child items nor the
// children flag is refused before the widget is touched.
int TreeView::expandItem(qint64 handle)
{
    QTreeWidgetItem* w = itemOf(handle);
    if (!w)
        return -1;
    if (!w->isExpanded()) {
        if (w->childCount() == 0 && !extras_.value(handle).children)
            return -1;
        QPointer<TreeView> self(this);
        w->setExpanded(true);   // raises the events through onExpanded
        if (!self || !rt::isValid(self))
            return -1;
        // A handler may have deleted the item, so the old pointer is not used again. After a veto
        // the item is found collapsed and the answer is -1.
        w = itemOf(handle);
    }
    return w && w->isExpanded() ? 1 : -1;
}

int TreeView::collapseItem(qint64 handle)
{
    QTreeWidgetItem* w = itemOf(handle);
    if (!w)
        return -1;
    if (w->isExpanded()) {
        QPointer<TreeView> self(this);
        w->setExpanded(false);
        if (!self || !rt::isValid(self))
            return -1;
        w = itemOf(handle);
    }
    return w && !w->isExpanded() ? 1 : -1;
}

int TreeView::expandAll(qint64 handle)
{
    if (expandItem(handle) != 1)
        return -1;
    // Read only after the expansion, as itempopulate may just have inserted the children. Handles
    // are collected rather than pointers, because expanding one child may delete another.
    QTreeWidgetItem* w = itemOf(handle);
    QList<qint64> children;
    for (int i = 0; w && i < w->childCount(); ++i)
        children.append(handleOf(w->child(i)));
    for (qint64 c : children) {
        QTreeWidgetItem* cw = itemOf(c);
        // Leaves are passed over. A child that refuses to expand does not change the result, which
        // speaks for the item itself.
        if (cw && (cw->childCount() > 0 || extras_.value(c).children))
            expandAll(c);
    }
    return 1;
}

int TreeView::selectItem(qint64 handle)
{
    QTreeWidget* tw = treeWidget();
    if (!tw)
        return -1;
    QTreeWidgetItem* w = handle == 0 ? nullptr : itemOf(handle);
    if (handle != 0 && !w)
        return -1;
    // Choosing the current item again succeeds without events.
    if (handle == current_)
        return 1;
    QPointer<TreeView> self(this);
    tw->setCurrentItem(w);   // raises the events through onCurrentChanged
    if (!self || !rt::isValid(self))
        return -1;
    // After a veto onCurrentChanged() has left current_ at the old handle, so the comparison gives
    // -1.
    return current_ == handle ? 1 : -1;
}

// Any order other than the two sorted ones, Unsorted included, leaves the children as they stand;
// sortItems() and sortAll() still return 1 for it.
void TreeView::sortChildren(QTreeWidgetItem* parent, int order, bool deep)
{
    if (order != Ascending && order != Descending)
        return;
    const Qt::SortOrder qt = order == Ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    parent->sortChildren(0, qt);
    if (deep) {
        for (int i = 0; i < parent->childCount(); ++i)
            sortChildren(parent->child(i), order, true);
    }
}

int TreeView::sortItems(qint64 handle, int order)
{
    QTreeWidget* tw = treeWidget();
    // The invisible root is the parent of the top-level items, so handle 0 sorts them like any
    // other children.
    QTreeWidgetItem* w = handle == 0 ? (tw ? tw->invisibleRootItem() : nullptr) : itemOf(handle);
    if (!w)
        return -1;
    sortChildren(w, order, false);
    return 1;
}

int TreeView::sortAll(qint64 handle, int order)
{
    QTreeWidget* tw = treeWidget();
    QTreeWidgetItem* w = handle == 0 ? (tw ? tw->invisibleRootItem() : nullptr) : itemOf(handle);
    if (!w)
        return -1;
    sortChildren(w, order, true);
    return 1;
}

int TreeView::setRedraw(bool redraw)
{
    if (QTreeWidget* tw = treeWidget())
        tw->setUpdatesEnabled(redraw);
    return 1;
}

// The widget has already expanded the item when this runs. A veto of itemexpanding therefore
// collapses it again, with reverting_ set so that no collapse events follow.
void TreeView::onExpanded(QTreeWidgetItem* item)
{
    if (reverting_)
        return;
    const qint64 h = handleOf(item);
    std::optional<Value> r;
    if (!raise(QStringLiteral("itemexpanding"), {Value(h)}, &r))
        return;
    if (isVeto(r)) {
        if (QTreeWidgetItem* w = itemOf(h)) {
            reverting_ = true;
            w->setExpanded(false);
            reverting_ = false;
        }
        return;
    }
    // The test with contains() keeps operator[] from making a new entry for an item that the
    // handler deleted.
    if (extras_.contains(h) && !extras_[h].populated) {
        // Marked before the event, so that an expansion of the same item from within the handler
        // does not populate it twice.
        extras_[h].populated = true;
        if (!raise(QStringLiteral("itempopulate"), {Value(h)}))
            return;
    }
    // The populating handler may have deleted the item.
    if (itemOf(h))
        raise(QStringLiteral("itemexpanded"), {Value(h)});
}

// The mirror of onExpanded(): the item is already collapsed, and a veto expands it again unheard.
void TreeView::onCollapsed(QTreeWidgetItem* item)
{
    if (reverting_)
        return;
    const qint64 h = handleOf(item);
    std::optional<Value> r;
    if (!raise(QStringLiteral("itemcollapsing"), {Value(h)}, &r))
        return;
    if (isVeto(r)) {
        if (QTreeWidgetItem* w = itemOf(h)) {
            reverting_ = true;
            w->setExpanded(true);
            reverting_ = false;
        }
        return;
    }
    raise(QStringLiteral("itemcollapsed"), {Value(h)});
}

// The widget's current item has already moved while current_ still holds the old handle; the two
// agree again after a veto or once current_ is set.
void TreeView::onCurrentChanged(QTreeWidgetItem* now, QTreeWidgetItem*)
{
    if (reverting_)
        return;
    const qint64 from = current_;
    const qint64 to = handleOf(now);
    if (from == to)
        return;
    std::optional<Value> r;
    if (!raise(QStringLiteral("selectionchanging"), {Value(from), Value(to)}, &r))
        return;
    if (isVeto(r)) {
        if (QTreeWidget* tw = treeWidget()) {
            reverting_ = true;
            // With no earlier selection itemOf(0) is null, which clears the current item again.
            tw->setCurrentItem(itemOf(from));
            reverting_ = false;
        }
        return;
    }
    // Set before the event, so that its handler finds the new item through findItem() and
    // getItem().
    current_ = to;
    raise(QStringLiteral("selectionchanged"), {Value(from), Value(to)});
}

// Turns mouse events of the item area into the tree's own. Control sees them first, and one it
// consumes raises nothing here.
bool TreeView::eventFilter(QObject* watched, QEvent* event)
{
    QTreeWidget* tw = treeWidget();
    if (tw && watched == tw->viewport()) {
        const QEvent::Type t = event->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick) {
            if (Control::eventFilter(watched, event))
                return true;
            auto* me = static_cast<QMouseEvent*>(event);
            const qint64 h = handleOf(tw->itemAt(me->position().toPoint()));
            if (t == QEvent::MouseButtonPress && me->button() == Qt::RightButton) {
                // Taken here: a right click neither selects nor focuses.
                raise(QStringLiteral("rightclicked"), {Value(h)});
                return true;
            }
            // The filter runs before the tree handles the event, and returning false lets it go on
            // to do so. A double click ends with a release of its own, so clicked is raised both
            // before and after doubleclicked.
            if (t == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton)
                raise(QStringLiteral("clicked"), {Value(h)});
            else if (t == QEvent::MouseButtonDblClick && me->button() == Qt::LeftButton)
                raise(QStringLiteral("doubleclicked"), {Value(h)});
            return false;
        }
    }
    return Control::eventFilter(watched, event);
}

}  // namespace rt::ui
