#include "support/layoutcheck.h"

#include "runtime/datetime.h"
#include "runtime/decimal.h"
#include "runtime/dw/datastore.h"
#include "runtime/format.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/datawindow_paint.h"
#include "runtime/ui/edits.h"
#include "runtime/ui/lists.h"
#include "runtime/ui/textlines.h"
#include "runtime/ui/visual.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QWidget>

#include <optional>

namespace testsupport {

namespace {

using rt::dw::ObjectKind;
using rt::ui::BandKind;
using rt::ui::DwItem;
using rt::ui::DwPainter;

bool shown(const rt::ui::Visual* v)
{
    return v && v->widget() && v->widget()->isVisible();
}

QString nameOf(const rt::ui::Visual* v)
{
    return v->objectName().isEmpty() ? QString::fromLatin1(v->metaObject()->className()) : v->objectName();
}

QString quoted(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\n'), QLatin1Char('|'));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// The widest line of a text as drawn: an ampersand marks the mnemonic and
// takes no room.
int textWidth(const QFontMetrics& fm, QString text, bool mnemonic = true)
{
    if (mnemonic)
        text.remove(QLatin1Char('&'));
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// How many pixels of the characters of some line stand outside a box
// `room` wide, each line placed with the alignment (0 when all fit, or
// when only the one pixel of a glyph's smoothed edge does): a
// caption is cut where its ink is, not where its last character's advance
// ends (a full-width colon inks only its left half).
int overhang(const QFontMetrics& fm, const QStringList& lines, int room, Qt::Alignment align)
{
    int most = 0;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        const int width = fm.horizontalAdvance(line);
        const int x = align & Qt::AlignRight ? room - width : (align & Qt::AlignHCenter ? (room - width) / 2 : 0);
        const QRect ink = fm.tightBoundingRect(line).translated(x, 0);
        most = std::max({most, -ink.left(), ink.right() + 1 - room});
    }
    // A pixel of smoothing at the edge of a glyph is no cut.
    return most > 1 ? most : 0;
}

// How tall the lines of a text are from the top of the first line to the
// foot of the last one's characters: the lines before the last at the
// font's line spacing, the last to the lowest ink of its characters.
int inkHeight(const QFontMetrics& fm, const QStringList& lines)
{
    if (lines.isEmpty())
        return 0;
    const QString last = lines.back().isEmpty() ? QStringLiteral("国") : lines.back();
    return int(lines.size() - 1) * fm.lineSpacing() + fm.ascent() + fm.tightBoundingRect(last).bottom() + 1;
}

// The ink of one line of text laid into `box` with the alignment, the line
// vertically centred as Qt draws it; within the box unless not `clipped`.
QRect lineInk(const QFontMetrics& fm, const QString& text, const QRect& box, Qt::Alignment align, bool clipped = true)
{
    const QRect tight = fm.tightBoundingRect(text);
    const int width = fm.horizontalAdvance(text);
    int x = box.left();
    if (align & Qt::AlignRight)
        x = box.right() + 1 - width;
    else if (align & Qt::AlignHCenter)
        x = box.left() + (box.width() - width) / 2;
    const int baseline = box.top() + (box.height() - fm.height()) / 2 + fm.ascent();
    const QRect ink(x + tight.left(), baseline + tight.top(), tight.width(), tight.height());
    return clipped ? ink.intersected(box) : ink;
}

// The colour distance at which a line counts as drawn: the largest
// difference of one channel.
constexpr int kContrast = 32;

int distance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The sides of `box` (pixels of `image`) whose frame does not show: on each
// side, at a quarter, the half and three quarters of its length, some pixel
// from two inside its edge to one outside must stand out from the pixel
// four outside it. A point whose surroundings are not in the image counts
// as shown.
QStringList hiddenSides(const QImage& image, const QRect& box)
{
    static const char* const names[] = {"top", "bottom", "left", "right"};
    QStringList hidden;
    for (int side = 0; side < 4; ++side) {
        bool shows = true;
        for (int k = 1; k <= 3 && shows; ++k) {
            QPoint edge, out;
            switch (side) {
            case 0: edge = QPoint(box.left() + box.width() * k / 4, box.top()), out = QPoint(0, -1); break;
            case 1: edge = QPoint(box.left() + box.width() * k / 4, box.bottom()), out = QPoint(0, 1); break;
            case 2: edge = QPoint(box.left(), box.top() + box.height() * k / 4), out = QPoint(-1, 0); break;
            default: edge = QPoint(box.right(), box.top() + box.height() * k / 4), out = QPoint(1, 0); break;
            }
            const QPoint around = edge + 4 * out;
            if (!image.rect().contains(around) || !image.rect().contains(edge - 2 * out))
                continue;
            const QRgb ref = image.pixel(around);
            bool drawn = false;
            for (int o = -2; o <= 1 && !drawn; ++o)
                drawn = distance(image.pixel(edge + o * out), ref) >= kContrast;
            shows = drawn;
        }
        if (!shows)
            hidden << QString::fromLatin1(names[side]);
    }
    return hidden;
}

// Where a control's content is drawn, in its parent's pixels: a static
// text's characters, anything else its whole rectangle.
QRect drawnArea(const QWidget* w)
{
    // A check box or radio button: its box or circle and its caption.
    if (const auto* button = qobject_cast<const QAbstractButton*>(w);
        button && button->isCheckable() && !w->inherits("QPushButton")) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool radio = w->inherits("QRadioButton");
        const QRect box = w->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, w);
        const QRect contents = w->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, w);
        QString text = button->text();
        text.remove(QLatin1Char('&'));
        const QRect ink = text.isEmpty() ? QRect() : lineInk(QFontMetrics(w->font()), text, contents, Qt::AlignLeft);
        return (box | ink).translated(w->pos());
    }
    // A box that only shows its text on the window's colour, without a
    // frame: where its text goes.
    if (const auto* edit = qobject_cast<const QLineEdit*>(w);
        edit && edit->isReadOnly() && !edit->hasFrame()
        && edit->palette().color(QPalette::Base) == edit->palette().color(QPalette::Window)) {
        const QRect r = w->geometry();
        const QRect ink = lineInk(QFontMetrics(w->font()), QStringLiteral("国"), r, Qt::AlignLeft);
        return QRect(r.left() + 2, ink.top(), r.width() - 4, ink.height());
    }
    const auto* label = qobject_cast<const QLabel*>(w);
    if (!label || !label->pixmap().isNull() || label->wordWrap() || label->text().contains(QLatin1Char('\n')))
        return w->geometry();
    if (label->text().isEmpty())
        return QRect();
    const QFontMetrics fm(label->font());
    return lineInk(fm, label->text(), label->contentsRect(), label->alignment()).translated(w->pos());
}

