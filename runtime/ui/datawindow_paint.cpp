/*
 * Turns a data store's definition into a list of items with pixel geometry and paints them band by
 * band, row by row. A sync comes first: it compares version numbers and, when the layout has
 * moved, rebuilds items, band heights, name index and tab order, which the other methods read.
 * Body lines, the stacked bands of the rows, are worked out on request, from arithmetic without
 * groups and from a cached list with them. Painting and hit testing walk the same item list in
 * opposite directions and evaluate conditional properties for the row at hand.
 */
#include "runtime/ui/datawindow_paint.h"
#include "runtime/ui/datawindow_p.h"

#include "runtime/dw/datastore.h"
#include "runtime/format.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/editmask_p.h"
#include "runtime/ui/textlines.h"
#include "runtime/ui/visual.h"

#include <QApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>

namespace rt::ui {

using namespace internal;

// Tall means room for two lines of the item's own font: with a font height of 15, a rectangle of
// 30 pixels is tall and one of 29 is not. Painting then wraps the text from the top, and a plain
// edit column becomes multiline, so both the rectangle and the font must be set before this is
// asked.
bool DwItem::tall() const
{
    return rect.height() >= 2 * QFontMetrics(font).height();
}

namespace {

// Hides only on "0", "no" or "false", ignoring case and surrounding blanks. Everything else counts
// as visible, an empty text too.
bool hiddenText(const QString& visible)
{
    const QString v = visible.trimmed();
    return v == QLatin1String("0") || v.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0
           || v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Answers without a row, so an item whose visibility has an expression is never ruled out here,
// even if the expression hides it for every present row. Use isVisible when the row is known.
bool DwItem::neverShown() const { return outside || (!visible.expr && hiddenText(visible.defaultValue)); }

using rt::dw::ObjectKind;

QString bandName(BandKind kind, int level)
{
    switch (kind) {
    case BandKind::Header: return QStringLiteral("header");
    case BandKind::GroupHeader: return QStringLiteral("header.%1").arg(level);
    case BandKind::Detail: return QStringLiteral("detail");
    case BandKind::GroupTrailer: return QStringLiteral("trailer.%1").arg(level);
    case BandKind::Summary: return QStringLiteral("summary");
    case BandKind::Footer: return QStringLiteral("footer");
    }
    return QString();
}

namespace {

// On false the outputs are not usable: an unknown name leaves the kind unset, and "header.x" sets
// the kind but yields level 0. "trailer.2" gives GroupTrailer and level 2. The caller has to mark
// the item as outside when this fails.
bool bandFromName(const QString& text, BandKind* kind, int* level)
{
    const QString b = text.trimmed().toLower();
    *level = 0;
    // An object that names no band belongs to the detail band.
    if (b.isEmpty() || b == QLatin1String("detail"))
        *kind = BandKind::Detail;
    else if (b == QLatin1String("header"))
        *kind = BandKind::Header;
    else if (b == QLatin1String("summary"))
        *kind = BandKind::Summary;
    else if (b == QLatin1String("footer"))
        *kind = BandKind::Footer;
    else if (b.startsWith(QLatin1String("header.")) || b.startsWith(QLatin1String("trailer."))) {
        *kind = b.startsWith(QLatin1String("header.")) ? BandKind::GroupHeader : BandKind::GroupTrailer;
        *level = b.mid(b.indexOf(QLatin1Char('.')) + 1).toInt();
        return *level > 0;
    } else
        return false;
    return true;
}

bool yes(const QString& s) { return rt::dw::isTrueText(s); }

// A picture by name (stock or file), stretched over the rectangle.
void drawPicture(QPainter& p, const QString& name, const QRect& r)
{
    // The picture is asked for at the longer side of the rectangle, then stretched to both sides;
    // a null pixmap draws nothing.
    const QPixmap pm = picture(name, std::max(r.width(), r.height()));
    if (!pm.isNull())
        p.drawPixmap(r, pm);
}

// Text that is not a whole number, an empty one included, gives the fallback. Callers that need to
// know whether a colour was given pass an invalid QColor and test the result with isValid.
QColor numberColor(const QString& s, const QColor& fallback)
{
    bool ok = false;
    const qint64 n = s.trimmed().toLongLong(&ok);
    if (!ok)
        return fallback;
    return colorFromNumber(n);
}

// Borders lie around the object, outside its rectangle, so what it shows
// keeps the whole rectangle. Each shows on any background: the light edge
// of a lowered or raised border is the palette's middle grey, not its white
// (on a white DataWindow a white edge would leave the box open on two
// sides).
void paintBorder(QPainter& p, int border, const QRect& r, const QColor& fg)
{
    if (border == 0)
        return;
    const QPalette pal = QApplication::palette();
    // One pixel larger on each side: for an object covering x 10 to 29 the border lies on x 9 and
    // x 30. QRect's right and bottom are inclusive, so the corner points below are the border
    // pixels themselves.
    const QRect b = r.adjusted(-1, -1, 1, 1);
    switch (border) {
    case 5:  // lowered
    case 6: {  // raised
        const bool lowered = border == 5;
        p.setPen(pal.color(lowered ? QPalette::Dark : QPalette::Midlight));
        p.drawLine(b.topLeft(), b.topRight());
        p.drawLine(b.topLeft(), b.bottomLeft());
        p.setPen(pal.color(lowered ? QPalette::Mid : QPalette::Dark));
        // The second pair of edges starts one pixel in, so the top right and bottom left corners
        // keep the colour of the first pair.
        p.drawLine(b.bottomLeft() + QPoint(1, 0), b.bottomRight());
        p.drawLine(b.topRight() + QPoint(0, 1), b.bottomRight());
        break;
    }
    case 3:  // underline
        p.setPen(fg);
        p.drawLine(b.bottomLeft() + QPoint(1, 0), b.bottomRight() - QPoint(1, 0));
        break;
    // Every number without a case of its own ends here and is drawn as a plain box.
    default:  // box and shadow box
        p.setPen(fg);
        // With a one pixel pen, drawRect covers one pixel more than the rectangle's width and
        // height, hence the shortening.
        p.drawRect(b.adjusted(0, 0, -1, -1));
        break;
    }
}

// Text of several lines (textlines.h): a tall object's from its top,
// wrapped at its width; another's centred on its box, line for line.
void drawLines(QPainter& p, const QFont& font, const QRect& box, Qt::Alignment across, bool tall, const QString& text)
{
    const QFontMetrics fm(font);
    const QStringList lines = textLines(font, text, box.width(), tall);
    const int pitch = textLinePitch(fm);
    // The last line counts with the font's height, not the pitch. Three lines with pitch 16 and
    // height 15 make a block of 47; in a box of 40 that is not tall, the top lies 3 pixels above
    // the box and the clip cuts the overhang at both ends.
    const int block = int(lines.size() - 1) * pitch + fm.height();
    const int top = tall ? box.top() : box.top() + (box.height() - block) / 2;
    p.save();
    // Intersecting keeps the band's clip in force, so text cannot run past the band even when the
    // object does.
    p.setClipRect(box, Qt::IntersectClip);
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QRect(box.left(), top + i * pitch, box.width(), fm.height()), across | Qt::AlignTop, lines[i]);
    p.restore();
}

}  // namespace

DwPainter::DwPainter(rt::dw::DataStore* ds) : ds_(ds) {}
DwPainter::~DwPainter() = default;

// These two convert the definition's own units, chosen by units_, and apply the zoom last,
// rounding to the nearest pixel. They depend on units_ and zoom_, which rebuild sets before it
// makes any item.
int DwPainter::toPixelsX(int value) const { return int(std::lround(objectToPixelsX(value, units_) * zoom_)); }
int DwPainter::toPixelsY(int value) const { return int(std::lround(objectToPixelsY(value, units_) * zoom_)); }
// The inverse takes the zoom out first and rounds to a whole pixel, so a trip to pixels and back
// need not return the same number. It divides by zoom_, which rebuild keeps above zero.
int DwPainter::toUnitsX(int pixels) const { return pixelsToObjectX(int(std::lround(pixels / zoom_)), units_); }
int DwPainter::toUnitsY(int pixels) const { return pixelsToObjectY(int(std::lround(pixels / zoom_)), units_); }
// For fixed layout distances, such as the margin below a band's lowest object: these take no
// account of units_, only of the zoom.
int DwPainter::layoutToPixelsX(int units) const { return int(std::lround(unitsToPixelsX(units) * zoom_)); }
int DwPainter::layoutToPixelsY(int units) const { return int(std::lround(unitsToPixelsY(units) * zoom_)); }

// Returns false when the data version has not moved, and nothing needs to be done. True means that
// something may look different, not that the items were rebuilt. Version 0 stands for no
// definition and never counts as unchanged. The layout version is looked at only once the data
// version has moved, so a layout change has to come with a new data version to be seen here.
bool DwPainter::sync()
{
    const bool bound = ds_ && ds_->definition();
    const quint64 v = bound ? ds_->dataVersion() : 0;
    if (v != 0 && v == version_)
        return false;
    version_ = v;
    // Rows and values alone leave the items as they are: what depends on
    // them (body lines, conditional values, drop-down display values) keys
    // on the data version where it is read.
    const quint64 layout = bound ? ds_->layoutVersion() : 0;
    if (layout == 0 || layout != layoutVersion_) {
        layoutVersion_ = layout;
        rebuild();
    }
    return true;
}

// The order matters: units and zoom come first because each conversion reads them, then the items,
// then band heights, which may be measured from the items, then the hidden test, which needs the
// heights. Pointers handed out by item, columnItem and itemAt are no longer valid after this,
// because the item list is emptied and filled anew.
void DwPainter::rebuild()
{
    ++rebuilds_;
    dddw_.clear();  // the items' data and display columns may have changed
    items_.clear();
    tabColumns_.clear();
    byName_.clear();
    groupHeaderHeights_.clear();
    groupTrailerHeights_.clear();
    // The cached lines were stacked from the old heights and group levels, so the next buildLines
    // must not take them as current.
    linesVersion_ = 0;
    header_ = detail_ = summary_ = footer_ = 0;
    contentWidth_ = 0;
    const rt::dw::Definition* def = ds_ ? ds_->definition() : nullptr;
    if (!def) {
        presentation_.clear();
        grid_ = false;
        return;
    }
    presentation_ = def->presentation().toLower();
    grid_ = presentation_ == QLatin1String("grid");
    readOnly_ = yes(ds_->describe(QStringLiteral("datawindow.readonly")));
    const int z = describedInt(ds_->describe(QStringLiteral("datawindow.zoom")), 100);
    // The zoom is a percentage: 150 gives 1.5. Zero or a negative number counts as 100 percent,
    // which also keeps the division in toUnitsX and toUnitsY defined.
    zoom_ = z > 0 ? z / 100.0 : 1.0;
    units_ = describedInt(ds_->describe(QStringLiteral("datawindow.units")));
    background_ = numberColor(ds_->describe(QStringLiteral("datawindow.color")), Qt::white);
    const rt::dw::ExpressionContext& ctx = ds_->expressionContext();

    // Reads a property that may hold an expression per row. An expression that cannot be bound to
    // this store is dropped, so that every row then gets the default value and neverShown may
    // judge by it alone.
    auto cond = [&](const rt::dw::DwObject& o, const char* key, const QString& fallback) {
        rt::dw::ConditionalValue cv = rt::dw::ConditionalValue::parse(o.prop(QLatin1String(key), fallback));
        if (cv.expr && !cv.expr->bind(ctx))
            cv.expr.reset();
        return cv;
    };
    auto geometry = [&](const QString& name, const char* p) {
        return describedInt(ds_->describe(name + QLatin1Char('.') + QLatin1String(p)));
    };

    auto addItem = [&](const rt::dw::DwObject& o, int columnNumber) {
        DwItem it;
        it.name = o.name;
        it.kind = o.kind;
        it.column = columnNumber;
        // The item stays in the list, so it can still be found by name, but it is neither painted
        // nor hit and adds nothing to a band's height.
        if (!bandFromName(o.band(), &it.band, &it.level))
            it.outside = true;
        if (o.kind == ObjectKind::Line) {
            it.line = QLine(toPixelsX(describedInt(o.prop(QStringLiteral("x1")))),
                            toPixelsY(describedInt(o.prop(QStringLiteral("y1")))),
                            toPixelsX(describedInt(o.prop(QStringLiteral("x2")))),
                            toPixelsY(describedInt(o.prop(QStringLiteral("y2")))));
            // A thin line gets a box two pixels wider on each side so that itemAt can hit it: a
            // horizontal line at y 10 takes y 8 to 12. The test for hidden items further down goes
            // back to the line's own ends, without this margin.
            it.rect = QRect(it.line.p1(), it.line.p2()).normalized().adjusted(-2, -2, 2, 2);
        } else {
            it.rect = QRect(toPixelsX(geometry(o.name, "x")), toPixelsY(geometry(o.name, "y")),
                            toPixelsX(geometry(o.name, "width")), toPixelsY(geometry(o.name, "height")));
        }
        it.visible = cond(o, "visible", QStringLiteral("1"));
        it.color = cond(o, "color", QString::number(colors::WindowText));
        it.background = cond(o, "background.color", QString());
        // Mode "1" means that paintItem leaves the background unfilled, so an object that states
        // no mode is transparent.
        it.backgroundMode = cond(o, "background.mode", QStringLiteral("1"));
        it.border = cond(o, "border", QStringLiteral("0"));
        it.protect = cond(o, "protect", QStringLiteral("0"));
        it.text = cond(o, "text", QString());
        // A height of 0 is replaced as well, not just a missing one, so the font is never asked
        // for at size zero.
        const int fontHeight = describedInt(o.prop(QStringLiteral("font.height")), kDefaultTextSize);
        it.font = platformFont(
            o.prop(QStringLiteral("font.face"), QString::fromUtf8(kDefaultFaceName)),
            fontHeight == 0 ? kDefaultTextSize : fontHeight, describedInt(o.prop(QStringLiteral("font.weight")), 400),
            yes(o.prop(QStringLiteral("font.italic"))), yes(o.prop(QStringLiteral("font.underline"))));
        // The geometry was zoomed by the conversions, but the font was not. Qt reports a point
        // size of -1 for a font sized in pixels, which must not be scaled. A 10 point font at zoom
        // 1.5 becomes 15 points.
        if (zoom_ != 1.0 && it.font.pointSizeF() > 0)
            it.font.setPointSizeF(it.font.pointSizeF() * zoom_);
        if (printFonts_)
            it.font = printFont(it.font);
        it.alignment = describedInt(o.prop(QStringLiteral("alignment")));
        it.format = o.prop(QStringLiteral("format"));
        it.fileName = o.prop(QStringLiteral("filename"));
        if (o.kind == ObjectKind::Compute) {
            // A computed field whose expression starts with a bitmap call and ends in a closing
            // parenthesis is painted as a picture named by its value. With text after the
            // parenthesis, as in bitmap(a) + 'x', it stays ordinary text. The pattern is static so
            // that it is built once, not per item.
            static const QRegularExpression bitmapCall(QStringLiteral("^\\s*bitmap\\s*\\(.*\\)\\s*$"),
                                                       QRegularExpression::CaseInsensitiveOption
                                                           | QRegularExpression::DotMatchesEverythingOption);
            it.picture = bitmapCall.match(o.prop(QStringLiteral("expression"))).hasMatch();
        }
        const QString pen = o.prop(QStringLiteral("pen.width"));
        // Without a pen width the line is 4 layout units thick; in any case at least one pixel, so
        // a small zoom does not round it down to zero.
        it.penWidth = std::max(1, pen.trimmed().isEmpty() ? layoutToPixelsX(4) : toPixelsX(describedInt(pen, 4)));
        it.penColor = numberColor(o.prop(QStringLiteral("pen.color")), Qt::black);
        // An invalid colour means no fill; paintItem then draws just the outline.
        it.brushColor = numberColor(o.prop(QStringLiteral("brush.color")), QColor());
        if (o.kind == ObjectKind::Column) {
            // The cast holds because the loop below passes the elements of def->columns, which are
            // real Column objects. An object in def->controls must not carry the kind Column.
            const auto& c = static_cast<const rt::dw::Column&>(o);
            it.tabSequence = describedInt(ds_->describe(o.name + QStringLiteral(".tabsequence")));
            it.editStyle = c.editStyle();
            auto e = [&](const char* key) { return c.prop(QStringLiteral("edit.") + QLatin1String(key)); };
            it.password = yes(e("password"));
            it.displayOnly = yes(e("displayonly")) || yes(e("readonly"));
            // The setting counts for the two drop-down styles only; the other styles are taken as
            // open to typing here, whatever the property says.
            it.allowEdit = it.editStyle == QLatin1String("dddw") || it.editStyle == QLatin1String("ddlb")
                               ? yes(e("allowedit"))
                               : true;
            it.limit = describedInt(e("limit"));
            const QString tc = e("case").trimmed().toLower();
            it.textCase = tc == QLatin1String("upper") ? 1 : (tc == QLatin1String("lower") ? 2 : 0);
            it.checkOn = e("on");
            it.checkOff = e("off");
            it.checkText = e("text");
            it.radioColumns = std::max(1, describedInt(e("columns"), 1));
            it.mask = e("mask");
            it.dddwName = e("name");
            it.dddwDisplay = e("displaycolumn");
            it.dddwData = e("datacolumn");
            const int percent = describedInt(e("percentwidth"));
            // The list's width as a share of the column's: 150 percent of 80 pixels gives 120.
            // Zero means that no percentage was given. The rectangle has to be set by now.
            it.dddwWidth = percent > 0 ? it.rect.width() * percent / 100 : 0;
            it.dddwLines = describedInt(e("lines"));
            it.hasCodeTable = !c.codeTable.empty();
            // Asks tall(), so it has to follow the rectangle and the font. A password stays on a
            // single line even in a tall box.
            it.multiline = it.editStyle == QLatin1String("edit") && !it.password
                           && (yes(e("multiline")) || yes(e("autovscroll")) || it.tall());
            // The edit style's own format is used only where the column has none.
            if (it.format.isEmpty())
                it.format = e("format");
        }
        items_.push_back(std::move(it));
    };

    // Drawing order: frames and shapes below, then columns, then the rest.
    // Room for every object at once: an item is large, and a vector that
    // grows by doubling would copy them and leave the smaller blocks behind.
    items_.reserve(def->controls.size() + def->columns.size());
    // Later items are painted over earlier ones, and itemAt searches from the end, so a frame
    // placed among the later items would cover what it surrounds and take its clicks.
    auto isBackdrop = [](ObjectKind k) {
        return k == ObjectKind::Rectangle || k == ObjectKind::Ellipse || k == ObjectKind::GroupBox;
    };
    for (const auto& o : def->controls)
        if (isBackdrop(o.kind))
            addItem(o, 0);
    // Columns are numbered from 1 in the order of the definition. The controls get 0, which the
    // painting and lookup code reads as "not a column".
    for (size_t i = 0; i < def->columns.size(); ++i)
        addItem(def->columns[i], int(i) + 1);
    for (const auto& o : def->controls)
        if (!isBackdrop(o.kind))
            addItem(o, 0);

    // Grid: the header text of a column lines up with it.
    if (grid_) {
        for (DwItem& it : items_) {
            if (it.kind != ObjectKind::Text || !it.name.endsWith(QLatin1String("_t"), Qt::CaseInsensitive))
                continue;
            // The name without its last two characters is looked up as a column: "city_t" follows
            // the column "city". A text with no such column keeps its own place.
            const int c = def->columnIndex(it.name.left(it.name.size() - 2));
            for (const DwItem& col : items_)
                if (col.kind == ObjectKind::Column && col.column == c && c > 0) {
                    // QRect::setX moves the left edge and leaves the right one, which changes the
                    // width; the width must therefore be set after it. Top and height stay those
                    // of the text.
                    it.rect.setX(col.rect.x());
                    it.rect.setWidth(col.rect.width());
                }
        }
    }

    // Band heights: as given, or what the band's objects need.
    auto bandExtent = [&](BandKind kind, int level) {
        // The extent runs from the band's top to below its lowest object plus a margin of 4 layout
        // units; a band without objects gives 0.
        int h = 0;
        for (const DwItem& it : items_)
            if (it.band == kind && it.level == level && !it.outside)
                h = std::max(h, it.rect.bottom() + 1 + layoutToPixelsY(4));
        return h;
    };
    auto height = [&](const QString& key, BandKind kind, int level, int fallbackUnits) {
        // A stated height wins over the objects, even "0", which removes the band. Only an empty
        // one is measured from the objects, and the fallback applies when there are none to
        // measure.
        const QString given = def->dw.value(key);
        if (!given.trimmed().isEmpty())
            return toPixelsY(describedInt(given));
        const int extent = bandExtent(kind, level);
        return extent > 0 ? extent : layoutToPixelsY(fallbackUnits);
    };
    header_ = height(QStringLiteral("header.height"), BandKind::Header, 0, 0);
    // At least one pixel, because linesIn divides by this height when there are no groups, and
    // because rowTop relies on each row having a detail line.
    detail_ = std::max(1, height(QStringLiteral("detail.height"), BandKind::Detail, 0, 80));
    summary_ = height(QStringLiteral("summary.height"), BandKind::Summary, 0, 0);
    footer_ = height(QStringLiteral("footer.height"), BandKind::Footer, 0, 0);
    for (size_t g = 0; g < def->groups.size(); ++g) {
        const auto& props = def->groups[g].props;
        // Levels count from 1, the vectors from 0, so level 2 is found at index 1. A group band
        // with neither a stated height nor objects gets height 0 and produces no line.
        const int level = int(g) + 1;
        auto groupHeight = [&](const QString& key, BandKind kind) {
            const QString given = props.value(key);
            if (!given.trimmed().isEmpty())
                return toPixelsY(describedInt(given));
            return bandExtent(kind, level);
        };
        groupHeaderHeights_.push_back(groupHeight(QStringLiteral("header.height"), BandKind::GroupHeader));
        groupTrailerHeights_.push_back(groupHeight(QStringLiteral("trailer.height"), BandKind::GroupTrailer));
    }

    // Hidden: wholly outside the band.
    for (DwItem& it : items_) {
        if (it.outside)
            continue;
        const int bh = bandHeight(it.band, it.level);
        const QRect r = it.kind == ObjectKind::Line ? QRect(it.line.p1(), it.line.p2()).normalized() : it.rect;
        // In a band 80 pixels high an object with its top at 79 still shows and one at 80 does
        // not. The level tests are not covered by the first one: a level without a group has
        // height 0, and an object there that starts at a negative y would pass it.
        if (r.top() >= bh || r.bottom() < 0 || r.right() < 0 || (it.band == BandKind::GroupHeader && it.level > groupLevels())
            || (it.band == BandKind::GroupTrailer && it.level > groupLevels()))
            it.outside = true;
        // Objects whose visibility depends on an expression count too, so the content width does
        // not change from row to row.
        if (!it.neverShown())
            contentWidth_ = std::max(contentWidth_, it.rect.right() + 1);
    }
    // Holds positions in items_, which is complete by now; the names are lowered here and again in
    // item(), which makes the lookup ignore case.
    for (size_t i = 0; i < items_.size(); ++i)
        byName_.insert(items_[i].name.toLower(), int(i));

    for (const DwItem& it : items_)
        if (it.isEditColumn() && it.band == BandKind::Detail)
            tabColumns_.push_back(it.column);
    // Sorted by tab sequence, and by column number where two are equal. The pointers need no null
    // test, as the numbers were just collected from items_.
    std::stable_sort(tabColumns_.begin(), tabColumns_.end(), [&](int a, int b) {
        const DwItem* ia = columnItem(a);
        const DwItem* ib = columnItem(b);
        return ia->tabSequence != ib->tabSequence ? ia->tabSequence < ib->tabSequence : a < b;
    });
}

// The level matters for group bands only. A level outside the known groups gives 0, which callers
// take as a band that is not there.
int DwPainter::bandHeight(BandKind kind, int level) const
{
    switch (kind) {
    case BandKind::Header: return header_;
    case BandKind::Detail: return detail_;
    case BandKind::Summary: return summary_;
    case BandKind::Footer: return footer_;
    case BandKind::GroupHeader:
        return level >= 1 && level <= groupLevels() ? groupHeaderHeights_[size_t(level - 1)] : 0;
    case BandKind::GroupTrailer:
        return level >= 1 && level <= groupLevels() ? groupTrailerHeights_[size_t(level - 1)] : 0;
    }
    return 0;
}

// Returns null for an unknown name. The pointer is good until the next rebuild.
const DwItem* DwPainter::item(const QString& name) const
{
    auto it = byName_.constFind(name.trimmed().toLower());
    return it == byName_.constEnd() ? nullptr : &items_[size_t(*it)];
}

const DwItem* DwPainter::columnItem(int column) const
{
    for (const DwItem& it : items_)
        if (it.kind == ObjectKind::Column && it.column == column)
            return &it;
    return nullptr;
}

// Body lines -----------------------------------------------------------------------------

void DwPainter::buildLines() const
{
    // Stacks the bands of all rows once per data version; the lists are caches, filled from const
    // methods. Take one group over rows 1 to 2 and another at row 3, with header 20, detail 10,
    // trailer 5 and summary 15: the header lies at 0, the rows at 20 and 30, the trailer at 40,
    // the next header at 45, row 3 at 65, its trailer at 75 and the summary at 80. The body height
    // is 95.
    const quint64 v = ds_->dataVersion();
    if (linesVersion_ == v)
        return;
    linesVersion_ = v;
    lines_.clear();
    const long n = ds_->rowCount();
    const int levels = groupLevels();
    const rt::dw::ExpressionContext& ctx = ds_->expressionContext();
    int top = 0;
    auto push = [&](BandKind k, int level, long row, int h) {
        // Bands without height make no line, so each line ends below the one before it, which the
        // binary search in linesIn depends on.
        if (h <= 0)
            return;
        lines_.push_back({k, level, row, top, h});
        top += h;
    };
    for (long r = 1; r <= n; ++r) {
        // Headers open from the outermost level inward and trailers close from the innermost
        // outward, so the groups nest. A header carries the first row of its group, a trailer the
        // last, and their values are computed for that row.
        for (int g = 1; g <= levels; ++g)
            if (ctx.groupRange(g, r).first == r)
                push(BandKind::GroupHeader, g, r, bandHeight(BandKind::GroupHeader, g));
        push(BandKind::Detail, 0, r, detail_);
        for (int g = levels; g >= 1; --g)
            if (ctx.groupRange(g, r).second == r)
                push(BandKind::GroupTrailer, g, r, bandHeight(BandKind::GroupTrailer, g));
    }
    // The summary is tied to the last row, or to row 0 when there are none; displayText treats row
    // 0 as a case of its own.
    push(BandKind::Summary, 0, n, summary_);
    bodyHeight_ = top;
}

int DwPainter::bodyHeight() const
{
    if (!ds_ || !ds_->definition())
        return 0;
    // Without groups the height is plain arithmetic and no line list is built: 100 rows of 20 and
    // a summary of 30 make 2030. The product is formed in 64 bits and capped at half the int
    // range, which leaves callers room to add to it.
    if (groupLevels() == 0)
        return int(std::min<qint64>(qint64(ds_->rowCount()) * detail_ + summary_, INT_MAX / 2));
    buildLines();
    return bodyHeight_;
}

// A y above the body counts as 0 and one below it yields the last line: with a body of 95, y 200
// asks for the pixel row 94 to 95. An empty body gives a default BandLine.
BandLine DwPainter::lineAt(int y) const
{
    std::vector<BandLine> out;
    linesIn(std::max(0, y), std::max(0, y) + 1, &out);
    if (out.empty()) {
        const int h = bodyHeight();
        if (h > 0 && y >= h) {
            linesIn(h - 1, h, &out);
            if (!out.empty())
                return out.back();
        }
        return {};
    }
    return out.front();
}

void DwPainter::linesIn(int y0, int y1, std::vector<BandLine>* out) const
{
    out->clear();
    if (!ds_ || !ds_->definition() || y1 <= y0)
        return;
    const long n = ds_->rowCount();
    if (groupLevels() == 0) {
        if (n > 0) {
            // The range is half open. With rows of 20 pixels, 45 to 100 gives first 45 / 20 + 1 =
            // 3 and last 99 / 20 + 1 = 5; row 6 starts at 100 and is left out. The bounds against
            // 1 and n cover a range that begins above the body or ends below it.
            const long first = std::max(1L, long(y0 / detail_) + 1);
            const long last = std::min(n, long((y1 - 1) / detail_) + 1);
            for (long r = first; r <= last; ++r)
                out->push_back({BandKind::Detail, 0, r, int((r - 1) * detail_), detail_});
        }
        const int sTop = int(n * detail_);
        if (summary_ > 0 && sTop < y1 && sTop + summary_ > y0)
            out->push_back({BandKind::Summary, 0, n, sTop, summary_});
        return;
    }
    buildLines();
    // Finds the first line that ends below y0. A line that ends exactly at y0 is passed over,
    // since its last pixel is the one above.
    auto it = std::upper_bound(lines_.begin(), lines_.end(), y0,
                               [](int y, const BandLine& l) { return y < l.top + l.height; });
    for (; it != lines_.end() && it->top < y1; ++it)
        out->push_back(*it);
}

int DwPainter::rowTop(long row) const
{
    // A row that does not exist gives -1, which cannot be mistaken for the top of a row.
    if (!ds_ || row < 1 || row > ds_->rowCount())
        return -1;
    if (groupLevels() == 0)
        return int((row - 1) * detail_);
    buildLines();
    // Within one row the lines come as headers, detail, trailers, and for the last row the
    // summary. The comparison skips the earlier rows and this row's headers, so the search lands
    // on the detail line.
    auto it = std::lower_bound(lines_.begin(), lines_.end(), row, [](const BandLine& l, long r) {
        return l.row < r || (l.row == r && l.kind == BandKind::GroupHeader);
    });
    for (; it != lines_.end() && it->row == row; ++it)
        if (it->kind == BandKind::Detail)
            return it->top;
    return -1;
}

// Values ---------------------------------------------------------------------------------

QString DwPainter::conditional(const rt::dw::ConditionalValue& v, long row) const
{
    // Without an expression the row plays no part, so the default serves for any row, valid or
    // not.
    if (!v.expr)
        return v.defaultValue;
    return v.valueFor(ds_->expressionContext(), row);
}

bool DwPainter::isVisible(const DwItem& item, long row) const
{
    if (item.outside)
        return false;
    return !hiddenText(conditional(item.visible, row));
}

bool DwPainter::isProtected(const DwItem& item, long row) const
{
    // A read-only DataWindow protects every column, before any expression of the item is looked
    // at.
    if (readOnly_)
        return true;
    const QString v = conditional(item.protect, row).trimmed();
    return v == QLatin1String("1") || yes(v);
}

bool DwPainter::takesInput(const DwItem& item, long row) const
{
    // The row is checked before the protection, so that a protect expression is not evaluated for
    // a row that does not exist.
    return item.isEditColumn() && !item.displayOnly && row >= 1 && row <= ds_->rowCount() && !isProtected(item, row);
}

QString DwPainter::dddwDisplay(const DwItem& item, const QString& data) const
{
    // Looks the value up in the drop-down's child store. Without a child, or with no matching row,
    // the data itself is shown.
    auto* child = ds_->getChild(item.name);
    if (!child)
        return data;
    DddwCache& cache = dddw_[item.name.toLower()];
    // The map is good for one child store at one data version; a replaced child or changed rows
    // fill it again. Painting many rows thus reads the child's rows once, not once per cell.
    if (cache.child != child || cache.version != child->dataVersion()) {
        cache.child = child;
        cache.version = child->dataVersion();
        cache.display.clear();
        const int dataCol = child->columnIndex(item.dddwData);
        const QString displayName = item.dddwDisplay;
        // Goes backwards because an insert replaces what is there: if rows 2 and 5 hold the same
        // key, row 5 goes in first and row 2 overwrites it. When the data column is not found, the
        // rows all share the empty key, and other values are shown as they are.
        for (long r = child->rowCount(); r >= 1; --r) {
            const QString key = dataCol > 0 ? child->getItemString(r, dataCol) : QString();
            cache.display.insert(key, child->getItemString(r, displayName));   // the first row wins
        }
    }
    auto it = cache.display.constFind(data);
    return it == cache.display.constEnd() ? data : *it;
}

QString DwPainter::dataForDisplay(const DwItem& item, const QString& display, bool* found) const
{
    // The way back from display text to data. The comparison is exact, case included, and the
    // first match wins. Text without a match is returned unchanged, so a caller who must tell the
    // two apart has to pass found; it may be null.
    if (found)
        *found = false;
    if (item.editStyle == QLatin1String("dddw")) {
        auto* child = ds_->getChild(item.name);
        if (child) {
            for (long r = 1; r <= child->rowCount(); ++r) {
                if (child->getItemString(r, item.dddwDisplay) == display) {
                    if (found)
                        *found = true;
                    return child->getItemString(r, item.dddwData);
                }
            }
        }
        return display;
    }
    if (item.hasCodeTable && item.column > 0) {
        const rt::dw::Column* c = ds_->column(item.column);
        for (const auto& e : c->codeTable) {
            if (e.display == display) {
                if (found)
                    *found = true;
                return e.data;
            }
        }
    }
    return display;
}

QString DwPainter::displayText(const DwItem& item, long row) const
{
    // Gives the text for a cell, used by painting for every kind that shows text. A null value
    // gives an empty text.
    switch (item.kind) {
    case ObjectKind::Text:
    case ObjectKind::Button:
    case ObjectKind::GroupBox:
        return conditional(item.text, row);
    case ObjectKind::Compute: {
        // Without a row (an empty DataWindow's summary) the expression is
        // evaluated for row 0: a count over no rows shows 0.
        const Value v = row < 1 ? ds_->evaluate(ds_->describe(item.name + QStringLiteral(".expression")), 0)
                                : ds_->getItem(row, item.name);
        return v.isNull() ? QString() : formatValue(v, item.format);
    }
    case ObjectKind::Column: {
        const Value v = ds_->getItem(row, item.column);
        if (v.isNull())
            return QString();
        const QString data = v.toString();
        // Comes before the drop-down, code table, mask and format, so none of them can put the
        // real value on the screen. The number of stars equals the length of the data.
        if (item.password)
            return QString(data.size(), QLatin1Char('*'));
        if (item.editStyle == QLatin1String("dddw"))
            return dddwDisplay(item, data);
        if (item.hasCodeTable)
            return ds_->displayValue(item.name, data);
        // An edit mask shows the value as it is entered: a date or time
        // through its mask whatever the display format (the mask is what
        // the column was sized for, "yyyy-mm-dd hh:mm" where the format
        // would add the seconds), anything else through the mask when
        // there is no format; a text keeps every character it holds, the
        // leading zeros of a postcode or a ticket number too.
        if (item.editStyle == QLatin1String("editmask") && !item.mask.isEmpty()
            && (item.format.isEmpty() || v.type() == rt::Type::Date || v.type() == rt::Type::DateTime
                || v.type() == rt::Type::Time))
            return columnMask(item.mask, v.type()).shownValue(v);
        return formatValue(v, item.format);
    }
    default:
        return QString();
    }
}

// Painting -------------------------------------------------------------------------------

void DwPainter::paintBand(QPainter& p, BandKind kind, int level, long row, const QPoint& origin,
                          const DwPaintOptions& options) const
{
    // The origin is the band's top left corner on the painter; item rectangles are relative to it.
    // Backgrounds go down first, then the items in list order, then the grid lines over them.
    const int h = bandHeight(kind, level);
    if (h <= 0)
        return;
    bool selected = false;
    if (kind == BandKind::Detail && options.selection && row >= 1)
        selected = ds_->isSelected(row);
    p.save();
    // The width is merely large enough not to matter: the clip limits the height, so that an
    // object reaching below its band is cut there. Intersecting leaves the caller's own clip in
    // force.
    p.setClipRect(QRect(origin, QSize(1 << 20, h)), Qt::IntersectClip);
    // What the clip lets show: an item wholly outside it is not drawn (its
    // text would be laid out, and its glyphs rendered the first time, for
    // nothing). Borders reach a little outside an item; a group box's
    // caption may reach beyond it.
    const QRect shown = p.clipBoundingRect().toAlignedRect();
    constexpr int kReach = 4;
    if (selected)
        p.fillRect(QRect(origin.x(), origin.y(), std::max(contentWidth_, 1), h),
                   QApplication::palette().color(QPalette::Highlight));
    if (grid_ && kind == BandKind::Header && options.gridLines)
        p.fillRect(QRect(origin.x(), origin.y(), std::max(contentWidth_, 1), h),
                   QApplication::palette().color(QPalette::Button));
    for (const DwItem& it : items_) {
        if (it.band != kind || it.level != level || it.outside)
            continue;
        if (it.kind != ObjectKind::GroupBox
            && !it.rect.translated(origin).adjusted(-kReach, -kReach, kReach, kReach).intersects(shown))
            continue;
        const bool shape = it.kind == ObjectKind::Line || it.kind == ObjectKind::Rectangle
                           || it.kind == ObjectKind::Ellipse || it.kind == ObjectKind::Bitmap;
        // Selects by left edge in a half open range, which lets a caller paint in slices without
        // drawing a text twice: with 0 to 200 and 200 to 400, an item at 200 belongs to the second
        // alone. Lines, shapes and bitmaps are not held to the range.
        if (!shape && (it.rect.left() < options.textFrom || it.rect.left() >= options.textTo))
            continue;
        // Tested after the cheaper checks, as it may have to evaluate an expression.
        if (!isVisible(it, row))
            continue;
        // Items that are not columns have number 0, so the last condition keeps a skipColumn of 0
        // from blanking them.
        if (kind == BandKind::Detail && row == options.skipRow && it.column == options.skipColumn && it.column > 0) {
            // The editor covers the cell; its border stays around it.
            paintBorder(p, describedInt(conditional(it.border, row)), it.rect.translated(origin),
                        numberColor(conditional(it.color, row), QApplication::palette().color(QPalette::WindowText)));
            continue;
        }
        paintItem(p, it, row, origin, selected, options);
    }
    if (grid_ && options.gridLines && (kind == BandKind::Detail || kind == BandKind::Header)) {
        p.setPen(QColor(192, 192, 192));
        int right = 0;
        // The header band takes its vertical lines from the detail items as well, so the lines run
        // on from the header into the rows.
        for (const DwItem& it : items_) {
            if (it.band != BandKind::Detail || it.outside
                || (it.kind != ObjectKind::Column && it.kind != ObjectKind::Compute) || !isVisible(it, row))
                continue;
            const int x = origin.x() + it.rect.right() + 1;
            p.drawLine(x, origin.y(), x, origin.y() + h - 1);
            right = std::max(right, x);
        }
        // Drawn on the band's last pixel row, out to the last vertical line or the content width,
        // whichever lies farther right.
        p.drawLine(origin.x(), origin.y() + h - 1, std::max(right, origin.x() + contentWidth_), origin.y() + h - 1);
    }
    p.restore();
}

QRect DwPainter::singleLineRect(const QFont& font, const QRect& r)
{
    const QFontMetrics metrics(font);
    if (metrics.height() <= r.height())
        return r;
    // The font's line (its ascent and descent) is taller than the object,
    // as a CJK face's is in the boxes laid out for the classic system font:
    // centring the line would push the characters' feet out of the box.
    // Centre what a Chinese character inks instead, measured on the font.
    const QRect ink = metrics.tightBoundingRect(QStringLiteral("国"));
    // Tops are negative above the baseline. With a box 16 high at 0, ink 12 high and its top at
    // -11, the baseline is 2 + 11 = 13 and the ink fills 2 to 14. The returned rectangle is one
    // font line high, so centring text in it puts the baseline just there; it may reach outside
    // the box.
    const int baseline = r.top() + (r.height() - ink.height()) / 2 - ink.top();
    return QRect(r.left(), baseline - metrics.ascent(), r.width(), metrics.height());
}

void DwPainter::paintItem(QPainter& p, const DwItem& it, long row, const QPoint& origin, bool selected,
                          const DwPaintOptions& options) const
{
    const QRect r = it.rect.translated(origin);
    const QPalette pal = QApplication::palette();
    // A column that takes no input now, drawn so (the screen's only).
    const bool noInput = options.inputState && it.kind == ObjectKind::Column
                         && !(options.enabled && takesInput(it, row));
    const int border = describedInt(conditional(it.border, row));
    QColor fg = numberColor(conditional(it.color, row), pal.color(QPalette::WindowText));
    // Selection outranks the item's own colour. The disabled text colour is used only when the
    // whole control is disabled; a protected column in an enabled one keeps its colour.
    if (selected)
        fg = pal.color(QPalette::HighlightedText);
    else if (noInput && !options.enabled)
        fg = pal.color(QPalette::Disabled, QPalette::Text);
    const QString mode = conditional(it.backgroundMode, row).trimmed();
    const QString bg = conditional(it.background, row).trimmed();
    // A bordered column that takes no input is filled with the window colour in place of its own
    // background. A selected row gets no fill here, as that would cover the highlight paintBand
    // laid down.
    if (!selected && noInput && border != 0) {
        p.fillRect(r, pal.color(QPalette::Window));
    } else if (!selected && mode != QLatin1String("1") && !bg.isEmpty()) {
        const QColor c = numberColor(bg, QColor());
        if (c.isValid())
            p.fillRect(r, c);
    }
    const QStyle::State buttonState = noInput ? QStyle::State_None : QStyle::State_Enabled;

    // Cases that end in break go on to the border at the bottom. Lines, shapes, group boxes,
    // buttons, reports and graphs return and get none.
    switch (it.kind) {
    case ObjectKind::Line:
        p.setPen(QPen(it.penColor, it.penWidth));
        p.drawLine(it.line.translated(origin));
        return;
    case ObjectKind::Rectangle:
    case ObjectKind::Ellipse:
        p.setPen(QPen(it.penColor, it.penWidth));
        p.setBrush(it.brushColor.isValid() ? QBrush(it.brushColor) : QBrush());
        if (it.kind == ObjectKind::Rectangle)
            p.drawRect(r.adjusted(0, 0, -1, -1));
        else
            p.drawEllipse(r.adjusted(0, 0, -1, -1));
        // The brush must be cleared, because paintBorder sets only a pen and would otherwise fill
        // the next item's box.
        p.setBrush(QBrush());
        return;
    case ObjectKind::GroupBox: {
        p.setPen(pal.color(QPalette::Mid));
        // The frame starts half a caption height down, so the caption sits across its top edge: a
        // font 16 high moves it by 8 pixels.
        const int top = r.top() + QFontMetrics(it.font).height() / 2;
        p.drawRect(QRect(r.left(), top, r.width() - 1, r.bottom() - top));
        p.setFont(it.font);
        p.setPen(fg);
        const QString t = displayText(it, row);
        const QRect tr(r.left() + 8, r.top(), QFontMetrics(it.font).horizontalAdvance(t) + 4,
                       QFontMetrics(it.font).height());
        // Wipes out the piece of frame behind the caption, so it has to come after the frame and
        // before the text.
        p.fillRect(tr, background_);
        p.drawText(tr, Qt::AlignCenter, t);
        return;
    }
    case ObjectKind::Bitmap:
        drawPicture(p, it.fileName, r);
        break;
    case ObjectKind::Button: {
        QStyleOptionButton o;
        o.rect = r;
        o.text = displayText(it, row);
        o.state = QStyle::State_Enabled | QStyle::State_Raised;
        o.palette = pal;
        o.fontMetrics = QFontMetrics(it.font);
        p.setFont(it.font);
        QApplication::style()->drawControl(QStyle::CE_PushButton, &o, &p);
        return;
    }
    case ObjectKind::Report:
    case ObjectKind::Graph:   // drawn by the graph presentation (datawindow_graph.h)
        return;
    case ObjectKind::Compute:
        if (it.picture) {
            drawPicture(p, ds_->getItemString(row, it.name), r);
            break;
        }
        // Computed fields have no edit style, since addItem sets one for columns only, so they
        // pass both tests below and reach the text drawing.
        [[fallthrough]];
    case ObjectKind::Column:
        if (it.editStyle == QLatin1String("checkbox")) {
            const QString v = ds_->getItemString(row, it.column);
            QStyleOptionButton o;
            // The box is as high as the font or the cell, whichever is less, and centred: a font
            // of 14 in a cell of 20 gives a box of 14 set 3 pixels down.
            const int box = std::min(r.height(), QFontMetrics(it.font).height());
            o.rect = QRect(r.left() + 2, r.top() + (r.height() - box) / 2, box, box);
            // Every value other than checkOn is drawn unchecked; checkOff is not consulted.
            o.state = buttonState | (v == it.checkOn ? QStyle::State_On : QStyle::State_Off);
            o.palette = pal;
            QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, &p);
            if (!it.checkText.isEmpty()) {
                p.setFont(it.font);
                p.setPen(fg);
                p.drawText(r.adjusted(box + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, it.checkText);
            }
            break;
        }
        if (it.editStyle == QLatin1String("radiobuttons")) {
            const QString v = ds_->getItemString(row, it.column);
            const auto& table = ds_->column(it.column)->codeTable;
            const int cols = std::max(1, it.radioColumns);
            // Rounded up, so the last row may be part empty: five entries in two columns make
            // three rows. Entries run across first, which puts the fourth in the second column of
            // the second row.
            const int rows = int((table.size() + size_t(cols) - 1) / size_t(cols));
            const int cw = r.width() / cols;
            // An empty code table gives no rows, and the division must not take place.
            const int rh = rows > 0 ? r.height() / rows : r.height();
            p.setFont(it.font);
            for (size_t i = 0; i < table.size(); ++i) {
                const QRect cell(r.left() + int(i % size_t(cols)) * cw, r.top() + int(i / size_t(cols)) * rh, cw, rh);
                const int box = std::min(rh, QFontMetrics(it.font).height());
                QStyleOptionButton o;
                o.rect = QRect(cell.left() + 2, cell.top() + (cell.height() - box) / 2, box, box);
                o.state = buttonState | (table[i].data == v ? QStyle::State_On : QStyle::State_Off);
                o.palette = pal;
                QApplication::style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &o, &p);
                p.setPen(fg);
                p.drawText(cell.adjusted(box + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, table[i].display);
            }
            break;
        }
        [[fallthrough]];
    default: {
        const QString t = displayText(it, row);
        if (!t.isEmpty()) {
            p.setFont(it.font);
            p.setPen(fg);
            const int across = it.alignment == 1 ? Qt::AlignRight
                                                 : (it.alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
            const QRect box = textArea(r, it.kind == ObjectKind::Text);
            // A line break in the text sends even a low object through drawLines, which then
            // centres the block on the box.
            if (it.tall() || t.contains(QLatin1Char('\n')))
                drawLines(p, it.font, box, Qt::Alignment(across), it.tall(), t);
            else
                p.drawText(singleLineRect(it.font, box), across | Qt::AlignVCenter, t);
        }
        break;
    }
    }

    // Drawn last, over the fill and content, and in the text colour chosen above, so an underline
    // or box in a selected row takes the highlighted text colour.
    paintBorder(p, border, r, fg);
}

const DwItem* DwPainter::itemAt(BandKind kind, int level, long row, const QPoint& pos) const
{
    // Searches backwards, so that of overlapping items the one painted last, and thus seen on top,
    // is found. The position is relative to the band's origin. Items hidden for this row let the
    // search go on to what lies beneath, and null means that nothing was hit.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (it->band != kind || it->level != level || it->outside)
            continue;
        if (!it->rect.contains(pos) || !isVisible(*it, row))
            continue;
        return &*it;
    }
    return nullptr;
}

}  // namespace rt::ui
