/*
 * Turns a DataWindow's rows into sheets of paper and draws the same sheets into the preview and
 * into a printer or PDF. DwPrintSettings is read from the object's print properties. DwPageLayout
 * uses it with a DwPainter to split the body lines into row pages and, when the content is too
 * wide, each row page into sheets side by side. The layout is made lazily by whichever query comes
 * first and is reused until the data version moves or invalidate() is called. DwPrintSupport ties
 * this to a control: it swaps the datastore's page source between screen and paper, shows
 * DwPreview as an overlay and runs the print job.
 */
#include "runtime/ui/datawindow_print.h"

#include "runtime/dw/literal.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/datawindow_graph.h"
#include "runtime/ui/datawindow_p.h"
#include "runtime/ui/pdfoutput.h"
#include "runtime/ui/printjob.h"
#include "runtime/ui/visual.h"
#include "runtime/ui/window.h"

#include <QChart>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>

namespace rt::ui {

using namespace internal;

namespace {

// Page layout, preview and print job share this unit. print() asks the printer for the same
// resolution and scales when it gets another, so a sheet breaks at the same places in both.
constexpr int kDeviceDpi = 96;     // the painter's pixels per inch
constexpr int kDeskGap = 16;       // pixels between sheets in the preview
constexpr int kRulerSize = 20;

// The current printer's paper, kept until the preview is laid out anew or
// something is printed, so that pages cost no printer lookup each time.
QPageLayout& cachedPrinterLayout()
{
    // A default QPageLayout is invalid, and that state serves as the mark for "not looked up yet".
    static QPageLayout layout;
    return layout;
}

// Looks the paper up on the first call after forgetPrinterLayout() and answers from the cache
// afterwards.
QPageLayout printerLayout()
{
    QPageLayout& cached = cachedPrinterLayout();
    if (!cached.isValid()) {
        QPrinter printer(QPrinter::ScreenResolution);
        applyCurrentPrinter(&printer);
        cached = printer.pageLayout();
        // A printer that reports no usable layout gives A4 portrait without margins. The fallback
        // is cached too, so the lookup is not repeated for each query.
        if (!cached.isValid())
            cached = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    }
    return cached;
}

// Drops the cached paper alone. A DwPageLayout keeps the pages it made from the old paper until
// its own invalidate(), so sync() and print() call both.
void forgetPrinterLayout()
{
    cachedPrinterLayout() = QPageLayout();
}

// Code 0, which is also what read() gives for an unset property, and codes without a case here
// keep the printer's own paper.
QPageSize paperOf(int code, const QPageSize& fallback)
{
    switch (code) {
    case 1: return QPageSize(QPageSize::Letter);
    case 3: return QPageSize(QPageSize::Tabloid);
    case 4: return QPageSize(QPageSize::Ledger);
    case 5: return QPageSize(QPageSize::Legal);
    case 7: return QPageSize(QPageSize::Executive);
    case 8: return QPageSize(QPageSize::A3);
    case 9: return QPageSize(QPageSize::A4);
    case 11: return QPageSize(QPageSize::A5);
    case 12: return QPageSize(QPageSize::B4);
    case 13: return QPageSize(QPageSize::B5);
    default: return fallback;
    }
}

// Goes through pixels to points: 96 pixels become 72 points. A negative margin counts as 0. The
// DataWindow's zoom plays no part here, so margins stay the same size on paper at any zoom.
double unitsToPointsX(int value, int units) { return objectToPixelsX(std::max(0, value), units) * 72.0 / kDeviceDpi; }
double unitsToPointsY(int value, int units) { return objectToPixelsY(std::max(0, value), units) * 72.0 / kDeviceDpi; }

}  // namespace

// Settings -----------------------------------------------------------------------------------

DwPrintSettings DwPrintSettings::read(const rt::dw::DataStore& ds)
{
    // Without a DataWindow object the structure's initial values are the answer.
    DwPrintSettings s;
    if (!ds.definition())
        return s;
    // Turns Describe's "no value" answers into an empty string, so that describedInt() falls back
    // to the default given beside each property.
    auto d = [&](const char* p) {
        const QString v = ds.describe(QStringLiteral("datawindow.") + QLatin1String(p));
        return rt::dw::DataStore::isNoValue(v) ? QString() : v;
    };
    s.paperSize = describedInt(d("print.paper.size"), 0);
    s.orientation = describedInt(d("print.orientation"), 0);
    // Margins are in the object's units (Describe answers the defaults so).
    s.units = describedInt(d("units"), 0);
    // The fallback is the structure's own initial margin, so an unreadable value leaves the margin
    // as it was.
    s.marginTop = describedInt(d("print.margin.top"), s.marginTop);
    s.marginBottom = describedInt(d("print.margin.bottom"), s.marginBottom);
    s.marginLeft = describedInt(d("print.margin.left"), s.marginLeft);
    s.marginRight = describedInt(d("print.margin.right"), s.marginRight);
    // A count of 0 or below would print nothing, so it becomes one copy.
    s.copies = std::max(1, describedInt(d("print.copies"), 1));
    // An unset property means collated; it takes a value that is present and not true to turn
    // collating off.
    s.collate = rt::dw::isTrueText(d("print.collate")) || d("print.collate").isEmpty();
    s.pageRange = d("print.page.range");
    s.rangeInclude = describedInt(d("print.page.rangeinclude"), 0);
    s.fileName = d("print.filename");
    s.documentName = d("print.documentname");
    s.printer = d("printer");
    s.color = describedInt(d("print.color"), 0);
    s.duplex = describedInt(d("print.duplex"), 0);
    s.quality = describedInt(d("print.quality"), 0);
    s.prompt = rt::dw::isTrueText(d("print.prompt"));
    s.preview = rt::dw::isTrueText(d("print.preview"));
    s.rulers = rt::dw::isTrueText(d("print.preview.rulers"));
    // The same bounds as DwPreview::setZoom(). The lower one keeps the preview's scale above 0,
    // which the ruler needs for its loop to end.
    s.previewZoom = std::clamp(describedInt(d("print.preview.zoom"), 100), 5, 1000);
    return s;
}

// Fills *pages with ascending page numbers, without duplicates, since pages are first marked in a
// list of flags. For a 4-page document "5,1-3" gives 1, 2, 3: pages past the end are dropped
// silently. False means the text is malformed, and *pages is then empty.
bool parsePageRange(const QString& text, int pageCount, int include, QList<int>* pages)
{
    pages->clear();
    // One entry more than there are pages, so a 1-based page number is the index itself and entry
    // 0 stays unused.
    QList<bool> chosen(std::max(0, pageCount) + 1, false);
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        for (int p = 1; p <= pageCount; ++p)
            chosen[p] = true;
    } else {
        // Accepts "7" or "12-16" with spaces around the numbers. "3-" and the empty piece in
        // "1,,2" do not match and make the whole text invalid.
        static const QRegularExpression part(QStringLiteral("^\\s*(\\d+)\\s*(?:-\\s*(\\d+)\\s*)?$"));
        for (const QString& piece : t.split(QLatin1Char(','))) {
            const auto m = part.match(piece);
            if (!m.hasMatch())
                return false;
            const long from = m.captured(1).toLong();
            const long to = m.captured(2).isEmpty() ? from : m.captured(2).toLong();
            // Also refuses numbers too large for a long, which toLong() turns into 0.
            if (from < 1 || to < from)
                return false;
            // Stopping at the last page keeps the index within the flags and a range such as
            // 1-999999 short.
            for (long p = from; p <= std::min<long>(to, pageCount); ++p)
                chosen[int(p)] = true;
        }
    }
    for (int p = 1; p <= pageCount; ++p) {
        if (!chosen[p])
            continue;
        // The filter looks at the page number, not at the position in the list: 1 keeps the even
        // pages, 2 the odd ones, other values keep both. "1-4" with 2 gives 1 and 3.
        if ((include == 1 && p % 2 != 0) || (include == 2 && p % 2 == 0))
            continue;
        pages->append(p);
    }
    // True does not promise a page: the range may lie past the end or the filter may drop what is
    // left. print() checks for an empty list itself.
    return true;
}

