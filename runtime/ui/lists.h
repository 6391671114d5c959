// Lists: drop-down list box, list box, their picture variants, list view.
//
// Items are numbered from 1; index 0 means "no item" (nothing chosen).
// Sorted lists (the default) place each added item in the order of every
// list a clerk sorts (rt::dw::compareText: GBK, Chinese by pinyin, letter
// case included). Item searches match the beginning of an item's text,
// ignoring letter case. Adding items never chooses one. A drop-down list
// box's item may carry a value of the owner's (itemData): it travels with
// its item when other items are inserted or deleted around it.
//
// Events, besides those of Control (getfocus, losefocus, keydown, mouse):
//   selectionchanged(index)   the operator chose an item (mouse, arrow keys);
//                             not raised by selectItem()
//   doubleclicked(index)      list box and list view
//   editchanged               drop-down list box with AllowEdit: each change
//                             of its edit text by the operator
//   modified                  drop-down list box: with AllowEdit, the edit
//                             text was changed and Enter, Tab or leaving
//                             followed (a text or item set inside editchanged,
//                             a type-ahead's completion, is part of that
//                             change); without it, the operator chose an item
//                             other than the one before
// What the operator types, pastes, drops or brings with the middle button
// into the edit field (AllowEdit) is taken by the paste rule
// (runtime/pastedtext.h), as in a single-line edit (edits.h): control
// characters dropped, a tab or a line break one blank, and past Limit (GBK
// bytes) or CharacterLimit (characters, as a database column counts them)
// what fits is kept; a paste, a drop or the selection that was cut is told in a
// box "提示" (rt::pasteCutText, naming the list by fieldCaption()). An item
// chosen and text set by code are taken as they are.
// The keydown event runs before the list handles the key, so a descendant
// can see (and veto, with 1) every key; keyDown() of visual.h tells inside
// editchanged whether Backspace or Delete caused the change.
#pragma once

#include "runtime/export.h"
#include "runtime/ui/controls.h"

#include <QVariant>

class QComboBox;
class QIcon;
class QLineEdit;
class QListWidget;

namespace rt::ui {

// DropDownListBox: a closed list with an optional edit field.
class RT_EXPORT DropDownListBox : public Control {
    Q_OBJECT
    Q_PROPERTY(bool AllowEdit READ allowEdit WRITE setAllowEdit)
    Q_PROPERTY(bool Sorted READ sorted WRITE setSorted)
    Q_PROPERTY(int Limit READ limit WRITE setLimit)
    Q_PROPERTY(int CharacterLimit READ characterLimit WRITE setCharacterLimit)
    Q_PROPERTY(bool VScrollBar READ vScrollBar WRITE setVScrollBar)
public:
    explicit DropDownListBox(QObject* parent = nullptr);
    QComboBox* comboBox() const;
    QLineEdit* lineEdit() const;            // null without AllowEdit

    // The edit text (AllowEdit) or the chosen item's text. Setting it
    // without AllowEdit chooses the item with that text (letter case
    // aside), or none.
    QString text() const override;
    void setText(const QString& text) override;

    bool allowEdit() const { return allowEdit_; }
    void setAllowEdit(bool v);
    bool sorted() const { return sorted_; }
    void setSorted(bool v);                 // takes effect for items added later
    int limit() const { return limit_; }    // GBK bytes of the edit text; 0 none
    void setLimit(int bytes) { limit_ = qMax(0, bytes); }
    // Characters of the edit text, as a database column counts them
    // (rt::characterCount); 0 none.
    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int characters) { characterLimit_ = qMax(0, characters); }
    // The name the operator knows the list by (its label), which the
    // sentence of a cut paste names; "" for none.
    QString fieldCaption() const { return fieldCaption_; }
    void setFieldCaption(const QString& caption) { fieldCaption_ = caption; }
    bool vScrollBar() const { return vScrollBar_; }
    void setVScrollBar(bool v) { vScrollBar_ = v; }

    int addItem(const QString& item, int pictureIndex = 0);      // the new item's index
    int insertItem(const QString& item, int index, int pictureIndex = 0);   // before item index; past the end appends
    int deleteItem(int index);              // the number of items left; -1 for a bad index
    int reset();                            // 1: no items, nothing chosen, empty text
    int totalItems() const;
    QString itemText(int index) const;      // "" for a bad index
    // The owner's value on item `index`: an added item carries none (an
    // invalid QVariant), as does a bad index. setItemData gives 1, -1 for a
    // bad index.
    QVariant itemData(int index) const;
    int setItemData(int index, const QVariant& data);
    int selectedIndex() const;              // 0 when nothing is chosen
    // Chooses item `index`; 0 chooses none. The index chosen, 0 for none,
    // -1 for a bad index.
    int selectItem(int index);
    // Chooses the first item after `startIndex` whose text begins with
    // `item`: its index, or 0 when there is none (the choice stays as it was).
    int selectItem(const QString& item, int startIndex);
    // The first item after `startIndex` whose text begins with `item`; -1
    // when there is none.
    int findItem(const QString& item, int startIndex) const;

    // Pictures for the items (files or stock names); the picture's index.
    int addPicture(const QString& name);
    void deletePictures();
    const QList<QString>& pictureNames() const { return pictures_; }

    // The edit field's selection, in GBK byte positions.
    int selectText(int start, int length);
    QString selectedText() const;
    int selectedStart() const;
    int selectedLength() const;

protected:
    bool keyPressed(QKeyEvent* event) override;
    void focusLost() override;

private:
    void commit();
    // The text now is what the next commit compares with, unless the
    // operator's edit is being told (editchanged).
    void takeAsConfirmed();
    int insertAt(int row, const QString& item, int pictureIndex);
    int sortedRow(const QString& item) const;
    QList<QString> pictures_;
    QString reference_;
    QString fieldCaption_;
    bool telling_ = false;  // editchanged is being raised
    bool allowEdit_ = false;
    bool sorted_ = true;
    int limit_ = 0;
    int characterLimit_ = 0;
    bool vScrollBar_ = true;
};

