/*
 * Turns names into what Qt draws: face names into fonts, stock names ending in "!" or file names
 * into pixmaps and icons, and pointer names into cursors. Names are trimmed and lower-cased into a
 * key, which is looked up in tables built on first use; what the tables don't hold is sought as a
 * file. Stock pictures go through drawStock, which hands a scaled painter to a small drawing
 * function. The only state that changes between calls is the current pointer, kept in two globals
 * that setPointer and endPointer move together and that a zero timer resets.
 */
#include "runtime/ui/appearance.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace rt::ui {

// Fonts ------------------------------------------------------------------------

namespace {

// Stands in for the proportional Chinese faces, is the answer to an empty face name, and is the
// second family platformFont adds to other faces.
constexpr const char* kCjkFamily = "Noto Sans CJK SC";
constexpr const char* kCjkMonoFamily = "Noto Sans Mono CJK SC";

// The form in which faces are compared: " Arial " and "ARIAL" both become "arial". Chinese names
// lose only their outer spaces.
QString faceKey(const QString& face)
{
    return face.trimmed().toLower();
}

}  // namespace

QString installedFamily(const QString& faceName)
{
    // The lambda runs once, at the first call; later calls only read the map.
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        const QString cjk = QString::fromLatin1(kCjkFamily);
        for (const char* f : {"宋体", "黑体", "楷体", "楷体_gb2312", "仿宋", "仿宋_gb2312", "隶书", "幼圆", "微软雅黑",
                              "simsun", "simhei", "kaiti", "fangsong", "microsoft yahei"})
            m.insert(faceKey(QString::fromUtf8(f)), cjk);
        // The fixed-pitch Chinese face: a Latin letter half as wide as a
        // Chinese character, as a terminal's columns are.
        for (const char* f : {"新宋体", "nsimsun"})
            m.insert(faceKey(QString::fromUtf8(f)), QString::fromLatin1(kCjkMonoFamily));
        // These keys go in as written, without faceKey, so a new one must be in lower case or the
        // lookup below will not find it.
        for (const char* f : {"arial", "ms sans serif", "microsoft sans serif", "small fonts", "system",
                              "tahoma", "verdana", "ms shell dlg", "helvetica", "arial black"})
            m.insert(QString::fromLatin1(f), QStringLiteral("DejaVu Sans"));
        for (const char* f : {"courier new", "courier", "fixedsys", "terminal", "lucida console"})
            m.insert(QString::fromLatin1(f), QStringLiteral("DejaVu Sans Mono"));
        for (const char* f : {"times new roman", "ms serif", "times"})
            m.insert(QString::fromLatin1(f), QStringLiteral("DejaVu Serif"));
        return m;
    }();
    const QString key = faceKey(faceName);
    if (key.isEmpty())
        return QString::fromLatin1(kCjkFamily);
    // A face outside the table passes through with its case kept, so " Foo Sans " asks Qt for "Foo
    // Sans" and leaves the matching to the font system.
    return map.value(key, faceName.trimmed());
}