QPageLayout dataWindowPageLayout(const DwPrintSettings& s)
{
    const QPageLayout base = printerLayout();
    // The object's paper and orientation win over the printer's; what the object leaves open comes
    // from the printer's layout.
    const QPageSize size = paperOf(s.paperSize, base.pageSize());
    QPageLayout::Orientation orientation = base.orientation();
    if (s.orientation == 1)
        orientation = QPageLayout::Landscape;
    else if (s.orientation == 2)
        orientation = QPageLayout::Portrait;
    // A page size knows no orientation, so landscape swaps its sides: A4 of 595 by 842 points
    // becomes 842 by 595. The margin limits below must be measured on the sheet as it is turned.
    const QSizeF paper = orientation == QPageLayout::Landscape ? size.size(QPageSize::Point).transposed()
                                                               : size.size(QPageSize::Point);
    // Margins leave at least an inch of paper each way.
    const double maxX = std::max(0.0, (paper.width() - 72) / 2);
    // For A4 portrait the limits are (595 - 72) / 2 = 261.5 points at the sides and (842 - 72) / 2
    // = 385 at top and bottom. On paper smaller than an inch the limit is 0 instead of negative.
    const double maxY = std::max(0.0, (paper.height() - 72) / 2);
    const QMarginsF margins(std::min(unitsToPointsX(s.marginLeft, s.units), maxX),
                            std::min(unitsToPointsY(s.marginTop, s.units), maxY),
                            std::min(unitsToPointsX(s.marginRight, s.units), maxX),
                            std::min(unitsToPointsY(s.marginBottom, s.units), maxY));
    return QPageLayout(size, orientation, margins, QPageLayout::Point);
}

// DwPageLayout -------------------------------------------------------------------------------

DwPageLayout::DwPageLayout(rt::dw::DataStore* ds, DwPainter* painter) : ds_(ds), painter_(painter) {}
DwPageLayout::~DwPageLayout() = default;

// Makes the next query lay out again. It is needed for changes the data version cannot show, such
// as another printer's paper.
void DwPageLayout::invalidate()
{
    valid_ = false;
}

QPageLayout DwPageLayout::pageLayout() const
{
    layout();
    return pageLayout_;
}

// The whole sheet, margins included, in pixels at 96 per inch and without the preview's zoom,
// which the preview applies itself.
QSize DwPageLayout::paperPixels() const
{
    layout();
    return pageLayout_.fullRectPixels(kDeviceDpi).size();
}

// The rectangle inside the margins, measured from the corner of the paper. Drawing code adds its
// offset itself, so a painter handed to paintPage() must have its origin at the paper's corner,
// not at the margin.
QRect DwPageLayout::printablePixels() const
{
    layout();
    return pageLayout_.paintRectPixels(kDeviceDpi);
}

// Counts sheets, not row pages: 3 row pages cut 2 across make 6. A graph or a missing object has
// no row pages and still counts as one sheet.
int DwPageLayout::pages() const
{
    layout();
    return std::max<int>(1, int(pages_.size())) * pagesAcross();
}

int DwPageLayout::pagesAcross() const
{
    layout();
    return std::max<int>(1, int(slices_.size()));
}

// Does nothing while the data version stands still, so the queries can call it freely. It is const
// because it fills caches only.
void DwPageLayout::layout() const
{
    const quint64 v = ds_ && ds_->definition() ? ds_->dataVersion() : 0;
    // Evaluating the object's expressions may ask this layout, as page source, for page numbers.
    // laying_ makes such a nested call return at once with what is known so far instead of
    // recursing without end.
    if ((valid_ && v == version_) || laying_)
        return;
    laying_ = true;
    valid_ = true;
    // The version was read before the work started, so a change of the data during the layout
    // makes the next query lay out again.
    version_ = v;
    lines_.clear();
    pages_.clear();
    rowStarts_.clear();
    slices_.clear();
    keys_.clear();
    keyWidth_ = 0;
    const DwPrintSettings settings = ds_ ? DwPrintSettings::read(*ds_) : DwPrintSettings();
    // Done before the check for an object, so that a control without one still has a sheet size to
    // show.
    pageLayout_ = dataWindowPageLayout(settings);
    if (!ds_ || !ds_->definition()) {
        laying_ = false;
        return;
    }
    // The painter's heights, lines and items are valid only after its sync().
    painter_->sync();
    headerHeight_ = painter_->bandHeight(BandKind::Header);
    footerHeight_ = painter_->bandHeight(BandKind::Footer);
    // A graph has no body lines to break. With pages_ and slices_ left empty the counts fall back
    // to one sheet, and paintPage() draws the chart.
    if (painter_->presentation() == QLatin1String("graph")) {
        laying_ = false;
        return;
    }
    const QRect area = pageLayout_.paintRectPixels(kDeviceDpi);
    sliceAcross(area.width());
    // Header and footer are repeated on the sheets, so they come off the height for body lines.
    // When they fill the paper, 1 pixel remains and the lines go one to a page.
    const int available = std::max(1, area.height() - headerHeight_ - footerHeight_);
    const int body = painter_->bodyHeight();
    if (body > 0)
        painter_->linesIn(0, body, &lines_);

    // Levels whose groups start on a new page.
    std::vector<bool> newPage(size_t(painter_->groupLevels()) + 1, false);
    const rt::dw::Definition* def = ds_->definition();
    // Groups are stored from 0 while levels count from 1, so group 0 sets entry 1 and entry 0
    // stays false.
    for (size_t g = 0; g < def->groups.size() && g + 1 < newPage.size(); ++g)
        newPage[g + 1] = rt::dw::isTrueText(def->groups[g].props.value(QStringLiteral("newpage")));

    Page page;
    int used = 0;
    // Skips an empty page, so an empty body ends with no pages at all.
    auto close = [&] {
        if (page.lineCount > 0)
            pages_.push_back(page);
    };
    for (int i = 0; i < int(lines_.size()); ++i) {
        const BandLine& l = lines_[size_t(i)];
        const bool breakGroup = l.kind == BandKind::GroupHeader && l.level < int(newPage.size()) && newPage[size_t(l.level)];
        // With 900 pixels available and lines of 40, 22 lines use 880 and the next would reach
        // 920, so it opens a page. The test for a non-empty page lets a line taller than the sheet
        // have a page of its own, and keeps a group break on the very first line from making a
        // blank one.
        if (page.lineCount > 0 && (used + l.height > available || breakGroup)) {
            close();
            page = Page();
            used = 0;
        }
        if (page.lineCount == 0)
            page.firstLine = i;
        ++page.lineCount;
        used += l.height;
        if (l.kind == BandKind::Detail) {
            // A firstRow of 0 marks a page without detail lines, such as one holding just the
            // summary.
            if (page.firstRow == 0)
                page.firstRow = l.row;
            page.lastRow = l.row;
        }
    }
    close();
    // Pages without detail rows are left out, which keeps the list ascending by row as the binary
    // search in rowPageOf() needs. The stored page number counts from 1.
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].firstRow > 0)
            rowStarts_.emplace_back(pages_[i].firstRow, int(i) + 1);
    laying_ = false;
}