void captionFaults(const rt::ui::Visual* v, QStringList& faults)
{
    const QWidget* w = v->widget();
    int room = w->width();
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (!label->pixmap().isNull())
            return;
        text = label->text();
        const QFontMetrics fm(label->font());
        if (label->wordWrap()) {
            const QRect wrapped = fm.boundingRect(label->contentsRect(), int(label->alignment()) | Qt::TextWordWrap,
                                                  text);
            if (wrapped.height() > label->contentsRect().height() + 1)
                faults << nameOf(v) + QStringLiteral(": the caption ") + quoted(text)
                              + QStringLiteral(" is cut (%1 pixels high in %2)")
                                    .arg(wrapped.height())
                                    .arg(label->contentsRect().height());
            return;
        }
        if (!text.isEmpty() && inkHeight(fm, text.split(QLatin1Char('\n'))) > label->contentsRect().height() + 1
            && text.contains(QLatin1Char('\n')))
            faults << nameOf(v) + QStringLiteral(": the caption ") + quoted(text)
                          + QStringLiteral(" is cut at its foot");
        QString shown = text;
        if (label->buddy())
            shown.remove(QLatin1Char('&'));
        const int out = overhang(fm, shown.split(QLatin1Char('\n')), label->contentsRect().width(), label->alignment());
        if (!text.isEmpty() && out > 0)
            faults << nameOf(v) + QStringLiteral(": the caption ") + quoted(text)
                          + QStringLiteral(" is cut (%1 pixels of its characters outside)").arg(out);
        return;
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        text = button->text();
        if (button->isCheckable() && !w->inherits("QPushButton")) {
            // Beside the box or the circle, as the style lays it out.
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = text;
            room = w->style()
                       ->subElementRect(w->inherits("QRadioButton") ? QStyle::SE_RadioButtonContents
                                                                    : QStyle::SE_CheckBoxContents,
                                        &option, w)
                       .width();
        } else {
            room -= 6;  // the frame and the focus rectangle
        }
        if (!button->icon().isNull())
            room -= button->iconSize().width() + 4;
    } else if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
        text = box->title();
        room -= 16;
    } else if (const auto* tabs = qobject_cast<const QTabWidget*>(w)) {
        const QTabBar* bar = tabs->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isTabVisible(i) && bar->tabRect(i).right() > bar->width() + 1)
                faults << nameOf(v) + QStringLiteral(": the header \"") + bar->tabText(i)
                              + QStringLiteral("\" does not fit");
        return;
    } else {
        return;
    }
    const int width = textWidth(QFontMetrics(w->font()), text);
    if (!text.isEmpty() && width > room)
        faults << nameOf(v) + QStringLiteral(": the caption ") + quoted(text)
                      + QStringLiteral(" is cut (%1 pixels wide in %2)").arg(width).arg(room);
}