// The picture variant: the same control; items take a picture index.
// PictureMaskColor is kept and read back; pictures are drawn with their own
// transparency.
class RT_EXPORT DropDownPictureListBox : public DropDownListBox {
    Q_OBJECT
    Q_PROPERTY(qint64 PictureMaskColor READ pictureMaskColor WRITE setPictureMaskColor)
public:
    explicit DropDownPictureListBox(QObject* parent = nullptr) : DropDownListBox(parent) {}
    qint64 pictureMaskColor() const { return pictureMaskColor_; }
    void setPictureMaskColor(qint64 color) { pictureMaskColor_ = color; }

private:
    qint64 pictureMaskColor_ = colors::Transparent;
};

// ListBox: an open list; several items may be selected with MultiSelect
// (each click toggles) or ExtendedSelect (Shift and Ctrl extend).
class RT_EXPORT ListBox : public Control {
    Q_OBJECT
    Q_PROPERTY(bool Sorted READ sorted WRITE setSorted)
    Q_PROPERTY(bool MultiSelect READ multiSelect WRITE setMultiSelect)
    Q_PROPERTY(bool ExtendedSelect READ extendedSelect WRITE setExtendedSelect)
    Q_PROPERTY(bool VScrollBar READ vScrollBar WRITE setVScrollBar)
public:
    explicit ListBox(QObject* parent = nullptr);
    QListWidget* listWidget() const;

    QString text() const override;          // the first selected item's text
    bool sorted() const { return sorted_; }
    void setSorted(bool v) { sorted_ = v; }
    bool multiSelect() const { return multiSelect_; }
    void setMultiSelect(bool v);
    bool extendedSelect() const { return extendedSelect_; }
    void setExtendedSelect(bool v);
    bool vScrollBar() const { return vScrollBar_; }
    void setVScrollBar(bool v);

    int addItem(const QString& item, int pictureIndex = 0);
    int insertItem(const QString& item, int index, int pictureIndex = 0);
    int deleteItem(int index);
    int reset();
    int totalItems() const;
    QString itemText(int index) const;
    int selectedIndex() const;              // the first selected item; 0 for none
    QString selectedItem() const;
    int totalSelected() const;
    int selectItem(int index);              // single selection; 0 clears it
    int selectItem(const QString& item, int startIndex);
    int findItem(const QString& item, int startIndex) const;
    int state(int index) const;             // 1 selected, 0 not, -1 bad index
    int setState(int index, bool selected); // 1, -1 for a bad index
    int addPicture(const QString& name);
    void deletePictures();
    int setRedraw(bool redraw);

    // Fills the list with the names of the files that `spec` (a folder
    // followed by a pattern such as "*.txt"; '\' or '/' separate) matches:
    // ordinary files; with fileType bit 2 hidden files too; with bit 16 the
    // sub-folders as "[name]". The list's items are replaced. `label` gets
    // the folder's full path. False when the folder cannot be read.
    bool dirList(const QString& spec, int fileType, StaticText* label = nullptr);

private:
    int insertAt(int row, const QString& item, int pictureIndex);
    QList<QString> pictures_;
    bool sorted_ = true;
    bool multiSelect_ = false;
    bool extendedSelect_ = false;
    bool vScrollBar_ = true;
    bool programmatic_ = false;
};

class RT_EXPORT PictureListBox : public ListBox {
    Q_OBJECT
public:
    explicit PictureListBox(QObject* parent = nullptr) : ListBox(parent) {}
};

// ListView: items shown as large pictures with labels. Events:
// clicked(index), doubleclicked(index).
//
// Pictures keep their look while the view is disabled. With a mask colour
// set, the pixels of that colour in the pictures added afterwards show the
// background. Without Scrolling the view shows no scroll bars.
class RT_EXPORT ListView : public Control {
    Q_OBJECT
    Q_PROPERTY(bool Border READ border WRITE setBorder)
    Q_PROPERTY(int BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(bool Scrolling READ scrolling WRITE setScrolling)
    Q_PROPERTY(qint64 LargePictureMaskColor READ largePictureMaskColor WRITE setLargePictureMaskColor)
public:
    explicit ListView(QObject* parent = nullptr);
    QListWidget* listWidget() const;

    int addLargePicture(const QString& name);   // the picture's index
    void deleteLargePictures();
    void setLargePictureSize(int pixels);
    qint64 largePictureMaskColor() const { return maskColor_; }   // -1: none
    void setLargePictureMaskColor(qint64 color) { maskColor_ = color; }
    int addItem(const QString& label, int pictureIndex);   // the item's index
    // Replaces the item at index (from 1): 1, or -1 for a bad index.
    int setItem(int index, const QString& label, int pictureIndex);
    int deleteItems();
    int totalItems() const;
    QString itemLabel(int index) const;
    int itemPictureIndex(int index) const;      // 0 for a bad index or none

    bool border() const { return border_; }
    void setBorder(bool v);
    int borderStyle() const { return borderStyle_; }
    void setBorderStyle(int style);
    bool scrolling() const { return scrolling_; }
    void setScrolling(bool v);

private:
    QIcon itemIcon(int pictureIndex) const;
    QList<QString> pictures_;
    int pictureSize_ = 32;
    qint64 maskColor_ = -1;
    bool border_ = true;
    int borderStyle_ = 5;
    bool scrolling_ = true;
};

}  // namespace rt::ui