void DwPageLayout::sliceAcross(int width) const
{
    const int content = painter_->contentWidth();
    width = std::max(1, width);
    if (content <= width) {
        // One slice over the full printable width and no key columns to repeat.
        slices_.push_back({0, width});
        return;
    }
    // A sheet ends where no detail object is cut: at an object's edge that
    // no other object spans (an object never shown cuts nothing).
    std::vector<std::pair<int, int>> spans;
    std::vector<int> edges;
    for (const DwItem& it : painter_->items()) {
        // Only detail objects decide where a sheet may end; a header text that spans a cut does
        // not prevent it.
        if (it.band != BandKind::Detail || it.neverShown() || it.rect.width() <= 0)
            continue;
        // Spans are half open. QRect::right() is the last pixel inside the rectangle, hence the 1
        // added.
        spans.emplace_back(it.rect.left(), it.rect.right() + 1);
        edges.push_back(it.rect.left());
        edges.push_back(it.rect.right() + 1);
    }
    std::sort(edges.begin(), edges.end());
    // The furthest edge in (from, limit] that cuts no object; 0 when none.
    auto cleanCut = [&](int from, int limit) {
        // Walks from the largest edge down, so the first clean one is the furthest. With objects
        // at 0-100, 100-250 and 240-400 and a limit of 300, edge 250 cuts the third object, 240
        // cuts the second, and 100 is the answer.
        for (auto e = edges.rbegin(); e != edges.rend(); ++e) {
            if (*e > limit)
                continue;
            if (*e <= from)
                break;
            const bool cuts = std::any_of(spans.begin(), spans.end(), [x = *e](const std::pair<int, int>& s) {
                // Strict on both sides: an object that starts or ends exactly at the edge is not
                // cut.
                return s.first < x && x < s.second;
            });
            if (!cuts)
                return *e;
        }
        return 0;
    };
    const rt::dw::Definition* def = ds_->definition();
    // The split is converted with the zoom applied, to match the item rectangles. Outside a grid
    // it is 0, and the leftmost strip is found by cleanCut() instead.
    const int split = painter_->isGrid() && def
                          ? painter_->toPixelsX(def->dw.value(QStringLiteral("horizontalscrollsplit")).toInt())
                          : 0;
    // The key columns: each column that tells the rows apart
    // (rt::dw::rowIdentityColumns), most telling first, then those left of
    // the split, else the leftmost within a quarter of the sheet, while all
    // of them take at most half the sheet. Strips with nothing between them
    // join.
    auto normalized = [&](std::vector<Slice> strips) {
        // Sorting by the left edge lets one pass compare a strip with its predecessor alone.
        std::sort(strips.begin(), strips.end(), [](const Slice& a, const Slice& b) { return a.left < b.left; });
        std::vector<Slice> out;
        for (const Slice& s : strips) {
            if (!out.empty()) {
                Slice& last = out.back();
                // Strips that touch or overlap join. Strips with a gap stay apart only when an
                // object reaches into the gap: 0-60 and 64-120 with nothing drawn between become
                // 0-120.
                const bool between = s.left > last.right
                                     && std::any_of(spans.begin(), spans.end(), [&](const std::pair<int, int>& o) {
                                            return o.first < s.left && o.second > last.right;
                                        });
                if (!between) {
                    // The larger right edge is kept because the second strip may lie wholly within
                    // the first.
                    last.right = std::max(last.right, s.right);
                    continue;
                }
            }
            out.push_back(s);
        }
        return out;
    };
    auto widthOf = [](const std::vector<Slice>& strips) {
        int w = 0;
        for (const Slice& s : strips)
            w += s.right - s.left;
        return w;
    };
    // Adds a strip to keys_ if it is new, not empty, and still fits. The order of the calls is the
    // order of preference.
    auto repeat = [&](const Slice& strip) {
        const bool shown = std::any_of(keys_.begin(), keys_.end(),
                                       [&](const Slice& k) { return k.left <= strip.left && strip.right <= k.right; });
        if (shown || strip.right <= strip.left)
            return;
        std::vector<Slice> more = keys_;
        more.push_back(strip);
        more = normalized(std::move(more));
        // Works on a copy, so a strip that is too wide leaves keys_ untouched and a later,
        // narrower one can still get in. On a sheet of 700 with 200 already taken, a strip of 180
        // is refused (380 is over 350) and one of 100 is accepted.
        if (widthOf(more) <= width / 2)
            keys_ = std::move(more);
    };
    // Conditional visibility is judged by the first row, or by row 0 when there are no rows.
    const long sample = std::min(1L, ds_->rowCount());
    for (const int column : rt::dw::rowIdentityColumns(*def, ds_->sortCriteria()))
        for (const DwItem& it : painter_->items())
            if (it.band == BandKind::Detail && it.kind == rt::dw::ObjectKind::Column && it.column == column
                && !it.outside && it.rect.width() > 0 && painter_->isVisible(it, sample))
                repeat({it.rect.left(), it.rect.right() + 1});
    // cleanCut() answers 0 when no clean edge lies in the first quarter, and repeat() ignores the
    // empty strip that results.
    repeat({0, split > 0 ? split : cleanCut(0, width / 4)});
    keyWidth_ = widthOf(keys_);
    int left = 0;
    // The loop ends because the keys take at most half the sheet, so limit lies beyond left. The
    // first sheet has the full width; later ones give up the keys' width: with 700 and keys of
    // 200, and no clean cuts, the slices are 0-700, then 700-1200.
    while (left < content) {
        const int limit = left + width - (left > 0 ? keyWidth_ : 0);
        const int cut = cleanCut(left, limit);
        // When objects overlap so that no edge is clean, the sheet is filled to its limit and an
        // object is cut.
        const int right = cut > 0 ? cut : limit;
        slices_.push_back({left, right});
        left = right;
    }
}