// The sign of textSize picks the unit: 12 means 12 pixels, -12 means 12 points, and 0 falls back
// to 9 points. The face goes through installedFamily first, so the font may carry another family
// name than the one passed in.
QFont platformFont(const QString& faceName, int textSize, int weight, bool italic, bool underline)
{
    QFont font;
    const QString family = installedFamily(faceName);
    // The Chinese family comes second, so that characters the first family lacks are taken from it
    // rather than from whatever fallback the system would choose. It isn't listed twice when it is
    // already the first.
    QStringList families{family};
    if (family != QLatin1String(kCjkFamily))
        families.append(QString::fromLatin1(kCjkFamily));
    font.setFamilies(families);
    if (textSize > 0)
        font.setPixelSize(textSize);
    else
        font.setPointSizeF(textSize < 0 ? -textSize : 9);
    // Zero or a negative weight means normal, 400. Others are held to 1 to 1000, the range QFont
    // takes, so 1200 becomes 1000.
    font.setWeight(QFont::Weight(qBound(1, weight <= 0 ? 400 : weight, 1000)));
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

// From 700 up the font goes through screenBold; a weight of 600 keeps whatever face the font
// system matches for it.
QFont controlFont(const QString& faceName, int textSize, int weight, bool italic, bool underline)
{
    const QFont font = platformFont(faceName, textSize, weight, italic, underline);
    return font.weight() >= QFont::Bold ? screenBold(font) : font;
}

// Pairs the style name of the regular face with a bold weight. The style name must be read from a
// copy already set to normal weight, since QFontInfo reports the face that was matched and the
// font passed in may already match a bold one.
QFont screenBold(const QFont& font)
{
    QFont regular = font;
    regular.setWeight(QFont::Normal);
    QFont bold = font;
    // The regular face by its style name: the engine makes its glyphs bold.
    bold.setStyleName(QFontInfo(regular).styleName());
    // The result is at least bold whatever came in: 400 becomes 700, while 900 stays 900.
    bold.setWeight(std::max(font.weight(), QFont::Bold));
    return bold;
}

// Works on a copy, and adds the flag to the strategy already set instead of replacing it, so the
// other strategy flags of the font survive.
QFont printFont(const QFont& font)
{
    QFont plain = font;
    plain.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return plain;
}

QFont defaultControlFont()
{
    return platformFont(QString::fromUtf8(kDefaultFaceName), kDefaultTextSize);
}

// Packs the colour with red in the lowest byte, then green, then blue: rgb(255, 128, 0) is 255 +
// 256 * 128 = 33023. Parts out of range are clamped first, since 300 would otherwise carry over
// into the next colour.
qint64 rgb(int red, int green, int blue)
{
    return qint64(qBound(0, red, 255)) + 256 * qint64(qBound(0, green, 255)) + 65536 * qint64(qBound(0, blue, 255));
}

// Stock pictures -----------------------------------------------------------------
//
// Each is drawn on a 32 x 32 canvas and scaled to the size asked for.

namespace {

using Painter = std::function<void(QPainter&)>;

// The palette the drawing functions share; page, cylinder and the others set their own pen and
// brush from it and don't put the former ones back.
const QColor kInk(40, 40, 48);
const QColor kPaper(252, 252, 246);
const QColor kBlue(52, 101, 164);
const QColor kGreen(78, 154, 6);
const QColor kRed(204, 0, 0);
const QColor kYellow(237, 212, 0);
const QColor kFolder(233, 185, 110);

// A sheet with its top right corner cut off by 6 units and the fold drawn as two lines. The
// rectangle must be more than 6 units wide and high for the outline to hold. The pen and brush
// stay changed afterwards, so callers set their own before drawing on.
void page(QPainter& p, const QRectF& r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 6, r.top());
    path.lineTo(r.right(), r.top() + 6);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - 6, r.top()), QPointF(r.right() - 6, r.top() + 6));
    p.drawLine(QPointF(r.right() - 6, r.top() + 6), QPointF(r.right(), r.top() + 6));
}

void cylinder(QPainter& p, const QRectF& r, const QColor& fill)
{
    // The height of the ellipse at either end, a fifth of the whole: 5.2 for a cylinder 26 high.
    const qreal e = r.height() / 5;
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(fill);
    QPainterPath body;
    body.moveTo(r.left(), r.top() + e / 2);
    body.lineTo(r.left(), r.bottom() - e / 2);
    // Starts at the left end of the lower ellipse, where the side line has just arrived, and
    // sweeps 180 degrees through the bottom to the right side. Qt counts angles counter-clockwise.
    body.arcTo(QRectF(r.left(), r.bottom() - e, r.width(), e), 180, 180);
    body.lineTo(r.right(), r.top() + e / 2);
    p.drawPath(body);
    p.setBrush(fill.lighter(130));
    // Drawn after the body, so the lighter lid covers the body's open upper edge.
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), e));
}

void grid(QPainter& p, const QRectF& r, int cols, int rows)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), r.height() / rows), kBlue.lighter(150));
    p.drawRect(r);
    p.setPen(QPen(kInk, 1));
    // Only inner lines are drawn, as the frame gives the outer ones: 3 columns on a width of 26
    // from x = 3 put lines at about 11.7 and 20.3. One row gives no horizontal line at all.
    for (int c = 1; c < cols; ++c) {
        const qreal x = r.left() + r.width() * c / cols;
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    }
    for (int i = 1; i < rows; ++i) {
        const qreal y = r.top() + r.height() * i / rows;
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
}

