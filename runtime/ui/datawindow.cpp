// The DataWindow control: engine delegates, current row and column,
// editing and validation, the frame. Mouse and keyboard input are in
// datawindow_input.cpp, drag and drop in dragdrop.cpp.
#include "runtime/ui/datawindow.h"

#include "runtime/format.h"
#include "runtime/strings.h"
#include "runtime/ui/datawindow_p.h"
#include "runtime/ui/datawindow_graph.h"
#include "runtime/ui/datawindow_print.h"
#include "runtime/ui/messagebox.h"
#include "runtime/ui/window.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

namespace rt::ui {

using namespace internal;

namespace {

// A typed value as a box quotes it: its first 20 characters (a pair of
// surrogates one), each control character a blank, and "…" when more
// follow, so a long paste reads as a line.
QString quotedHead(const QString& value)
{
    // A pair of surrogates counts once, at its low half, so the cut cannot fall inside it. A value
    // of 25 letters gives its first 20 and "…"; one of exactly 20 leaves the loop with i at its
    // end and gets no "…".
    constexpr qsizetype kShown = 20;
    QString head;
    qsizetype shown = 0;
    qsizetype i = 0;
    for (; i < value.size() && shown < kShown; ++i) {
        const QChar c = value[i];
        head += isControlCharacter(c) ? QChar(u' ') : c;
        if (!(c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()))
            ++shown;
    }
    if (i < value.size())
        head += QChar(0x2026);
    return head;
}

}  // namespace

DwObjectRef::DwObjectRef(const QString& name, const QString& type, const QString& band, QObject* parent)
    : rt::Object(parent), name_(name), type_(type), band_(band)
{
}

// Construction -------------------------------------------------------------------------------

DataWindow::DataWindow(QObject* parent) : Control(parent)
{
    // The order matters: the painter draws from the store, the view from the painter, and the
    // screen pages are read off the view. Everything below needs view_ to exist.
    ds_ = new rt::dw::DataStore(this);
    ds_->setEventTarget(this);
    painter_ = std::make_unique<DwPainter>(ds_);
    view_ = new DwGridView(painter_.get(), this);
    view_->setProperty("rt_visual", QVariant::fromValue<QObject*>(this));
    screenPages_ = std::make_unique<DwScreenPages>(view_);
    ds_->setPageSource(screenPages_.get());
    setPeer(view_, Qt::StrongFocus);
    setBorderStyle(borderStyle_);
    connect(ds_, &rt::dw::DataStore::changed, this, [this] { dataChanged(); });
    connect(view_, &DwGridView::scrolled, this, [this] { placeEditor(); });
    // No pointer to either helper is kept here; describe() gets the print support back through
    // DwPrintSupport::of(this).
    new DwGraphPresenter(this);   // graph presentation
    new DwPrintSupport(this);     // pages, print preview and printing
}

QAbstractScrollArea* DataWindow::view() const
{
    return view_.data();
}

QPoint DataWindow::viewportPoint(long row, const QPoint& inBand) const
{
    // A y of -1 stands for a row that has no place on the view; x is still translated when there
    // is a view to do it.
    if (!view_)
        return QPoint(inBand.x(), -1);
    painter_->sync();
    // A row above the view is laid out too: its top is a negative y.
    if (painter_->rowTop(row) < 0)
        return QPoint(view_->viewportX(inBand.x()), -1);
    return QPoint(view_->viewportX(inBand.x()), view_->viewportYOfRow(row) + inBand.y());
}

DataWindow::~DataWindow()
{
    // screenPages_ is a member and goes before the store, which as a child object lives until the
    // QObject base is destroyed; the store must not keep a pointer to it.
    ds_->setPageSource(nullptr);
    pointedAside_ = false;  // the focus leaving as the view goes builds no editor
    destroyEditor();
    abandonDrag(this);
    // The view is a widget of the window's and may be gone before this object.
    if (view_)
        view_->detach();
}

void DataWindow::setOverlayWidget(QWidget* widget)
{
    // The former overlay is only hidden, not deleted. The new one becomes a child of the view and
    // takes the viewport's rectangle as it is now; null just takes the overlay away.
    if (overlay_ && overlay_ != widget)
        overlay_->hide();
    overlay_ = widget;
    if (widget) {
        widget->setParent(view_);
        widget->setGeometry(view_->viewport()->geometry());
        widget->show();
        widget->raise();
    }
}

// DataWindow object --------------------------------------------------------------------------

int DataWindow::setDataObject(const QString& name)
{
    // The editor was built from an item of the old definition, so it goes first. The state is
    // reset whatever the engine answers, and its answer is returned unchanged.
    destroyEditor();
    const int r = ds_->setDataObject(name);
    definitionChanged();
    dataObjectChanged();
    return r;
}

int DataWindow::setDefinition(std::shared_ptr<rt::dw::Definition> def)
{
    destroyEditor();
    const int r = ds_->setDefinition(std::move(def));
    definitionChanged();
    dataObjectChanged();
    return r;
}

void DataWindow::definitionChanged()
{
    // Event handlers still running may hold one of these as their dwo argument, so they are
    // deleted from the event loop and not at once.
    for (DwObjectRef* ref : std::as_const(refs_))
        ref->deleteLater();
    refs_.clear();
    // The layout must be rebuilt from the new definition before tabColumns() is read below.
    painter_->invalidate();
    view_->syncLayout();
    const auto& tabs = painter_->tabColumns();
    // The first column of the tab sequence becomes current; 0 means there is none to edit.
    column_ = tabs.empty() ? 0 : tabs.front();
    // Taking over the engine's row here keeps the change of definition from raising
    // rowfocuschanged by itself.
    lastRow_ = ds_->getRow();
    edit_ = PendingEdit::None;
    view_->verticalScrollBar()->setValue(0);
    view_->horizontalScrollBar()->setValue(0);
    view_->viewport()->update();
    refreshEditor();
}

void DataWindow::dataChanged()
{
    // With redraw off nothing is done here; setRedraw(true) catches up on the row and the editor.
    if (!redraw_ || !view_)
        return;
    view_->requestPaint();
    // Coalesced: after the operation that changed the rows has finished.
    if (syncPending_)
        return;
    // Ten changes in one handler ask for ten paints but queue one layout pass. The flag is cleared
    // as that pass starts, so a change made during it queues another.
    syncPending_ = true;
    QMetaObject::invokeMethod(this, [this] {
        syncPending_ = false;
        // Redraw may have been switched off, or the view destroyed, between the queueing and this
        // call.
        if (!redraw_ || !view_)
            return;
        view_->syncLayout();
        syncRow();
        // Text being typed is left alone and the editor only moved; without a pending edit the
        // editor is filled again from the store.
        if (editor_ && edit_ == PendingEdit::None) {
            refreshEditor();
        } else {
            placeEditor();
        }
    }, Qt::QueuedConnection);
}

// Brings column_ and lastRow_ back in line with the engine after an operation that may have
// changed either. A column that left the tab sequence gives way to the first one in it, and a
// column of 0 is filled as soon as there is one.
void DataWindow::syncRow()
{
    const auto& tabs = painter_->tabColumns();
    if (column_ != 0 && std::find(tabs.begin(), tabs.end(), column_) == tabs.end())
        column_ = tabs.empty() ? 0 : tabs.front();
    else if (column_ == 0 && !tabs.empty())
        column_ = tabs.front();
    // Only the row number is compared. A different row under the same number raises nothing here,
    // so callers that need a fresh editor ask for it themselves.
    if (ds_->getRow() != lastRow_)
        raiseRowChanged();
}

// For a row change that has already happened in the engine: no rowfocuschanging is raised, and
// what was typed for the former row is dropped. moveTo() is the way that asks first.
void DataWindow::raiseRowChanged()
{
    // Set before the event, so that a syncRow() caused by the handler does not raise the same
    // change again.
    lastRow_ = ds_->getRow();
    edit_ = PendingEdit::None;
    hasPendingCheck_ = false;
    refreshEditor();
    raise(QStringLiteral("rowfocuschanged"), {Value(qint64(lastRow_))});
}

// Engine delegates ---------------------------------------------------------------------------

long DataWindow::retrieve(const Args& args)
{
    // A refused edit stops the retrieve before any row is touched, and the operator stays at the
    // value.
    if (acceptText() < 0)
        return -1;
    destroyEditor();
    edit_ = PendingEdit::None;
    const long n = ds_->retrieve(args);
    view_->syncLayout();
    view_->verticalScrollBar()->setValue(0);
    syncRow();
    // syncRow() refreshes the editor only when the row number changed; if row 1 was current before
    // and after, this call builds it.
    refreshEditor();
    return n;
}

long DataWindow::retrieveLists(const std::vector<Args>& args)
{
    // The same steps as retrieve(), for one set of arguments after another handed to the engine
    // together.
    if (acceptText() < 0)
        return -1;
    destroyEditor();
    edit_ = PendingEdit::None;
    const long n = ds_->retrieveLists(args);
    view_->syncLayout();
    view_->verticalScrollBar()->setValue(0);
    syncRow();
    refreshEditor();
    return n;
}

int DataWindow::update(bool accept, bool resetFlag, rt::dw::SqlKinds kinds)
{
    if (accept && acceptText() < 0)
        return -1;
    // The typed text was accepted above, or left out at the caller's wish, so the engine gets
    // false in either case.
    const int r = ds_->update(false, resetFlag, kinds);
    view_->viewport()->update();
    return r;
}

long DataWindow::insertRow(long before)
{
    const long r = ds_->insertRow(before);
    // The layout comes before syncRow(), which may build an editor and place it by the rows'
    // positions.
    view_->syncLayout();
    syncRow();
    return r;
}

int DataWindow::deleteRow(long row)
{
    // Row 0 means the current row. The number is resolved before the delete, since the current row
    // may be another one afterwards.
    const long target = row == 0 ? ds_->getRow() : row;
    if (target == ds_->getRow()) {
        // The edit of a row that goes is dropped.
        edit_ = PendingEdit::None;
        hasPendingCheck_ = false;
    }
    const int r = ds_->deleteRow(row);
    view_->syncLayout();
    // Deleting current row 3 of 5 may leave row 3 current, now with other data: the number is the
    // same, but target equals lastRow_, so the event is still raised. Deleting another row raises
    // it only if the current number shifts.
    if (ds_->getRow() != lastRow_ || target == lastRow_)
        raiseRowChanged();
    return r;
}

int DataWindow::reset()
{
    destroyEditor();
    edit_ = PendingEdit::None;
    const int r = ds_->reset();
    view_->syncLayout();
    syncRow();
    return r;
}

int DataWindow::resetUpdate()
{
    const int r = ds_->resetUpdate();
    view_->viewport()->update();
    return r;
}

int DataWindow::rowsDiscard(long startRow, long endRow, rt::dw::Buffer buffer)
{
    const int r = ds_->rowsDiscard(startRow, endRow, buffer);
    view_->syncLayout();
    syncRow();
    return r;
}

int DataWindow::rowsCopy(long startRow, long endRow, rt::dw::Buffer source, rt::dw::DataStore* target, long before,
                         rt::dw::Buffer targetBuffer)
{
    const int r = ds_->rowsCopy(startRow, endRow, source, target, before, targetBuffer);
    view_->syncLayout();
    syncRow();
    return r;
}

int DataWindow::rowsMove(long startRow, long endRow, rt::dw::Buffer source, rt::dw::DataStore* target, long before,
                         rt::dw::Buffer targetBuffer)
{
    const int r = ds_->rowsMove(startRow, endRow, source, target, before, targetBuffer);
    view_->syncLayout();
    syncRow();
    return r;
}

int DataWindow::shareData(rt::dw::DataStore* secondary)
{
    const int r = ds_->shareData(secondary);
    view_->syncLayout();
    syncRow();
    return r;
}

int DataWindow::shareDataOff()
{
    const int r = ds_->shareDataOff();
    view_->syncLayout();
    syncRow();
    return r;
}

int DataWindow::setItem(long row, int col, const Value& value)
{
    const int r = ds_->setItem(row, col, value);
    // The editor follows a value set by code only when it shows that very cell and nothing is
    // typed in it; typed text stays until it is accepted or dropped.
    if (r == 1 && row == ds_->getRow() && col == column_ && editor_ && edit_ == PendingEdit::None)
        editor_->setText(itemEditText());
    view_->requestPaint();
    return r;
}

int DataWindow::setItem(long row, const QString& col, const Value& value)
{
    const int c = ds_->columnIndex(col);
    // A name the engine does not know goes to the engine, which gives its own answer; a known one
    // takes the numbered overload, so the editor follows.
    if (c <= 0)
        return ds_->setItem(row, col, value);
    return setItem(row, c, value);
}

int DataWindow::setItemStatus(long row, int col, rt::dw::Buffer b, rt::dw::RowStatus s)
{
    const int r = ds_->setItemStatus(row, col, b, s);
    view_->viewport()->update();
    return r;
}

int DataWindow::selectRow(long row, bool select)
{
    const int r = ds_->selectRow(row, select);
    view_->viewport()->update();
    return r;
}

int DataWindow::filter()
{
    // The typed text belongs to the current row, and after filtering that number may mean another
    // row, so it is accepted while the row is still in place.
    if (acceptText() < 0)
        return -1;
    const int r = ds_->filter();
    view_->syncLayout();
    syncRow();
    refreshEditor();
    return r;
}

int DataWindow::sort()
{
    if (acceptText() < 0)
        return -1;
    const int r = ds_->sort();
    view_->syncLayout();
    syncRow();
    // The same row number may now hold other data, which syncRow() would not notice.
    refreshEditor();
    return r;
}

int DataWindow::groupCalc()
{
    const int r = ds_->groupCalc();
    view_->syncLayout();
    view_->viewport()->update();
    return r;
}

long DataWindow::importString(const QString& text, long startRow, long endRow, int startCol, int endCol,
                              int dwStartCol, bool csv)
{
    const long r = ds_->importString(text, startRow, endRow, startCol, endCol, dwStartCol, csv);
    view_->syncLayout();
    syncRow();
    return r;
}

QString DataWindow::describe(const QString& properties) const
{
    const QString lower = properties.toLower();
    // A request that names none of these goes to the engine whole. Otherwise it is split at blanks
    // and answered name by name, one line each, in the order asked.
    if (!lower.contains(QLatin1String("rowonpage")) && !lower.contains(QLatin1String("scrollposition"))
        && !lower.contains(QLatin1String("datawindow.printer")))
        return ds_->describe(properties);
    QStringList answers;
    // Scroll positions are in the object's units; the engine answers the
    // rows on the page from the pages this control shows (its page source).
    painter_->sync();
    for (const QString& p : properties.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Lower case serves the comparison only; the engine gets the name as it was written.
        const QString l = p.toLower();
        if (l == QLatin1String("datawindow.verticalscrollposition"))
            answers << QString::number(painter_->toUnitsY(view_->verticalScrollBar()->value()));
        else if (l == QLatin1String("datawindow.horizontalscrollposition"))
            answers << QString::number(painter_->toUnitsX(view_->horizontalScrollBar()->value()));
        else if (l == QLatin1String("datawindow.printer") && DwPrintSupport::of(this))
            answers << DwPrintSupport::of(this)->printerName();
        else
            answers << ds_->describe(p);
    }
    return answers.join(QLatin1Char('\n'));
}

QString DataWindow::modify(const QString& text)
{
    const QString r = ds_->modify(text);
    view_->syncLayout();
    // A change of protection, visibility or edit style can mean that the current cell needs
    // another editor, or none.
    refreshEditor();
    return r;
}

QString DataWindow::modify(const QString& text, rt::dw::ModifyPolicy policy)
{
    const QString r = ds_->modify(text, policy);
    view_->syncLayout();
    refreshEditor();
    return r;
}

QString DataWindow::modify(const QString& text, const rt::dw::ModifyFilter& allow)
{
    const QString r = ds_->modify(text, allow);
    view_->syncLayout();
    refreshEditor();
    return r;
}

int DataWindow::setRedraw(bool on)
{
    // Must be set before the catching up below, because refreshEditor() does nothing while redraw
    // is off.
    redraw_ = on;
    ds_->setRedraw(on);
    view_->setRedraw(on);
    if (on) {
        syncRow();
        refreshEditor();
    }
    return 1;
}

// Current row and column ---------------------------------------------------------------------

bool DataWindow::canEdit(long row, int column) const
{
    // The row range is checked before visibility and protection, as those two are worked out for
    // the given row.
    const DwItem* it = painter_->columnItem(column);
    if (!it || !it->isEditColumn() || row < 1 || row > ds_->rowCount())
        return false;
    return painter_->isVisible(*it, row) && !painter_->isProtected(*it, row);
}

// The one path for moves of row or column made through this class. It accepts the typed text, asks
// rowfocuschanging, moves, then tells rowfocuschanged and itemfocuschanged. Row below 1 or column
// 0 leaves that part as it is. False means refused, or that a handler destroyed the control.
bool DataWindow::moveTo(long row, int column, bool accept, bool scroll)
{
    // A handler of the events below that tries to move again gets false; this covers
    // rowfocuschanged and itemfocuschanged too, as the flag is cleared only after them.
    if (moving_)
        return false;
    // While this is set refreshEditor() builds no editor; a move ends that state.
    pointedAside_ = false;
    // acceptText() raises events whose handlers may destroy the control, and it can still return 1
    // or -1 then.
    QPointer<DataWindow> self(this);
    if (accept && acceptText() < 0)
        return false;
    if (!self)
        return false;
    // Read after acceptText(), whose handlers may have changed the current row.
    const long current = ds_->getRow();
    moving_ = true;
    bool ok = true;
    if (row >= 1 && row != current) {
        std::optional<Value> veto;
        // False means the object is gone, so no member may be touched any more, not even moving_.
        if (!raise(QStringLiteral("rowfocuschanging"), {Value(qint64(current)), Value(qint64(row))}, &veto)) {
            return false;
        }
        // A veto leaves row and column as they were, but the steps at the end still run and put
        // the editor back in order.
        if (isVeto(veto)) {
            ok = false;
        } else {
            ds_->setRow(row);
            // Set together with the engine's row, so a later syncRow() finds no difference and
            // does not raise rowfocuschanged twice.
            lastRow_ = row;
            edit_ = PendingEdit::None;
            hasPendingCheck_ = false;
            const int oldColumn = column_;
            if (column > 0)
                column_ = column;
            destroyEditor();
            if (scroll)
                ensureVisible(row);
            view_->viewport()->update();
            if (!raise(QStringLiteral("rowfocuschanged"), {Value(qint64(row))}))
                return false;
            // A new row also means a new item, even in the same column. Going from row 2 to row 5
            // in column 1 raises rowfocuschanging(2, 5), rowfocuschanged(5) and
            // itemfocuschanged(5, the object of column 1).
            if (column_ > 0 || oldColumn > 0) {
                if (!raise(QStringLiteral("itemfocuschanged"),
                           {Value(qint64(ds_->getRow())), Value(static_cast<rt::Object*>(objectRef(painter_->columnItem(column_))))}))
                    return false;
            }
        }
    } else if (column > 0 && column != column_) {
        // Only the column changes: there is nothing to veto, and itemfocuschanged is the one
        // event.
        column_ = column;
        edit_ = PendingEdit::None;
        hasPendingCheck_ = false;
        destroyEditor();
        if (!raise(QStringLiteral("itemfocuschanged"),
                   {Value(qint64(ds_->getRow())), Value(static_cast<rt::Object*>(objectRef(painter_->columnItem(column_))))}))
            return false;
    }
    moving_ = false;
    if (scroll)
        ensureVisible(ds_->getRow());
    // The editor for the new cell is built last, after the handlers have had their chance to
    // change data or protection.
    refreshEditor();
    return ok;
}

void DataWindow::ensureVisible(long row)
{
    if (row >= 1)
        view_->ensureRowVisible(row);
}

int DataWindow::setRow(long row)
{
    if (row < 1 || row > ds_->rowCount())
        return -1;
    // Column 0 keeps the current column. The view does not scroll here, unlike in scrollToRow().
    return moveTo(row, 0, true, false) ? 1 : -1;
}

int DataWindow::scrollToRow(long row)
{
    const long n = ds_->rowCount();
    if (n == 0)
        return -1;
    // A row out of range is brought to the nearest end and not refused: with 10 rows, 0 becomes 1
    // and 99 becomes 10. So scrollNextRow() on the last row stays there and returns 1.
    row = std::clamp(row, 1L, n);
    if (!moveTo(row, 0))
        return -1;
    ensureVisible(row);
    return 1;
}

int DataWindow::bringIntoView(long row)
{
    if (row < 1 || row > ds_->rowCount())
        return -1;
    // Only the view moves: the current row stays, typed text is not accepted and no row event is
    // raised from here.
    painter_->sync();
    ensureVisible(row);
    return 1;
}

int DataWindow::scrollNextRow() { return scrollToRow(ds_->getRow() + 1); }
int DataWindow::scrollPriorRow() { return scrollToRow(ds_->getRow() - 1); }

int DataWindow::scrollNextPage()
{
    // Counted before the scroll bar moves. With rows 11 to 20 on the page and row 13 current, page
    // is 10 and the target row 23, or the last row if there are fewer. At least 1, so the row
    // advances even when the page reports no range.
    const long page = std::max(1L, lastRowOnPage() - firstRowOnPage() + 1);
    QScrollBar* sb = view_->verticalScrollBar();
    sb->setValue(sb->value() + sb->pageStep());
    return scrollToRow(std::min(ds_->rowCount(), ds_->getRow() + page));
}

int DataWindow::scrollPriorPage()
{
    // The mirror of scrollNextPage(): from row 23 with 10 rows on the page to row 13, and never
    // above row 1.
    const long page = std::max(1L, lastRowOnPage() - firstRowOnPage() + 1);
    QScrollBar* sb = view_->verticalScrollBar();
    sb->setValue(sb->value() - sb->pageStep());
    return scrollToRow(std::max(1L, ds_->getRow() - page));
}

QString DataWindow::getColumnName() const
{
    return column_ > 0 ? ds_->columnName(column_) : QString();
}

int DataWindow::setColumn(int column)
{
    const auto& tabs = painter_->tabColumns();
    // Only columns of the tab sequence can become current.
    if (std::find(tabs.begin(), tabs.end(), column) == tabs.end())
        return -1;
    // Without a current row there is no cell to check, and the column is just noted for later.
    if (ds_->getRow() > 0 && !canEdit(ds_->getRow(), column))
        return -1;
    // Choosing the current column again succeeds without accepting the text or raising an event.
    if (column == column_)
        return 1;
    return moveTo(ds_->getRow(), column) ? 1 : -1;
}

int DataWindow::setColumn(const QString& column)
{
    return setColumn(ds_->columnIndex(column));
}

int DataWindow::setRowFocusIndicator(RowFocusIndicator indicator)
{
    indicator_ = indicator;
    view_->setIndicator(indicator);
    return 1;
}

long DataWindow::firstRowOnPage() const { return view_->pageRows().first; }
long DataWindow::lastRowOnPage() const { return view_->pageRows().second; }

// The editor ---------------------------------------------------------------------------------

QString DataWindow::itemEditText() const
{
    const long row = ds_->getRow();
    const DwItem* it = painter_->columnItem(column_);
    if (!it || row < 1)
        return QString();
    const Value v = ds_->getItem(row, column_);
    if (v.isNull())
        return QString();
    // The order decides what the editor shows: the text of a drop-down DataWindow, then that of a
    // code table, then the mask, then the plain value. A string under an edit mask is handed over
    // unformatted.
    if (it->editStyle == QLatin1String("dddw"))
        return painter_->dddwDisplay(*it, v.toString());
    if (it->hasCodeTable)
        return ds_->displayValue(it->name, v.toString());
    if (it->editStyle == QLatin1String("editmask") && !it->mask.isEmpty() && v.type() != rt::Type::String)
        return formatValue(v, it->mask);
    return v.toString();
}

void DataWindow::destroyEditor()
{
    if (!editor_)
        return;
    DwEditor* e = editor_;
    // Cleared before the widget is hidden: hiding moves the focus, and whatever runs on that must
    // find no editor.
    editor_ = nullptr;
    // Asked before hide(), which takes the focus away from the editor.
    const bool hadFocus = e->isAncestorOf(QApplication::focusWidget());
    e->hide();
    // The call may come from within one of the editor's own events, so the widget has to outlive
    // it.
    e->deleteLater();
    if (hadFocus && view_)
        view_->setFocus(Qt::OtherFocusReason);
}

// Makes the editor match the current cell: none where the cell cannot be edited or is drawn by the
// painter, the present one when it already fits, otherwise a new one. It can be called at any
// time, and typed text survives as long as column and style stay the same.
void DataWindow::refreshEditor()
{
    if (!redraw_)
        return;
    painter_->sync();
    const long row = ds_->getRow();
    if (!canEdit(row, column_) || pointedAside_) {
        destroyEditor();
        view_->viewport()->update();
        return;
    }
    const DwItem* it = painter_->columnItem(column_);
    // Check boxes and radio buttons have no editor widget; their new value waits in pendingCheck_
    // until it is accepted.
    const bool drawnStyle = it->editStyle == QLatin1String("checkbox") || it->editStyle == QLatin1String("radiobuttons");
    if (drawnStyle) {
        destroyEditor();
        view_->viewport()->update();
        return;
    }
    // Keeping the widget keeps the focus, the selection and the typed text; it is filled from the
    // store only when no edit is pending.
    if (editor_ && editor_->columnName().compare(it->name, Qt::CaseInsensitive) == 0 && editor_->style() == it->editStyle) {
        if (edit_ == PendingEdit::None)
            editor_->setText(itemEditText());
        placeEditor();
        return;
    }
    destroyEditor();
    editor_ = new DwEditor(this, *it, view_->viewport());
    editor_->setText(itemEditText());
    // Keys and focus changes reach the inner widgets, not the editor around them, so each is
    // watched as well.
    for (QWidget* w : editor_->findChildren<QWidget*>())
        w->installEventFilter(this);
    editor_->installEventFilter(this);
    placeEditor();
    editor_->show();
    // The focus moves inward only when the control has it already; a refresh does not take it from
    // another control.
    if (hasFocus())
        editor_->focusTarget()->setFocus(Qt::OtherFocusReason);
    view_->viewport()->update();
}

void DataWindow::placeEditor()
{
    if (!editor_)
        return;
    const DwItem* it = painter_->columnItem(column_);
    const int y = view_->viewportYOfRow(ds_->getRow());
    if (!it || y < 0) {
        // Moved far out and not hidden, because hiding would cost it the focus while the operator
        // is typing.
        editor_->move(-10000, -10000);
        return;
    }
    QRect r(view_->viewportX(it->rect.x()), y + it->rect.y(), it->rect.width(), it->rect.height());
    const int top = view_->headerHeight();
    const int bottom = view_->viewport()->height() - view_->footerHeight();
    // Out of sight only when wholly under the header or footer. With a header of 20, a viewport of
    // 200 and a footer of 30, an item at y 165 stays and one at 170 goes.
    if (r.bottom() < top || r.top() >= bottom)
        r.moveTo(-10000, -10000);
    editor_->setGeometry(r);
}

QString DataWindow::editorData() const
{
    // A pending check box or radio value comes before the editor's, as in getText().
    if (hasPendingCheck_)
        return pendingCheck_;
    return editor_ ? editor_->data() : QString();
}

void DataWindow::restoreEditor()
{
    edit_ = PendingEdit::None;
    hasPendingCheck_ = false;
    if (editor_)
        editor_->setText(itemEditText());
    view_->viewport()->update();
}

void DataWindow::noteEdit() { edit_ = PendingEdit::Typed; }

bool DataWindow::windowClosing() const
{
    const Window* w = window();
    return w && w->isClosing();
}

int DataWindow::acceptText() { return acceptData(std::nullopt); }

// Takes the pending edit into the store: validate, raise itemerror or itemchanged, then store,
// restore or refuse by the handler's result. `given` is a picked value used in place of the
// editor's text. Returns 1 when the caller may go on, also when there was nothing to accept, and
// -1 when it must stop.
int DataWindow::acceptData(const std::optional<QString>& given)
{
    // accepting_ covers a handler of the events below that calls acceptText() again: it gets 1 and
    // no second round starts.
    if (accepting_ || edit_ == PendingEdit::None || column_ <= 0)
        return 1;
    if (edit_ == PendingEdit::Refused && !given && windowClosing()) {
        // The operator was told already; a closing window is not held by it.
        restoreEditor();
        return 1;
    }
    // One mouse press can ask for acceptance several times; after the first refusal the rest are
    // answered without another event or box.
    if (pressRefused_)
        return -1;  // this press was answered already
    // Remembered now, since the handlers may move to another row or column before the value is
    // stored.
    const long row = ds_->getRow();
    const int col = column_;
    const DwItem* it = painter_->columnItem(col);
    if (!it || row < 1)
        return 1;
    accepting_ = true;
    QPointer<DataWindow> self(this);
    const QString data = given ? *given : editorData();
    const rt::dw::Column* c = ds_->column(col);
    Value candidate(data);
    // Nothing typed is null, in a string column too when it has an edit mask
    // or its edit says so (Edit.NilIsNull).
    if (data.isEmpty() && c
        && (c->type.valueType != rt::Type::String || it->editStyle == QLatin1String("editmask")
            || c->flag(QStringLiteral("edit.nilisnull"))))
        candidate = Value::null(c->type.valueType);
    QString message;
    // 1 means the value passes; -2 that it does not fit the column, with the reason in message;
    // anything else that it broke the column's rule.
    const int valid = ds_->validateItem(row, col, candidate, &message);
    DwObjectRef* dwo = objectRef(it);
    const Args args{Value(qint64(row)), Value(static_cast<rt::Object*>(dwo)), Value(data)};
    bool set = false;
    int result = 1;
    if (valid != 1) {
        std::optional<Value> r;
        if (!raise(QStringLiteral("itemerror"), args, &r))
            return -1;
        // Results of itemerror: 0, null or no handler shows the box and refuses; 2 stores the
        // value all the same; 3 puts the old value back and lets the caller go on; 1 and any other
        // refuse without a box.
        const long code = r && !r->isNull() ? r->toLong() : 0;
        if (code == 2) {
            set = true;
        } else if (code == 3) {
            restoreEditor();
        } else {
            if (code == 0) {
                const QString validationMessage = c ? c->prop(QStringLiteral("validationmsg")) : QString();
                QString text = message;  // not fitting the column: the engine's words
                if (valid != -2)
                    text = validationMessage.isEmpty()
                               ? QStringLiteral("数据项“%1”的值“%2”不合法！！")
                                     .arg(ds_->columnCaption(col), quotedHead(data))
                               : validationMessage;
                rt::ui::messageBox(QStringLiteral("数据窗口错误"), text, rt::Icon::Exclamation, rt::Button::OK);
                // The box runs its own event loop, in which the control may have been destroyed.
                if (!self)
                    return -1;
            }
            result = -1;
        }
    } else {
        std::optional<Value> r;
        if (!raise(QStringLiteral("itemchanged"), args, &r))
            return -1;
        // Results of itemchanged: 1 refuses, 2 drops the typed value but lets the caller go on,
        // anything else stores it.
        const long code = r && !r->isNull() ? r->toLong() : 0;
        if (code == 1)
            result = -1;
        else if (code == 2)
            restoreEditor();
        else
            set = true;
    }
    if (set) {
        // The handler may have moved things; the value goes where it was typed.
        if (row <= ds_->rowCount())
            ds_->setItem(row, col, candidate);
        edit_ = PendingEdit::None;
        hasPendingCheck_ = false;
        // Shows the stored value as the column displays it, formatted or decoded, in place of what
        // was typed.
        if (editor_)
            editor_->setText(itemEditText());
    }
    accepting_ = false;
    // Remembered for the rest of the press, so that the check near the top can answer its further
    // calls.
    if (result < 0 && pressing_)
        pressRefused_ = true;
    // A closing window may drop an edit in this state; typing again turns it back to Typed through
    // noteEdit().
    if (result < 0 && edit_ != PendingEdit::None)
        edit_ = PendingEdit::Refused;
    if (result < 0 && editor_) {
        // The operator is put back at the refused text, all of it selected, so that typing
        // replaces it.
        editor_->focusTarget()->setFocus(Qt::OtherFocusReason);
        editor_->selectAll();
    } else if (result < 0 && hasPendingCheck_) {
        // A check box or radio button shows the stored value again.
        hasPendingCheck_ = false;
        edit_ = PendingEdit::None;
    }
    view_->viewport()->update();
    return result;
}

QString DataWindow::getText() const
{
    if (hasPendingCheck_)
        return pendingCheck_;
    if (editor_)
        return editor_->text();
    const DwItem* it = painter_->columnItem(column_);
    if (it && (it->editStyle == QLatin1String("checkbox") || it->editStyle == QLatin1String("radiobuttons")))
        return ds_->getItemString(ds_->getRow(), column_);
    return QString();
}

// Text set by code counts as typed: it goes through validation at the next acceptText() and is not
// in the store before that. -1 when the current cell has neither an editor nor a drawn style.
int DataWindow::setEditText(const QString& text)
{
    const DwItem* it = painter_->columnItem(column_);
    if (!it || ds_->getRow() < 1)
        return -1;
    if (editor_) {
        editor_->setText(text);
    } else if (it->editStyle == QLatin1String("checkbox") || it->editStyle == QLatin1String("radiobuttons")) {
        pendingCheck_ = text;
        hasPendingCheck_ = true;
    } else {
        return -1;
    }
    noteEdit();
    return 1;
}

// Without an editor the queries answer 0, false or empty text, while the editing commands below
// answer -1.
int DataWindow::selectText(int start, int length) { return editor_ ? editor_->selectText(start, length) : 0; }
QString DataWindow::selectedText() const { return editor_ ? editor_->selectedText() : QString(); }
int DataWindow::selectedStart() const { return editor_ ? editor_->selectedStart() : 0; }
int DataWindow::selectedLength() const { return editor_ ? editor_->selectedLength() : 0; }
bool DataWindow::canUndo() const { return editor_ && editor_->canUndo(); }
int DataWindow::undo() { return editor_ ? editor_->undo() : -1; }
int DataWindow::cut() { return editor_ ? editor_->cut() : -1; }
int DataWindow::copy() { return editor_ ? editor_->copy() : -1; }
int DataWindow::paste() { return editor_ ? editor_->paste() : -1; }
int DataWindow::clear() { return editor_ ? editor_->clear() : -1; }
int DataWindow::selectAll() { return editor_ ? editor_->selectAll() : -1; }

void DataWindow::editorEdited()
{
    // Noted before the event, so that a handler calling acceptText() has the new text accepted.
    noteEdit();
    const DwItem* it = painter_->columnItem(column_);
    if (!it || !editor_)
        return;
    raise(QStringLiteral("editchanged"), {Value(qint64(ds_->getRow())), Value(static_cast<rt::Object*>(objectRef(it))),
                                          Value(editor_->text())});
}

int DataWindow::editorPicked(const DwEditor* from, const QString& data, const QString& display)
{
    // A pick from an editor that has been replaced meanwhile is ignored and answered with 0.
    if (!from || from != editor_ || ds_->getRow() < 1)
        return 0;
    noteEdit();
    hasPendingCheck_ = false;
    // The editor shows the display text while the data value is what gets validated, so it is
    // passed on and not read back from the editor. A pick is accepted at once, without waiting for
    // the focus to leave.
    editor_->showPick(display, data);
    return acceptData(data);
}

bool DataWindow::raiseDropdown()
{
    return raise(QStringLiteral("dropdown"));
}

// Frame --------------------------------------------------------------------------------------

void DataWindow::setTitleBar(bool v)
{
    titleBar_ = v;
    // Built when first needed and then kept, hidden when the bar is off.
    if (v && !titleWidget_) {
        titleWidget_ = new QWidget(view_);
        titleWidget_->setAutoFillBackground(true);
        QPalette pal = titleWidget_->palette();
        pal.setColor(QPalette::Window, pal.color(QPalette::Highlight));
        pal.setColor(QPalette::WindowText, pal.color(QPalette::HighlightedText));
        titleWidget_->setPalette(pal);
        auto* l = new QHBoxLayout(titleWidget_);
        l->setContentsMargins(4, 0, 2, 0);
        auto* label = new QLabel(title_, titleWidget_);
        // setTitle() finds the label by this name, and the button below is found by its own in the
        // same way.
        label->setObjectName(QStringLiteral("title"));
        l->addWidget(label, 1);
        auto* max = new QToolButton(titleWidget_);
        max->setObjectName(QStringLiteral("maximize"));
        max->setText(QStringLiteral("□"));
        max->setAutoRaise(true);
        // A click on the button leaves the focus, and with it a running edit, where it is.
        max->setFocusPolicy(Qt::NoFocus);
        l->addWidget(max);
        connect(max, &QToolButton::clicked, this, [this] { setMaximized(!maximized_); });
    }
    // Runs for switching off too, giving the top margin back as 0. The bar is as high as the font
    // plus 6 pixels, 22 for a font of 16. Its width is taken from the view now, so a change of
    // size needs another call.
    if (titleWidget_) {
        const int h = v ? QFontMetrics(view_->font()).height() + 6 : 0;
        view_->setTopMargin(h);
        titleWidget_->setVisible(v);
        titleWidget_->setGeometry(view_->frameWidth(), view_->frameWidth(), view_->width() - 2 * view_->frameWidth(), h);
        if (auto* max = titleWidget_->findChild<QToolButton*>(QStringLiteral("maximize")))
            max->setVisible(maxBox_);
    }
}

void DataWindow::setMaxBox(bool v)
{
    maxBox_ = v;
    // Called with the present state, just to show or hide the button.
    setTitleBar(titleBar_);
}

void DataWindow::setTitle(const QString& text)
{
    title_ = text;
    if (titleWidget_)
        if (auto* label = titleWidget_->findChild<QLabel*>(QStringLiteral("title")))
            label->setText(text);
}

void DataWindow::setMaximized(bool on)
{
    if (on == maximized_ || !view_)
        return;
    QWidget* parent = view_->parentWidget();
    if (on) {
        // Without a parent there is nothing to fill, and the state stays as it was.
        if (!parent)
            return;
        // Kept in units, like move() and setSize(); the parent's size is in pixels and has to be
        // converted.
        normalGeometry_ = QRect(x(), y(), width(), height());
        maximized_ = true;
        move(0, 0);
        setSize(pixelsToUnitsX(parent->width()), pixelsToUnitsY(parent->height()));
        bringToTop();
    } else {
        maximized_ = false;
        move(normalGeometry_.x(), normalGeometry_.y());
        setSize(normalGeometry_.width(), normalGeometry_.height());
    }
    // Fits the title bar to the new width.
    setTitleBar(titleBar_);
}

void DataWindow::setVScrollBar(bool v)
{
    vScroll_ = v;
    view_->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void DataWindow::setHScrollBar(bool v)
{
    hScroll_ = v;
    view_->setHorizontalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void DataWindow::setLiveScroll(bool v)
{
    liveScroll_ = v;
    // With tracking off the value changes only when the thumb is let go, so the rows stay still
    // while it is dragged.
    view_->verticalScrollBar()->setTracking(v);
    view_->horizontalScrollBar()->setTracking(v);
}

void DataWindow::setBorderStyle(int style)
{
    borderStyle_ = style;
    applyBorder(view_, style, true);
}

}  // namespace rt::ui