long DwPageLayout::rowPageOf(long row) const
{
    layout();
    // The last row page whose first detail row is at or before the row.
    auto it = std::upper_bound(rowStarts_.begin(), rowStarts_.end(), row,
                               [](long r, const std::pair<long, int>& start) { return r < start.first; });
    // With pages starting at rows 1, 21 and 41, row 25 finds the entry for 41 and steps back to
    // page 2. A row before the first start, or a layout without detail rows, answers page 1.
    return it == rowStarts_.begin() ? 1 : std::prev(it)->second;
}

// The sheets of one row page share its entry: with 3 across, sheets 4 to 6 give index 1. A sheet
// out of range, and any sheet of a graph, gives nullptr.
const DwPageLayout::Page* DwPageLayout::rowPage(int sheet) const
{
    layout();
    const int index = (sheet - 1) / pagesAcross();
    return sheet >= 1 && index < int(pages_.size()) ? &pages_[size_t(index)] : nullptr;
}

long DwPageLayout::pageOf(long row) const
{
    const long across = pagesAcross();
    // With 3 sheets across, row page 2 starts at sheet 4. While sheet 5 is being painted a row of
    // that page answers 5; at other times it answers 4.
    const long first = (rowPageOf(row) - 1) * across + 1;
    // Drawn on one of its row page's continuation sheets: that sheet.
    if (painting_ >= first && painting_ < first + across)
        return painting_;
    return first;
}

std::pair<long, long> DwPageLayout::pageRange(long row) const
{
    const long page = rowPageOf(row);
    // No row pages means one page for the whole data.
    if (pages_.empty() || page < 1 || page > long(pages_.size()))
        return {1, ds_ ? ds_->rowCount() : 0};
    const Page& p = pages_[size_t(page - 1)];
    // A page without detail rows has no range of its own, so the row asked for stands alone.
    if (p.firstRow == 0)
        return {row, row};
    return {p.firstRow, p.lastRow};
}

std::pair<long, long> DwPageLayout::shownPage() const
{
    layout();
    if (!ds_ || ds_->rowCount() == 0)
        return {0, 0};
    if (pages_.empty())
        return {1, ds_->rowCount()};  // a graph: every row on its one page
    // The sheet count may have shrunk since the preview last reported its position, so shown_ is
    // brought back into range first.
    const Page* p = rowPage(std::clamp(shown_, 1, pages()));
    return p ? std::make_pair(p->firstRow, p->lastRow) : std::pair<long, long>(0, 0);
}

// Draws one sheet, counted from 1, in paper pixels at 96 per inch from the paper's corner. The
// caller applies zoom or printer scale to the painter beforehand.
void DwPageLayout::paintPage(QPainter& p, int page) const
{
    layout();
    if (!ds_ || !ds_->definition())
        return;
    const QRect area = pageLayout_.paintRectPixels(kDeviceDpi);
    if (painter_->presentation() == QLatin1String("graph")) {
        p.save();
        p.setClipRect(area);
        DwGraphData data;
        if (buildGraphData(*ds_, QString(), &data)) {
            QGraphicsScene scene;
            QChart* chart = buildDataWindowChart(data);
            // The scene takes ownership of the chart and deletes it when it leaves the block.
            scene.addItem(chart);
            chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(area.size())));
            // A graphics layout normally waits for an event before it places its parts. No event
            // loop runs before the render below, so it is activated by hand.
            if (chart->layout())
                chart->layout()->activate();
            scene.setSceneRect(QRectF(QPointF(0, 0), QSizeF(area.size())));
            scene.render(&p, QRectF(area), scene.sceneRect());
        }
        p.restore();
        return;
    }
    const int across = pagesAcross();
    const int index = std::max(0, page - 1) % across;
    const Slice& slice = slices_[size_t(index)];
    // page() of the rows drawn answers this sheet.
    const int before = painting_;
    painting_ = page;
    const Page* pg = rowPage(page);
    // A continuation sheet: the key columns first, side by side (but for
    // those the sheet shows where they stand).
    int shift = 0;
    // The first sheet across needs no repeated keys, hence the test on index.
    for (size_t k = 0; index > 0 && k < keys_.size(); ++k) {
        if (slice.left <= keys_[k].left && keys_[k].right <= slice.right)
            continue;
        // The origin is moved so that the key's left edge lands at shift. A key at 300-360 with
        // shift 60 and a margin at 40 gets origin -200, and its column is drawn at 100.
        paintBands(p, pg, QPoint(area.left() + shift - keys_[k].left, area.top()), keys_[k]);
        shift += keys_[k].right - keys_[k].left;
    }
    // The slice follows the repeated keys and is clipped to the width they leave.
    paintBands(p, pg, QPoint(area.left() + shift - slice.left, area.top()),
               {slice.left, slice.left + std::min(slice.right - slice.left, area.width() - shift)});
    // Puts back the previous value instead of 0, so a paint nested in another leaves the outer
    // one's sheet number intact.
    painting_ = before;
    if (across > 1)
        paintMark(p, page);
}

// The object's x range `shown` of the bands of one row page, with the
// object's corner at `origin`.
void DwPageLayout::paintBands(QPainter& p, const Page* pg, const QPoint& origin, const Slice& shown) const
{
    const QRect area = pageLayout_.paintRectPixels(kDeviceDpi);
    p.save();
    // Intersecting keeps a clip set by the caller, such as the preview's sheet edge.
    p.setClipRect(QRect(origin.x() + shown.left, area.top(), shown.right - shown.left, area.height()),
                  Qt::IntersectClip);
    // Header and footer are evaluated for the first detail row of the page. A page without one
    // uses row 1, or row 0 when there is no data.
    const long first = pg && pg->firstRow > 0 ? pg->firstRow : std::min(1L, ds_->rowCount());
    DwPaintOptions options;
    options.selection = false;
    // Texts by where they start; the first and the last slice take in
    // whatever lies beyond them.
    if (shown.left > 0)
        options.textFrom = shown.left;
    if (shown.right < painter_->contentWidth())
        options.textTo = shown.right;
    int y = origin.y();
    if (headerHeight_ > 0)
        painter_->paintBand(p, BandKind::Header, 0, first, QPoint(origin.x(), y), options);
    y += headerHeight_;
    if (pg) {
        for (int i = 0; i < pg->lineCount; ++i) {
            const BandLine& l = lines_[size_t(pg->firstLine + i)];
            painter_->paintBand(p, l.kind, l.level, l.row, QPoint(origin.x(), y), options);
            y += l.height;
        }
    }
    // The footer stands at the bottom of the printable area however few lines the page holds. The
    // 1 is added because QRect::bottom() is the last pixel inside.
    if (footerHeight_ > 0)
        painter_->paintBand(p, BandKind::Footer, 0, first, QPoint(origin.x(), area.bottom() + 1 - footerHeight_),
                            options);
    p.restore();
}

