// The DataWindow's pages on screen: the rows in view are the page that
// page(), pagecount(), "for page" aggregates and FirstRowOnPage /
// LastRowOnPage count, following the view as it scrolls and resizes, while
// preview and print keep the printed pages; and which moves of the current
// row scroll the view.
#include "runtime/ui/datawindow.h"
#include "runtime/ui/datawindow_print.h"
#include "support/mouse.h"
#include "support/shown.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace rt::ui;

namespace {

constexpr int kRowPixels = 25;     // d_ui_pagerows: rows 100 units high
constexpr int kFooterPixels = 20;  // and a footer of 80

// A shown DataWindow on d_ui_pagerows with rows 1..n whose body shows
// `rows` rows (a fraction: the last one in part).
struct PageRows {
    DataWindow* dw = nullptr;

    explicit PageRows(int n = 20, double rows = 4.5)
    {
        dw = rt::create<DataWindow>();
        dw->setSize(1600, 800);
        EXPECT_EQ(dw->setDataObject(QStringLiteral("d_ui_pagerows")), 1);
        QString text;
        for (int i = 1; i <= n; ++i)
            text += QStringLiteral("%1\n").arg(i);
        EXPECT_EQ(dw->importString(text), n);
        testsupport::showActive(dw->widget());
        showRows(rows);
    }
    ~PageRows() { rt::destroy(dw); }

    // Resizes the control so that its body is `rows` rows high.
    void showRows(double rows)
    {
        const int frame = dw->widget()->height() - viewport()->height();
        dw->setSize(dw->width(), pixelsToUnitsY(frame + kFooterPixels + int(rows * kRowPixels)));
        QApplication::processEvents();
        EXPECT_EQ(viewport()->height(), kFooterPixels + int(rows * kRowPixels));
    }
    void scrollTo(int pixels)
    {
        dw->view()->verticalScrollBar()->setValue(pixels);
        QApplication::processEvents();
        ASSERT_EQ(scrolled(), pixels);
    }
    int scrolled() const { return dw->view()->verticalScrollBar()->value(); }
    QWidget* viewport() const { return dw->view()->viewport(); }

    // What the view draws: the footer's text, and the rows shown (whole or in
    // part) that carry each mark.
    QString footer() const
    {
        DwPainter* p = dw->painter();
        p->sync();
        return p->displayText(*p->item(QStringLiteral("c_page")), dw->lastRowOnPage());
    }
    QList<long> marked(const char* mark) const
    {
        DwPainter* p = dw->painter();
        const DwItem* item = p->item(QString::fromUtf8(mark));
        QList<long> rows;
        for (long r = 1; r <= dw->rowCount(); ++r) {
            const int y = dw->viewportPoint(r, QPoint(0, 0)).y();  // above the view: negative
            const bool shown = y + kRowPixels > 0 && y < viewport()->height() - kFooterPixels;
            if (shown && p->isVisible(*item, r))
                rows << r;
        }
        return rows;
    }
};

}  // namespace

