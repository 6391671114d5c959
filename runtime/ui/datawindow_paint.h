// DwPainter: the drawing half of the DataWindow control, kept apart from
// the widget so that print and preview draw exactly what the screen shows.
//
// A DwPainter reads one DataStore (its DataWindow object and rows) and lays
// the object out in pixels: the bands (header, group headers, detail,
// group trailers, summary, footer), each object's rectangle within its band
// (object units of DataWindow.Units through runtime/units.h's objectToPixelsX/Y,
// times the DataWindow's zoom), fonts, colours, borders, display formats, code tables and the
// display values of drop-down DataWindow columns. It draws one band of one
// row at a time into any QPainter and answers which object lies at a point.
//
// Rules:
//  - An object whose rectangle lies wholly outside its band (below the
//    band's height, above its top, or right of nothing) is hidden: never
//    drawn, never hit, never given the focus.
//  - Properties may be conditional ("default<TAB>expression"): visible,
//    color, background.color, background.mode, border, protect and text are
//    evaluated for the row drawn.
//  - Grid presentation: the header text "<column>_t" takes the x and width
//    of its column, and grid lines separate the cells.
//  - On screen (DwPaintOptions::inputState) a column that takes no input
//    now is drawn as one that takes none: the control disabled, the
//    DataWindow read-only, the column protected, displayed only or out of
//    the tab order (takesInput).
//  - Borders (box, shadow box, raised, lowered, underline) are drawn around
//    an object, just outside its rectangle: what it shows keeps the whole
//    rectangle.
//  - A line of text stands vertically centred in its object; when the
//    font's line is taller than the object (a CJK face in a box laid out for
//    the classic system font), the ink of its Chinese characters is centred
//    instead, so they are not cut.
//  - A computed field whose expression is a call of Bitmap(...) draws the
//    picture its value names (a file found as appearance.h's picture() finds
//    one), scaled to the field's rectangle; no picture draws nothing.
//  - A band whose height is not given in the object takes the height its
//    objects need (the header of a grid without a header height still shows
//    its column titles).
//  - Geometry the object gives (x, y, width, height, x1..y2, pen.width,
//    band heights) is in its DataWindow.Units; what the runtime adds on its
//    own (the room below a band's objects, a detail band's default height,
//    the default pen) is in layout units, so it looks the same whatever
//    units the object uses.
//
// The body (what scrolls) is the sequence of group headers, detail rows,
// group trailers and finally the summary; its lines are computed by
// arithmetic when the object has no groups, so 100,000 rows cost nothing
// until drawn. The painter lays the object out again (items, fonts, bound
// conditional expressions, band heights, tab order) only when the
// datastore's layout version moves (the object set, replaced or modified);
// rows and values (its data version) refresh only what depends on them:
// the body lines, conditional values and drop-down display values. Call
// sync() before use.
#pragma once

#include "runtime/dw/definition.h"
#include "runtime/dw/expression.h"
#include "runtime/export.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QLine>
#include <QPointer>
#include <QRect>
#include <limits>
#include <memory>
#include <vector>

class QPainter;

namespace rt::dw {
class DataStore;
}

namespace rt::ui {

enum class BandKind { Header, GroupHeader, Detail, GroupTrailer, Summary, Footer };

// The band name as Describe writes it: "header", "header.1", "detail", ...
RT_EXPORT QString bandName(BandKind kind, int level = 0);

// One object of the DataWindow object, laid out.
struct RT_EXPORT DwItem {
    QString name;
    rt::dw::ObjectKind kind = rt::dw::ObjectKind::Text;
    int column = 0;                  // columns: the column number (1-based)
    BandKind band = BandKind::Detail;
    int level = 0;                   // group level of group bands
    QRect rect;                      // pixels within the band
    QLine line;                      // lines: pixels within the band
    bool outside = false;            // placed outside its band: hidden

    rt::dw::ConditionalValue visible, color, background, backgroundMode, border, protect, text;
    QFont font;
    int alignment = 0;               // 0 left, 1 right, 2 centre
    QString format;                  // display format
    int tabSequence = 0;