// The head takes the right half of the rectangle and the shaft two fifths of its height. For
// QRectF(3, 6, 26, 20) the shaft runs from y = 12 to 20 and the head from x = 16 to its tip at 29.
void arrowRight(QPainter& p, const QRectF& r, const QColor& fill)
{
    QPainterPath a;
    const qreal midY = r.center().y();
    const qreal shaft = r.height() / 5;
    a.moveTo(r.left(), midY - shaft);
    a.lineTo(r.center().x(), midY - shaft);
    a.lineTo(r.center().x(), r.top());
    a.lineTo(r.right(), midY);
    a.lineTo(r.center().x(), r.bottom());
    a.lineTo(r.center().x(), midY + shaft);
    a.lineTo(r.left(), midY + shaft);
    a.closeSubpath();
    p.setPen(QPen(fill.darker(150), 1.5));
    p.setBrush(fill);
    p.drawPath(a);
}

void magnifier(QPainter& p, const QPointF& c, qreal radius)
{
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    // The handle starts about on the rim, as 0.7 of the radius both ways is 0.99 of it along the
    // diagonal. It goes first so that the lens covers its round inner end.
    p.drawLine(c + QPointF(radius * 0.7, radius * 0.7), c + QPointF(radius * 1.6, radius * 1.6));
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(200, 225, 255));
    p.drawEllipse(c, radius, radius);
}

// pixelSize is in canvas units: the painter is already scaled, so the text grows and shrinks with
// the rest of the picture.
void letters(QPainter& p, const QRectF& r, const QString& text, const QColor& color, int pixelSize)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(true);
    p.setFont(f);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, text);
}

