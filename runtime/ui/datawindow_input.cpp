// The DataWindow control's input: the objects under the pointer, mouse
// and keyboard, and the filter of its view's and editor's events.
#include "runtime/ui/datawindow.h"

#include "runtime/ui/datawindow_p.h"
#include "runtime/ui/focus_p.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <algorithm>
#include <utility>

namespace rt::ui {

using namespace internal;

using rt::dw::ObjectKind;

// Events: objects and pointer ----------------------------------------------------------------

DwObjectRef* DataWindow::objectRef(const DwItem* item)
{
    const QString key = item ? item->name.toLower() : QStringLiteral("datawindow");
    auto it = refs_.constFind(key);
    if (it != refs_.constEnd())
        return *it;
    DwObjectRef* ref = item ? new DwObjectRef(item->name, rt::dw::kindName(item->kind), bandName(item->band, item->level), this)
                            : new DwObjectRef(QStringLiteral("datawindow"), QStringLiteral("datawindow"), QString(), this);
    refs_.insert(key, ref);
    return ref;
}

long DataWindow::rowAtPosition(const QPoint& pos, BandKind* band, int* level, QPoint* inBand, bool* inHeader) const
{
    painter_->sync();
    const int header = view_->headerHeight();
    const int footer = view_->footerHeight();
    const int h = view_->viewport()->height();
    const int split = view_->splitPixels();
    const int hOffset = split > 0 && pos.x() < split ? 0 : view_->horizontalScrollBar()->value();
    const int x = pos.x() + hOffset;
    if (inHeader)
        *inHeader = false;
    if (pos.y() < header) {
        *band = BandKind::Header;
        *level = 0;
        *inBand = QPoint(x, pos.y());
        if (inHeader)
            *inHeader = true;
        return 0;
    }
    if (footer > 0 && pos.y() >= h - footer) {
        *band = BandKind::Footer;
        *level = 0;
        *inBand = QPoint(x, pos.y() - (h - footer));
        return 0;
    }
    const int y = view_->bodyY(pos.y());
    if (y < 0 || y >= painter_->bodyHeight()) {
        *band = BandKind::Detail;
        *level = -1;   // below the last line: nothing
        *inBand = QPoint(x, 0);
        return 0;
    }
    const BandLine l = painter_->lineAt(y);
    *band = l.kind;
    *level = l.level;
    *inBand = QPoint(x, y - l.top);
    return l.kind == BandKind::Detail ? l.row : 0;
}

Args DataWindow::pointerArgs(const QPoint& pos, long* rowOut, const DwItem** itemOut, DwObjectRef** refOut)
{
    BandKind band;
    int level;
    QPoint inBand;
    const long row = rowAtPosition(pos, &band, &level, &inBand);
    const DwItem* item = level >= 0 ? painter_->itemAt(band, level, row, inBand) : nullptr;
    DwObjectRef* ref = objectRef(item);
    if (rowOut)
        *rowOut = row;
    if (itemOut)
        *itemOut = item;
    if (refOut)
        *refOut = ref;
    const QPoint inControl = view_->viewport()->mapTo(view_, pos);
    return {Value::integer(qint16(pixelsToUnitsX(inControl.x()))), Value::integer(qint16(pixelsToUnitsY(inControl.y()))),
            Value(qint64(row)), Value(static_cast<rt::Object*>(ref))};
}

void DataWindow::pointerArgsFor(const QPoint& viewportPos, long* row, DwObjectRef** ref)
{
    pointerArgs(viewportPos, row, nullptr, ref);
}

QString DataWindow::getObjectAtPointer() const
{
    QPoint pos = lastPointer_;
    if (pos.x() < 0) {
        pos = view_->viewport()->mapFromGlobal(QCursor::pos());
        if (!view_->viewport()->rect().contains(pos))
            return QString();
    }
    BandKind band;
    int level;
    QPoint inBand;
    const long row = rowAtPosition(pos, &band, &level, &inBand);
    const DwItem* item = level >= 0 ? painter_->itemAt(band, level, row, inBand) : nullptr;
    if (!item)
        return QString();
    long shownRow = row;
    if (band != BandKind::Detail) {
        // Bands outside the detail report the row they belong to.
        const BandLine l = painter_->lineAt(view_->bodyY(pos.y()));
        shownRow = band == BandKind::Header ? view_->pageRows().first : (l.row > 0 ? l.row : 0);
    }
    return item->name + QLatin1Char('\t') + QString::number(shownRow);
}

bool DataWindow::toggleCheck(const DwItem& item, long row, const QPoint& inBand)
{
    if (item.editStyle == QLatin1String("checkbox")) {
        const QString v = ds_->getItemString(row, item.column);
        pendingCheck_ = v == item.checkOn ? item.checkOff : item.checkOn;
        hasPendingCheck_ = true;
        noteEdit();
        return true;
    }
    if (item.editStyle == QLatin1String("radiobuttons")) {
        const auto& table = ds_->column(item.column)->codeTable;
        if (table.empty())
            return false;
        const int cols = std::max(1, item.radioColumns);
        const int rows = int((table.size() + size_t(cols) - 1) / size_t(cols));
        const QPoint p = inBand - item.rect.topLeft();
        const int cw = std::max(1, item.rect.width() / cols);
        const int rh = std::max(1, item.rect.height() / std::max(1, rows));
        const size_t index = size_t(std::clamp(p.y() / rh, 0, rows - 1) * cols + std::clamp(p.x() / cw, 0, cols - 1));
        if (index >= table.size())
            return false;
        pendingCheck_ = table[index].data;
        hasPendingCheck_ = true;
        noteEdit();
        return true;
    }
    return false;
}

void DataWindow::viewMousePress(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    lastPointer_ = pos;
    QPointer<DataWindow> self(this);
    // The field left refused its text and took the focus back.
    if (internal::ClickedAway::refusedClickOn(view_))
        return;

    // Grid: a press on the right edge of a column title resizes the column.
    if (e->button() == Qt::LeftButton && painter_->isGrid() && pos.y() < view_->headerHeight()) {
        const int split = view_->splitPixels();
        const int x = pos.x() + (split > 0 && pos.x() < split ? 0 : view_->horizontalScrollBar()->value());
        for (const DwItem& it : painter_->items()) {
            if (it.band != BandKind::Detail || it.outside || (it.kind != ObjectKind::Column && it.kind != ObjectKind::Compute))
                continue;
            if (std::abs(x - (it.rect.right() + 1)) <= 3 && it.column > 0) {
                resizing_ = it.column;
                resizeStartX_ = pos.x();
                resizeStartWidth_ = it.rect.width();
                return;
            }
        }
    }

    long row = 0;
    const DwItem* item = nullptr;
    const Args args = pointerArgs(pos, &row, &item);
    if (e->button() == Qt::RightButton) {
        raise(QStringLiteral("rbuttondown"), args);
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    if (dragAuto_) {
        drag(DragMode::Begin);
        return;
    }
    // The press is one leaving of the cell, its clicked event and its move
    // together: a value refused in it is not offered again in it.
    pressing_ = true;
    pressRefused_ = false;
    const auto endPress = qScopeGuard([this, self] {
        if (self)
            pressing_ = pressRefused_ = false;
    });
    std::optional<Value> r;
    if (!raise(QStringLiteral("clicked"), args, &r) || !self)
        return;
    if (isVeto(r))
        return;
    if (!hasFocus())
        setFocus();
    if (item && item->kind == ObjectKind::Button) {
        std::optional<Value> cancel;
        if (!raise(QStringLiteral("buttonclicking"), {Value(qint64(row)), Value(static_cast<rt::Object*>(objectRef(item)))},
                   &cancel))
            return;
        if (!isVeto(cancel)) {
            pressedButton_ = item->name;
            pressedButtonRow_ = row;
        }
        return;
    }
    if (row < 1)
        return;
    const bool onColumn = item && item->kind == ObjectKind::Column && canEdit(row, item->column);
    const bool onShownCell = !onColumn && item
                             && (item->kind == ObjectKind::Column || item->kind == ObjectKind::Compute);
    if (!moveTo(row, onColumn ? item->column : 0) || !self)
        return;
    if (onShownCell) {
        // A cell that takes no input: its row is current and no cell takes
        // the keys (the current column's editor goes) until the operator
        // moves on.
        pointedAside_ = true;
        refreshEditor();
        return;
    }
    if (onColumn && canEdit(row, item->column) && column_ == item->column) {
        BandKind band;
        int level;
        QPoint inBand;
        rowAtPosition(pos, &band, &level, &inBand);
        if (toggleCheck(*item, row, inBand)) {
            acceptText();
            return;
        }
        if (editor_) {
            // The click was the rows'; the editor is entered by the control.
            editor_->focusTarget()->setFocus(Qt::OtherFocusReason);
            if (item->editStyle == QLatin1String("dddw") || item->editStyle == QLatin1String("ddlb")) {
                if (!item->allowEdit)
                    editor_->showDropdown(e);
            }
        }
    }
}

void DataWindow::viewMouseRelease(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    lastPointer_ = pos;
    if (resizing_ > 0) {
        resizing_ = 0;
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    long row = 0;
    const DwItem* item = nullptr;
    const Args args = pointerArgs(pos, &row, &item);
    QPointer<DataWindow> self(this);
    if (!pressedButton_.isEmpty()) {
        const QString name = pressedButton_;
        const long pressedRow = pressedButtonRow_;
        pressedButton_.clear();
        if (item && item->name == name && row == pressedRow
            && !raise(QStringLiteral("buttonclicked"),
                      {Value(qint64(row)), Value(qint64(0)), Value(static_cast<rt::Object*>(objectRef(item)))}))
            return;
        if (!self)
            return;
    }
    raise(QStringLiteral("lbuttonup"), args);
}

void DataWindow::viewMouseDouble(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        raiseDoubleClicked(e->position().toPoint());
}

bool DataWindow::raiseDoubleClicked(const QPoint& viewportPos)
{
    lastPointer_ = viewportPos;
    return raise(QStringLiteral("doubleclicked"), pointerArgs(viewportPos));
}

void DataWindow::viewMouseMove(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    lastPointer_ = pos;
    if (resizing_ > 0) {
        const int width = std::max(painter_->layoutToPixelsX(20), resizeStartWidth_ + pos.x() - resizeStartX_);
        const QString name = ds_->columnName(resizing_);
        const int units = painter_->toUnitsX(width);
        QString cmd = name + QStringLiteral(".width=") + QString::number(units);
        if (ds_->definition() && ds_->definition()->object(name + QStringLiteral("_t")))
            cmd += QLatin1Char(' ') + name + QStringLiteral("_t.width=") + QString::number(units);
        ds_->modify(cmd);
        view_->syncLayout();
        placeEditor();
        return;
    }
    // The sizing pointer over the edge of a grid column title.
    bool edge = false;
    if (painter_->isGrid() && pos.y() < view_->headerHeight()) {
        const int split = view_->splitPixels();
        const int x = pos.x() + (split > 0 && pos.x() < split ? 0 : view_->horizontalScrollBar()->value());
        for (const DwItem& it : painter_->items())
            if (it.band == BandKind::Detail && !it.outside && it.column > 0 && std::abs(x - (it.rect.right() + 1)) <= 3)
                edge = true;
    }
    if (edge)
        view_->viewport()->setCursor(Qt::SplitHCursor);
    else
        view_->viewport()->unsetCursor();
    const QPoint inControl = view_->viewport()->mapTo(view_, pos);
    raise(QStringLiteral("mousemove"), {Value::ulong(quint32(mouseFlagsOf(e->buttons(), e->modifiers()))),
                                        Value::integer(qint16(pixelsToUnitsX(inControl.x()))),
                                        Value::integer(qint16(pixelsToUnitsY(inControl.y())))});
}

// The mouse on the editor is the control's at that point of the viewport:
// the editor's container passes none of it on to the grid beneath.
bool DataWindow::handleEditorMouse(QWidget* part, QMouseEvent* e)
{
    const QPoint pos = part->mapTo(view_->viewport(), e->position().toPoint());
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (e->button() == Qt::RightButton) {
            editorRightPress(pos);
            return true;
        }
        return e->button() == Qt::LeftButton && editorLeftPress(pos);
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        // A move holding the left button is the control's mousemove (a drag
        // from the cell being edited), the left release its button-up. The
        // editor then does its own part (the caret placed, text selected).
        QMouseEvent inView(e->type(), QPointF(pos), e->scenePosition(), e->globalPosition(), e->button(), e->buttons(),
                           e->modifiers());
        if (e->type() == QEvent::MouseMove && (e->buttons() & Qt::LeftButton))
            viewMouseMove(&inView);
        else if (e->type() == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton)
            viewMouseRelease(&inView);
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // The control's double-click on that cell, raised once. The editor
        // has no part of it: the cell's text stays as it was, the caret
        // where the press before it put it and no word selected (a key
        // typed next would replace that word).
        if (e->button() != Qt::LeftButton)
            return false;
        raiseDoubleClicked(pos);
        return true;
    default:
        return false;
    }
}

// A right press on the editor is the control's right press at that point
// (the editor keeps its focus and selection for the pop-up); the editor's
// own context menu never shows. It is raised once the window system is
// done with the press: the menu it opens may replace the editor (a row
// added, deleted or saved), which the press and the context-menu event
// after it are still delivered to.
void DataWindow::editorRightPress(const QPoint& viewportPos)
{
    lastPointer_ = viewportPos;
    QMetaObject::invokeMethod(
        this, [this, viewportPos] { raise(QStringLiteral("rbuttondown"), pointerArgs(viewportPos)); },
        Qt::QueuedConnection);
}

// A left press on the editor is the click on the current cell: clicked,
// whose veto keeps the press from the editor; a drag-auto control begins
// its drag. True when the editor has no part of the press.
bool DataWindow::editorLeftPress(const QPoint& viewportPos)
{
    lastPointer_ = viewportPos;
    QPointer<DataWindow> self(this);
    std::optional<Value> r;
    if (!raise(QStringLiteral("clicked"), pointerArgs(viewportPos), &r) || !self || isVeto(r))
        return true;
    if (!dragAuto_)
        return false;
    drag(DragMode::Begin);
    return true;
}

// Keyboard -----------------------------------------------------------------------------------

int DataWindow::nextTabColumn(int column, int direction) const
{
    const auto& tabs = painter_->tabColumns();
    if (tabs.empty())
        return 0;
    auto it = std::find(tabs.begin(), tabs.end(), column);
    if (it == tabs.end())
        return direction > 0 ? tabs.front() : tabs.back();
    const long i = long(it - tabs.begin()) + direction;
    if (i < 0 || i >= long(tabs.size()))
        return 0;
    return tabs[size_t(i)];
}

bool DataWindow::tabMove(int direction)
{
    const long n = ds_->rowCount();
    long row = ds_->getRow();
    if (n == 0 || row < 1)
        return false;
    // The next column that can take the focus, on to the next rows.
    int col = column_;
    for (long guard = 0; guard < 2 * long(painter_->tabColumns().size()) + 2; ++guard) {
        int next = nextTabColumn(col, direction);
        long r = row;
        if (next == 0) {
            r = row + direction;
            if (r < 1 || r > n)
                return false;
            next = direction > 0 ? painter_->tabColumns().front() : painter_->tabColumns().back();
        }
        if (canEdit(r, next))
            return moveTo(r, next);
        row = r;
        col = next;
    }
    return false;
}

bool DataWindow::handleKey(QKeyEvent* e, bool fromEditor)
{
    if (fromEditor && editor_ && e->matches(QKeySequence::Paste)) {
        // What fits goes in, and the operator hears of the rest.
        paste();
        return true;
    }
    const int key = e->key();
    switch (key) {
    case Qt::Key_Escape: return escapeKey();
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Without columns to enter, Tab leaves the control.
        if (painter_->tabColumns().empty() || ds_->rowCount() == 0)
            return false;
        tabMove(key == Qt::Key_Backtab || e->modifiers().testFlag(Qt::ShiftModifier) ? -1 : 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: return enterKey(fromEditor);
    case Qt::Key_Up:
    case Qt::Key_Down: return arrowKey(key, e->modifiers().testFlag(Qt::AltModifier), fromEditor);
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
    case Qt::Key_Home:
    case Qt::Key_End: return pageKey(key, e->modifiers().testFlag(Qt::ControlModifier), fromEditor);
    case Qt::Key_F4:
        if (editor_) {
            editor_->showDropdown();
            return true;
        }
        return false;
    case Qt::Key_Space: return !fromEditor && spaceKey();
    default: return false;
    }
}

bool DataWindow::escapeKey()
{
    // The pending edit is abandoned: the stored value shows again and
    // nothing is raised. Without one the key goes on to the window.
    if (edit_ == PendingEdit::None || (editor_ && editor_->isDropped()))
        return false;
    restoreEditor();
    if (editor_)
        editor_->selectAll();
    return true;
}

bool DataWindow::enterKey(bool fromEditor)
{
    // A drop-down picks; a multi-line editor starts a new line.
    if (editor_ && (editor_->isDropped() || (fromEditor && editor_->isMultiLine())))
        return false;
    QPointer<DataWindow> self(this);
    const long n = ds_->rowCount();
    const long row = ds_->getRow();
    const bool hadFocus = hasFocus();
    std::optional<Value> r;
    if (!raise(QStringLiteral("processenter"), {}, &r) || !self)
        return true;
    if (r && !r->isNull() && r->toLong() == 1)
        return true;
    if (acceptText() < 0 || !self)
        return true;
    // A handler that sent the focus out of the control answered the key.
    if (row < n && !(hadFocus && !hasFocus()))
        moveTo(row + 1, column_, false);
    return true;
}

bool DataWindow::arrowKey(int key, bool alt, bool fromEditor)
{
    if (alt) {
        if (editor_)
            editor_->showDropdown();
        return true;
    }
    if (fromEditor && editor_ && (editor_->style() == QLatin1String("ddlb") || editor_->isMultiLine()))
        return false;
    const long row = ds_->getRow();
    if (key == Qt::Key_Up && row > 1)
        scrollToRow(row - 1);
    else if (key == Qt::Key_Down && row < ds_->rowCount())
        scrollToRow(row + 1);
    return true;
}

bool DataWindow::pageKey(int key, bool ctrl, bool fromEditor)
{
    const long n = ds_->rowCount();
    const long row = ds_->getRow();
    switch (key) {
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        if (n == 0)
            return true;
        const long page = std::max(1L, lastRowOnPage() - firstRowOnPage());
        scrollToRow(key == Qt::Key_PageDown ? std::min(n, row + page) : std::max(1L, row - page));
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        if (!ctrl && fromEditor)
            return false;
        if (n > 0)
            scrollToRow(key == Qt::Key_Home ? 1 : n);
        return true;
    default:
        return false;   // not a page key: the caller's to answer
    }
}

bool DataWindow::spaceKey()
{
    // After a click on a cell that takes no input no cell takes the keys,
    // the current column's check box or radio buttons neither, until the
    // operator moves.
    if (pointedAside_)
        return false;
    const long row = ds_->getRow();
    const DwItem* it = painter_->columnItem(column_);
    if (!it || !canEdit(row, column_))
        return false;
    if (it->editStyle == QLatin1String("checkbox")) {
        toggleCheck(*it, row, QPoint());
        acceptText();
        return true;
    }
    if (it->editStyle == QLatin1String("radiobuttons")) {
        // Space moves to the next choice.
        const auto& table = ds_->column(column_)->codeTable;
        const QString v = ds_->getItemString(row, column_);
        size_t i = 0;
        while (i < table.size() && table[i].data != v)
            ++i;
        if (!table.empty()) {
            pendingCheck_ = table[(i + 1) % table.size()].data;
            hasPendingCheck_ = true;
            noteEdit();
            acceptText();
        }
        return true;
    }
    return false;
}

int DataWindow::sendKey(int keyCode, int keyFlags)
{
    int qtKey = 0;
    switch (keyCode) {
    case keys::Tab: qtKey = (keyFlags & 1) ? Qt::Key_Backtab : Qt::Key_Tab; break;
    case keys::Enter: qtKey = Qt::Key_Return; break;
    case keys::Up: qtKey = Qt::Key_Up; break;
    case keys::Down: qtKey = Qt::Key_Down; break;
    case keys::PageUp: qtKey = Qt::Key_PageUp; break;
    case keys::PageDown: qtKey = Qt::Key_PageDown; break;
    case keys::Home: qtKey = Qt::Key_Home; break;
    case keys::End: qtKey = Qt::Key_End; break;
    case keys::Space: qtKey = Qt::Key_Space; break;
    case keys::F4: qtKey = Qt::Key_F4; break;
    default: return -1;
    }
    Qt::KeyboardModifiers mods;
    if (keyFlags & 1)
        mods |= Qt::ShiftModifier;
    if (keyFlags & 2)
        mods |= Qt::ControlModifier;
    QKeyEvent ev(QEvent::KeyPress, qtKey, mods);
    handleKey(&ev, false);
    return 1;
}

bool DataWindow::keyPressed(QKeyEvent* event)
{
    return handleKey(event, false);
}

// A key on the editor: the control's keydown (its veto keeps the key from
// the cell), then the control's keys.
bool DataWindow::editorKey(QKeyEvent* e)
{
    std::optional<Value> r;
    QPointer<DataWindow> self(this);
    const internal::KeyAnswer answer;
    const Args args{Value(keyCodeOf(e)), Value::ulong(quint32(keyFlagsOf(e->modifiers())))};
    if (!raise(QStringLiteral("keydown"), args, &r) || !self || isVeto(r) || answer.movedFocus())
        return true;
    return handleKey(e, true) || !self || answer.movedFocus();
}

void DataWindow::focusGained()
{
    Control::focusGained();
    if (editor_ && QApplication::focusWidget() == view_)
        editor_->focusTarget()->setFocus(Qt::OtherFocusReason);
}

void DataWindow::focusLost()
{
    if (std::exchange(pointedAside_, false))
        refreshEditor();  // the editor waits for the focus coming back
    Control::focusLost();
}

// The filter of the view's and the editor's events -------------------------------------------

namespace {

// Tab and Backtab are the control's (a move to the next cell), never a
// shortcut of the window.
bool claimTab(QEvent* event)
{
    auto* ke = static_cast<QKeyEvent*>(event);
    if (ke->key() != Qt::Key_Tab && ke->key() != Qt::Key_Backtab)
        return false;
    ke->accept();
    return true;
}

}  // namespace

bool DataWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (editor_ && watched != view_ && (watched == editor_ || editor_->isAncestorOf(qobject_cast<QWidget*>(watched)))) {
        // An overlay shown instead of the rows (the print preview) takes the
        // keys the rows would: they are the view's, whose filters page the
        // overlay; the cell editor hidden beneath it takes none.
        if (overlay_ && overlay_->isVisible()
            && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
            QApplication::sendEvent(view_, event);
            return true;
        }
        return editorEvent(static_cast<QWidget*>(watched), event);
    }
    if (watched == view_) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut: return trackFocus(static_cast<QWidget*>(watched), event, false);
        case QEvent::Resize:
            viewResized();
            break;
        case QEvent::ShortcutOverride:
            if (claimTab(event))
                return true;
            break;
        default:
            break;
        }
    }
    return Control::eventFilter(watched, event);
}

