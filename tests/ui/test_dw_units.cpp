// DataWindow.Units on real widgets: objects given in layout units, pixels,
// thousandths of an inch and thousandths of a centimetre draw, answer
// clicks, place the editor, resize, freeze columns and print at the size
// their numbers mean.
#include "runtime/dw/objectregistry.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/visual.h"

#include "support/mouse.h"
#include "support/shown.h"
#include "support/tempfolder.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace rt::ui;
using rt::Value;

namespace {

// Numbers of one object in one unit: a column `width` wide is 96 px, a
// height `cell` is 20 px and `band` 25 px.
struct UnitCase {
    int units;
    int width, cell, band;
};
constexpr UnitCase kUnits[] = {
    {0, 440, 80, 100},     // 440 * 7 / 32 = 96.25
    {1, 96, 20, 25},
    {2, 1000, 208, 260},   // 208 * 96 / 1000 = 19.97
    {3, 2540, 529, 661},   // 529 * 96 / 2540 = 19.99
};

// Registers a grid "d_units_<units>" of `columns` columns side by side,
// a, b, c ..., each with its title in the header; `extra` goes into the
// datawindow map.
QString gridObject(const UnitCase& u, int columns = 2, const QString& extra = QString())
{
    const QString name = QStringLiteral("d_units_%1_%2").arg(u.units).arg(columns);
    QString yaml = QStringLiteral("name: %1\npresentation: grid\n"
                                  "datawindow: { units: %2, header: { height: %3 }, detail: { height: %4 }%5 }\n"
                                  "columns:\n")
                       .arg(name)
                       .arg(u.units)
                       .arg(u.cell)
                       .arg(u.band)
                       .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra);
    QString texts = QStringLiteral("texts:\n");
    for (int i = 0; i < columns; ++i) {
        const QChar c = QLatin1Char(char('a' + i));
        yaml += QStringLiteral("  - { name: %1, type: char(10), tabsequence: %2, x: %3, y: 0, width: %4, height: %5 }\n")
                    .arg(c)
                    .arg(10 * (i + 1))
                    .arg(i * u.width)
                    .arg(u.width)
                    .arg(u.cell);
        texts += QStringLiteral("  - { name: %1_t, text: %2, band: header, x: %3, y: 0, width: %4, height: %5 }\n")
                     .arg(c)
                     .arg(c.toUpper())
                     .arg(i * u.width)
                     .arg(u.width)
                     .arg(u.cell);
    }
    rt::dw::registerObjectSource(name, yaml + texts);
    return name;
}

// A shown, active DataWindow on `object` with three rows (p, q, r: row 1
// shows pa, pb ...; the PDF text map of the print font has no digits).
struct Shown {
    DataWindow* dw = nullptr;

    explicit Shown(const QString& object, int width = 3000)
    {
        dw = rt::create<DataWindow>();
        dw->setSize(width, 1200);
        EXPECT_EQ(dw->setDataObject(object), 1);
        dw->importString(QStringLiteral("pa\tpb\tpc\tpd\nqa\tqb\tqc\tqd\nra\trb\trc\trd\n"));
        QWidget* w = dw->widget();
        testsupport::showActive(w);
        dw->painter()->sync();
    }
    ~Shown() { rt::destroy(dw); }

    QWidget* viewport() const { return dw->view()->viewport(); }
    QRect rect(const char* name) const { return dw->painter()->item(QString::fromUtf8(name))->rect; }
};

QString refName(const Value& v)
{
    auto* ref = qobject_cast<DwObjectRef*>(v.toObject());
    return ref ? ref->name() : QStringLiteral("<none>");
}

}  // namespace

