// TreeView: a tree of items with labels, data and pictures.
//
// Items are addressed by handles: whole numbers from 1, given in insertion
// order and never reused; 0 stands for "no item" (and for the top level as
// a parent). Pictures are added to the tree's picture list (files or stock
// names) and addressed from 1; 0 shows none.
//
// An item with Children set shows an expand button before it has child
// items. The first time such an item is expanded the tree raises
// itempopulate(handle), in which the owner inserts the children (lazy
// filling); it is raised once per item.
//
// Events, besides those of Control (the mouse events come from the item
// area):
//   itemexpanding(handle)   before an item expands; 1 keeps it collapsed
//   itempopulate(handle)    on the first expansion, after itemexpanding
//   itemexpanded(handle)
//   itemcollapsing(handle)  1 keeps it expanded
//   itemcollapsed(handle)
//   selectionchanging(oldhandle, newhandle)   1 keeps the old selection
//   selectionchanged(oldhandle, newhandle)
//   clicked(handle), doubleclicked(handle), rightclicked(handle)
//                           handle 0 when not on an item; the right
//                           button's press neither selects an item nor
//                           takes the focus
// expandItem() and selectItem() raise their events before they return, and
// so do the operator's clicks and keys.
//
// itemDeleted(handle), a Qt signal for the code that keeps something per
// item, is emitted for every item that deleteItem() removes, children
// before their parent, once the item is gone (also for deleteItem(0)); not
// when the tree itself is destroyed.
//
// Sorting (sortItems, sortAll, the SortType of insertion) compares labels
// as every list a clerk sorts (rt::dw::compareText: GBK, Chinese names by
// pinyin, letter case included, as the DataWindows beside the tree sort
// them); equal labels keep their order. Sorting keeps each item's
// expanded state, its children and the current item.
//
// Labels are never cut with an ellipsis: the column is as wide as the
// widest label shown, and the tree scrolls sideways where it is narrower.
//
// Border: on by default, drawn by BorderStyle (controls.h; 5, lowered, by
// default); without Border no frame is drawn.
#pragma once

#include "runtime/export.h"
#include "runtime/ui/controls.h"

#include <QHash>

class QTreeWidget;
class QTreeWidgetItem;

namespace rt::ui {

// One item's attributes, as getItem() gives them and setItem() and the
// insert functions take them (handle, level, expanded and selected are read
// only).
struct RT_EXPORT TreeViewItem {
    qint64 itemHandle = 0;
    QString label;
    Value data;
    int pictureIndex = 0;
    int selectedPictureIndex = 0;
    bool children = false;
    bool bold = false;
    bool expanded = false;
    bool selected = false;
    bool expandedOnce = false;
    int level = 0;                      // 1 for top-level items
};

class RT_EXPORT TreeView : public Control {
    Q_OBJECT
    Q_PROPERTY(int SortType READ sortType WRITE setSortType)
    Q_PROPERTY(bool LinesAtRoot READ linesAtRoot WRITE setLinesAtRoot)
    Q_PROPERTY(int PictureWidth READ pictureWidth WRITE setPictureWidth)
    Q_PROPERTY(int PictureHeight READ pictureHeight WRITE setPictureHeight)
    Q_PROPERTY(bool Border READ border WRITE setBorder)
    Q_PROPERTY(int BorderStyle READ borderStyle WRITE setBorderStyle)
public:
    // Navigation codes of findItem().
    enum Navigation {
        RootTreeItem = 0, NextTreeItem = 1, PreviousTreeItem = 2, ParentTreeItem = 3, ChildTreeItem = 4,
        FirstVisibleTreeItem = 5, NextVisibleTreeItem = 6, PreviousVisibleTreeItem = 7,
        DropHighlightTreeItem = 8, CurrentTreeItem = 9
    };
    // Sort orders: 0 unsorted, 1 ascending, 2 descending (by label, ignoring case).
    enum SortOrder { Unsorted = 0, Ascending = 1, Descending = 2 };