// Where a sheet of pages across stands: its number and its neighbours, in
// the bottom margin at the right.
void DwPageLayout::paintMark(QPainter& p, int sheet) const
{
    const int across = pagesAcross();
    // With 3 sheets across, sheet 5 has index 1 and names both neighbours, 4 and 6. The outer
    // sheets name one, since the next number belongs to another row page.
    const int index = (sheet - 1) % across;
    QString mark = QStringLiteral("第%1页/共%2页").arg(sheet).arg(pages());
    if (index > 0)
        mark += QStringLiteral("，左接第%1页").arg(sheet - 1);
    if (index + 1 < across)
        mark += QStringLiteral("，右接第%1页").arg(sheet + 1);
    const QRect area = pageLayout_.paintRectPixels(kDeviceDpi);
    const QRect paper = pageLayout_.fullRectPixels(kDeviceDpi);
    const QFont font = printFont(platformFont(QString::fromUtf8(kDefaultFaceName), -8));
    // When the bottom margin is lower than a line of text, the box grows upwards into the
    // printable area, so the text is not squeezed below the paper's edge.
    const int height = std::max(QFontMetrics(font).height(), paper.bottom() - area.bottom());
    p.save();
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(area.left(), paper.bottom() + 1 - height, area.width(), height), Qt::AlignRight | Qt::AlignVCenter,
               mark);
    p.restore();
}

// Preview --------------------------------------------------------------------------------------

// A ruler in centimetres along the top or the left of the preview,
// counting from the corner of the sheet at the top of the view.
class DwRuler : public QWidget {
public:
    // A child of the scroll area itself, not of its viewport, so it can stand in the margin that
    // setRulers() keeps free.
    DwRuler(DwPreview* preview, Qt::Orientation orientation)
        : QWidget(preview), preview_(preview), orientation_(orientation)
    {
        setAutoFillBackground(false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(240, 240, 240));
        p.setPen(QColor(96, 96, 96));
        const bool horizontal = orientation_ == Qt::Horizontal;
        const QRect sheet = preview_->sheetRect(preview_->currentPage());
        // Where the sheet's corner lies in the viewport; negative once it has been scrolled past
        // the edge.
        const int start = horizontal ? sheet.left() - preview_->horizontalScrollBar()->value()
                                     : sheet.top() - preview_->verticalScrollBar()->value();
        // Rulers start at the viewport's edge.
        const int offset = horizontal ? preview_->viewport()->x() - x() : preview_->viewport()->y() - y();
        // Screen pixels per centimetre: 96 / 2.54 is about 37.8 at 100 percent and 18.9 at 50.
        const double cm = kDeviceDpi / 2.54 * preview_->zoom() / 100.0;
        const int length = horizontal ? width() : height();
        QFont f = font();
        f.setPixelSize(9);
        p.setFont(f);
        const int thick = horizontal ? height() : width();
        p.drawLine(horizontal ? QLine(0, thick - 1, length, thick - 1) : QLine(thick - 1, 0, thick - 1, length));
        // Starts near the visible edge instead of at 0, one millimetre early to allow for
        // rounding. With the corner 378 pixels above the edge at 100 percent, counting starts at
        // 99.
        const int firstMm = int(std::floor((-start - offset) / (cm / 10))) - 1;
        // Positions grow with mm, so the loop ends at the first one past the ruler. Starting at 0
        // or later leaves the desk before the sheet without marks.
        for (int mm = std::max(0, firstMm);; ++mm) {
            const int pos = offset + start + int(std::lround(mm * cm / 10));
            if (pos > length)
                break;
            if (pos < 0)
                continue;
            const int tick = mm % 10 == 0 ? thick / 2 : (mm % 5 == 0 ? thick / 3 : thick / 5);
            // Below 3 pixels a millimetre, at about 79 percent zoom, the fine ticks would run
            // together, so those at 5 and 10 millimetres alone remain.
            if (cm / 10 < 3 && mm % 5 != 0)
                continue;
            if (horizontal)
                p.drawLine(pos, thick - 1 - tick, pos, thick - 1);
            else
                p.drawLine(thick - 1 - tick, pos, thick - 1, pos);
            if (mm % 10 == 0 && mm > 0) {
                const QString label = QString::number(mm / 10);
                if (horizontal)
                    p.drawText(QRect(pos + 2, 0, 30, thick / 2 + 2), Qt::AlignLeft | Qt::AlignTop, label);
                else
                    p.drawText(QRect(0, pos + 1, thick / 2 + 2, 12), Qt::AlignLeft | Qt::AlignTop, label);
            }
        }
    }

private:
    DwPreview* preview_;
    Qt::Orientation orientation_;
};

DwPreview::DwPreview(DwPageLayout* layout, QWidget* parent) : QAbstractScrollArea(parent), layout_(layout)
{
    setFrameShape(QFrame::NoFrame);
    hRuler_ = new DwRuler(this, Qt::Horizontal);
    vRuler_ = new DwRuler(this, Qt::Vertical);
    hRuler_->hide();
    vRuler_->hide();
    viewport()->setAutoFillBackground(false);
    // The corner between the rulers and any gap show the desk, not the rows.
    setAutoFillBackground(true);
    QPalette desk = palette();
    desk.setColor(QPalette::Window, QColor(240, 240, 240));
    setPalette(desk);
    // The keyboard focus stays with the control's view, where DwPrintSupport::eventFilter() picks
    // up the paging keys.
    setFocusPolicy(Qt::NoFocus);
}

void DwPreview::setZoom(int percent)
{
    percent = std::clamp(percent, 5, 1000);
    if (percent == zoom_)
        return;
    zoom_ = percent;
    relayout();
}

void DwPreview::setRulers(bool on)
{
    if (on == rulers_)
        return;
    rulers_ = on;
    // The margins come first, because placeRulers() reads the viewport geometry they leave.
    setViewportMargins(on ? kRulerSize : 0, on ? kRulerSize : 0, 0, 0);
    placeRulers();
    relayout();
}

void DwPreview::placeRulers()
{
    // The viewport's geometry and the rulers share the scroll area's coordinates, so the rulers
    // can be set against its edges directly.
    const QRect vp = viewport()->geometry();
    hRuler_->setGeometry(vp.left(), vp.top() - kRulerSize, vp.width(), kRulerSize);
    vRuler_->setGeometry(vp.left() - kRulerSize, vp.top(), kRulerSize, vp.height());
    hRuler_->setVisible(rulers_);
    vRuler_->setVisible(rulers_);
}

// The scroll ranges must be right before currentPage() is asked, since it is worked out from the
// vertical position.
void DwPreview::relayout()
{
    updateScrollBars();
    layout_->setShownPage(currentPage());
    viewport()->update();
    hRuler_->update();
    vRuler_->update();
}