// The ink of a group box's title, in the box's pixels; empty without one.
// The runtime's group box draws it from eight pixels in, its characters'
// ink starting at the box's top.
QRect titleInk(const QGroupBox* box)
{
    QString title = box->title();
    title.remove(QLatin1Char('&'));
    if (title.isEmpty())
        return QRect();
    const QFontMetrics fm(box->font());
    const int baseline = -fm.tightBoundingRect(QStringLiteral("国")).top();
    return fm.tightBoundingRect(title).translated(8, baseline);
}

// A group box's title over a control of the same parent, or over one
// placed into the box.
void titleFaults(const rt::ui::Visual* v, const std::vector<const rt::ui::Visual*>& siblings, QStringList& faults)
{
    const auto* box = qobject_cast<const QGroupBox*>(v->widget());
    if (!box)
        return;
    const QRect ink = titleInk(box);
    if (ink.isEmpty())
        return;
    auto check = [&](const rt::ui::Visual* other, const QRect& area) {
        if (area.intersects(ink))
            faults << nameOf(v) + QStringLiteral(": the title ") + quoted(box->title()) + QStringLiteral(" lies over ")
                          + nameOf(other);
    };
    for (const rt::ui::Visual* other : siblings)
        if (other != v && other->widget()->parentWidget() == box->parentWidget()
            && !qobject_cast<const QGroupBox*>(other->widget()))  // boxes may touch
            check(other, drawnArea(other->widget()).translated(-box->pos()));
    for (const rt::ui::Visual* inner : v->controls())
        if (shown(inner) && inner->widget()->parentWidget() == box)
            check(inner, drawnArea(inner->widget()));
}

// An input with a border whose frame does not show.
void frameFaults(const rt::ui::Visual* v, QStringList& faults)
{
    bool bordered = false;
    if (const auto* edit = qobject_cast<const rt::ui::SingleLineEdit*>(v))
        bordered = edit->borderStyle() != 0;
    else if (const auto* text = qobject_cast<const rt::ui::MultiLineEdit*>(v))
        bordered = text->border();
    else if (qobject_cast<const rt::ui::DropDownListBox*>(v))
        bordered = true;
    if (!bordered)
        return;
    QWidget* w = v->widget();
    QWidget* parent = w->parentWidget();
    if (!parent)
        return;
    constexpr int margin = 5;
    const QRect area = w->geometry().adjusted(-margin, -margin, margin, margin).intersected(parent->rect());
    const QImage image = parent->grab(area).toImage();
    const QRect box = w->geometry().translated(-area.topLeft());
    const QStringList hidden = hiddenSides(image, box);
    if (!hidden.isEmpty())
        faults << nameOf(v) + QStringLiteral(": no frame shows on its ") + hidden.join(QLatin1Char(','));
}

// Longest values ----------------------------------------------------------------------
//
// What the check types into a field: the longest value it accepts, each
// place filled with the widest character the place takes.

// The widest character of `candidates` in the font.
QChar widestOf(const QFontMetrics& fm, const QString& candidates)
{
    QChar widest = candidates.front();
    for (const QChar c : candidates)
        if (fm.horizontalAdvance(c) > fm.horizontalAdvance(widest))
            widest = c;
    return widest;
}

const QString kDigits = QStringLiteral("8901234567");  // a number's widest digit is never a leading 0
const QString kUpperCode = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
const QString kLowerCode = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");

// A string mask's longest text: '#' a digit, '!' an upper-case and '^' a
// lower-case letter or digit, 'a' either, 'x' any character (a Chinese
// one is the widest); every other character stands as it is.
QString longestMaskText(const QFontMetrics& fm, const QString& mask)
{
    QString out;
    for (const QChar c : mask) {
        switch (c.unicode()) {
        case '#': out += widestOf(fm, kDigits); break;
        case '!': out += widestOf(fm, kUpperCode); break;
        case '^': out += widestOf(fm, kLowerCode); break;
        case 'a': out += widestOf(fm, kUpperCode + kLowerCode); break;
        case 'x': out += QChar(0x56fd); break;
        default: out += c; break;
        }
    }
    return out;
}