// The table behind isStockPicture, stockPictureNames and picture. Keys must be in lower case with
// the closing "!", because callers fold the name before the lookup. The drawing functions work in
// the 32 x 32 canvas and paint later shapes over earlier ones, so the order of their calls
// matters.
const QHash<QString, Painter>& painters()
{
    static const QHash<QString, Painter> table = {
        {QStringLiteral("continue!"), [](QPainter& p) { arrowRight(p, QRectF(3, 6, 26, 20), kGreen); }},
        {QStringLiteral("exit!"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             p.setBrush(QColor(143, 89, 2));
             p.drawRect(QRectF(4, 3, 14, 26));
             p.setBrush(kInk);
             p.drawEllipse(QPointF(15, 16), 1.2, 1.2);
             arrowRight(p, QRectF(14, 10, 16, 12), kRed);
         }},
        {QStringLiteral("preferences!"),
         [](QPainter& p) {
             page(p, QRectF(5, 3, 20, 26));
             p.setPen(QPen(kBlue, 2));
             for (int i = 0; i < 4; ++i) {
                 const qreal y = 10 + i * 5;
                 p.drawLine(QPointF(9, y), QPointF(12, y));
                 p.drawLine(QPointF(14, y), QPointF(21, y));
             }
             p.setPen(QPen(kGreen, 2.5));
             p.drawLine(QPointF(18, 24), QPointF(22, 28));
             p.drawLine(QPointF(22, 28), QPointF(30, 16));
         }},
        {QStringLiteral("database!"), [](QPainter& p) { cylinder(p, QRectF(6, 3, 20, 26), QColor(186, 189, 182)); }},
        {QStringLiteral("databaseprofile!"),
         [](QPainter& p) {
             cylinder(p, QRectF(3, 3, 18, 22), QColor(186, 189, 182));
             page(p, QRectF(16, 13, 13, 16));
         }},
        {QStringLiteral("databaseprofile5!"),
         [](QPainter& p) {
             cylinder(p, QRectF(3, 3, 18, 22), QColor(114, 159, 207));
             page(p, QRectF(16, 13, 13, 16));
         }},
        {QStringLiteral("datapipeline!"),
         [](QPainter& p) {
             cylinder(p, QRectF(1, 6, 11, 18), QColor(186, 189, 182));
             cylinder(p, QRectF(20, 6, 11, 18), QColor(114, 159, 207));
             p.setPen(QPen(kInk, 1.5));
             p.setBrush(kYellow);
             // Reaches one unit into both cylinders, from x = 11 to 21, so that the pipe joins
             // them without a gap.
             p.drawRect(QRectF(11, 13, 10, 6));
         }},
        {QStringLiteral("custom039!"),
         [](QPainter& p) {
             p.setPen(QPen(kFolder.darker(160), 1.5));
             p.setBrush(kFolder.darker(110));
             p.drawRect(QRectF(3, 7, 11, 5));
             p.setBrush(kFolder);
             // The body starts at y = 10 and hides the lower part of the tab, which runs from 7 to
             // 12.
             p.drawRect(QRectF(3, 10, 26, 17));
         }},
        {QStringLiteral("custom050!"), [](QPainter& p) { page(p, QRectF(6, 3, 20, 26)); }},
        {QStringLiteral("custom090!"), [](QPainter& p) { grid(p, QRectF(3, 5, 26, 22), 3, 1); }},
        {QStringLiteral("edittabular!"), [](QPainter& p) { grid(p, QRectF(3, 5, 26, 22), 3, 4); }},
        {QStringLiteral("editdatatabular!"),
         [](QPainter& p) {
             grid(p, QRectF(3, 5, 26, 22), 3, 4);
             p.setPen(QPen(kRed, 2.5, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(17, 26), QPointF(29, 12));
         }},
        {QStringLiteral("userobject!"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             p.setBrush(kBlue.lighter(160));
             p.drawRect(QRectF(4, 4, 24, 24));
             p.setBrush(kPaper);
             p.drawRect(QRectF(8, 9, 16, 5));
             p.drawRect(QRectF(8, 18, 9, 5));
         }},
        {QStringLiteral("taborder!"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             p.setBrush(kPaper);
             p.drawRect(QRectF(3, 3, 26, 26));
             letters(p, QRectF(3, 3, 26, 26), QStringLiteral("1 2"), kBlue, 11);
         }},
        {QStringLiteral("query!"),
         [](QPainter& p) {
             page(p, QRectF(3, 3, 18, 24));
             magnifier(p, QPointF(19, 17), 6);
         }},
        {QStringLiteral("query5!"),
         [](QPainter& p) {
             grid(p, QRectF(3, 3, 20, 18), 2, 3);
             magnifier(p, QPointF(19, 17), 6);
         }},
        {QStringLiteral("querygovernor!"),
         [](QPainter& p) {
             cylinder(p, QRectF(3, 3, 16, 22), QColor(186, 189, 182));
             magnifier(p, QPointF(20, 18), 6);
         }},
        {QStringLiteral("englishedit!"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             p.setBrush(kPaper);
             p.drawRect(QRectF(2, 7, 28, 18));
             letters(p, QRectF(2, 7, 28, 18), QStringLiteral("Ab"), kInk, 13);
         }},
        {QStringLiteral("runreport!"),
         [](QPainter& p) {
             page(p, QRectF(3, 3, 20, 26));
             p.setPen(QPen(kInk, 1));
             for (int i = 0; i < 4; ++i)
                 p.drawLine(QPointF(7, 11 + i * 4), QPointF(18, 11 + i * 4));
             arrowRight(p, QRectF(16, 16, 15, 12), kGreen);
         }},
        {QStringLiteral("menu!"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             p.setBrush(kPaper);
             p.drawRect(QRectF(4, 3, 24, 26));
             p.fillRect(QRectF(4, 3, 24, 6), kBlue);
             p.setPen(QPen(kInk, 1.5));
             for (int i = 0; i < 3; ++i)
                 p.drawLine(QPointF(8, 14 + i * 5), QPointF(24, 14 + i * 5));
         }},
        {QStringLiteral("print!"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             p.setBrush(kPaper);
             p.drawRect(QRectF(9, 3, 14, 10));
             p.setBrush(QColor(136, 138, 133));
             // Overlaps the sheet above by one unit; the second sheet is then painted over the
             // lower edge, so paper seems to go in and come out.
             p.drawRect(QRectF(3, 12, 26, 12));
             p.setBrush(kPaper);
             p.drawRect(QRectF(9, 20, 14, 9));
         }},
        {QStringLiteral("help!"),
         [](QPainter& p) {
             p.setPen(QPen(kBlue.darker(130), 1.5));
             p.setBrush(kBlue);
             p.drawEllipse(QRectF(3, 3, 26, 26));
             letters(p, QRectF(3, 3, 26, 26), QStringLiteral("?"), Qt::white, 18);
         }},
    };
    return table;
}

// Renders at the screen's real resolution: for size 16 at a ratio of 2 the pixmap has 32 x 32 real
// pixels, yet the painter still counts 16 units. The scale then maps the 32-unit canvas onto them,
// here by 0.5.
QPixmap drawStock(const Painter& draw, int size)
{
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    // A new pixmap's contents are undefined, so it must be cleared before the shapes are drawn on
    // it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    return pm;
}

// Stock pictures that are the style's own message icons.
QStyle::StandardPixmap messageIcon(const QString& key, bool* found)
{
    *found = true;
    // The key is expected trimmed and in lower case already, as isStockPicture and picture pass
    // it.
    if (key == QLatin1String("information!"))
        return QStyle::SP_MessageBoxInformation;
    if (key == QLatin1String("stopsign!"))
        return QStyle::SP_MessageBoxCritical;
    if (key == QLatin1String("exclamation!"))
        return QStyle::SP_MessageBoxWarning;
    if (key == QLatin1String("question!"))
        return QStyle::SP_MessageBoxQuestion;
    *found = false;
    // Only fills the return value; callers go by found and leave this one unused.
    return QStyle::SP_CustomBase;
}

// Tries the name as given, then its bare file name beside the program, then the resources; the
// first that exists wins, and an empty string means none did. Callers rule out an empty name
// beforehand, because joining one to the program's folder would yield the folder itself.
QString findFile(const QString& name)
{
    if (QFileInfo::exists(name))
        return name;
    // Backslashes become slashes so that the folder part can be cut off on this platform too:
    // "C:\art\a.bmp" is sought as "a.bmp".
    const QString fileName = QFileInfo(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    // applicationDirPath needs the application object to exist.
    if (QCoreApplication::instance()) {
        const QString inApp = QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
        if (QFileInfo::exists(inApp))
            return inApp;
    }
    // Pictures that libraries ship as resources under /pictures.
    const QString shipped = QStringLiteral(":/pictures/") + fileName;
    if (QFileInfo::exists(shipped))
        return shipped;
    return {};
}

}  // namespace

// True only for names with a picture of their own. An unknown name ending in "!" gives false here,
// though picture still draws a square for it.
bool isStockPicture(const QString& name)
{
    const QString key = name.trimmed().toLower();
    bool message = false;
    messageIcon(key, &message);
    return message || painters().contains(key);
}

QStringList stockPictureNames()
{
    QStringList names = painters().keys();
    // The message icons are not in the painters table, so their names are repeated here and must
    // be kept in step with messageIcon.
    names << QStringLiteral("information!") << QStringLiteral("stopsign!") << QStringLiteral("exclamation!")
          << QStringLiteral("question!");
    // A QHash gives its keys in no fixed order; sorting makes the list the same from run to run.
    names.sort();
    return names;
}

// The closing "!" decides the way: with it the name is a stock picture and no file is looked for,
// without it the name is a file. A null pixmap comes back for an empty name, a size of zero or
// less, and a file not found or not readable.
QPixmap picture(const QString& name, int size)
{
    const QString key = name.trimmed().toLower();
    if (key.isEmpty() || size <= 0)
        return {};
    if (key.endsWith(QLatin1Char('!'))) {
        bool message = false;
        const QStyle::StandardPixmap sp = messageIcon(key, &message);
        // The style's own icons are asked for first and need an application, which owns the style.
        if (message && qApp)
            return qApp->style()->standardIcon(sp).pixmap(size, size);
        const auto it = painters().constFind(key);
        if (it != painters().constEnd())
            return drawStock(*it, size);
        // An unknown stock name: a neutral framed square.
        return drawStock(
            [](QPainter& p) {
                p.setPen(QPen(kInk, 1.5));
                p.setBrush(QColor(211, 215, 207));
                p.drawRect(QRectF(5, 5, 22, 22));
            },
            size);
    }
    const QString path = findFile(name.trimmed());
    if (path.isEmpty())
        return {};
    QPixmap pm(path);
    if (pm.isNull())
        return {};
    // The size is a box to fit into, not the exact result: a 64 x 32 picture asked for at 32 comes
    // out as 32 x 16.
    return pm.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QIcon pictureIcon(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (!trimmed.endsWith(QLatin1Char('!'))) {
        const QString path = findFile(trimmed);
        // The file goes to QIcon unscaled, unlike in picture, so the icon can scale it to the size
        // needed when it is shown.
        return path.isEmpty() ? QIcon() : QIcon(path);
    }
    QIcon icon;
    // A stock picture is drawn anew for these sizes, so that the icon has a sharp one near the
    // common sizes instead of stretching a single pixmap.
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(picture(trimmed, size));
    return icon;
}

// Pointers -------------------------------------------------------------------------

namespace {

// Separate from the picture table, although "help!" is a key in both: here it is a cursor shape,
// there a drawing.
const QHash<QString, Qt::CursorShape>& pointerShapes()
{
    static const QHash<QString, Qt::CursorShape> table = {
        {QStringLiteral("arrow!"), Qt::ArrowCursor},        {QStringLiteral("hourglass!"), Qt::WaitCursor},
        {QStringLiteral("appstarting!"), Qt::BusyCursor},   {QStringLiteral("hand!"), Qt::PointingHandCursor},
        {QStringLiteral("ibeam!"), Qt::IBeamCursor},        {QStringLiteral("cross!"), Qt::CrossCursor},
        {QStringLiteral("sizewe!"), Qt::SizeHorCursor},     {QStringLiteral("sizens!"), Qt::SizeVerCursor},
        {QStringLiteral("sizenesw!"), Qt::SizeBDiagCursor}, {QStringLiteral("sizenwse!"), Qt::SizeFDiagCursor},
        {QStringLiteral("size!"), Qt::SizeAllCursor},       {QStringLiteral("uparrow!"), Qt::UpArrowCursor},
        {QStringLiteral("help!"), Qt::WhatsThisCursor},     {QStringLiteral("icon!"), Qt::DragMoveCursor},
        {QStringLiteral("nodrop!"), Qt::ForbiddenCursor},
    };
    return table;
}

// The name last set, in the caller's own spelling; setPointer hands it back as the former pointer.
QString g_pointer = QStringLiteral("Arrow!");
// True while one entry on Qt's stack of override cursors is ours. It must change together with
// that stack, or endPointer would take off an entry pushed by other code or leave ours behind.
bool g_pointerOverride = false;

// May be called any number of times: the flag lets only the first call pop the stack, and later
// ones just set the name again.
void endPointer()
{
    if (g_pointerOverride) {
        QGuiApplication::restoreOverrideCursor();
        g_pointerOverride = false;
    }
    g_pointer = QStringLiteral("Arrow!");
}

}  // namespace

QStringList stockPointerNames()
{
    QStringList names = pointerShapes().keys();
    names.sort();
    return names;
}

// Looks in the table, then for a file, and falls back to the arrow, so the caller gets a usable
// cursor for a misspelt name too. An unknown name ending in "!" goes straight to the arrow.
QCursor pointerCursor(const QString& name)
{
    const QString key = name.trimmed().toLower();
    const auto it = pointerShapes().constFind(key);
    if (it != pointerShapes().constEnd())
        return QCursor(*it);
    if (!key.isEmpty() && !key.endsWith(QLatin1Char('!'))) {
        const QString path = findFile(name.trimmed());
        QPixmap pm(path);
        if (!path.isEmpty() && !pm.isNull())
            return QCursor(pm);
    }
    return QCursor(Qt::ArrowCursor);
}

// Gathers the PNG files of a folder into one icon, from which Qt picks by size when it draws. A
// folder that is missing or has none gives an empty icon.
QIcon iconOfPictures(const QString& folder)
{
    QIcon icon;
    for (const QFileInfo& picture : QDir(folder).entryInfoList({QStringLiteral("*.png")}, QDir::Files))
        icon.addFile(picture.filePath());
    return icon;
}

// Returns the name in force before the call, so a caller can pass it back later to restore it. An
// empty name or "Arrow!" ends the override; without an application nothing changes.
QString setPointer(const QString& name)
{
    const QString before = g_pointer;
    if (!qApp)
        return before;
    const QString key = name.trimmed().toLower();
    if (key.isEmpty() || key == QLatin1String("arrow!")) {
        endPointer();
        return before;
    }
    // Replacing the entry instead of pushing another keeps at most one of ours on the stack, which
    // is what the single restore in endPointer relies on.
    if (g_pointerOverride)
        QGuiApplication::changeOverrideCursor(pointerCursor(name));
    else
        QGuiApplication::setOverrideCursor(pointerCursor(name));
    // Must be read before the flag is set on the next line, or the timer below would not be
    // started.
    const bool first = !g_pointerOverride;
    g_pointerOverride = true;
    g_pointer = name.trimmed();
    // Fires once control is back in an event loop, so the pointer lasts as long as the running
    // code keeps the loop waiting. One timer is enough for a row of changes: hourglass, then
    // cross, both end with the first one's. A timer left over after an early return to the arrow
    // can also end a pointer set since.
    if (first)
        QTimer::singleShot(0, qApp, [] { endPointer(); });
    return before;
}

}  // namespace rt::ui