    // Edit style of columns.
    QString editStyle;               // edit, dddw, ddlb, checkbox, radiobuttons, editmask
    bool password = false;
    bool displayOnly = false;
    bool allowEdit = true;           // dddw / ddlb: typing allowed
    int limit = 0;                   // bytes, 0 unlimited
    int textCase = 0;                // 0 any, 1 upper, 2 lower
    QString checkOn, checkOff, checkText;
    int radioColumns = 1;
    QString mask;                    // editmask
    QString dddwName, dddwDisplay, dddwData;
    int dddwWidth = 0;               // pixels of the drop-down; 0 = the column's
    int dddwLines = 0;               // rows shown by the drop-down; 0 = default
    bool hasCodeTable = false;
    // Edited in several lines, Enter starting a new one: an edit column
    // whose edit is multi-line or scrolls vertically, or which is tall
    // enough for two lines (see tall()).
    bool multiline = false;

    QString fileName;                // bitmaps
    bool picture = false;            // a computed field "Bitmap(...)": draws the picture its value names
    int penWidth = 1;
    QColor penColor, brushColor;

    // Two lines of its font fit in it: its text wraps (and a column edits
    // in several lines).
    bool tall() const;
    // Never drawn on any row: placed outside its band, or its visible
    // property "0" (no, false) without an expression.
    bool neverShown() const;
    // The item is a column the operator may enter (tab sequence above 0).
    bool isEditColumn() const { return kind == rt::dw::ObjectKind::Column && tabSequence > 0 && !outside; }
};

// One line of the body: a band of a row.
struct RT_EXPORT BandLine {
    BandKind kind = BandKind::Detail;
    int level = 0;
    long row = 0;                    // the row (the first or last row of its group for group bands)
    int top = 0;                     // pixels from the top of the body
    int height = 0;
};

// What the painter draws besides the data.
struct RT_EXPORT DwPaintOptions {
    bool selection = true;           // selected rows highlighted
    bool gridLines = true;           // grid presentation: lines between cells
    int skipColumn = 0;              // a column not drawn in skipRow (the editor covers it)
    long skipRow = 0;
    // Objects that show text (all but lines, rectangles, ellipses and
    // pictures) are drawn only when their left edge lies in [textFrom,
    // textTo), band pixels: a sheet of pages across holds each text once,
    // where it starts, and no text it clips away.
    int textFrom = std::numeric_limits<int>::min();
    int textTo = std::numeric_limits<int>::max();
    // The screen's: what takes input now shows so. A column that takes none
    // now (takesInput false, or the control disabled: `enabled` false) is
    // drawn as one that takes none: a box of it (a column with a border)
    // filled with the window's face instead of the DataWindow's background,
    // its check boxes and radio buttons greyed, and, the control disabled,
    // its values in the colour of disabled text. Print and preview leave it
    // off and draw the data alone.
    bool inputState = false;
    bool enabled = true;
};

class RT_EXPORT DwPainter {
public:
    explicit DwPainter(rt::dw::DataStore* ds);
    ~DwPainter();

    rt::dw::DataStore* dataStore() const { return ds_; }
    // The objects' fonts draw each character with its own glyph, as a PDF's
    // text layer can name it (printFont, pdftextlayer.h): the painter of
    // print and preview. Takes effect at the next layout.
    void setPrintFonts(bool on)
    {
        printFonts_ = on;
        invalidate();
    }

    // Catches up with the datastore: lays the object out again when its
    // layout version moved, and lets the row-dependent answers follow its
    // data version; true when the datastore changed since the last call
    // (the body may have changed). Every query below assumes a sync().
    bool sync();
    // The next sync() lays the object out again.
    void invalidate()
    {
        version_ = 0;
        layoutVersion_ = 0;
    }
    // How many times the object was laid out (a measurement aid).
    quint64 layoutCount() const { return rebuilds_; }

    bool isGrid() const { return grid_; }
    QString presentation() const { return presentation_; }
    double zoom() const { return zoom_; }
    int units() const { return units_; }   // DataWindow.Units: 0 layout units, 1 pixels, 2, 3 (runtime/units.h)
    QColor background() const { return background_; }

    // Heights in pixels; 0 for a band the object does not have.
    int bandHeight(BandKind kind, int level = 0) const;
    int groupLevels() const { return int(groupHeaderHeights_.size()); }
    // Width of everything the object draws, in pixels: an object that is
    // never shown (a hidden column the object places after the others) takes
    // no room on screen or paper.
    int contentWidth() const { return contentWidth_; }