// A number mask's longest number ("-888888.88" for "-###,##0.00"): a digit
// in every place before and after the point, the sign when the mask shows one.
QString longestMaskNumber(const QFontMetrics& fm, const QString& mask)
{
    const QString section = mask.section(QLatin1Char(';'), 0, 0);
    const qsizetype point = section.indexOf(QLatin1Char('.'));
    int whole = 0, decimals = 0;
    for (qsizetype i = 0; i < section.size(); ++i)
        if (section.at(i) == QLatin1Char('#') || section.at(i) == QLatin1Char('0'))
            ++(point >= 0 && i > point ? decimals : whole);
    const QChar digit = widestOf(fm, kDigits);
    QString out = mask.contains(QLatin1Char('-')) || mask.contains(QLatin1Char('(')) ? QStringLiteral("-") : QString();
    out += QString(std::max(whole, 1), digit);
    if (decimals > 0)
        out += QLatin1Char('.') + QString(decimals, digit);
    return out;
}

// The date and time the check types: two-digit days, months and hours.
const QDateTime kSampleTime(QDate(2026, 12, 28), QTime(23, 58, 58), Qt::UTC);

// How wide a line edit's text may be before Qt scrolls it, cutting its
// start: the edit's contents less its text margins, two pixels on either
// side and the caret.
int lineRoom(const QLineEdit* e)
{
    QStyleOptionFrame option;
    option.initFrom(e);
    option.rect = e->contentsRect();
    option.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, e) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (e->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    const QRect contents = e->style()->subElementRect(QStyle::SE_LineEditContents, &option, e);
    return contents.marginsRemoved(e->textMargins()).width() - 2 * 2 - 1;
}

// A line edit showing `shown` scrolls it.
void lineFaults(const QString& who, const QLineEdit* e, const QString& shown, QStringList& faults)
{
    const int width = QFontMetrics(e->font()).horizontalAdvance(shown);
    const int room = lineRoom(e);
    if (!shown.isEmpty() && width > room)
        faults << who + QStringLiteral(": the longest value ") + quoted(shown)
                      + QStringLiteral(" is cut (%1 pixels wide in %2)").arg(width).arg(room);
}

// A drop-down list's edit field too narrow for one of its entries.
void comboFaults(const QString& who, const QComboBox* combo, QStringList& faults)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                                       combo);
    const QFontMetrics fm(combo->font());
    for (int i = 0; i < combo->count(); ++i)
        if (const int width = fm.horizontalAdvance(combo->itemText(i)); width > field.width() - 2) {
            faults << who + QStringLiteral(" is too narrow for ") + quoted(combo->itemText(i))
                          + QStringLiteral(" (%1 pixels wide in %2)").arg(width).arg(field.width() - 2);
            return;
        }
}

// A text to read (a multi-line edit that shows it only, as a message box's)
// shows whole: its lines, as the edit lays them out and scrolls them, fit
// the area it shows them in. An input the operator types into scrolls.
void readingFaults(const rt::ui::Visual* v, QStringList& faults)
{
    const auto* mle = qobject_cast<const rt::ui::MultiLineEdit*>(v);
    if (!mle || !mle->displayOnly() || mle->text().isEmpty())
        return;
    const QPlainTextEdit* e = mle->textEdit();
    const QTextDocument* doc = e->document();
    const QAbstractTextDocumentLayout* layout = doc->documentLayout();
    // The margin above the first line; the last block's holds the one below.
    int height = int(doc->documentMargin());
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        height += int(layout->blockBoundingRect(b).height());
    // The edit scrolls once the lines reach the pixel above its foot.
    const int room = e->viewport()->height() - 1;
    if (height > room)
        faults << nameOf(v) + QStringLiteral(": the text ") + quoted(mle->text().left(24))
                      + QStringLiteral(" is cut (%1 pixels high in %2)").arg(height).arg(room);
}

// The longest value a window's input accepts, typed into it, shown whole:
// an edit mask filled in every place (its text put back after), a
// drop-down list's every entry. A value of free length (a code, a route, a
// name, a remark: a single-line edit, with a limit or without) scrolls as
// the operator types on; its limit bounds what is stored.
void valueRoomFaults(const rt::ui::Visual* v, QStringList& faults)
{
    if (auto* mask = qobject_cast<rt::ui::EditMask*>(const_cast<rt::ui::Visual*>(v))) {
        QLineEdit* e = mask->lineEdit();
        const QFontMetrics fm(e->font());
        const rt::Value before = mask->data();
        switch (mask->maskType()) {
        case rt::ui::EditMask::MaskType::String: mask->setText(longestMaskText(fm, mask->mask())); break;
        case rt::ui::EditMask::MaskType::Number: mask->setText(longestMaskNumber(fm, mask->mask())); break;
        case rt::ui::EditMask::MaskType::Date: mask->setData(rt::Value(kSampleTime.date())); break;
        case rt::ui::EditMask::MaskType::DateTime: mask->setData(rt::Value(kSampleTime)); break;
        case rt::ui::EditMask::MaskType::Time: mask->setData(rt::Value(kSampleTime.time())); break;
        }
        const QString shown = e->displayText();
        mask->setData(before);
        lineFaults(nameOf(v), e, shown, faults);
    } else if (const auto* list = qobject_cast<const rt::ui::DropDownListBox*>(v)) {
        comboFaults(nameOf(v) + QStringLiteral(": the drop-down list"), list->comboBox(), faults);
    }
}

