// DataWindow: the data-bound grid and form control. It shows one
// DataWindow object of the engine and edits the rows of its own DataStore
// (dataStore()), through which every non-visual operation runs; the
// delegates below keep the engine's contracts (rows and columns 1-based,
// 1 / -1 results, see runtime/dw/datastore.h) and add what the screen needs
// (repaint, current row and column, events).
//
// Presentations: grid (column titles "<column>_t" over resizable columns,
// grid lines, frozen columns left of DataWindow.HorizontalScrollSplit),
// tabular and freeform (objects at their positions; detail bands repeat
// down the control). Only the visible rows are painted, so large results
// stay fast. Drawing lives in DwPainter (datawindow_paint.h), shared with
// print and preview.
//
// Pages: on screen, the page is the rows in view (firstRowOnPage() to
// lastRowOnPage()); the rows above and below it fall into pages of as many
// rows. page(), pagecount() and "for page" aggregates in the object's
// expressions count those pages and follow the view as it scrolls and
// resizes (what they decide is drawn anew). Print and preview count the
// printed pages instead (datawindow_print.h).
//
// Editing: the current cell of an editable column (tab sequence above 0,
// not protected, DataWindow not read-only) carries an editor for its edit
// style: a line edit (case, limit, password, display-only, edit mask), a
// drop-down list of the code table, a drop-down DataWindow showing the
// child's grid, or a check box / radio buttons drawn in the cell. An edit
// column edits in several lines when its edit is multi-line
// (Edit.MultiLine) or scrolls vertically (Edit.AutoVScroll), or when the
// column is tall enough for two lines of its font: there Enter starts a new
// line (no processenter), Up and Down move between the lines, and the text
// reads with "\r\n" line ends. An emptied entry is null in a column not of
// text, and in a text column with an edit mask or whose edit has NilIsNull
// (Edit.NilIsNull); in any other text column it is "". A press on a cell
// that takes no input (display only, protected, not in the tab order,
// computed) makes its row current and leaves no editor open, so the keys
// typed next reach no cell (Space flips no check box and moves no radio
// button of the current column either) until the operator or code moves,
// or the focus leaves and comes back.
//
// Events, raised on the control by name (the engine's own events, such as
// retrievestart or dberror, are raised here too):
//   clicked(xpos, ypos, row, dwo)       left button down; 1 keeps the focus
//                                       where it is (no row or column change)
//   doubleclicked(xpos, ypos, row, dwo) once for a double-click on the
//                                       grid or on the editor open on top
//                                       of a cell (which leaves its text
//                                       as it was: no word selected, the
//                                       caret where its press put it)
//   rbuttondown(xpos, ypos, row, dwo)   the current row does not move
//   lbuttonup(xpos, ypos, row, dwo)     left button released
//   mousemove(flags, xpos, ypos)        flags as mouseFlagsOf()
//   buttonclicking(row, dwo)            1 cancels the click of a button object
//   buttonclicked(row, actionreturncode, dwo)
//   itemchanged(row, dwo, data)         an edited value is about to be set:
//                                       0 accept, 1 reject and keep the focus,
//                                       2 reject (the old value comes back)
//                                       and let the focus move
//   itemerror(row, dwo, data)           the value does not convert, is too
//                                       large for its column (the engine's
//                                       "Amounts that fit", runtime/dw/
//                                       datastore.h) or fails the validation
//                                       rule: 0 reject with a message, 1
//                                       reject silently, 2 accept it all the
//                                       same, 3 reject (old value back) and
//                                       let the focus move
//   editchanged(row, dwo, data)         every change the operator makes in
//                                       the editor, data the editor's text
//   itemfocuschanged(row, dwo)          the current column or row changed
//   rowfocuschanging(currentrow, newrow) 1 vetoes the move
//   rowfocuschanged(currentrow)         also after retrieve, insert, delete,
//                                       filter ... moved the current row
//   getfocus, losefocus, keydown(keycode, keyflags)   as for every Control
//   dropdown                            a drop-down list opens
//   processenter                        Enter was pressed (but not in a
//                                       multi-line editor): 1 means handled;
//                                       otherwise the edit is accepted and
//                                       the focus goes one row down, unless
//                                       a handler (processenter,
//                                       itemchanged) moved the focus out of
//                                       the control: that answered the key
//   dragenter(source), dragleave(source), dragwithin(source, row, dwo),
//   dragdrop(source, row, dwo)          on the target of a drag (dragdrop.h;
//                                       other Visuals get them with source
//                                       only)
// xpos and ypos are layout units relative to the control; `dwo` is a
// DwObjectRef (Name, Type, Band) for the object under the pointer, the
// control's own "datawindow" object where there is none.
//
// itemerror's message (answer 0), in a box "数据窗口错误": for a value that
// does not fit its column the engine's fitText() ("数据项“退票费”的数值太大，
// 整数部分最多13位！！", "数据项“乘客”的内容太长，最多30个字符！！"), else the
// column's validation message (validationmsg), else "数据项“<caption>”的值
// “<data>”不合法！！", the caption being the column's header or label text
// (DataStore::columnCaption()) and <data> the value's first 20 characters
// (control characters as blanks) and "…" when it is longer. A refused
// value stays in the editor, selected, and the cell keeps the focus.
// A click on another place leaves the cell once: once the value is refused
// while the press is handled (by a clicked handler's SetRow or AcceptText,
// or by the move the press makes), every later accept of that press gives
// -1 without raising itemchanged or itemerror again.
//
// The operator can always abandon an edit, whatever the checks say of it:
//  - Escape drops the pending edit: the cell shows its stored value again,
//    nothing is raised (no itemchanged, no itemerror, no box). Without a
//    pending edit the key goes on to the window (its cancel button).
//  - While the control's window is closing (Window::isClosing(): its
//    closequery and close run), an accept of an edit already refused, its
//    text unchanged since, drops the edit and gives 1 without asking again:
//    the close goes on (and the sheet asks about the rest of its changes).
//    An edit not yet offered is accepted as ever: refused, it holds the
//    close once, its message shown; the next close drops it.
//  - Deleting the current row drops its edit (deleteRow), and
//    bringIntoView() shows a row without accepting anything.
//
// A text cell takes no more than its column holds: the one-line editor of
// a text column refuses a change that would pass the layout's edit limit
// (GBK bytes) or the column's width (DataStore::textWidth(), characters),
// and drops every control character typed (the line holds one line; a
// multi-line editor keeps tabs and line breaks and counts a line break as
// its two stored characters, runtime/ui/edits_p.h).
//
// A paste (Ctrl+V, Shift+Insert, paste()), a drop or the selection (the
// middle button) into a text cell is taken by the paste rule
// (runtime/pastedtext.h), as a plain edit takes it: in a one-line cell a
// tab, a line break and CR LF each become one blank and the other control
// characters and halves of surrogate pairs are dropped, in a multi-line
// cell tabs and line breaks stay; then the head of the text that fits the
// cell's limit and width, counted as typing counts them, goes in at the
// caret (over the selection, or where it was dropped), and when anything
// was left out the operator is told in a box "提示": "粘贴的内容太长，数据项
// “<caption>”最多<n>个字符，超出的部分已截去！", or, where the edit limit in GBK
// bytes stopped it, "粘贴的内容太长，数据项“<caption>”最多<n>个字符（一个汉字算
// 两个），超出的部分已截去！" (caption as DataStore::columnCaption()), once what
// was kept is in and the key, the call or the drop that brought it is done,
// whichever way it came. A paste that fits says nothing. An edit-mask cell takes a paste through its mask as before. The
// edit field of a drop-down list cell that takes typing (Edit.AllowEdit) is
// such a text cell: its width is as many characters as its column or its
// longest entry holds (an entry's text goes in as that entry's value, any
// other text as the value itself); an entry the operator chooses from the
// list stands as it is.
//
// Tab and Shift+Tab go to the next / previous column in tab order and on
// to the next / previous row; sendKey(keys::Tab) does the same from code
// (what the Enter-to-Tab rule of the framework sends).
#pragma once