TEST(DataWindowPages, TheRowsInViewAreThePageAsTheViewScrollsAndResizes)
{
    PageRows v;
    struct Case {
        const char* name;
        double rows;         // body height in rows
        int scroll;          // pixels
        const char* onPage;  // FirstRowOnPage, LastRowOnPage
        const char* footer;  // first-last of the page, page()/pagecount()
        QList<long> firstMark, lastMark;
    } cases[] = {
        // Row 5 shows in part: it is drawn with the page but not on it, so
        // no mark stands on a row cut by the edge.
        {"top, four rows and a half", 4.5, 0, "1\n4", "1-4 1/5", {}, {4}},
        {"one row down", 4.5, 25, "2\n5", "2-5 2/6", {2}, {5}},
        {"row 1 cut at the top, row 5 at the bottom", 4.5, 12, "2\n4", "2-4 1/6", {2}, {4}},
        {"at the end", 4.5, 20 * 25 - 112, "17\n20", "17-20 5/5", {17}, {}},
        {"taller, back at the top", 8.5, 0, "1\n8", "1-8 1/3", {}, {8}},
        {"lower than one row", 0.6, 50, "3\n3", "3-3 3/20", {3}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v.showRows(c.rows);
        v.scrollTo(c.scroll);
        EXPECT_EQ(v.dw->describe(QStringLiteral("DataWindow.FirstRowOnPage DataWindow.LastRowOnPage")),
                  QString::fromLatin1(c.onPage));
        EXPECT_EQ(QStringLiteral("%1\n%2").arg(v.dw->firstRowOnPage()).arg(v.dw->lastRowOnPage()),
                  QString::fromLatin1(c.onPage));
        EXPECT_EQ(v.footer(), QString::fromLatin1(c.footer));
        EXPECT_EQ(v.marked("mark_first"), c.firstMark);
        EXPECT_EQ(v.marked("mark_last"), c.lastMark);
    }
}

TEST(DataWindowPages, PreviewAndPrintCountThePrintedPages)
{
    PageRows v(120, 4.5);
    const auto page = [&](long row) { return v.dw->describe(QStringLiteral("evaluate('page()', %1)").arg(row)); };
    const auto printedPage = [&](long row) {
        return v.dw->describePrinted(QStringLiteral("evaluate('page()', %1)").arg(row));
    };
    const QString printedLast = printedPage(120);
    ASSERT_GT(printedLast.toInt(), 1);
    ASSERT_NE(page(120), printedLast);  // 4 rows a page on screen, many on paper
    EXPECT_EQ(v.dw->describePrinted(QStringLiteral("DataWindow.FirstRowOnPage")), QStringLiteral("1"));
    EXPECT_EQ(v.dw->describe(QStringLiteral("evaluate('pagecount()', 1)")), QStringLiteral("30"));

    ASSERT_EQ(v.dw->modify(QStringLiteral("DataWindow.Print.Preview=yes")), QString());
    QApplication::processEvents();
    DwPrintSupport* support = DwPrintSupport::of(v.dw);
    ASSERT_TRUE(support && support->isPreview());
    EXPECT_EQ(page(120), printedLast);
    EXPECT_EQ(v.dw->describe(QStringLiteral("evaluate('pagecount()', 1)")), printedLast);
    // The rows on the page are those of the sheet at the top of the preview.
    const QString lastSheet = v.dw->describe(QStringLiteral("evaluate('first(getrow() for page)', 120)"));
    EXPECT_EQ(v.dw->describe(QStringLiteral("DataWindow.FirstRowOnPage")), QStringLiteral("1"));
    QScrollBar* sheets = support->preview()->verticalScrollBar();
    sheets->setValue(sheets->maximum());
    QApplication::processEvents();
    EXPECT_EQ(v.dw->describe(QStringLiteral("DataWindow.FirstRowOnPage DataWindow.LastRowOnPage")),
              lastSheet + QStringLiteral("\n120"));

    ASSERT_EQ(v.dw->modify(QStringLiteral("DataWindow.Print.Preview=no")), QString());
    QApplication::processEvents();
    EXPECT_EQ(page(120), QStringLiteral("30"));
    EXPECT_EQ(v.dw->describe(QStringLiteral("DataWindow.FirstRowOnPage DataWindow.LastRowOnPage")),
              QStringLiteral("1\n4"));
}

TEST(DataWindowPages, SetRowLeavesTheViewWhereTheOperatorsMovesAndScrollToRowScroll)
{
    PageRows v(20, 4.5);
    v.dw->setFocus();
    QList<long> changed;
    v.dw->on("rowfocuschanged", [&changed](rt::Object*, const rt::Args& a) {
        changed << long(a.at(0).toLong());
        return rt::Value(0);
    });
    struct Case {
        const char* name;
        std::function<void()> move;
        long row;
        bool inView;  // on the page afterwards; otherwise the view did not move
    } cases[] = {
        {"setRow to a row below the view", [&] { EXPECT_EQ(v.dw->setRow(15), 1); }, 15, false},
        {"setRow to the row cut by the bottom edge", [&] { EXPECT_EQ(v.dw->setRow(5), 1); }, 5, false},
        {"scrollToRow", [&] { EXPECT_EQ(v.dw->scrollToRow(15), 1); }, 15, true},
        {"the down key", [&] { testsupport::keyClick(v.dw->view(), Qt::Key_Down); }, 16, true},
        // Down to row 16 put it at the bottom edge, row 12 cut by the top one.
        {"a click on the row cut by the top edge",
         [&] {
             const long cut = v.dw->firstRowOnPage() - 1;
             ASSERT_EQ(cut, 12);
             testsupport::mouseClick(v.viewport(), v.dw->viewportPoint(cut, QPoint(5, 20)));
         },
         12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = v.scrolled();
        changed.clear();
        c.move();
        QApplication::processEvents();
        EXPECT_EQ(v.dw->getRow(), c.row);
        EXPECT_EQ(changed, QList<long>{c.row});
        if (c.inView) {
            EXPECT_LE(v.dw->firstRowOnPage(), c.row);
            EXPECT_GE(v.dw->lastRowOnPage(), c.row);
        } else {
            EXPECT_EQ(v.scrolled(), before);
        }
    }
}