// DataWindows -------------------------------------------------------------------------

// Text of a conditional property for the row.
QString valueOf(const rt::dw::DataStore* ds, const rt::dw::ConditionalValue& v, long row)
{
    return v.expr ? v.valueFor(ds->expressionContext(), row) : v.defaultValue;
}

int borderOf(const rt::dw::DataStore* ds, const DwItem& it, long row)
{
    return valueOf(ds, it.border, row).trimmed().toInt();
}

Qt::Alignment across(const DwItem& it)
{
    return it.alignment == 1 ? Qt::AlignRight : (it.alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
}

// Where the painter puts what an item shows (textlines.h).
QRect textBox(const DwItem& it) { return rt::ui::textArea(it.rect, it.kind == ObjectKind::Text); }

// What an item draws, in its band's pixels: a column with a border its
// box; radio buttons their circles and captions; a text or a column
// without a border the ink of the characters it shows. Empty when it shows
// nothing.
QRect drawnArea(const DwPainter* p, const DwItem& it, long row)
{
    const rt::dw::DataStore* ds = p->dataStore();
    if (it.kind == ObjectKind::Column && borderOf(ds, it, row) != 0)
        return it.rect.adjusted(-1, -1, 1, 1);
    const QFontMetrics fm(it.font);
    if (it.kind == ObjectKind::Column && it.editStyle == QLatin1String("radiobuttons")) {
        const auto& table = ds->column(it.column)->codeTable;
        const int cols = std::max(1, it.radioColumns);
        const int rows = int((table.size() + size_t(cols) - 1) / size_t(cols));
        const int cw = it.rect.width() / cols;
        const int rh = rows > 0 ? it.rect.height() / rows : it.rect.height();
        QRect area;
        for (size_t i = 0; i < table.size(); ++i) {
            const QRect cell(it.rect.left() + int(i % size_t(cols)) * cw, it.rect.top() + int(i / size_t(cols)) * rh,
                             cw, rh);
            const int box = std::min(rh, fm.height());
            area |= QRect(cell.left() + 2, cell.top() + (cell.height() - box) / 2,
                          box + 6 + fm.horizontalAdvance(table[i].display), box)
                        .intersected(cell);
        }
        return area;
    }
    if (it.kind == ObjectKind::Column && it.editStyle == QLatin1String("checkbox"))
        return it.rect;
    if (it.kind != ObjectKind::Text && it.kind != ObjectKind::Column && it.kind != ObjectKind::Compute)
        return it.rect;
    const QString text = p->displayText(it, row);
    if (text.isEmpty())
        return QRect();
    const QRect box = textBox(it);
    if (!it.tall() && !text.contains(QLatin1Char('\n')))
        return lineInk(fm, text, box, across(it) | Qt::AlignVCenter);
    // Lines one pitch apart, from the top of a tall box, else centred
    // (textlines.h).
    const QStringList lines = rt::ui::textLines(it.font, text, box.width(), it.tall());
    const int pitch = rt::ui::textLinePitch(fm);
    const int top = it.tall() ? box.top()
                              : box.top() + (box.height() - (int(lines.size() - 1) * pitch + fm.height())) / 2;
    QRect area;
    for (int i = 0; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            area |= lineInk(fm, lines[i], QRect(box.left(), top + i * pitch, box.width(), fm.height()), across(it));
    return area.intersected(box);
}

// The pixel rectangle of a detail or header item in the view's viewport;
// empty when the item is not wholly in view.
QRect inViewport(const rt::ui::DataWindow* dw, const DwItem& it, long row, const QRect& rect)
{
    const QAbstractScrollArea* view = dw->view();
    const DwPainter* p = dw->painter();
    QPoint origin;
    int top = 0;
    const int bottom = view->viewport()->height() - p->bandHeight(BandKind::Footer);
    if (it.band == BandKind::Detail) {
        origin = dw->viewportPoint(row, QPoint(0, 0));
        if (origin.y() < 0)
            return QRect();
        top = p->bandHeight(BandKind::Header);
    } else if (it.band == BandKind::Header) {
        origin = QPoint(dw->viewportPoint(row, QPoint(0, 0)).x(), 0);
    } else {
        return QRect();
    }
    const QRect r = rect.translated(origin);
    const QRect area(0, top, view->viewport()->width(), bottom - top);
    return area.contains(r.adjusted(-5, -5, 5, 5)) ? r : QRect();
}

// The longest value typed into an edit-mask column that is no date or
// time, as the window's edit masks are typed; "" for any other column.
QString longestTyped(const DwItem& it, rt::Type type)
{
    if (it.editStyle != QLatin1String("editmask") || it.mask.isEmpty())
        return QString();
    const QFontMetrics fm(it.font);
    if (rt::isNumericType(type))
        return longestMaskNumber(fm, it.mask);
    return type == rt::Type::String ? longestMaskText(fm, it.mask) : QString();
}

// The list of a drop-down DataWindow column as its drop-down draws it (a
// painter on its object, rows or none): every text, column and computed
// field of a line of its heading and of its rows sets its characters within
// that band, where the grid's lines do not cut them; a field of its rows
// whose heading ("<name>_t") the object holds shows under it.
void dropDownFaults(const QString& who, const DwItem& column, QStringList& faults)
{
    if (column.editStyle != QLatin1String("dddw") || column.dddwName.isEmpty())
        return;
    rt::dw::DataStore list;
    if (list.setDataObject(column.dddwName) != 1)
        return;
    DwPainter p(&list);
    p.sync();
    const QString prefix = who + QStringLiteral(": its list ") + column.dddwName + QStringLiteral(" draws ");
    const auto drawn = [&p](const DwItem& it) { return !it.outside && p.isVisible(it, 0); };
    for (const DwItem& it : p.items()) {
        if ((it.band != BandKind::Header && it.band != BandKind::Detail) || it.tall() || !drawn(it))
            continue;
        if (it.kind != ObjectKind::Text && it.kind != ObjectKind::Column && it.kind != ObjectKind::Compute)
            continue;
        const QFontMetrics fm(it.font);
        const QRect line = DwPainter::singleLineRect(it.font, textBox(it));
        const QRect ink = lineInk(fm, QStringLiteral("国"), line, Qt::AlignLeft, false);
        const int band = p.bandHeight(it.band);
        if (ink.top() < 0 || ink.bottom() >= band)
            faults << prefix + it.name
                          + (it.band == BandKind::Detail ? QStringLiteral(" outside its row")
                                                         : QStringLiteral(" outside its heading"))
                          + QStringLiteral(" (pixels %1 to %2 of %3)").arg(ink.top()).arg(ink.bottom()).arg(band);
        if (it.band == BandKind::Detail && it.kind != ObjectKind::Text)
            if (const DwItem* heading = p.item(it.name + QStringLiteral("_t"));
                heading && heading->band == BandKind::Header && !drawn(*heading))
                faults << prefix + it.name + QStringLiteral(" without its heading ") + heading->name;
    }
}

// A date or time, every entry of the code table or an edit mask's longest
// value, as the column shows it: each must fit its column.
void valueFaults(const QString& who, const DwPainter* p, const DwItem& it, QStringList& faults)
{
    const rt::dw::DataStore* ds = p->dataStore();
    const rt::dw::Column* c = ds->column(it.column);
    if (!c || it.editStyle == QLatin1String("radiobuttons") || it.editStyle == QLatin1String("checkbox"))
        return;
    QStringList shownValues;
    if (it.editStyle == QLatin1String("dddw")) {
        return;  // the child's rows, the data of the office
    } else if (it.hasCodeTable) {
        for (const auto& e : c->codeTable)
            shownValues << e.display;
    } else if (const QString typed = longestTyped(it, c->type.valueType); !typed.isEmpty()) {
        // As the painter shows a number or a text: through the mask when
        // the column has no format.
        const rt::Value value = rt::isNumericType(c->type.valueType) ? rt::Value(*rt::Decimal::parse(typed))
                                                                     : rt::Value(typed);
        shownValues << rt::formatValue(value, it.format.isEmpty() ? it.mask : it.format);
    } else {
        // As the painter shows a date or time: through an edit mask when
        // the column has one, else in its display format.
        const QString format = it.editStyle == QLatin1String("editmask") && !it.mask.isEmpty() ? it.mask : it.format;
        switch (c->type.valueType) {
        case rt::Type::Date: shownValues << rt::formatValue(rt::Value(kSampleTime.date()), format); break;
        case rt::Type::DateTime: shownValues << rt::formatValue(rt::Value(kSampleTime), format); break;
        case rt::Type::Time: shownValues << rt::formatValue(rt::Value(kSampleTime.time()), format); break;
        default: return;
        }
    }
    const QFontMetrics fm(it.font);
    const int room = textBox(it).width();
    for (const QString& value : shownValues)
        if (fm.horizontalAdvance(value) > room) {
            faults << who + QStringLiteral(": the value ") + quoted(value)
                          + QStringLiteral(" is cut (%1 pixels wide in %2)").arg(fm.horizontalAdvance(value)).arg(room);
            return;
        }
}

void textFaults(const QString& who, const DwPainter* p, const DwItem& it, long row, QStringList& faults)
{
    const QString text = p->displayText(it, row);
    if (text.isEmpty())
        return;
    const QFontMetrics fm(it.font);
    const QRect box = textBox(it);
    const bool several = it.tall() || text.contains(QLatin1Char('\n'));
    const QStringList lines = rt::ui::textLines(it.font, text, box.width(), it.tall());
    // The painter clips at the box: a line wider than the box is cut.
    const int width = textWidth(fm, lines.join(QLatin1Char('\n')), false);
    if (width > box.width()) {
        faults << who + QStringLiteral(": the text ") + quoted(text)
                      + QStringLiteral(" is cut (%1 pixels wide in %2)").arg(width).arg(box.width());
        return;
    }
    if (!several)
        return;
    // Set one line every pitch, from the top of a tall box, else centred.
    const int pitch = rt::ui::textLinePitch(fm);
    const QString last = lines.back().isEmpty() ? QStringLiteral("国") : lines.back();
    const QRect firstInk = fm.tightBoundingRect(lines.front().isEmpty() ? QStringLiteral("国") : lines.front());
    const int top = it.tall() ? 0 : (box.height() - (int(lines.size() - 1) * pitch + fm.height())) / 2;
    const int inkTop = top + fm.ascent() + firstInk.top();
    const int inkBottom = top + int(lines.size() - 1) * pitch + fm.ascent() + fm.tightBoundingRect(last).bottom() + 1;
    if (inkTop < 0 || inkBottom > box.height())
        faults << who + QStringLiteral(": the text ") + quoted(text)
                      + QStringLiteral(" is cut at its foot (%1 pixels high in %2)")
                            .arg(inkBottom - std::min(0, inkTop))
                            .arg(box.height());
}

void dataWindowFaults(const rt::ui::DataWindow* dw, QStringList& faults)
{
    DwPainter* p = dw->painter();
    const QAbstractScrollArea* view = dw->view();
    if (!p || !view || !view->isVisible())
        return;
    p->sync();
    const rt::dw::DataStore* ds = dw->dataStore();
    if (!ds->definition())
        return;
    const long row = ds->rowCount() > 0 ? 1 : 0;
    const QString prefix = nameOf(dw) + QLatin1Char('.');

    struct Shown {
        const DwItem* item;
        QRect area;
    };
    std::vector<Shown> items;
    for (const DwItem& it : p->items()) {
        if (it.outside || p->bandHeight(it.band, it.level) <= 0 || !p->isVisible(it, row))
            continue;
        if (it.kind == ObjectKind::Column) {
            valueFaults(prefix + it.name, p, it, faults);  // sample values: rows or none
            dropDownFaults(prefix + it.name, it, faults);
        }
        if (it.band == BandKind::Detail && row == 0)
            continue;  // no row: the detail band is not drawn
        if (it.kind == ObjectKind::Text)
            textFaults(prefix + it.name, p, it, row, faults);
        if (it.kind == ObjectKind::Text || it.kind == ObjectKind::Column || it.kind == ObjectKind::Compute)
            items.push_back({&it, drawnArea(p, it, row)});
    }
    // A text over a text or a column of its band.
    for (size_t i = 0; i < items.size(); ++i) {
        const DwItem& a = *items[i].item;
        for (size_t j = 0; j < items.size(); ++j) {
            const DwItem& b = *items[j].item;
            if (j == i || a.kind != ObjectKind::Text || (b.kind == ObjectKind::Text && j < i) || a.band != b.band
                || a.level != b.level)
                continue;
            if (items[i].area.intersects(items[j].area))
                faults << prefix + a.name + QStringLiteral(" overlaps ") + b.name;
        }
    }

    // Frames of the columns with a border, as they stand in the view.
    const QImage image = view->viewport()->grab().toImage();
    QWidget* editor = nullptr;
    for (QWidget* child : view->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && child->inherits("rt::ui::internal::DwEditor"))
            editor = child;
    for (const DwItem& it : p->items()) {
        if (it.kind != ObjectKind::Column || it.outside || !p->isVisible(it, row) || borderOf(ds, it, row) == 0)
            continue;
        if (it.band == BandKind::Detail && row == 0)
            continue;
        const QRect r = inViewport(dw, it, row, it.rect.adjusted(-1, -1, 1, 1));
        if (r.isEmpty())
            continue;
        const QStringList hidden = hiddenSides(image, r);
        if (hidden.isEmpty())
            continue;
        const bool edited = editor && editor->geometry().adjusted(-1, -1, 1, 1) == r;
        faults << prefix + it.name
                      + (edited ? QStringLiteral(": no frame shows around its editor on its ")
                                : QStringLiteral(": no frame shows on its "))
                      + hidden.join(QLatin1Char(','));
    }
    // The drop-down editor where it stands: room for every entry; the line
    // editor where it stands: the longest value typed shows whole.
    if (editor) {
        if (auto* combo = editor->findChild<QComboBox*>()) {
            comboFaults(prefix + dw->getColumnName() + QStringLiteral(": the drop-down editor"), combo, faults);
        } else if (auto* line = editor->findChild<QLineEdit*>(); line && line->echoMode() == QLineEdit::Normal) {
            if (const DwItem* it = p->columnItem(dw->getColumn()))
                if (const QString typed = longestTyped(*it, ds->column(it->column)->type.valueType); !typed.isEmpty())
                    lineFaults(prefix + it->name + QStringLiteral(" (its editor)"), line, typed, faults);
        }
    }
}

void walk(const rt::ui::Visual* parent, QStringList& faults)
{
    const QWidget* container = parent->containerWidget();
    const QList<rt::ui::Visual*> children = parent->controls();
    std::vector<const rt::ui::Visual*> placed;
    std::vector<const rt::ui::Visual*> all;
    for (const rt::ui::Visual* v : children)
        if (shown(v))
            all.push_back(v);
    for (const rt::ui::Visual* v : all) {
        const QWidget* w = v->widget();
        if (container && w->parentWidget() == container) {
            const QRect area = container->rect().adjusted(-1, -1, 1, 1);
            if (!area.contains(w->geometry()))
                faults << nameOf(v) + QStringLiteral(": reaches outside ") + nameOf(parent);
        }
        captionFaults(v, faults);
        titleFaults(v, all, faults);
        frameFaults(v, faults);
        valueRoomFaults(v, faults);
        readingFaults(v, faults);
        if (const auto* dw = qobject_cast<const rt::ui::DataWindow*>(v))
            dataWindowFaults(dw, faults);
        // Two controls overlap where what they draw does: a caption its
        // characters, a check box its box and caption, a framed input or
        // anything else its whole rectangle.
        const bool frame = qobject_cast<const QGroupBox*>(w) && v->controls().isEmpty();
        if (!frame) {
            const QRect area = drawnArea(w);
            for (const rt::ui::Visual* other : placed)
                if (other->widget()->parentWidget() == w->parentWidget() && drawnArea(other->widget()).intersects(area))
                    faults << nameOf(v) + QStringLiteral(" overlaps ") + nameOf(other);
            placed.push_back(v);
        }
        // A tab's pages lie over one another: only the one shown is walked.
        walk(v, faults);
    }
}

}  // namespace

QStringList layoutFaults(const rt::ui::Visual* window)
{
    QStringList faults;
    if (window)
        walk(window, faults);
    return faults;
}

QStringList dataWindowEditorFaults(rt::ui::DataWindow* dw)
{
    QStringList faults;
    if (!dw || !shown(dw) || dw->rowCount() < 1)
        return faults;
    DwPainter* p = dw->painter();
    p->sync();
    const long row = dw->getRow();
    const int column = dw->getColumn();
    if (row != 1)
        dw->setRow(1);
    for (int c : std::vector<int>(p->tabColumns())) {
        const DwItem* it = p->columnItem(c);
        if (!it || p->isProtected(*it, 1) || it->editStyle == QLatin1String("radiobuttons")
            || it->editStyle == QLatin1String("checkbox"))
            continue;
        if (dw->setColumn(c) != 1)
            continue;
        QStringList here;
        dataWindowFaults(dw, here);
        for (const QString& f : here)
            if (f.contains(QLatin1String("editor")) && !faults.contains(f))
                faults << f;
    }
    if (row >= 1 && row != 1)
        dw->setRow(row);
    if (column > 0)
        dw->setColumn(column);
    return faults;
}

void screenshot(const rt::ui::Visual* window, const QString& fileName)
{
    const QString folder = qEnvironmentVariable("TICKETRY_SCREENSHOTS");
    if (folder.isEmpty() || !window || !window->widget())
        return;
    QWidget* w = window->widget();
    for (QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(p)) {
            w = p;
            break;
        }
    w->grab().save(QDir(folder).filePath(fileName), "PNG");
}

QString missingLayoutFont()
{
    for (const char* face : {rt::ui::kDefaultFaceName, "新宋体", "Courier New", "Arial"}) {
        const QFont font = rt::ui::platformFont(QString::fromUtf8(face), rt::ui::kDefaultTextSize);
        if (QFontInfo(font).family() != font.families().first())
            return QStringLiteral("the font of %1 is not installed (scripts/install-deps.sh)").arg(QString::fromUtf8(face));
    }
    return {};
}

}  // namespace testsupport