#include "runtime/dw/datastore.h"
#include "runtime/export.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/edits.h"
#include "runtime/ui/datawindow_paint.h"
#include "runtime/ui/dragdrop.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QAbstractScrollArea;

namespace rt {
class Transaction;
}

namespace rt::ui {

namespace internal {
class DwGridView;
class DwEditor;
class DwScreenPages;
}  // namespace internal

// The object argument (`dwo`) of the DataWindow control's events.
class RT_EXPORT DwObjectRef : public rt::Object {
    Q_OBJECT
    Q_PROPERTY(QString Name READ name)
    Q_PROPERTY(QString Type READ type)
    Q_PROPERTY(QString Band READ band)
public:
    DwObjectRef(const QString& name, const QString& type, const QString& band, QObject* parent = nullptr);
    QString name() const { return name_; }
    QString type() const { return type_; }    // "column", "compute", "text", "button", ... or "datawindow"
    QString band() const { return band_; }    // "header", "detail", "header.1", ...; "" for the control

private:
    QString name_, type_, band_;
};

enum class RowFocusIndicator { Off = 0, FocusRect = 1, Hand = 2 };

class RT_EXPORT DataWindow : public Control {
    Q_OBJECT
    Q_PROPERTY(QString DataObject READ dataObject WRITE assignDataObject)
    Q_PROPERTY(QString Title READ title WRITE setTitle)
    Q_PROPERTY(bool TitleBar READ titleBar WRITE setTitleBar)
    Q_PROPERTY(bool MaxBox READ maxBox WRITE setMaxBox)
    Q_PROPERTY(bool VScrollBar READ vScrollBar WRITE setVScrollBar)
    Q_PROPERTY(bool HScrollBar READ hScrollBar WRITE setHScrollBar)
    Q_PROPERTY(bool LiveScroll READ liveScroll WRITE setLiveScroll)
    Q_PROPERTY(int BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(bool DragAuto READ dragAuto WRITE setDragAuto)
    Q_PROPERTY(QString DragIcon READ dragIcon WRITE setDragIcon)
public:
    explicit DataWindow(QObject* parent = nullptr);
    ~DataWindow() override;

    rt::dw::DataStore* dataStore() const { return ds_; }
    DwPainter* painter() const { return painter_.get(); }
    // The scroll area that shows the rows (the peer): its viewport paints
    // the rows and takes the mouse, its scroll bars scroll them.
    QAbstractScrollArea* view() const;
    // Where a point of a row's detail band (pixels of the band as painter()
    // lays it out, x across the columns) shows in view()'s viewport: scrolled,
    // frozen columns in place (a row above the view has a negative y); y is
    // -1 for a row that is not laid out. For code that drives the control
    // the way the operator does (tests, tools).
    QPoint viewportPoint(long row, const QPoint& inBand) const;
    // A widget shown over the rows instead of them (graph presentation,
    // print preview); nullptr gives the rows back. Not owned. While it
    // shows, the keys of the cell editor beneath it go to view().
    void setOverlayWidget(QWidget* widget);
    QWidget* overlayWidget() const { return overlay_; }

    // DataWindow object and data (the engine's contracts) -------------------------
    QString dataObject() const { return ds_->dataObject(); }
    int setDataObject(const QString& name);
    int setDefinition(std::shared_ptr<rt::dw::Definition> def);
    void assignDataObject(const QString& name) { setDataObject(name); }
    QString lastError() const { return ds_->lastError(); }

    int setTransObject(Transaction* trans) { return ds_->setTransObject(trans); }
    Transaction* transObject() const { return ds_->transObject(); }
    long retrieve(const Args& args = {});
    long retrieveLists(const std::vector<Args>& args);
    // Accepts the pending edit first when `accept` (-1 when it is refused);
    // sends the statements of `kinds` only (rt::dw::SqlKinds).
    int update(bool accept = true, bool resetFlag = true, rt::dw::SqlKinds kinds = {});

    int columnCount() const { return ds_->columnCount(); }
    long rowCount() const { return ds_->rowCount(); }
    long filteredCount() const { return ds_->filteredCount(); }
    long deletedCount() const { return ds_->deletedCount(); }
    long modifiedCount() const { return ds_->modifiedCount(); }

    long insertRow(long before);
    int deleteRow(long row);
    int reset();
    int resetUpdate();
    int rowsDiscard(long startRow, long endRow, rt::dw::Buffer buffer);
    int rowsCopy(long startRow, long endRow, rt::dw::Buffer source, rt::dw::DataStore* target, long before,
                 rt::dw::Buffer targetBuffer);
    int rowsMove(long startRow, long endRow, rt::dw::Buffer source, rt::dw::DataStore* target, long before,
                 rt::dw::Buffer targetBuffer);
    int shareData(rt::dw::DataStore* secondary);
    int shareData(DataWindow* secondary) { return shareData(secondary ? secondary->dataStore() : nullptr); }
    int shareDataOff();

    int setItem(long row, int col, const Value& value);
    int setItem(long row, const QString& col, const Value& value);
    Value getItem(long row, const QString& col, rt::dw::Buffer b = rt::dw::Buffer::Primary, bool original = false) const
    {
        return ds_->getItem(row, col, b, original);
    }
    Value getItem(long row, int col, rt::dw::Buffer b = rt::dw::Buffer::Primary, bool original = false) const
    {
        return ds_->getItem(row, col, b, original);
    }
    QString getItemString(long row, const QString& col, rt::dw::Buffer b = rt::dw::Buffer::Primary,
                          bool original = false) const
    {
        return ds_->getItemString(row, col, b, original);
    }
    double getItemNumber(long row, const QString& col, rt::dw::Buffer b = rt::dw::Buffer::Primary,
                         bool original = false) const
    {
        return ds_->getItemNumber(row, col, b, original);
    }
    Decimal getItemDecimal(long row, const QString& col, rt::dw::Buffer b = rt::dw::Buffer::Primary,
                           bool original = false) const
    {
        return ds_->getItemDecimal(row, col, b, original);
    }
    QDateTime getItemDateTime(long row, const QString& col, rt::dw::Buffer b = rt::dw::Buffer::Primary,
                              bool original = false) const
    {
        return ds_->getItemDateTime(row, col, b, original);
    }
    rt::dw::RowStatus getItemStatus(long row, int col, rt::dw::Buffer b = rt::dw::Buffer::Primary) const
    {
        return ds_->getItemStatus(row, col, b);
    }
    int setItemStatus(long row, int col, rt::dw::Buffer b, rt::dw::RowStatus s);

    int selectRow(long row, bool select);
    long getSelectedRow(long after) const { return ds_->getSelectedRow(after); }
    bool isSelected(long row) const { return ds_->isSelected(row); }

    rt::dw::DataStore* getChild(const QString& column) { return ds_->getChild(column); }
    QString getValue(const QString& column, int index) const { return ds_->getValue(column, index); }

    int setFilter(const QString& expression) { return ds_->setFilter(expression); }
    int filter();
    int setSort(const QString& criteria) { return ds_->setSort(criteria); }
    int sort();
    long find(const QString& expression, long startRow, long endRow) const { return ds_->find(expression, startRow, endRow); }
    Value evaluate(const QString& expression, long row) const { return ds_->evaluate(expression, row); }
    int groupCalc();

    // The engine's Describe, with what only the control knows:
    // DataWindow.VerticalScrollPosition / HorizontalScrollPosition. The
    // engine answers DataWindow.FirstRowOnPage / LastRowOnPage from the
    // control's pages: the page on screen (as firstRowOnPage()), in print
    // preview the sheet at the top of the preview.
    QString describe(const QString& properties) const;
    QString modify(const QString& text);
    QString modify(const QString& text, rt::dw::ModifyPolicy policy);
    QString modify(const QString& text, const rt::dw::ModifyFilter& allow);

    int saveAs(const QString& fileName, rt::dw::SaveAsType type, bool headings = true) const
    {
        return ds_->saveAs(fileName, type, headings);
    }
    // Printing and the save dialog (datawindow_print.h). print: the pages
    // with the DataWindow.Print.* settings on the printer or into the PDF
    // file of DataWindow.Print.FileName; 1 or -1. saveAs(): the file dialog
    // asks for a file and its type (text, CSV, Excel, HTML, PDF; a name
    // without a suffix gets the type's); 1, 0 when cancelled, -1 when the
    // pending edit is refused or the file could not be written. The file is
    // whole, or an older one stays as it was; saveAsError() then says why for
    // the operator ("无法写入文件 <file>，磁盘已满", rt::cannotWriteText), and
    // is "" after a save, a cancel or a refused edit.
    int print(bool cancelDialog = true, bool showPrintDialog = false);
    int saveAs();
    QString saveAsError() const { return saveAsError_; }
    // Describe as the rows print: page(), pagecount(), "for page"
    // aggregates and the rows on the page count the printed pages, as in
    // print and preview (describePrinted("evaluate('page()', 12)") is the
    // page row 12 prints on).
    QString describePrinted(const QString& properties) const;

    // The save dialog's answer: the file and its type.
    enum class SaveAsFormat { Text, Csv, Excel, Html, Pdf };
    struct SaveAsChoice {
        QString fileName;
        SaveAsFormat format = SaveAsFormat::Text;
    };
    // A stand-in for the save dialog, for tests: while set, saveAs() takes
    // its answer (std::nullopt: cancelled) in place of showing the dialog,
    // for every control. An empty function restores the dialog.
    using SaveAsDialogHook = std::function<std::optional<SaveAsChoice>(DataWindow* control)>;
    static void setSaveAsDialogHook(SaveAsDialogHook hook);
    long importString(const QString& text, long startRow = 1, long endRow = -1, int startCol = 1, int endCol = -1,
                      int dwStartCol = 1, bool csv = false);

    // Off: nothing is painted until it is switched on again.
    int setRedraw(bool on);

    // Current row and column ---------------------------------------------------------
    long getRow() const { return ds_->getRow(); }
    // Makes the row current (accepting the pending edit, with
    // rowfocuschanging / rowfocuschanged). 1, or -1 (bad row, refused edit
    // or veto). The view stays where it is, even when the row lies outside
    // it or shows only in part.
    int setRow(long row);
    // The same (a row out of range is taken as the first or last), and
    // brings the row into view, before rowfocuschanged is raised. The
    // operator's moves (keys, Tab, Enter, a click on a row) scroll so too.
    int scrollToRow(long row);
    // Brings the row into view as scrollToRow does, without making it current
    // or accepting anything: the current row and its pending edit stay as
    // they are. 1, or -1 for no such row.
    int bringIntoView(long row);
    int scrollNextRow();
    int scrollPriorRow();
    int scrollNextPage();
    int scrollPriorPage();
    int getColumn() const { return column_; }             // 0 when no column is current
    QString getColumnName() const;                       // "" when none
    int setColumn(int column);                           // an editable column; 1 or -1
    int setColumn(const QString& column);
    int setRowFocusIndicator(RowFocusIndicator indicator);
    RowFocusIndicator rowFocusIndicator() const { return indicator_; }
    // First and last row of the page on screen: the rows shown whole (a
    // row cut by the edge of the view is not on it), or, when the view is
    // lower than one row, the rows it shows in part; 0 when it shows none.
    long firstRowOnPage() const;
    long lastRowOnPage() const;

    // The editor ------------------------------------------------------------------------
    int acceptText();                     // 1, or -1 when the value was refused and the focus stays
    QString getText() const;              // the editor's text ("" without an editor)
    // Into the editor, as typed but without editchanged; 1, or -1 when the
    // current cell has no editor.
    int setEditText(const QString& text);
    // Text of the control is its edit text (the platform's GetText/SetText).
    QString text() const override { return getText(); }
    void setText(const QString& text) override { setEditText(text); }
    // Byte positions of the GBK text, from 1 (as the string functions).
    int selectText(int start, int length);
    QString selectedText() const;
    int selectedStart() const;
    int selectedLength() const;
    bool canUndo() const;
    int undo();
    int cut();
    int copy();
    // The clipboard's text into the editor as the operator's paste (see the
    // head of the file); the GBK bytes that went in, -1 without a writable
    // editor.
    int paste();
    int clear();                          // deletes the selection
    int selectAll();

    // "name<TAB>row" of the object under the pointer; "" over nothing.
    QString getObjectAtPointer() const;

    // Handles a key as if the operator pressed it (Tab, Enter, arrows ...).
    int sendKey(int keyCode, int keyFlags = 0);

    // Drag and drop (dragdrop.h) -------------------------------------------------------
    int drag(DragMode mode) { return dragObject(this, mode, dragIcon_); }   // DragIcon shows during the drag
    bool dragAuto() const { return dragAuto_; }
    void setDragAuto(bool v) { dragAuto_ = v; }
    QString dragIcon() const { return dragIcon_; }
    // During this control's own drag the pointer follows at once.
    void setDragIcon(const QString& v)
    {
        if (v == dragIcon_)
            return;
        dragIcon_ = v;
        setDragPointer(this, v);
    }

    // Frame ----------------------------------------------------------------------------
    bool titleBar() const { return titleBar_; }
    void setTitleBar(bool v);
    bool maxBox() const { return maxBox_; }
    void setMaxBox(bool v);
    QString title() const { return title_; }
    void setTitle(const QString& title);
    bool isMaximized() const { return maximized_; }
    void setMaximized(bool on);                   // fills the parent's area / back
    bool vScrollBar() const { return vScroll_; }
    void setVScrollBar(bool v);
    bool hScrollBar() const { return hScroll_; }
    void setHScrollBar(bool v);
    bool liveScroll() const { return liveScroll_; }
    void setLiveScroll(bool v);
    int borderStyle() const { return borderStyle_; }
    void setBorderStyle(int style);

    // Used by the view and the editors.
    DwObjectRef* objectRef(const DwItem* item);
    void viewMousePress(QMouseEvent* e);
    void viewMouseRelease(QMouseEvent* e);
    void viewMouseDouble(QMouseEvent* e);
    void viewMouseMove(QMouseEvent* e);
    bool handleKey(QKeyEvent* e, bool fromEditor);
    void editorEdited();                  // the operator changed the editor's text
    // A row picked from the drop-down list of the editor `from`: its data
    // value and display text, read from the list's row. While `from` is
    // still the editor of the current cell, it shows the display text and
    // the data value is accepted at once (as acceptText does, with this
    // value rather than what the editor holds by then: a focus change or
    // an editor refreshed from the stored value between the click and the
    // accept cannot lose the pick). 1 when accepted, -1 when refused (the
    // editor keeps the pick for the next accept), 0 when the cell is gone.
    int editorPicked(const internal::DwEditor* from, const QString& data, const QString& display);
    bool isEditor(const internal::DwEditor* editor) const { return editor && editor == editor_; }
    bool raiseDropdown();                 // false when the control is gone
    // The second half of a double-click on a cell whose list the first
    // half opened (the list took it): the control's double-click there.
    void editorDoubleClicked(const QPoint& viewportPos) { raiseDoubleClicked(viewportPos); }
    // Row and object under a viewport position (drag and drop targets).
    void pointerArgsFor(const QPoint& viewportPos, long* row, DwObjectRef** ref);

protected:
    // After every setDataObject and setDefinition, whatever their result:
    // a descendant that keeps something read from the object (its columns)
    // reads it again here. Nothing by default.
    virtual void dataObjectChanged() {}
    bool keyPressed(QKeyEvent* event) override;
    void focusGained() override;
    void focusLost() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class internal::DwGridView;
    void bindEngine();
    void definitionChanged();
    void dataChanged();
    void syncRow();                       // rowfocuschanged for moves the engine made
    // Makes the row (and column, when above 0) current; `scroll` brings
    // the current row into view.
    bool moveTo(long row, int column, bool accept = true, bool scroll = true);
    void ensureVisible(long row);
    void refreshEditor();                 // builds, places or removes the editor
    void placeEditor();
    void destroyEditor();
    bool canEdit(long row, int column) const;
    int nextTabColumn(int column, int direction) const;
    bool tabMove(int direction);
    // handleKey's keys, a function each: true when the control took the key
    // (false: it goes on, to the editor or the window). Escape drops the
    // pending edit; Enter raises processenter, accepts and moves down a row;
    // Up and Down move a row (with Alt: open the drop-down list); Page Up
    // and Page Down move a page of rows, Home and End (with Ctrl in the
    // editor) to the first or last row; Space toggles a check box or sets
    // the next radio button (not after a press on a cell that takes no
    // input: pointedAside_).
    bool escapeKey();
    bool enterKey(bool fromEditor);
    bool arrowKey(int key, bool alt, bool fromEditor);
    bool pageKey(int key, bool ctrl, bool fromEditor);
    bool spaceKey();
    Args pointerArgs(const QPoint& viewportPos, long* row = nullptr, const DwItem** item = nullptr,
                     DwObjectRef** ref = nullptr);
    long rowAtPosition(const QPoint& viewportPos, BandKind* band, int* level, QPoint* inBand,
                       bool* inHeader = nullptr) const;
    bool toggleCheck(const DwItem& item, long row, const QPoint& inBand);
    // doubleclicked for the point of the viewport; false when the control
    // is gone.
    bool raiseDoubleClicked(const QPoint& viewportPos);
    // The filter's parts: the events of the editor (`part`, the editor or
    // a widget inside it) by type; its keys, keydown first; its mouse, the
    // control's at that point of the viewport (a left press is the click,
    // true when the editor has no part of it); the focus of the view and
    // of the editor, the control's as one (true for a focus-out whose
    // handlers gave the focus back: not delivered); the title bar and the overlay
    // placed again when the view is resized.
    bool editorEvent(QWidget* part, QEvent* event);
    bool editorKey(QKeyEvent* e);
    bool handleEditorMouse(QWidget* part, QMouseEvent* e);
    void editorRightPress(const QPoint& viewportPos);
    bool editorLeftPress(const QPoint& viewportPos);
    bool trackFocus(QWidget* watched, QEvent* event, bool onEditor);
    void viewResized();
    void applyCandidate(const QString& text);
    QString editorData() const;
    // acceptText with the data value `given`, else the editor's.
    int acceptData(const std::optional<QString>& given);
    void restoreEditor();
    // The operator (or code, setEditText) changed the pending edit: a new
    // text, not yet offered.
    void noteEdit();
    bool windowClosing() const;
    void raiseRowChanged();
    QString itemEditText() const;         // the current item as the editor shows it

    rt::dw::DataStore* ds_;
    std::unique_ptr<DwPainter> painter_;
    QPointer<internal::DwGridView> view_;
    std::unique_ptr<internal::DwScreenPages> screenPages_;  // the engine's page source while the rows show
    QWidget* titleWidget_ = nullptr;
    QPointer<QWidget> overlay_;
    internal::DwEditor* editor_ = nullptr;
    QHash<QString, DwObjectRef*> refs_;
    QString saveAsError_;

    int column_ = 0;
    long lastRow_ = 0;
    // The edit of the current cell: none pending, typed (not yet offered,
    // or changed since it was), or offered and refused, unchanged since.
    enum class PendingEdit { None, Typed, Refused };
    PendingEdit edit_ = PendingEdit::None;
    bool accepting_ = false;
    bool moving_ = false;
    // A left press is being handled (its clicked event and the move it
    // makes), and a value was refused in it: the press leaves the cell once.
    bool pressing_ = false;
    bool pressRefused_ = false;
    bool focusTracked_ = false;
    // The last press was on a cell that takes no input (display only, not
    // in the tab order, computed): no editor, so no cell takes the keys,
    // until the operator or the code moves or the focus leaves.
    bool pointedAside_ = false;
    bool syncPending_ = false;
    bool redraw_ = true;
    RowFocusIndicator indicator_ = RowFocusIndicator::Off;

    // Check box and radio buttons hold their pending value here.
    QString pendingCheck_;
    bool hasPendingCheck_ = false;

    // Pointer and mouse state.
    QPoint lastPointer_{-1, -1};
    int resizing_ = 0;                    // column being resized in a grid header
    int resizeStartX_ = 0;
    int resizeStartWidth_ = 0;
    QString pressedButton_;
    long pressedButtonRow_ = 0;

    bool dragAuto_ = false;
    QString dragIcon_;
    bool titleBar_ = false;
    QString title_;
    bool maxBox_ = false;
    bool maximized_ = false;
    QRect normalGeometry_;
    bool vScroll_ = true;
    bool hScroll_ = true;
    bool liveScroll_ = true;
    int borderStyle_ = 5;
};

}  // namespace rt::ui