TEST(DwUnits, ConversionRoundsToTheNearestPixelAndBack)
{
    struct Case {
        int value, units, x, y;
    } cases[] = {
        {440, 0, 96, 110},   {-440, 0, -96, -110}, {96, 1, 96, 96},     {-7, 1, -7, -7},
        {1000, 2, 96, 96},   {5, 2, 0, 0},         {6, 2, 1, 1},        {2540, 3, 96, 96},
        {13, 3, 0, 0},       {14, 3, 1, 1},        {-14, 3, -1, -1},    {3810, 3, 144, 144},
        {440, 7, 96, 110},   {440, -1, 96, 110},   // unknown units read as layout units
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " in units " << c.units);
        EXPECT_EQ(objectToPixelsX(c.value, c.units), c.x);
        EXPECT_EQ(objectToPixelsY(c.value, c.units), c.y);
    }
    // Every pixel survives the way to object units and back.
    for (int units = 0; units <= 3; ++units)
        for (int px = -300; px <= 300; ++px) {
            ASSERT_EQ(objectToPixelsX(pixelsToObjectX(px, units), units), px) << units;
            ASSERT_EQ(objectToPixelsY(pixelsToObjectY(px, units), units), px) << units;
        }
}

TEST(DwUnits, ColumnsSideBySideDrawAndAnswerClicksInEveryUnit)
{
    for (const UnitCase& u : kUnits) {
        SCOPED_TRACE(testing::Message() << "units " << u.units);
        Shown s(gridObject(u));
        DwPainter* p = s.dw->painter();
        EXPECT_EQ(s.rect("a"), QRect(0, 0, 96, 20));
        EXPECT_EQ(s.rect("b"), QRect(96, 0, 96, 20));
        EXPECT_EQ(s.rect("b_t"), QRect(96, 0, 96, 20));
        EXPECT_EQ(p->bandHeight(BandKind::Header), 20);
        EXPECT_EQ(p->bandHeight(BandKind::Detail), 25);
        EXPECT_EQ(p->contentWidth(), 192);
        // Describe answers the numbers as written.
        EXPECT_EQ(s.dw->describe(QStringLiteral("b.x b.width")),
                  QStringLiteral("%1\n%1").arg(u.width));

        QStringList clicked;
        s.dw->on("clicked", [&](rt::Object*, const rt::Args& a) {
            clicked << QStringLiteral("%1 %2").arg(a[2].toLong()).arg(refName(a[3]));
            return Value(0);
        });
        // Just left and just right of the border between a and b.
        testsupport::mouseClick(s.viewport(), s.dw->viewportPoint(2, QPoint(93, 10)));
        EXPECT_EQ(s.dw->getColumnName(), QStringLiteral("a"));
        testsupport::mouseClick(s.viewport(), s.dw->viewportPoint(3, QPoint(99, 10)));
        EXPECT_EQ(s.dw->getColumnName(), QStringLiteral("b"));
        EXPECT_EQ(s.dw->getRow(), 3);
        EXPECT_EQ(clicked, (QStringList{QStringLiteral("2 a"), QStringLiteral("3 b")}));
        // The editor lies over the cell of b in row 3.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        while (editor->parentWidget() && editor->parentWidget() != s.viewport())
            editor = editor->parentWidget();
        ASSERT_EQ(editor->parentWidget(), s.viewport());
        EXPECT_EQ(editor->geometry(), QRect(s.dw->viewportPoint(3, QPoint(96, 0)), QSize(96, 20)));
    }
}

TEST(DwUnits, ModifyOfTheUnitsTakesEffectAtOnce)
{
    Shown s(gridObject(kUnits[1]));   // 96 pixels wide
    ASSERT_EQ(s.dw->modify(QStringLiteral("DataWindow.Units=3")), QString());
    s.dw->painter()->sync();
    EXPECT_EQ(s.rect("b"), QRect(4, 0, 4, 1));   // 96 thousandths of a cm are 3.6 px
    s.dw->modify(QStringLiteral("DataWindow.Units=0 DataWindow.Zoom=200"));
    s.dw->painter()->sync();
    EXPECT_EQ(s.rect("b").width(), 2 * 21);      // 96 layout units are 21 px, zoomed after
}

TEST(DwUnits, ResizingAColumnByMouseWritesObjectUnits)
{
    Shown s(gridObject(kUnits[3]));
    const int edge = s.dw->viewportPoint(1, QPoint(96, 0)).x();
    testsupport::mousePress(s.viewport(), QPoint(edge, 5));
    testsupport::mouseMove(s.viewport(), QPoint(edge + 48, 5));
    testsupport::mouseRelease(s.viewport(), QPoint(edge + 48, 5));
    // 144 px are 1.5 inches.
    EXPECT_EQ(s.dw->describe(QStringLiteral("a.width a_t.width")), QStringLiteral("3810\n3810"));
    EXPECT_EQ(s.rect("a").width(), 144);
}

