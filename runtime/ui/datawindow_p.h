// Private parts of the DataWindow control: the scroll area that paints the
// visible rows, and the editor placed over the current cell. Private to the
// runtime (rt::ui::internal, hidden: exported by no library).
#pragma once

#include "runtime/pastedtext.h"
#include "runtime/ui/datawindow.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <functional>
#include <optional>
#include <utility>

class QLineEdit;
class QPlainTextEdit;
class QComboBox;
class QToolButton;
class QFrame;

#pragma GCC visibility push(hidden)

namespace rt::ui::internal {

class PlainTextRules;
struct EditMaskSpec;

// The scroll area of a DataWindow: header band on top and footer band at
// the bottom stay in place, the body scrolls; columns left of the
// horizontal split stay in place when the rest scrolls sideways. Used by
// the control and, without one, as the list of a drop-down DataWindow.
// Hidden itself: a public header names it (before the pragma above).
class [[gnu::visibility("hidden")]] DwGridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    DwGridView(DwPainter* painter, DataWindow* owner, QWidget* parent = nullptr);

    DwPainter* painter() const { return painter_; }
    // The control is going: no more painting or events.
    void detach() { painter_ = nullptr; owner_ = nullptr; hide(); }
    // Re-reads the object and the rows when they changed; updates the
    // scroll ranges. True when something changed.
    bool syncLayout();
    void setRedraw(bool on);
    void setIndicator(RowFocusIndicator i) { indicator_ = i; viewport()->update(); }
    // Paints the whole viewport anew at its next paint. Asking again before
    // that paint adds nothing (a change of many cells asks once per cell),
    // so only the first request reaches Qt.
    void requestPaint()
    {
        if (paintPending_)
            return;
        paintPending_ = true;
        viewport()->update();
    }
    void setTopMargin(int pixels);                 // room for the control's title bar

    int headerHeight() const;
    int footerHeight() const;
    int bodyViewHeight() const;
    int splitPixels() const;                      // frozen width; 0 without a split
    // Body y of a viewport y (header excluded); -1 in the header or footer.
    int bodyY(int viewportY) const;
    // Viewport position of the top-left corner of a detail band of a row,
    // and the x offset of an x in content coordinates.
    int viewportYOfRow(long row) const;
    int viewportX(int contentX) const;
    void ensureRowVisible(long row);
    // The page on screen: the first and last row whose detail band lies
    // wholly in view, or, when none does (a view lower than one row), the
    // rows it shows in part; {0, 0} when it shows no row. A row cut by the
    // edge of the view is not on the page, so whatever the page's first and
    // last rows show (the navigation bar's arrows) can be seen and clicked.
    // *shown, when given, gets the first and last row shown at all.
    std::pair<long, long> pageRows(std::pair<long, long>* shown = nullptr) const;

    // A drop-down list: a click (a press in the list, then the release
    // over a row) or Enter picks the row.
    std::function<void(long row)> onPick;
    long hoverRow() const { return hoverRow_; }
    void setHoverRow(long row);

signals:
    void scrolled();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool viewportEvent(QEvent* e) override;

private:
    void updateScrollBars();
    void paintPane(QPainter& p, int x0, int x1, int hOffset);
    long rowAt(const QPoint& pos) const;

    DwPainter* painter_;
    QPointer<DataWindow> owner_;
    bool redraw_ = true;
    bool paintPending_ = false;  // requestPaint() asked, the viewport not painted since
    RowFocusIndicator indicator_ = RowFocusIndicator::Off;
    long hoverRow_ = 0;
    bool listPressed_ = false;  // a drop-down list: the left button went down in it
    int topMargin_ = 0;
};

// The pages of a DataWindow on screen, the engine's page source while its
// rows show (print and preview put the printed pages in its place): the page
// in view is the view's pageRows(), the rows shown whole. A row cut by an
// edge of the view is drawn with that page (its page is the page in view,
// though it is not counted in it), so no page begins or ends on a row that
// shows only in part. The rows beyond the view fall into pages of as many
// rows, counted outwards from it. Nothing is stored: every answer follows
// the view as it scrolls and resizes.
// Hidden itself: a public header names it (before the pragma above).
class [[gnu::visibility("hidden")]] DwScreenPages : public rt::dw::PageSource {
public:
    explicit DwScreenPages(DwGridView* view) : view_(view) {}

    std::pair<long, long> pageRange(long row) const override;
    long pageOf(long row) const override;
    long pageCount() const override;
    std::pair<long, long> shownPage() const override;

private:
    struct InView {
        long first = 0, last = 0;            // the page: rows shown whole
        long shownFirst = 0, shownLast = 0;  // rows shown at all
        long size = 1;                       // rows per page
    };
    InView inView() const;
    long rowCount() const;
    QPointer<DwGridView> view_;
};

