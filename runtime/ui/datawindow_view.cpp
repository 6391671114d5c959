// The scroll area of the DataWindow control: paints only the rows in view.
#include "runtime/ui/datawindow_p.h"

#include "runtime/dw/datastore.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <utility>

namespace rt::ui {

using namespace internal;

// Shows a painter's bands in a scrolling viewport: header and footer stay fixed, the body between
// them scrolls vertically, and columns left of an optional split stay put while the rest scroll
// sideways. Each paint first syncs the painter's layout, then draws one or two panes from the
// scroll bar values. With an owner the view passes mouse events to that control and keeps its
// editor in place; without one it acts as a drop-down list with its own highlight and pick
// callback. DwScreenPages derives page numbers from the rows the view has in sight, so its answers
// change with scrolling and resizing.
DwGridView::DwGridView(DwPainter* painter, DataWindow* owner, QWidget* parent)
    : QAbstractScrollArea(parent), painter_(painter), owner_(owner)
{
    // Without tracking, moves arrive only while a button is down, and the list highlight could not
    // follow a hovering pointer.
    viewport()->setMouseTracking(true);
    // paintEvent fills the whole viewport itself before drawing the bands.
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    horizontalScrollBar()->setSingleStep(16);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit scrolled(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit scrolled(); });
}

// While redraw is off paintEvent returns before drawing, so switching it on has to bring the
// layout up to date and request a full repaint.
void DwGridView::setRedraw(bool on)
{
    redraw_ = on;
    if (on) {
        syncLayout();
        viewport()->update();
    }
}

// Reserves a strip above the viewport. Viewport coordinates still start at 0 below that strip, so
// the row and band arithmetic here is unaffected.
void DwGridView::setTopMargin(int pixels)
{
    topMargin_ = pixels;
    setViewportMargins(0, pixels, 0, 0);
}

// Returns whether the painter reported a change. The scroll bars are recomputed either way, as
// they also depend on the viewport's size.
bool DwGridView::syncLayout()
{
    if (!painter_)
        return false;
    const bool changed = painter_->sync();
    updateScrollBars();
    return changed;
}

int DwGridView::headerHeight() const { return painter_->bandHeight(BandKind::Header); }
int DwGridView::footerHeight() const { return painter_->bandHeight(BandKind::Footer); }
int DwGridView::bodyViewHeight() const { return std::max(0, viewport()->height() - headerHeight() - footerHeight()); }

// Width in pixels of the fixed left pane, 0 for no split. The setting is in the object's units,
// hence the conversion, and the result is capped at the viewport width so the right pane's width
// cannot go negative.
int DwGridView::splitPixels() const
{
    rt::dw::DataStore* ds = painter_->dataStore();
    if (!ds || !ds->definition())
        return 0;
    const int units = ds->definition()->dw.value(QStringLiteral("horizontalscrollsplit")).toInt();
    if (units <= 0)
        return 0;
    return std::min(painter_->toPixelsX(units), viewport()->width());
}

void DwGridView::updateScrollBars()
{
    const int body = painter_->bodyHeight();
    const int view = bodyViewHeight();
    // Shrinking the range makes Qt clamp the current value, which can itself trigger a scroll and
    // the scrolled signal.
    verticalScrollBar()->setRange(0, std::max(0, body - view));
    verticalScrollBar()->setPageStep(std::max(1, view));
    verticalScrollBar()->setSingleStep(std::max(1, painter_->bandHeight(BandKind::Detail)));
    const int split = splitPixels();
    const int width = viewport()->width() - split;
    // The split cancels out of the range but not of the page step: content 1000, viewport 600 and
    // split 150 give a maximum of 400 and a step of 450.
    horizontalScrollBar()->setRange(0, std::max(0, painter_->contentWidth() - split - width));
    horizontalScrollBar()->setPageStep(std::max(1, width));
}

// Gives -1 over the header or footer. The result may lie past the last line when the body is
// shorter than the view, so rowAt checks it against the body height.
int DwGridView::bodyY(int viewportY) const
{
    const int h = headerHeight();
    if (viewportY < h || viewportY >= viewport()->height() - footerHeight())
        return -1;
    return viewportY - h + verticalScrollBar()->value();
}

int DwGridView::viewportYOfRow(long row) const
{
    const int top = painter_->rowTop(row);
    return top < 0 ? -1 : top - verticalScrollBar()->value() + headerHeight();
}

