/*
 * Puts three list controls on Qt item widgets: a drop-down list over a combo box, and a list box
 * and an icon view over QListWidget. Callers count items from 1 while Qt counts rows from 0, so
 * methods convert at their edges; an index of 0 stands for no choice and -1 mostly reports
 * failure. The drop-down keeps a confirmed text beside the shown one: operator changes are told as
 * they happen and confirmed by a comparison of the two, while text set by the program moves both
 * together. The list box instead raises a flag around its own changes, because Qt signals those
 * like the operator's. Pictures are kept as names and turned into icons when an item is inserted
 * or set.
 */
#include "runtime/ui/lists.h"

#include "runtime/dw/expression.h"
#include "runtime/strings.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/edits.h"
#include "runtime/ui/edits_p.h"
#include "runtime/ui/listpopup_p.h"

#include <QAbstractItemView>
#include <QBitmap>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QValidator>

namespace rt::ui {

namespace {

// Where an item keeps the owner's value (Qt::UserRole is the combo box's
// own item data).
constexpr int kOwnerRole = Qt::UserRole + 1;

// An empty prefix matches any item, so a search for an empty text finds the first row it looks at.
bool beginsWith(const QString& item, const QString& prefix)
{
    return item.startsWith(prefix, Qt::CaseInsensitive);
}

// The order of a sorted list: every list a clerk sorts orders alike (the
// DataWindow's GBK text order, letter case included).
int compareItems(const QString& a, const QString& b) { return rt::dw::compareText(a, b); }

// The edit field of an editable list. What the operator types, pastes,
// drops or brings with the middle button is taken by the paste rule
// (runtime/pastedtext.h through takeChange(): control characters dropped, a
// tab or a line break one blank, what fits the GBK and character limits
// kept), and a
// brought text that was cut is told naming the list by its caption. A text
// the program puts there (an item chosen, setText) is no change of the
// operator's (the line edit holds it unmodified): it stands as it is, past
// the limit too (acceptable: the line edit undoes a refused change, a key
// typed beside it, only after an acceptable text).
class EditFieldValidator : public QValidator {
public:
    // The validator is a child of the line edit and goes with it when the list stops being
    // editable; setAllowEdit() makes a new one for each new field.
    EditFieldValidator(DropDownListBox* owner, QLineEdit* line)
        : QValidator(line),
          owner_(owner),
          line_(line),
          origin_(new internal::ChangeOrigin(line)),
          previous_(line->text())
    {
        // The keys come to the list, which hands them to its field.
        owner->widget()->installEventFilter(origin_);
        // textChanged comes only after a change was let through, so during validate() previous_
        // still holds the text from before it.
        connect(line, &QLineEdit::textChanged, this, [this](const QString& text) { previous_ = text; });
    }
    State validate(QString& input, int& position) const override
    {
        if (!line_->isModified())
            return Acceptable;
        const bool typed = origin_->typed();
        const std::optional<rt::PasteKept> kept = internal::takeChange(
            previous_, input, position, {false, owner_->limit(), owner_->characterLimit()});
        // Only brought text gets the message; a keystroke that does not fit is dropped without
        // one.
        if (kept && !typed)
            internal::tellPasteCut(owner_, owner_->fieldCaption(), *kept);
        // Refuses the change only when the rule stepped in and left an empty text. With no result,
        // or with some text left, the input stands as it is now.
        return kept && kept->text.isEmpty() ? Invalid : Acceptable;
    }

private:
    DropDownListBox* owner_;
    QLineEdit* line_;
    internal::ChangeOrigin* origin_;
    QString previous_;  // the field's text before the change validated
};

// Picture numbers run from 1; 0 or a number past the list gives an empty icon, which is how an
// item goes without a picture.
QIcon iconOf(const QList<QString>& pictures, int index)
{
    return index >= 1 && index <= pictures.size() ? pictureIcon(pictures[index - 1]) : QIcon();
}

}  // namespace

void internal::ListComboBox::showPopup()
{
    QAbstractItemView* list = view();
    // Room for the scroll bar is added only when there are more entries than lines: with 12 lines,
    // the 13th entry brings it in.
    const int down = count() > maxVisibleItems() ? list->verticalScrollBar()->sizeHint().width() : 0;
    const int entries = list->sizeHintForColumn(0) + 2 * list->frameWidth() + down;
    // What the pop-up's box around the list takes across.
    int box = 0;
    // The list sits inside the pop-up's own frame, whose margins and layout margins also take up
    // screen width.
    if (QWidget* frame = list->parentWidget(); frame && frame != this) {
        box = frame->contentsMargins().left() + frame->contentsMargins().right();
        if (frame->layout())
            box += frame->layout()->contentsMargins().left() + frame->layout()->contentsMargins().right();
    }
    // The frame's share comes off the screen width, not off the entries. With a box of 2 on a
    // screen 1920 wide, entries needing 500 give 500, and entries needing 2500 give 1918.
    list->setMinimumWidth(std::min(entries, screen()->availableGeometry().width() - box));
    // The pop-up draws its own box: no window frame around it (a platform
    // that draws one would put the list's edge past the screen's).
    if (QWidget* popup = list->window(); popup != window() && !popup->windowFlags().testFlag(Qt::FramelessWindowHint))
        popup->setWindowFlag(Qt::FramelessWindowHint);
    // Comes last: Qt sizes and places the pop-up here from the minimum width set above, and
    // changing a window flag on a shown window would hide it.
    QComboBox::showPopup();
}

// DropDownListBox ------------------------------------------------------------------

DropDownListBox::DropDownListBox(QObject* parent) : Control(parent)
{
    auto* c = new internal::ListComboBox;
    // Without this, Enter in an editable list would add the typed text to the items.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(12);
    setPeer(c, Qt::StrongFocus);
    setSize(480, 400);
    // activated is sent for the operator's choice only, not for setCurrentIndex(), so choices made
    // by the program raise no selectionchanged.
    connect(c, &QComboBox::activated, this, [this](int row) {
        QPointer<DropDownListBox> self(this);
        if (!raise(QStringLiteral("selectionchanged"), {Value::integer(qint16(row + 1))}))
            return;
        // A list without typing confirms the choice at once; an editable one waits for Enter or
        // for the focus to leave.
        if (!allowEdit_ && self)
            commit();
    });
}

QComboBox* DropDownListBox::comboBox() const
{
    return qobject_cast<QComboBox*>(widget());
}

QLineEdit* DropDownListBox::lineEdit() const
{
    return comboBox() ? comboBox()->lineEdit() : nullptr;
}

// In a list without typing the text is the chosen item's, and empty when nothing is chosen.
QString DropDownListBox::text() const
{
    QComboBox* c = comboBox();
    if (!c)
        return {};
    return allowEdit_ ? c->currentText() : (c->currentIndex() >= 0 ? c->currentText() : QString());
}

void DropDownListBox::setText(const QString& text)
{
    QComboBox* c = comboBox();
    if (!c)
        return;
    if (allowEdit_) {
        c->setEditText(text);
    } else {
        // Without typing, the text must equal a whole item, letter case aside. The first of
        // several equal items is taken, and a text matching none clears the choice.
        int row = -1;
        for (int i = 0; i < c->count(); ++i) {
            if (c->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
                row = i;
                break;
            }
        }
        c->setCurrentIndex(row);
    }
    takeAsConfirmed();
}

// Moves the reference that commit() compares with, so a text set by the program is not reported as
// modified. Example: the reference is empty, the operator types "a" and the editchanged handler
// completes it to "abc"; the reference stays empty, and Enter then raises modified.
void DropDownListBox::takeAsConfirmed()
{
    // Set while the operator's change is being told (a type-ahead completing
    // the typed text): it is part of that change, for Enter or leaving to
    // confirm.
    if (!telling_)
        reference_ = text();
}

void DropDownListBox::setAllowEdit(bool v)
{
    QComboBox* c = comboBox();
    if (!c || v == allowEdit_)
        return;
    // Text and row are read before the switch, since setEditable() changes where the text comes
    // from.
    const QString t = text();
    const int row = c->currentIndex();
    allowEdit_ = v;
    c->setEditable(v);
    if (v) {
        c->setCompleter(nullptr);   // completion is the owner's business (type-ahead)
        c->lineEdit()->setValidator(new EditFieldValidator(this, c->lineEdit()));
        // textEdited reports the operator's edits only, not setText(). The connection is made on
        // each switch to editing because Qt discards the line edit when editing is turned off.
        connect(c->lineEdit(), &QLineEdit::textEdited, this, [this] {
            QPointer<DropDownListBox> self(this);
            telling_ = true;
            raise(QStringLiteral("editchanged"));
            // The handler may have destroyed the control, so the flag is cleared only if it still
            // exists.
            if (self)
                telling_ = false;
        });
        // The row goes first, because choosing a row writes the item's text into the field; the
        // saved text then replaces it.
        c->setCurrentIndex(row);
        c->setEditText(t);
    }
    // Switching the mode is no change by the operator, so the text it leaves counts as confirmed.
    reference_ = text();
}

// Sorting takes effect in addItem() only: items already listed stay where they are, and
// insertItem() keeps the position it is given.
void DropDownListBox::setSorted(bool v)
{
    sorted_ = v;
}

// Finds the row before the first greater item, so equal items keep their order of arrival. In A,
// C, C a new B gets row 1 and a new C row 3. This relies on the list being in order already.
int DropDownListBox::sortedRow(const QString& item) const
{
    QComboBox* c = comboBox();
    int row = c->count();
    for (int i = 0; i < c->count(); ++i) {
        if (compareItems(c->itemText(i), item) > 0) {
            row = i;
            break;
        }
    }
    return row;
}

// Takes a row counted from 0 and returns the new item's index counted from 1.
int DropDownListBox::insertAt(int row, const QString& item, int pictureIndex)
{
    QComboBox* c = comboBox();
    if (!c)
        return -1;
    // Inserting into a list without a choice must not make one.
    const bool none = c->currentIndex() < 0;
    // Typed text is saved first, because setting the current index to -1 empties the field.
    const QString edit = allowEdit_ ? c->currentText() : QString();
    c->insertItem(row, iconOf(pictures_, pictureIndex), item);
    if (none) {
        c->setCurrentIndex(-1);
        if (allowEdit_)
            c->setEditText(edit);
    }
    return row + 1;
}

int DropDownListBox::addItem(const QString& item, int pictureIndex)
{
    QComboBox* c = comboBox();
    if (!c)
        return -1;
    return insertAt(sorted_ ? sortedRow(item) : c->count(), item, pictureIndex);
}

// An index past the end appends: in a list of 3 items, index 10 becomes row 3 and the result is 4.
// Indexes below 1 are refused.
int DropDownListBox::insertItem(const QString& item, int index, int pictureIndex)
{
    QComboBox* c = comboBox();
    if (!c || index < 1)
        return -1;
    return insertAt(qMin(index - 1, c->count()), item, pictureIndex);
}

// Returns the number of items left, so deleting the last one gives 0 and only -1 means failure.
int DropDownListBox::deleteItem(int index)
{
    QComboBox* c = comboBox();
    if (!c || index < 1 || index > c->count())
        return -1;
    const QString edit = allowEdit_ ? c->currentText() : QString();
    // Must be compared before the removal, after which Qt may have moved the choice to a
    // neighbouring item.
    const bool wasChosen = c->currentIndex() == index - 1;
    c->removeItem(index - 1);
    if (wasChosen || c->currentIndex() < 0) {
        c->setCurrentIndex(-1);
        // The deleted item's text leaves the field with it; text typed without a choice is put
        // back.
        if (allowEdit_)
            c->setEditText(wasChosen ? QString() : edit);
    }
    return c->count();
}

int DropDownListBox::reset()
{
    QComboBox* c = comboBox();
    if (!c)
        return -1;
    c->clear();
    c->setCurrentIndex(-1);
    if (allowEdit_)
        c->setEditText(QString());
    // Set directly and not through takeAsConfirmed(), so the emptied text counts as confirmed even
    // while an editchanged handler is running.
    reference_ = text();
    return 1;
}

int DropDownListBox::totalItems() const
{
    return comboBox() ? comboBox()->count() : 0;
}

QString DropDownListBox::itemText(int index) const
{
    QComboBox* c = comboBox();
    return c && index >= 1 && index <= c->count() ? c->itemText(index - 1) : QString();
}

// Reads the role that setItemData() writes; a wrong index and an item without data both give an
// invalid QVariant.
QVariant DropDownListBox::itemData(int index) const
{
    QComboBox* c = comboBox();
    return c && index >= 1 && index <= c->count() ? c->itemData(index - 1, kOwnerRole) : QVariant();
}

int DropDownListBox::setItemData(int index, const QVariant& data)
{
    QComboBox* c = comboBox();
    if (!c || index < 1 || index > c->count())
        return -1;
    c->setItemData(index - 1, data, kOwnerRole);
    return 1;
}

int DropDownListBox::selectedIndex() const
{
    return comboBox() ? comboBox()->currentIndex() + 1 : 0;
}

// Index 0 clears the choice, and in an editable list the text too. The result counts as confirmed,
// so a later commit() raises nothing for it.
int DropDownListBox::selectItem(int index)
{
    QComboBox* c = comboBox();
    if (!c || index < 0 || index > c->count())
        return -1;
    c->setCurrentIndex(index - 1);
    if (index == 0 && allowEdit_)
        c->setEditText(QString());
    takeAsConfirmed();
    return index;
}

// Returns 0 when nothing matches, where findItem() returns -1, and leaves the present choice
// alone.
int DropDownListBox::selectItem(const QString& item, int startIndex)
{
    const int found = findItem(item, startIndex);
    return found > 0 ? selectItem(found) : 0;
}

// startIndex is the number of items to skip, so passing the last hit continues after it. In "ab",
// "ac", "b" a search for "A" from 0 gives 1, from 1 gives 2 and from 2 gives -1.
int DropDownListBox::findItem(const QString& item, int startIndex) const
{
    QComboBox* c = comboBox();
    if (!c)
        return -1;
    for (int i = qMax(0, startIndex); i < c->count(); ++i) {
        if (beginsWith(c->itemText(i), item))
            return i + 1;
    }
    return -1;
}

int DropDownListBox::addPicture(const QString& name)
{
    pictures_.append(name);
    return int(pictures_.size());
}

// Items already inserted keep their icons; only later insertions find no picture.
void DropDownListBox::deletePictures()
{
    pictures_.clear();
}

int DropDownListBox::selectText(int start, int length)
{
    return lineEdit() ? selectLineText(lineEdit(), start, length) : -1;
}

QString DropDownListBox::selectedText() const
{
    return selectedLineText(lineEdit());
}

int DropDownListBox::selectedStart() const
{
    return selectedLineStart(lineEdit());
}

int DropDownListBox::selectedLength() const
{
    return selectedLineLength(lineEdit());
}

// Raises modified once per real change. The reference moves before the event, so a commit()
// reached from within the handler finds nothing new and does not raise it again.
void DropDownListBox::commit()
{
    const QString now = text();
    if (now == reference_)
        return;
    reference_ = now;
    raise(QStringLiteral("modified"));
}

bool DropDownListBox::keyPressed(QKeyEvent* event)
{
    if (allowEdit_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        commit();
    return false;
}

// Unconfirmed text is committed before the base class handles the loss of focus. The modified
// handler may destroy the control, hence the check in between.
void DropDownListBox::focusLost()
{
    QPointer<DropDownListBox> self(this);
    if (allowEdit_)
        commit();
    if (self && rt::isValid(self))
        Control::focusLost();
}

// ListBox --------------------------------------------------------------------------

ListBox::ListBox(QObject* parent) : Control(parent)
{
    auto* l = new QListWidget;
    setPeer(l, Qt::StrongFocus);
    // Mouse events over the items go to the viewport of a Qt scroll area and not to the list
    // widget itself.
    watchMouse(l->viewport());
    setSize(480, 360);
    connect(l, &QListWidget::itemSelectionChanged, this, [this] {
        // Qt sends this signal for selections made by code as well; the flag keeps those from
        // reaching the owner as selectionchanged.
        if (programmatic_)
            return;
        QListWidget* l = listWidget();
        raise(QStringLiteral("selectionchanged"), {Value::integer(qint16(l->currentRow() + 1))});
    });
    connect(l, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        raise(QStringLiteral("doubleclicked"), {Value::integer(qint16(listWidget()->row(item) + 1))});
    });
}

QListWidget* ListBox::listWidget() const
{
    return qobject_cast<QListWidget*>(widget());
}

QString ListBox::text() const
{
    return selectedItem();
}

// Multiple selection wins over extended when both are set; extended shows again once multiple is
// turned off.
void ListBox::setMultiSelect(bool v)
{
    multiSelect_ = v;
    if (QListWidget* l = listWidget())
        l->setSelectionMode(v ? QAbstractItemView::MultiSelection
                              : extendedSelect_ ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::SingleSelection);
}

void ListBox::setExtendedSelect(bool v)
{
    extendedSelect_ = v;
    // Runs the mode choice again with the unchanged multi-select flag, so the precedence is kept
    // in one place.
    setMultiSelect(multiSelect_);
}

void ListBox::setVScrollBar(bool v)
{
    vScrollBar_ = v;
    if (QListWidget* l = listWidget())
        l->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

int ListBox::insertAt(int row, const QString& item, int pictureIndex)
{
    QListWidget* l = listWidget();
    if (!l)
        return -1;
    programmatic_ = true;
    l->insertItem(row, new QListWidgetItem(iconOf(pictures_, pictureIndex), item));
    programmatic_ = false;
    return row + 1;
}

int ListBox::addItem(const QString& item, int pictureIndex)
{
    QListWidget* l = listWidget();
    if (!l)
        return -1;
    int row = l->count();
    // Same rule as the drop-down's sortedRow(): the new item goes before the first greater one and
    // after its equals.
    if (sorted_) {
        for (int i = 0; i < l->count(); ++i) {
            if (compareItems(l->item(i)->text(), item) > 0) {
                row = i;
                break;
            }
        }
    }
    return insertAt(row, item, pictureIndex);
}

int ListBox::insertItem(const QString& item, int index, int pictureIndex)
{
    QListWidget* l = listWidget();
    if (!l || index < 1)
        return -1;
    return insertAt(qMin(index - 1, l->count()), item, pictureIndex);
}

int ListBox::deleteItem(int index)
{
    QListWidget* l = listWidget();
    if (!l || index < 1 || index > l->count())
        return -1;
    programmatic_ = true;
    // takeItem() hands the item over to the caller, so it must be deleted here. The flag is up
    // because removing a selected item changes the selection.
    delete l->takeItem(index - 1);
    programmatic_ = false;
    return l->count();
}

int ListBox::reset()
{
    QListWidget* l = listWidget();
    if (!l)
        return -1;
    programmatic_ = true;
    l->clear();
    programmatic_ = false;
    return 1;
}

int ListBox::totalItems() const
{
    return listWidget() ? listWidget()->count() : 0;
}

QString ListBox::itemText(int index) const
{
    QListWidget* l = listWidget();
    return l && index >= 1 && index <= l->count() ? l->item(index - 1)->text() : QString();
}

// With several items selected this is the topmost one, and 0 when there is none; text() and
// selectedItem() follow it.
int ListBox::selectedIndex() const
{
    QListWidget* l = listWidget();
    if (!l)
        return 0;
    for (int i = 0; i < l->count(); ++i) {
        if (l->item(i)->isSelected())
            return i + 1;
    }
    return 0;
}

QString ListBox::selectedItem() const
{
    return itemText(selectedIndex());
}

int ListBox::totalSelected() const
{
    return listWidget() ? int(listWidget()->selectedItems().size()) : 0;
}

// Replaces the whole selection with one item, or with none for index 0, without raising
// selectionchanged.
int ListBox::selectItem(int index)
{
    QListWidget* l = listWidget();
    if (!l || index < 0 || index > l->count())
        return -1;
    programmatic_ = true;
    l->clearSelection();
    if (index > 0) {
        l->setCurrentRow(index - 1);
        // Makes sure the row ends up selected, whatever the selection mode made of
        // setCurrentRow().
        l->item(index - 1)->setSelected(true);
    }
    programmatic_ = false;
    return index;
}

int ListBox::selectItem(const QString& item, int startIndex)
{
    const int found = findItem(item, startIndex);
    return found > 0 ? selectItem(found) : 0;
}

int ListBox::findItem(const QString& item, int startIndex) const
{
    QListWidget* l = listWidget();
    if (!l)
        return -1;
    for (int i = qMax(0, startIndex); i < l->count(); ++i) {
        if (beginsWith(l->item(i)->text(), item))
            return i + 1;
    }
    return -1;
}

// Gives 1 for selected, 0 for not selected and -1 for an index outside the list.
int ListBox::state(int index) const
{
    QListWidget* l = listWidget();
    if (!l || index < 1 || index > l->count())
        return -1;
    return l->item(index - 1)->isSelected() ? 1 : 0;
}

int ListBox::setState(int index, bool selected)
{
    QListWidget* l = listWidget();
    if (!l || index < 1 || index > l->count())
        return -1;
    programmatic_ = true;
    l->item(index - 1)->setSelected(selected);
    programmatic_ = false;
    return 1;
}

int ListBox::addPicture(const QString& name)
{
    pictures_.append(name);
    return int(pictures_.size());
}

void ListBox::deletePictures()
{
    pictures_.clear();
}

int ListBox::setRedraw(bool redraw)
{
    if (QListWidget* l = listWidget())
        l->setUpdatesEnabled(redraw);
    return 1;
}

// Fills the list from a folder. A spec that ends in a slash or names an existing folder lists
// everything in it; otherwise the last part is the pattern. "data\*.txt;*.csv" becomes folder
// "data" with the patterns "*.txt" and "*.csv".
bool ListBox::dirList(const QString& spec, int fileType, StaticText* label)
{
    QString path = spec;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString folder = path;
    QString pattern = QStringLiteral("*");
    if (!path.endsWith(QLatin1Char('/'))) {
        const QFileInfo info(path);
        if (!info.isDir()) {
            folder = info.path();
            pattern = info.fileName();
        }
    }
    const QDir dir(folder);
    // Checked before reset(), so a folder that cannot be read leaves the old items in place.
    if (!dir.exists() || !dir.isReadable())
        return false;
    // Ordinary files are listed whatever fileType says; bit 2 adds hidden entries and bit 16
    // folders, so 18 adds both. Folders must match the patterns too.
    QDir::Filters filters = QDir::Files;
    if (fileType & 2)
        filters |= QDir::Hidden;
    if (fileType & 16)
        filters |= QDir::Dirs | QDir::NoDotAndDotDot;
    const QStringList patterns = pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QFileInfoList entries = dir.entryInfoList(patterns, filters, QDir::Name | QDir::IgnoreCase);
    reset();
    // Folders are shown in brackets. Entries arrive ordered by name, but a sorted list places them
    // again by its own order, brackets included.
    for (const QFileInfo& e : entries)
        addItem(e.isDir() ? QLatin1Char('[') + e.fileName() + QLatin1Char(']') : e.fileName());
    if (label)
        label->setText(dir.absolutePath());
    return true;
}

// ListView ---------------------------------------------------------------------------

ListView::ListView(QObject* parent) : Control(parent)
{
    auto* l = new QListWidget;
    l->setViewMode(QListView::IconMode);
    // Static keeps the operator from dragging the icons to other places.
    l->setMovement(QListView::Static);
    l->setIconSize(QSize(pictureSize_, pictureSize_));
    setPeer(l, Qt::StrongFocus);
    watchMouse(l->viewport());
    setSize(480, 360);
    connect(l, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        raise(QStringLiteral("clicked"), {Value::integer(qint16(listWidget()->row(item) + 1))});
    });
    connect(l, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        raise(QStringLiteral("doubleclicked"), {Value::integer(qint16(listWidget()->row(item) + 1))});
    });
}