// The editor over the current cell: a line edit, a plain-text edit of
// several lines for a multi-line column (DwItem::multiline; Enter starts a
// new line there, Up and Down move between its lines), a drop-down list of
// a code table, or a drop-down DataWindow (a line with an arrow that opens
// the child's grid). An editmask column takes its text through its mask
// (editmask_p.h): the caret goes to the first place, or the whole value is
// selected, whenever the cell is entered; a mask left blank reads as "".
// Hidden itself: a public header names it (before the pragma above).
class [[gnu::visibility("hidden")]] DwEditor : public QWidget {
    Q_OBJECT
public:
    DwEditor(DataWindow* owner, const DwItem& item, QWidget* parent);
    ~DwEditor() override;

    const QString& columnName() const { return column_; }
    QString style() const { return style_; }
    QString text() const;
    void setText(const QString& text);            // no editchanged
    // Shows a row picked from the list: its display text, standing for its
    // data value (data()) until the text changes.
    void showPick(const QString& display, const QString& data);
    // The data value the text stands for (the row or entry picked from a
    // list, else the text read through the display values).
    QString data() const;
    QLineEdit* lineEdit() const { return line_; } // nullptr for a list without typing and for several lines
    bool isMultiLine() const { return plain_ != nullptr; }
    QWidget* focusTarget() const;
    bool isDropped() const;
    // Opens the list; `byPress`, the press on the cell that opens it: the
    // second press of a double-click there closes the list again and is
    // eaten, so the double-click that follows is the grid's. A drop-down
    // DataWindow's list opens as wide as its columns, up to the screen's
    // available width, on the screen.
    void showDropdown(const QMouseEvent* byPress = nullptr);
    void hideDropdown();

    // The control's text operations on the editor's text (edits.h: GBK
    // bytes from 1). Without text to work on (a list without typing):
    // selectText 0, the selection "" at 0, canUndo false, the rest -1; cut,
    // paste and clear give -1 on a read-only text too.
    int selectText(int start, int length);
    QString selectedText() const;
    int selectedStart() const;
    int selectedLength() const;
    bool canUndo() const;
    int undo();
    int cut();
    int copy();
    // The clipboard's text as the operator's paste (datawindow.h), taken by
    // the paste rule (runtime/pastedtext.h) at the caret, a cut told as a
    // drop's is (pasteCutTold). A mask takes it through itself.
    int paste();
    int clear();
    int selectAll();

protected:
    // Tab and Shift+Tab in an open list (see pickAndMoveOn); while a list
    // a press opened is open, the application's presses (the second half
    // of a double-click on the cell).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool writable() const;                        // a text the operator may change
    void closeListWatch();                        // the opening press forgotten
    // Tells the operator of a paste, a drop or the selection that was cut,
    // naming the column, once what was kept is in (internal::tellPasteCut).
    std::function<void(const rt::PasteKept&)> pasteCutTold();
    // A row of the drop-down DataWindow, an entry of the column's list,
    // picked: what it holds is read from the row at once and accepted as
    // the cell's value (DataWindow::editorPicked), whatever the closing of
    // the list and the focus moving back to the editor bring meanwhile.
    // 1 when accepted.
    int pickChildRow(long row);
    int pickIndex(int index);
    // Tab or Shift+Tab pressed in an open list: the highlighted row is
    // picked, then the key moves on from the cell as it does from the
    // editor (not when the pick was refused).
    void pickAndMoveOn(QKeyEvent* key);
    // Whether the focus went out of the control and its lists: a handler
    // of the pick sent it on.
    bool focusSentAway() const;

    QPointer<DataWindow> owner_;
    QString column_;
    QString style_;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* plain_ = nullptr;
    PlainTextRules* rules_ = nullptr;
    QComboBox* combo_ = nullptr;
    QToolButton* arrow_ = nullptr;
    QFrame* popup_ = nullptr;
    DwGridView* popupView_ = nullptr;
    std::unique_ptr<DwPainter> childPainter_;
    bool programmatic_ = false;
    // The press that opened the list, until the next press: its time and
    // global point.
    std::optional<std::pair<quint64, QPoint>> openingPress_;
    QString pickedDisplay_, pickedData_;
    bool picked_ = false;
    QString typeCase_;
    // What the text takes, as its rules count it: GBK bytes of the edit
    // limit and characters of the column's width (0: no bound).
    int limitBytes_ = 0;
    int widthChars_ = 0;
    DwItem item_;
    std::unique_ptr<EditMaskSpec> mask_;          // an editmask column with a mask
    rt::Type valueType_ = rt::Type::String;       // the column's type, for a mask's value
};

// A number as Describe answers it, rounded to a whole number; `fallback` for
// a text that is no number ("?", "!", "").
int describedInt(const QString& text, int fallback = 0);

}  // namespace rt::ui::internal

#pragma GCC visibility pop