    // The body: group headers, detail rows, group trailers, summary.
    int bodyHeight() const;
    // The line at body position y (clamped into the body); a default line
    // (row 0) when the body is empty.
    BandLine lineAt(int y) const;
    // Lines that intersect [y0, y1), in order.
    void linesIn(int y0, int y1, std::vector<BandLine>* out) const;
    // Top of the detail band of a row in the body; -1 when out of range.
    int rowTop(long row) const;

    const std::vector<DwItem>& items() const { return items_; }
    const DwItem* item(const QString& name) const;       // case-insensitive
    const DwItem* columnItem(int column) const;          // the column's item; nullptr when not shown
    // Columns in tab order (tab sequence ascending, then column number).
    const std::vector<int>& tabColumns() const { return tabColumns_; }

    // Draws one band of one row with its top-left corner at `origin`.
    void paintBand(QPainter& p, BandKind kind, int level, long row, const QPoint& origin,
                   const DwPaintOptions& options = {}) const;
    // The topmost object at `pos` (band coordinates); nullptr when none.
    const DwItem* itemAt(BandKind kind, int level, long row, const QPoint& pos) const;

    // Where a line of text in the font goes to stand vertically centred in
    // r (the painter draws it there, centred, unclipped by r).
    static QRect singleLineRect(const QFont& font, const QRect& r);

    // Per-row state of an item.
    bool isVisible(const DwItem& item, long row) const;
    bool isProtected(const DwItem& item, long row) const;   // protect expression true, or read-only DataWindow
    // The column takes typing or a pick on this row: in the tab order, not
    // displayed only, not protected (nor the DataWindow read-only), and the
    // row one of the data.
    bool takesInput(const DwItem& item, long row) const;
    // What a column or computed field shows for a row (format, code table,
    // drop-down display value, password mask); texts their text. A computed
    // field for row 0 (a band without rows) shows its expression's value
    // there: aggregates over no rows, null otherwise.
    QString displayText(const DwItem& item, long row) const;
    // The display value of a data value of a drop-down DataWindow column
    // (the data itself when the child has no such row).
    QString dddwDisplay(const DwItem& item, const QString& data) const;
    // The data value for a display text of a dddw or code-table column;
    // *found tells whether an entry matched.
    QString dataForDisplay(const DwItem& item, const QString& display, bool* found = nullptr) const;

    // Object units (DataWindow.Units) to pixels and back, the zoom applied.
    int toPixelsX(int value) const;
    int toPixelsY(int value) const;
    int toUnitsX(int pixels) const;
    int toUnitsY(int pixels) const;
    // The runtime's own sizes, in layout units whatever the object's units,
    // to pixels with the zoom applied.
    int layoutToPixelsX(int units) const;
    int layoutToPixelsY(int units) const;

private:
    void rebuild();
    void buildLines() const;
    void paintItem(QPainter& p, const DwItem& it, long row, const QPoint& origin, bool selected,
                   const DwPaintOptions& options) const;
    QString conditional(const rt::dw::ConditionalValue& v, long row) const;

    rt::dw::DataStore* ds_;
    quint64 version_ = 0;
    quint64 layoutVersion_ = 0;
    quint64 rebuilds_ = 0;
    QString presentation_;
    bool grid_ = false;
    bool readOnly_ = false;
    bool printFonts_ = false;
    double zoom_ = 1.0;
    int units_ = 0;
    QColor background_;
    int header_ = 0, detail_ = 0, summary_ = 0, footer_ = 0;
    std::vector<int> groupHeaderHeights_, groupTrailerHeights_;
    int contentWidth_ = 0;
    std::vector<DwItem> items_;
    std::vector<int> tabColumns_;
    QHash<QString, int> byName_;

    // Body lines, only when the object has groups.
    mutable std::vector<BandLine> lines_;
    mutable quint64 linesVersion_ = 0;
    mutable int bodyHeight_ = 0;

    struct DddwCache {
        QPointer<QObject> child;
        quint64 version = 0;
        QHash<QString, QString> display;   // data -> display
    };
    mutable QHash<QString, DddwCache> dddw_;
};

}  // namespace rt::ui