// Sheet position in the scrolled content; callers subtract the scroll bar values. With sheets 1123
// pixels high, sheet 2 starts at 16 + 1139 = 1155. A viewport wider than the paper centres it.
QRect DwPreview::sheetRect(int page) const
{
    const QSize paper = layout_->paperPixels() * (zoom_ / 100.0);
    const int contentWidth = std::max(viewport()->width(), paper.width() + 2 * kDeskGap);
    return QRect((contentWidth - paper.width()) / 2, kDeskGap + (page - 1) * (paper.height() + kDeskGap), paper.width(),
                 paper.height());
}

int DwPreview::currentPage() const
{
    const QSize paper = layout_->paperPixels() * (zoom_ / 100.0);
    const int pitch = std::max(1, paper.height() + kDeskGap);
    // The page changes when the view has moved more than half a sheet. With a pitch of 1139,
    // position 569 is still page 1 and 570 is page 2.
    const int page = (verticalScrollBar()->value() + pitch / 2) / pitch + 1;
    return std::clamp(page, 1, layout_->pages());
}

void DwPreview::updateScrollBars()
{
    const QSize paper = layout_->paperPixels() * (zoom_ / 100.0);
    const int pages = layout_->pages();
    const int contentHeight = kDeskGap + pages * (paper.height() + kDeskGap);
    const int contentWidth = paper.width() + 2 * kDeskGap;
    // Narrowing a range can move the scroll position, which calls scrollContentsBy() and so
    // reports the shown page again.
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(20);
}

void DwPreview::paintEvent(QPaintEvent* e)
{
    QPainter p(viewport());
    p.fillRect(e->rect(), QColor(128, 128, 128));
    const double scale = zoom_ / 100.0;
    const int dx = horizontalScrollBar()->value();
    const int dy = verticalScrollBar()->value();
    const int pages = layout_->pages();
    for (int page = 1; page <= pages; ++page) {
        const QRect sheet = sheetRect(page).translated(-dx, -dy);
        // Sheets follow one another downwards, so the first one below the view ends the loop;
        // those above it are skipped.
        if (sheet.top() > viewport()->height())
            break;
        if (sheet.bottom() < 0)
            continue;
        p.fillRect(sheet.translated(3, 3), QColor(64, 64, 64));
        p.fillRect(sheet, Qt::white);
        p.save();
        // The clip is set before the painter is moved and scaled, as the sheet rectangle is in
        // viewport pixels.
        p.setClipRect(sheet);
        p.translate(sheet.topLeft());
        // Zoom is applied to the painter alone. The page layout stays the one that is printed, so
        // zooming cannot move a page break.
        p.scale(scale, scale);
        layout_->paintPage(p, page);
        p.restore();
    }
}

void DwPreview::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // Both the rulers' places and the scroll ranges depend on the viewport's new size.
    placeRulers();
    updateScrollBars();
}

// Repaints the viewport instead of shifting its pixels, and tells the layout which sheet is now in
// view, which shownPage() answers from.
void DwPreview::scrollContentsBy(int, int)
{
    layout_->setShownPage(currentPage());
    viewport()->update();
    hRuler_->update();
    vRuler_->update();
}

// DwPrintSupport ---------------------------------------------------------------------------------

DwPrintSupport::DwPrintSupport(DataWindow* dw) : QObject(dw), dw_(dw), ds_(dw->dataStore())
{
    // of() finds the object by this name among the control's direct children, so the two strings
    // must stay equal.
    setObjectName(QStringLiteral("rt_dw_print"));
    painter_ = std::make_unique<DwPainter>(ds_);
    // Set before the first sync(), since it takes effect at a layout. The painter belongs to
    // printing alone, so these fonts do not reach the screen's.
    painter_->setPrintFonts(true);
    layout_ = std::make_unique<DwPageLayout>(ds_, painter_.get());
    if (dw->view())
        dw->view()->installEventFilter(this);
    connect(ds_, &rt::dw::DataStore::changed, this, [this] {
        // A run of changes leads to one sync() on the next turn of the event loop instead of one
        // per change.
        if (scheduled_)
            return;
        scheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before sync(), so a change signalled during it schedules another.
            scheduled_ = false;
            sync();
        });
    });
}

DwPrintSupport::~DwPrintSupport()
{
    // The datastore holds a bare pointer to the page source, so it must get its old one back
    // before layout_ is destroyed.
    if (ds_ && ds_->pageSource() == layout_.get())
        ds_->setPageSource(screenPages_);
    if (preview_ && dw_ && dw_->overlayWidget() == preview_)
        showDataWindowOverlay(dw_, nullptr);
    // The preview reads layout_, so it goes here, before the members are destroyed, and after it
    // has been taken off the control.
    delete preview_;
}

bool DwPrintSupport::isPreview() const
{
    // The property alone is not enough: another overlay may stand in the preview's place, and the
    // paging keys must then reach the rows.
    return previewOn_ && preview_ && dw_ && dw_->overlayWidget() == preview_;
}

bool DwPrintSupport::eventFilter(QObject* watched, QEvent* event)
{
    // In the preview the paging keys page through the sheets, not the rows.
    if (event->type() == QEvent::KeyPress && isPreview() && dw_ && watched == dw_->view()) {
        // The steps are those set in updateScrollBars(): a viewport height for the page keys, 20
        // pixels for the arrows. Returning true keeps the key from the view, which would move the
        // current row.
        QScrollBar* bar = preview_->verticalScrollBar();
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_PageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); return true;
        case Qt::Key_PageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); return true;
        case Qt::Key_Down: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
        case Qt::Key_Up: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
        case Qt::Key_Home: bar->triggerAction(QAbstractSlider::SliderToMinimum); return true;
        case Qt::Key_End: bar->triggerAction(QAbstractSlider::SliderToMaximum); return true;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

DwPrintSupport* DwPrintSupport::of(const DataWindow* dw)
{
    return dw ? dw->findChild<DwPrintSupport*>(QStringLiteral("rt_dw_print"), Qt::FindDirectChildrenOnly) : nullptr;
}

// Brings the preview in line with the object's print properties. Entering and leaving act on a
// change of the preview property only; zoom, rulers and extent are renewed at each call while it
// is on.
void DwPrintSupport::sync()
{
    if (!dw_ || !ds_)
        return;
    const DwPrintSettings s = DwPrintSettings::read(*ds_);
    if (s.preview != previewOn_) {
        // Into or out of the preview: the printer may have changed meanwhile.
        previewOn_ = s.preview;
        forgetPrinterLayout();
        layout_->invalidate();
        // The preview counts the printed pages, the rows the pages on screen.
        if (s.preview && ds_->pageSource() != layout_.get()) {
            // The comparison above keeps the layout from being remembered as the screen's own
            // source, which would make leaving the preview restore the wrong one.
            screenPages_ = ds_->pageSource();
            ds_->setPageSource(layout_.get());
        } else if (!s.preview && ds_->pageSource() == layout_.get()) {
            ds_->setPageSource(screenPages_);
        }
        if (s.preview) {
            // Made once and then reused: leaving the preview hides it.
            if (!preview_)
                preview_ = new DwPreview(layout_.get());
            showDataWindowOverlay(dw_, preview_);
        } else if (preview_) {
            if (dw_->overlayWidget() == preview_)
                showDataWindowOverlay(dw_, nullptr);
            preview_->hide();
            if (DwGraphPresenter* g = DwGraphPresenter::of(dw_))
                g->refresh();
        }
    }
    if (preview_ && previewOn_) {
        preview_->setZoom(s.previewZoom);
        preview_->setRulers(s.rulers);
        // setZoom() and setRulers() return early when their value is unchanged, so the new page
        // count and contents need this call.
        preview_->relayout();
    }
}