QListWidget* ListView::listWidget() const
{
    return qobject_cast<QListWidget*>(widget());
}

int ListView::addLargePicture(const QString& name)
{
    pictures_.append(name);
    return int(pictures_.size());
}

void ListView::deleteLargePictures()
{
    pictures_.clear();
}

// Sizes below 8 pixels are raised to 8. Pictures of items already there were made at the old size
// and are not made again.
void ListView::setLargePictureSize(int pixels)
{
    pictureSize_ = qMax(8, pixels);
    if (QListWidget* l = listWidget())
        l->setIconSize(QSize(pictureSize_, pictureSize_));
}

QIcon ListView::itemIcon(int pictureIndex) const
{
    if (pictureIndex < 1 || pictureIndex > pictures_.size())
        return {};
    QPixmap pm = picture(pictures_[pictureIndex - 1], pictureSize_);
    if (pm.isNull())
        return {};
    // A negative mask colour means no mask; otherwise the pixels of exactly that colour become
    // transparent.
    if (maskColor_ >= 0)
        pm.setMask(pm.createMaskFromColor(colorFromNumber(maskColor_), Qt::MaskInColor));
    QIcon icon;
    icon.addPixmap(pm, QIcon::Normal);
    // The same picture is given for the disabled state, so Qt does not make a greyed one.
    icon.addPixmap(pm, QIcon::Disabled);
    return icon;
}