// Maps content to viewport x. With split 150 and scroll 100, content x 120 stays at 120, while 200
// becomes 100, a place the fixed pane covers.
int DwGridView::viewportX(int contentX) const
{
    const int split = splitPixels();
    if (split > 0 && contentX < split)
        return contentX;
    return contentX - horizontalScrollBar()->value();
}

void DwGridView::ensureRowVisible(long row)
{
    const int top = painter_->rowTop(row);
    if (top < 0)
        return;
    const int h = painter_->bandHeight(BandKind::Detail);
    QScrollBar* sb = verticalScrollBar();
    const int view = bodyViewHeight();
    // Scrolls no further than needed: a row above the view goes to its top, one below goes to its
    // bottom. With view 200, row top 300 and height 20 the value becomes 120. For a row taller
    // than the view, min picks the row's top instead.
    if (top < sb->value())
        sb->setValue(top);
    else if (top + h > sb->value() + view)
        sb->setValue(std::min(top, top + h - view));
}

// Answers the first and last detail rows that fit whole in the view, falling back to the partly
// visible ones when none does. shownOut, if given, receives the range that includes the cut rows.
// Both are {0, 0} when no detail row is in sight.
std::pair<long, long> DwGridView::pageRows(std::pair<long, long>* shownOut) const
{
    std::pair<long, long> whole{0, 0}, shown{0, 0};
    if (painter_) {
        const int top = verticalScrollBar()->value();
        // At least one pixel is searched even when header and footer leave the body no height.
        const int bottom = top + std::max(1, bodyViewHeight());
        std::vector<BandLine> lines;
        painter_->linesIn(top, bottom, &lines);
        for (const BandLine& l : lines) {
            if (l.kind != BandKind::Detail)
                continue;
            if (shown.first == 0)
                shown.first = l.row;
            shown.second = l.row;
            if (l.top >= top && l.top + l.height <= bottom) {
                if (whole.first == 0)
                    whole.first = l.row;
                whole.second = l.row;
            }
        }
    }
    if (shownOut)
        *shownOut = shown;
    return whole.first > 0 ? whole : shown;
}

// DwScreenPages --------------------------------------------------------------------------------

namespace {

// Rounds up for a >= 0 and b > 0; ceilDiv(0, 10) is 0.
long ceilDiv(long a, long b) { return (a + b - 1) / b; }

}  // namespace

long DwScreenPages::rowCount() const
{
    return view_ && view_->painter() && view_->painter()->dataStore() ? view_->painter()->dataStore()->rowCount() : 0;
}

std::pair<long, long> DwScreenPages::shownPage() const
{
    return view_ ? view_->pageRows() : std::pair<long, long>(0, 0);
}

DwScreenPages::InView DwScreenPages::inView() const
{
    InView v;
    if (view_) {
        std::pair<long, long> shown;
        const auto page = view_->pageRows(&shown);
        // The page size counts whole rows only, while the shown range marks where the pages above
        // and below begin.
        v = {page.first, page.second, shown.first, shown.second, page.second - page.first + 1};
    }
    return v;
}

std::pair<long, long> DwScreenPages::pageRange(long row) const
{
    const long n = rowCount();
    const InView v = inView();
    if (v.first < 1)
        return {1, n};  // nothing in view: one page
    if (row < v.shownFirst) {
        // Pages above are counted back from the first row in sight, so the short page is the first
        // one. With shownFirst 24 and size 10, row 12 gives {4, 13} and row 2 gives {1, 3}.
        const long end = v.shownFirst - 1 - (v.shownFirst - 1 - row) / v.size * v.size;
        return {std::max(1L, end - v.size + 1), end};
    }
    if (row > v.shownLast) {
        // Pages below are counted on from the last row in sight. With shownLast 33, size 10 and 50
        // rows, row 45 gives {44, 50}.
        const long start = v.shownLast + 1 + (row - v.shownLast - 1) / v.size * v.size;
        return {start, std::min(n, start + v.size - 1)};
    }
    return {v.first, v.last};
}

long DwScreenPages::pageOf(long row) const
{
    const InView v = inView();
    if (v.first < 1)
        return 1;
    // With rows 24 to 33 in sight and size 10, ceilDiv(23, 10) + 1 makes this page 4; row 12 is
    // then on page 2 and row 45 on page 6.
    const long shown = ceilDiv(v.shownFirst - 1, v.size) + 1;  // the pages above it, then itself
    if (row < v.shownFirst)
        return shown - ceilDiv(v.shownFirst - row, v.size);
    if (row > v.shownLast)
        return shown + ceilDiv(row - v.shownLast, v.size);
    return shown;
}