QString DwPrintSupport::printerName() const
{
    if (!ds_)
        return currentPrinterName();
    const QString own = DwPrintSettings::read(*ds_).printer;
    // The object's own printer wins; a blank name means the current one.
    return own.trimmed().isEmpty() ? currentPrinterName() : own;
}

// Stores the message for the caller to fetch and returns the failure code, so a caller can leave
// in one statement.
int DwPrintSupport::fail(const QString& message)
{
    error_ = message;
    return -1;
}

namespace {

// The printed pages stand in for the pages on screen while pages print.
class PrintedPagesScope {
public:
    // Remembers the source in force and puts it back when the scope ends, on whichever return path
    // that is. Scopes may nest, since each restores what it found.
    PrintedPagesScope(rt::dw::DataStore* ds, const rt::dw::PageSource* printed) : ds_(ds), before_(ds->pageSource())
    {
        ds_->setPageSource(printed);
    }
    ~PrintedPagesScope()
    {
        // The datastore may be gone by then, for instance after a dialog that let events run.
        if (ds_)
            ds_->setPageSource(before_);
    }
    // A copy would restore the page source a second time, possibly too late.
    PrintedPagesScope(const PrintedPagesScope&) = delete;
    PrintedPagesScope& operator=(const PrintedPagesScope&) = delete;

private:
    QPointer<rt::dw::DataStore> ds_;
    const rt::dw::PageSource* before_;
};

}  // namespace

// Returns 1 when the job was handed over, and -1 with a message through fail() otherwise.
// Settings, printer, page list and copies are settled first; the painter begins last, so a refusal
// or a cancelled dialog starts no job.
int DwPrintSupport::print(bool showPrintDialog)
{
    error_.clear();
    if (!ds_ || !ds_->definition())
        return fail(QStringLiteral("数据窗口没有数据窗口对象"));
    const PrintedPagesScope printed(ds_, layout_.get());
    const DwPrintSettings s = DwPrintSettings::read(*ds_);
    // The printer may have changed since the last layout, so both the cached paper and the pages
    // made from it are dropped before pages are counted.
    forgetPrinterLayout();
    layout_->invalidate();

    QPrinter printer(QPrinter::ScreenResolution);
    applyCurrentPrinter(&printer);
    // A file name in the object goes before the one set for the whole program. With neither, the
    // job goes to a real printer.
    const QString file = !s.fileName.trimmed().isEmpty() ? s.fileName : printToFile();
    std::optional<PdfOutput> pdf;
    if (!file.isEmpty()) {
        pdf.emplace(file);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf->writingName());
    } else {
        const QString name = s.printer.trimmed().isEmpty() ? currentPrinterName() : s.printer.trimmed();
        if (name.isEmpty() || QPrinterInfo::printerInfo(name).isNull())
            return fail(name.isEmpty() ? QStringLiteral("没有可用的打印机")
                                       : QStringLiteral("找不到打印机 %1").arg(name));
        printer.setPrinterName(name);
        // Tested again after the name is set, as a printer that is listed may still not be usable
        // as a native one.
        if (printer.outputFormat() != QPrinter::NativeFormat || !printer.isValid())
            return fail(QStringLiteral("打印机 %1 无法使用").arg(name));
    }
    printer.setResolution(kDeviceDpi);
    applyPrintQuality(&printer, s.quality);
    printer.setPageLayout(layout_->pageLayout());
    // Puts the painter's origin at the paper's corner. paintPage() adds the margins itself, so
    // with the default origin they would count twice.
    printer.setFullPage(true);
    // The document is named after the sheet it comes from, not the object.
    QString doc = s.documentName.trimmed();
    // Falls back step by step: document name, window title, DataWindow title, and last the name of
    // the DataWindow object.
    if (doc.isEmpty() && dw_ && dw_->window())
        doc = dw_->window()->text().trimmed();
    if (doc.isEmpty())
        doc = dw_ && !dw_->title().isEmpty() ? dw_->title() : ds_->dataObject();
    printer.setDocName(doc);
    printer.setColorMode(s.color == 2 ? QPrinter::GrayScale : QPrinter::Color);
    printer.setDuplex(s.duplex == 2 ? QPrinter::DuplexLongSide
                                    : (s.duplex == 3 ? QPrinter::DuplexShortSide : QPrinter::DuplexNone));

    const int pageCount = layout_->pages();
    QList<int> pages;
    // Parsed ahead of the dialog, so a malformed range is reported without asking the user
    // anything first.
    if (!parsePageRange(s.pageRange, pageCount, s.rangeInclude, &pages))
        return fail(QStringLiteral("页码范围 %1 有误，应如 3,5,12-16").arg(s.pageRange));
    int copies = s.copies;
    bool collate = s.collate;
    if (showPrintDialog || s.prompt) {
        printer.setFromTo(1, pageCount);
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        QPrintDialog dialog(&printer, dw_ ? dw_->widget() : nullptr);
        dialog.setWindowTitle(QStringLiteral("打印"));
        dialog.setMinMax(1, pageCount);
        if (dialog.exec() != QDialog::Accepted)
            return fail(QStringLiteral("打印已取消"));
        // A range typed in the dialog replaces the object's, still filtered by odd and even.
        // Another choice there keeps the pages worked out above.
        if (printer.printRange() == QPrinter::PageRange)
            parsePageRange(QStringLiteral("%1-%2").arg(printer.fromPage()).arg(printer.toPage()), pageCount,
                           s.rangeInclude, &pages);
        copies = std::max(1, printer.copyCount());
        collate = printer.collateCopies();
    }
    // Reached for a range such as 9 in a 3-page document, or when the odd or even filter removes
    // the last page left.
    if (pages.isEmpty())
        return fail(QStringLiteral("页码范围 %1 内没有可打印的页").arg(s.pageRange));

    // Copies: the printer's own when it can make them, else page by page.
    QList<int> sequence;
    if (copies > 1 && printer.outputFormat() == QPrinter::NativeFormat && printer.supportsMultipleCopies()) {
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        sequence = pages;
    } else if (collate) {
        // Two collated copies of pages 1 and 2 run 1, 2, 1, 2.
        for (int c = 0; c < copies; ++c)
            sequence += pages;
    } else {
        // Uncollated, the same pages run 1, 1, 2, 2.
        for (int page : pages)
            for (int c = 0; c < copies; ++c)
                sequence.append(page);
    }

    QPainter painter;
    // An empty name to write to means the PDF has failed already, so the painter is not started at
    // all.
    if ((pdf && pdf->writingName().isEmpty()) || !painter.begin(&printer))
        return fail(pdf ? pdf->error() : QStringLiteral("打印机拒绝了打印任务"));
    // The painter's pixels are the layout's: 96 per inch.
    const double scale = double(printer.resolution()) / kDeviceDpi;
    // A printer may keep a resolution of its own: at 600 dots per inch the scale is 6.25, and the
    // layout's pixels still come out at 96 per inch.
    if (std::abs(scale - 1.0) > 1e-6)
        painter.scale(scale, scale);
    // A PDF refuses a page or its end only when its file could not be written.
    const auto refused = [&](const QString& printerWords) {
        if (!pdf)
            return fail(printerWords);
        pdf->notWritten();
        return fail(pdf->error());
    };
    for (int i = 0; i < sequence.size(); ++i) {
        // begin() opens the first page, so a new one is asked for from the second on.
        if (i > 0 && !printer.newPage()) {
            painter.end();
            return refused(QStringLiteral("打印机拒绝了第 %1 页").arg(sequence[i]));
        }
        layout_->paintPage(painter, sequence[i]);
    }
    // Ending the painter is what completes the job, so a failure here means the output did not get
    // through even though the pages were drawn.
    if (!painter.end())
        return refused(QStringLiteral("打印内容未能送出"));
    // The PDF is finished only after the painter has ended, when its content is complete.
    if (pdf && !pdf->finish())
        return fail(pdf->error());
    return 1;
}