int ListView::addItem(const QString& label, int pictureIndex)
{
    QListWidget* l = listWidget();
    if (!l)
        return -1;
    auto* item = new QListWidgetItem(itemIcon(pictureIndex), label);
    // The number is stored as given, even if no such picture exists, and itemPictureIndex() reads
    // it back.
    item->setData(Qt::UserRole, pictureIndex);
    l->addItem(item);
    return l->count();
}

int ListView::setItem(int index, const QString& label, int pictureIndex)
{
    QListWidget* l = listWidget();
    if (!l || index < 1 || index > l->count())
        return -1;
    QListWidgetItem* item = l->item(index - 1);
    item->setText(label);
    item->setIcon(itemIcon(pictureIndex));
    item->setData(Qt::UserRole, pictureIndex);
    return 1;
}

int ListView::itemPictureIndex(int index) const
{
    QListWidget* l = listWidget();
    return l && index >= 1 && index <= l->count() ? l->item(index - 1)->data(Qt::UserRole).toInt() : 0;
}

// The style is remembered while the border is off: 0 is applied then, and turning the border on
// brings the remembered style back.
void ListView::setBorder(bool v)
{
    border_ = v;
    applyBorder(listWidget(), v ? borderStyle_ : 0, v);
}

void ListView::setBorderStyle(int style)
{
    borderStyle_ = style;
    applyBorder(listWidget(), border_ ? style : 0, border_);
}

void ListView::setScrolling(bool v)
{
    scrolling_ = v;
    if (QListWidget* l = listWidget()) {
        const Qt::ScrollBarPolicy policy = v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
        l->setHorizontalScrollBarPolicy(policy);
        l->setVerticalScrollBarPolicy(policy);
    }
}

// Removes the items but keeps the pictures, so new items can use the same picture numbers.
int ListView::deleteItems()
{
    if (QListWidget* l = listWidget())
        l->clear();
    return 1;
}

int ListView::totalItems() const
{
    return listWidget() ? listWidget()->count() : 0;
}

QString ListView::itemLabel(int index) const
{
    QListWidget* l = listWidget();
    return l && index >= 1 && index <= l->count() ? l->item(index - 1)->text() : QString();
}

}  // namespace rt::ui