TEST(DwUnits, HorizontalScrollSplitAndScrollPositionInObjectUnits)
{
    // Four columns of an inch in a control narrower than them.
    Shown s(gridObject(kUnits[3], 4), pixelsToUnitsX(300));
    ASSERT_EQ(s.dw->modify(QStringLiteral("DataWindow.HorizontalScrollSplit=2540")), QString());
    QScrollBar* hs = s.dw->view()->horizontalScrollBar();
    ASSERT_GE(hs->maximum(), 40);
    const QPoint a = s.dw->viewportPoint(1, s.rect("a").center());
    const QPoint b = s.dw->viewportPoint(1, s.rect("b").center());
    hs->setValue(40);
    EXPECT_EQ(s.dw->viewportPoint(1, s.rect("a").center()), a);   // frozen left of the split
    EXPECT_EQ(s.dw->viewportPoint(1, s.rect("b").center()), b - QPoint(40, 0));
    testsupport::mouseClick(s.viewport(), QPoint(94, a.y()));
    EXPECT_EQ(s.dw->getColumnName(), QStringLiteral("a"));
    testsupport::mouseClick(s.viewport(), QPoint(98, a.y()));
    EXPECT_EQ(s.dw->getColumnName(), QStringLiteral("b"));
    // 40 px are 1058.3 thousandths of a centimetre.
    EXPECT_EQ(s.dw->describe(QStringLiteral("DataWindow.HorizontalScrollPosition")), QStringLiteral("1058"));
}

namespace {

struct Word {
    double xMin = -1, yMin = -1;
};

// The boxes (points from the page's top left) of the words of page 1.
QHash<QString, Word> pdfWords(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(20000))
        return {};
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QHash<QString, Word> out;
    auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput()));
    while (it.hasNext()) {
        const auto m = it.next();
        out.insert(m.captured(3), {m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return out;
}

}  // namespace

TEST(DwUnits, PrintedPagesHaveThePhysicalSizesOfTheObject)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    struct Case {
        UnitCase unit;
        const char* margins;   // as the object gives them; "" the default quarter inch
        double left, top;      // the margins in points
    } cases[] = {
        {kUnits[3], "print: { margin: { left: 2540, top: 1270 } }", 72, 36},
        {kUnits[2], "print: { margin: { left: 500, top: 1000 } }", 36, 72},
        {kUnits[2], "", 18, 18},
        {kUnits[0], "", 18, 18},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "units " << c.unit.units << " " << c.margins);
        Shown s(gridObject(c.unit, 2, QString::fromUtf8(c.margins)));
        const QString pdf = dir.filePath(QStringLiteral("units%1.pdf").arg(c.unit.units));
        ASSERT_EQ(s.dw->modify(QStringLiteral("DataWindow.Print.FileName='%1'").arg(pdf)), QString());
        ASSERT_EQ(s.dw->print(), 1);
        const QHash<QString, Word> words = pdfWords(pdf);
        ASSERT_TRUE(words.contains(QStringLiteral("pa")) && words.contains(QStringLiteral("pb"))
                    && words.contains(QStringLiteral("A")))
            << words.keys().join(QLatin1Char(' ')).toStdString();
        // Column a spans an inch: b's text starts 72 pt after a's.
        EXPECT_NEAR(words[QStringLiteral("pb")].xMin - words[QStringLiteral("pa")].xMin, 72, 1.5);
        // The first row lies a header (20 px, 15 pt) below the title.
        EXPECT_NEAR(words[QStringLiteral("pa")].yMin - words[QStringLiteral("A")].yMin, 15, 1.5);
        // The title sits at the margins, inside its cell by a few points.
        const Word title = words[QStringLiteral("A")];
        EXPECT_GE(title.xMin, c.left);
        EXPECT_LE(title.xMin, c.left + 6);
        EXPECT_GE(title.yMin, c.top);
        EXPECT_LE(title.yMin, c.top + 8);
    }
}