// The control's print functions ---------------------------------------------------------------

int DataWindow::print(bool cancelDialog, bool showPrintDialog)
{
    Q_UNUSED(cancelDialog);   // printing is quick: there is no cancel dialog to show
    // Text still in the editor is taken into the data first. If it is refused nothing is printed,
    // because the paper would not match the entry on screen.
    if (acceptText() < 0)
        return -1;
    DwPrintSupport* support = DwPrintSupport::of(this);
    return support ? support->print(showPrintDialog) : -1;
}

QString DataWindow::describePrinted(const QString& properties) const
{
    DwPrintSupport* support = DwPrintSupport::of(this);
    if (!support)
        return describe(properties);
    // Page-dependent answers count the printed pages here. The scope lasts until the result has
    // been made, then the screen's source returns.
    const PrintedPagesScope printed(ds_, support->pageLayout());
    return describe(properties);
}

namespace {

// One hook for all DataWindows of the program, made on first use.
DataWindow::SaveAsDialogHook& saveAsDialogHook()
{
    static DataWindow::SaveAsDialogHook hook;
    return hook;
}

}  // namespace

// While a hook is set it takes the place of the file dialog in saveAs(); an empty one brings the
// dialog back.
void DataWindow::setSaveAsDialogHook(SaveAsDialogHook hook) { saveAsDialogHook() = std::move(hook); }

// Returns 0 when no file was chosen and 1 on success. A failed save also leaves its reason in
// saveAsError_.
int DataWindow::saveAs()
{
    saveAsError_.clear();
    if (acceptText() < 0)
        return -1;
    // The position is the format number, so this list, the dialog's filters, the types below and
    // SaveAsFormat must keep the same order, with PDF last as 4.
    static const char* const suffixes[] = {"txt", "csv", "xls", "htm", "pdf"};
    std::optional<SaveAsChoice> choice;
    if (saveAsDialogHook()) {
        choice = saveAsDialogHook()(this);
    } else {
        const QStringList filters = {
            QStringLiteral("文本文件 (*.txt)"), QStringLiteral("CSV 文件 (*.csv)"), QStringLiteral("Excel 文件 (*.xls)"),
            QStringLiteral("HTML 文件 (*.htm *.html)"), QStringLiteral("PDF 文件 (*.pdf)"),
        };
        QFileDialog dialog(widget(), QStringLiteral("另存为"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters(filters);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            // A filter that is not in the list gives -1, which is taken as the first format, text.
            const qsizetype kind = std::max<qsizetype>(filters.indexOf(dialog.selectedNameFilter()), 0);
            choice = SaveAsChoice{dialog.selectedFiles().constFirst(), SaveAsFormat(kind)};
        }
    }
    if (!choice || choice->fileName.isEmpty())
        return 0;
    const int kind = int(choice->format);
    // The format may come from a hook, and it indexes the arrays below, so it is checked here.
    if (kind < 0 || kind > 4)
        return -1;
    QString file = choice->fileName;
    // "report" saved as CSV becomes "report.csv", while a name that has a suffix keeps it even if
    // it belongs to another format.
    if (QFileInfo(file).suffix().isEmpty())
        file += QLatin1Char('.') + QLatin1String(suffixes[kind]);
    if (kind == 4) {
        DwPrintSupport* support = DwPrintSupport::of(this);
        if (!support)
            return -1;
        // PDF goes through print(), which writes a file when the object names one. The object's
        // own values are kept so that this use leaves no trace in them.
        const QString before = ds_->describe(QStringLiteral("datawindow.print.filename"));
        const QString copiesBefore = ds_->describe(QStringLiteral("datawindow.print.copies"));
        const QString rangeBefore = ds_->describe(QStringLiteral("datawindow.print.page.range"));
        // One copy of every page into the file, then the settings as they were.
        auto quoted = [](QString v) {
            // A property that had no value is written back as an empty literal, not as Describe's
            // marker text.
            if (rt::dw::DataStore::isNoValue(v))
                v.clear();
            return rt::dw::quotedLiteral(v);
        };
        ds_->modify(QStringLiteral("datawindow.print.filename=%1 datawindow.print.copies=1 datawindow.print.page.range=''")
                        .arg(quoted(file)));
        const int r = support->print(false);
        // Restored before the result is looked at, so a failed print also leaves the old settings
        // behind.
        ds_->modify(QStringLiteral("datawindow.print.filename=%1 datawindow.print.copies=%2 datawindow.print.page.range=%3")
                        .arg(quoted(before), quoted(copiesBefore), quoted(rangeBefore)));
        if (r != 1)
            saveAsError_ = support->lastError();
        return r;
    }
    // Holds no PDF entry: kind 4 has returned above, so the index stays within 0 to 3.
    static const rt::dw::SaveAsType types[] = {rt::dw::SaveAsType::Text, rt::dw::SaveAsType::Csv,
                                               rt::dw::SaveAsType::Excel, rt::dw::SaveAsType::Html};
    const int r = saveAs(file, types[kind], true);
    if (r != 1)
        saveAsError_ = ds_->lastError();
    return r;
}

int internal::describedInt(const QString& text, int fallback)
{
    bool ok = false;
    // Read as a decimal and rounded, so "12.6" gives 13. Empty text or text that is not a number
    // gives the fallback, which is how unset properties get their defaults in
    // DwPrintSettings::read().
    const double v = text.trimmed().toDouble(&ok);
    return ok ? int(std::lround(v)) : fallback;
}

}  // namespace rt::ui