    explicit TreeView(QObject* parent = nullptr);
    ~TreeView() override;
    QTreeWidget* treeWidget() const;

    int addPicture(const QString& name);        // the picture's index
    void deletePictures();
    int pictureWidth() const { return pictureSize_.width(); }
    void setPictureWidth(int pixels);
    int pictureHeight() const { return pictureSize_.height(); }
    void setPictureHeight(int pixels);

    // Inserting: the new handle, -1 for a bad parent. With a SortType other
    // than Unsorted, insertItemLast/First place the item in sorted order.
    qint64 insertItemLast(qint64 parent, const TreeViewItem& item);
    qint64 insertItemFirst(qint64 parent, const TreeViewItem& item);
    qint64 insertItem(qint64 parent, qint64 after, const TreeViewItem& item);   // after a sibling
    qint64 insertItemLast(qint64 parent, const QString& label, int pictureIndex = 0);
    int deleteItem(qint64 handle);              // 0 deletes all; 1, -1 for a bad handle

    int getItem(qint64 handle, TreeViewItem& item) const;   // 1, -1 for a bad handle
    int setItem(qint64 handle, const TreeViewItem& item);   // label, data, pictures, children, bold
    qint64 findItem(int navigation, qint64 handle) const;  // -1 when there is none
    int itemLevel(qint64 handle) const;         // 1 for top level; -1 for a bad handle
    int totalItems() const;
    // The width (layout units) that shows every label whole at its level,
    // collapsed ones too, with the frame and a vertical scroll bar.
    int labelsWidth() const;

    int expandItem(qint64 handle);              // 1, -1 when refused or bad
    int collapseItem(qint64 handle);
    int expandAll(qint64 handle);               // the item and every level below it
    int selectItem(qint64 handle);              // 1, -1 when refused or bad; 0 clears the selection
    int sortItems(qint64 handle, int order);    // the item's children (0: the top level)
    int sortAll(qint64 handle, int order);      // every level below the item
    int setRedraw(bool redraw);                 // 1; off: the view is not painted until on again

    int sortType() const { return sortType_; }
    void setSortType(int order) { sortType_ = order; }
    bool linesAtRoot() const { return linesAtRoot_; }
    void setLinesAtRoot(bool v);
    bool border() const { return border_; }
    void setBorder(bool v);
    int borderStyle() const { return borderStyle_; }
    void setBorderStyle(int style);

signals:
    void itemDeleted(qint64 handle);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* itemOf(qint64 handle) const;
    qint64 handleOf(const QTreeWidgetItem* item) const;
    void applyItem(QTreeWidgetItem* w, const TreeViewItem& item);
    qint64 insertAt(QTreeWidgetItem* parent, int row, const TreeViewItem& item);
    int sortedRow(QTreeWidgetItem* parent, const QString& label) const;
    void forget(QTreeWidgetItem* item, QList<qint64>& gone);
    void sortChildren(QTreeWidgetItem* parent, int order, bool deep);
    void onExpanded(QTreeWidgetItem* item);
    void onCollapsed(QTreeWidgetItem* item);
    void onCurrentChanged(QTreeWidgetItem* now, QTreeWidgetItem* before);

    struct Extra {
        Value data;
        int pictureIndex = 0;
        int selectedPictureIndex = 0;
        bool children = false;
        bool populated = false;
    };
    QHash<qint64, QTreeWidgetItem*> items_;
    QHash<qint64, Extra> extras_;
    qint64 nextHandle_ = 1;
    QList<QString> pictures_;
    QSize pictureSize_{16, 16};
    int sortType_ = Unsorted;
    bool linesAtRoot_ = true;
    bool border_ = true;
    int borderStyle_ = 5;
    bool reverting_ = false;
    qint64 current_ = 0;
};

}  // namespace rt::ui