long DwScreenPages::pageCount() const
{
    const InView v = inView();
    if (v.first < 1)
        return 1;
    // Pages above, the one in view, and pages below: rows 24 to 33 of 50 at size 10 give 3 + 1 + 2
    // = 6.
    return ceilDiv(v.shownFirst - 1, v.size) + 1 + ceilDiv(std::max(0L, rowCount() - v.shownLast), v.size);
}

void DwGridView::setHoverRow(long row)
{
    // Mouse moves within one row end here without a repaint.
    if (hoverRow_ == row)
        return;
    hoverRow_ = row;
    viewport()->update();
}

// Row 0 means no detail row: a header, footer, group line or the space below the last line.
long DwGridView::rowAt(const QPoint& pos) const
{
    const int y = bodyY(pos.y());
    if (y < 0 || y >= painter_->bodyHeight())
        return 0;
    const BandLine l = painter_->lineAt(y);
    return l.kind == BandKind::Detail ? l.row : 0;
}

// Paints all bands clipped to viewport x from x0 up to x1, with content shifted left by hOffset.
// The clip lets the two panes draw the same bands at different offsets without overlapping.
void DwGridView::paintPane(QPainter& p, int x0, int x1, int hOffset)
{
    if (x1 <= x0)
        return;
    const int w = viewport()->width();
    const int h = viewport()->height();
    const int header = headerHeight();
    const int footer = footerHeight();
    const int v = verticalScrollBar()->value();
    rt::dw::DataStore* ds = painter_->dataStore();

    DwPaintOptions opts;
    if (owner_) {
        opts.skipRow = ds->getRow();
        opts.skipColumn = owner_->editor_ ? owner_->column_ : 0;
        opts.inputState = true;
        opts.enabled = viewport()->isEnabled();
    }
    p.save();
    // Keeps lines cut at the top or bottom of the body from running into the header and footer.
    p.setClipRect(QRect(x0, header, x1 - x0, std::max(0, h - header - footer)));
    std::vector<BandLine> lines;
    painter_->linesIn(v, v + std::max(0, h - header - footer), &lines);
    const long current = ds->getRow();
    for (const BandLine& l : lines) {
        const QPoint origin(-hOffset, header + l.top - v);
        // The highlight goes down before the band so that the row's content is drawn over it.
        if (!owner_ && l.kind == BandKind::Detail && l.row == hoverRow_)
            p.fillRect(QRect(0, origin.y(), w, l.height), QApplication::palette().color(QPalette::Highlight).lighter(170));
        painter_->paintBand(p, l.kind, l.level, l.row, origin, opts);
        if (owner_ && l.kind == BandKind::Detail && l.row == current && indicator_ != RowFocusIndicator::Off) {
            if (indicator_ == RowFocusIndicator::FocusRect) {
                QPen pen(Qt::black, 1, Qt::DotLine);
                p.setPen(pen);
                // Each pane draws the rectangle at its own offset and the clip keeps its share.
                // One pixel comes off both sizes because drawRect with a 1-pixel pen covers one
                // more than the size given.
                p.drawRect(QRect(origin.x(), origin.y(), std::max(painter_->contentWidth(), w) - 1, l.height - 1));
            } else if (x0 == 0) {
                // Only the pane at the left edge draws the arrow, at fixed viewport x, so it
                // appears once and does not scroll sideways.
                const int cy = origin.y() + l.height / 2;
                QPolygon arrow;
                arrow << QPoint(1, cy - 5) << QPoint(7, cy) << QPoint(1, cy + 5);
                p.setBrush(Qt::black);
                p.setPen(Qt::black);
                p.drawPolygon(arrow);
                // Stops the black fill from carrying over to the bands still to be painted.
                p.setBrush(QBrush());
            }
        }
    }
    p.restore();
    if (header > 0) {
        p.save();
        p.setClipRect(QRect(x0, 0, x1 - x0, header));
        // The header is painted for the first row of the page in view, the footer below for the
        // last.
        painter_->paintBand(p, BandKind::Header, 0, pageRows().first, QPoint(-hOffset, 0), opts);
        p.restore();
    }
    if (footer > 0) {
        p.save();
        p.setClipRect(QRect(x0, h - footer, x1 - x0, footer));
        painter_->paintBand(p, BandKind::Footer, 0, pageRows().second, QPoint(-hOffset, h - footer), opts);
        p.restore();
    }
}