bool DataWindow::editorEvent(QWidget* part, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return editorKey(static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return handleEditorMouse(part, static_cast<QMouseEvent*>(event));
    case QEvent::ContextMenu:
        return true;
    case QEvent::ShortcutOverride:
        return claimTab(event);
    case QEvent::FocusIn:
    case QEvent::FocusOut: return trackFocus(part, event, true);
    default:
        return false;
    }
}

// Focus of the control as a whole: the view and the editor inside it count
// as one (a pop-up, or the editor's drop-down list open, keeps the focus
// in). Coming to the view, the focus passes on to the editor, and leaving
// from it drops a press on a cell that takes no input (focusGained,
// focusLost); the editor's own are Control's alone.
bool DataWindow::trackFocus(QWidget* watched, QEvent* event, bool onEditor)
{
    if (event->type() == QEvent::FocusIn) {
        if (!focusTracked_) {
            focusTracked_ = true;
            if (onEditor)
                Control::focusGained();
            else
                focusGained();
        } else if (editor_ && !onEditor) {
            editor_->focusTarget()->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }
    auto* fe = static_cast<QFocusEvent*>(event);
    QWidget* now = QApplication::focusWidget();
    const bool inside = now
                        && (now == view_ || view_->isAncestorOf(now) || (onEditor && editor_ && editor_->isDropped()));
    if (fe->reason() == Qt::PopupFocusReason || inside || !focusTracked_)
        return false;
    focusTracked_ = false;
    const QPointer<QWidget> left(watched);
    {
        const internal::ClickedAway clicked(view_, fe);
        if (onEditor)
            Control::focusLost();
        else
            focusLost();
    }
    return internal::holdsFocus(left);  // given back by a handler: it keeps it
}

void DataWindow::viewResized()
{
    if (overlay_)
        overlay_->setGeometry(view_->viewport()->geometry());
    if (titleWidget_ && titleBar_)
        titleWidget_->setGeometry(view_->frameWidth(), view_->frameWidth(), view_->width() - 2 * view_->frameWidth(),
                                  titleWidget_->height());
}

}  // namespace rt::ui