void DwGridView::paintEvent(QPaintEvent*)
{
    paintPending_ = false;
    QPainter p(viewport());
    if (!redraw_ || !painter_)
        return;
    // Must come before the scroll values are read, since a changed layout can alter the ranges and
    // clamp them.
    if (painter_->sync())
        updateScrollBars();
    const QColor bg = painter_->background().isValid() ? painter_->background() : Qt::white;
    p.fillRect(viewport()->rect(), bg);
    if (!painter_->dataStore() || !painter_->dataStore()->definition())
        return;
    const int split = splitPixels();
    const int w = viewport()->width();
    if (split > 0) {
        paintPane(p, 0, split, 0);
        paintPane(p, split, w, horizontalScrollBar()->value());
        p.setPen(QApplication::palette().color(QPalette::Dark));
        p.drawLine(split - 1, 0, split - 1, viewport()->height());
    } else {
        paintPane(p, 0, w, horizontalScrollBar()->value());
    }
}

void DwGridView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    if (!painter_)
        return;
    updateScrollBars();
    if (owner_)
        owner_->placeEditor();
}

// Repaints everything instead of shifting pixels, because the header, footer and fixed pane must
// hold still. The editor is moved along with its cell.
void DwGridView::scrollContentsBy(int, int)
{
    viewport()->update();
    if (owner_)
        owner_->placeEditor();
}

void DwGridView::mousePressEvent(QMouseEvent* e)
{
    if (!painter_)
        return;
    if (owner_) {
        owner_->viewMousePress(e);
        return;
    }
    // A drop-down list: the press marks the row under it; the list stays
    // open until the button comes up, so the click ends where it began.
    listPressed_ = e->button() == Qt::LeftButton;
    if (listPressed_)
        setHoverRow(rowAt(e->position().toPoint()));
}

void DwGridView::mouseReleaseEvent(QMouseEvent* e)
{
    if (owner_) {
        owner_->viewMouseRelease(e);
        return;
    }
    // The row under the button as it comes up is picked, once a press in
    // the list began the click.
    if (e->button() != Qt::LeftButton || !std::exchange(listPressed_, false) || !painter_)
        return;
    const long row = rowAt(e->position().toPoint());
    if (row > 0 && onPick)
        onPick(row);
}

void DwGridView::hideEvent(QHideEvent* e)
{
    // A press whose release never arrived before hiding must not complete a click when the list
    // shows again.
    listPressed_ = false;
    QAbstractScrollArea::hideEvent(e);
}

void DwGridView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (owner_)
        owner_->viewMouseDouble(e);
}

void DwGridView::mouseMoveEvent(QMouseEvent* e)
{
    if (!painter_)
        return;
    if (owner_) {
        owner_->viewMouseMove(e);
        return;
    }
    setHoverRow(rowAt(e->position().toPoint()));
}

void DwGridView::keyPressEvent(QKeyEvent* e)
{
    // The control's keys went through its event filter already.
    if (owner_ || !painter_) {
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    // A drop-down list: arrows move the highlight, Enter picks.
    const long n = painter_->dataStore()->rowCount();
    switch (e->key()) {
    case Qt::Key_Down:
        setHoverRow(std::min(n, hoverRow_ + 1));
        ensureRowVisible(hoverRow_);
        return;
    case Qt::Key_Up:
        // Stops at row 1, or at 0 in an empty list; with nothing highlighted, Up goes to row 1.
        setHoverRow(std::max(n > 0 ? 1L : 0L, hoverRow_ - 1));
        ensureRowVisible(hoverRow_);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (hoverRow_ > 0 && onPick)
            onPick(hoverRow_);
        return;
    case Qt::Key_Escape:
        window()->hide();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(e);
    }
}

bool DwGridView::viewportEvent(QEvent* e)
{
    // Replaces the remembered pointer position with a point that lies outside the viewport.
    if (e->type() == QEvent::Leave && owner_)
        owner_->lastPointer_ = QPoint(-1, -1);
    return QAbstractScrollArea::viewportEvent(e);
}

}  // namespace rt::ui
