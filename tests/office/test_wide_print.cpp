// The widest DataWindow object of the system, found among all of them by
// the width it draws, printed into a PDF: it goes on over sheets across the
// paper, and every column's title stands whole on one of them. Every object
// that prints across: each continuation sheet tells which row each of its
// lines belongs to.
#include "support/tempfolder.h"
#include "support/pdftext.h"

#include "runtime/dw/datastore.h"
#include "runtime/dw/definition.h"
#include "runtime/dw/literal.h"
#include "runtime/dw/objectregistry.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/datawindow_paint.h"
#include "runtime/ui/datawindow_print.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using rt::ui::BandKind;
using rt::ui::DwPainter;

TEST(WidePrint, TheWidestObjectPrintsEveryColumnWhole)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QString widest;
    int width = 0;
    for (const QString& name : rt::dw::objectNames()) {
        rt::dw::DataStore ds;
        if (ds.setDataObject(name) != 1)
            continue;
        DwPainter painter(&ds);
        painter.sync();
        if (painter.presentation() != QLatin1String("graph") && painter.contentWidth() > width) {
            width = painter.contentWidth();
            widest = name;
        }
    }
    ASSERT_FALSE(widest.isEmpty());
    SCOPED_TRACE(widest.toStdString());

    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    const QString pdf = dir.filePath(QStringLiteral("widest.pdf"));
    auto* dw = rt::create<rt::ui::DataWindow>();
    ASSERT_EQ(dw->setDataObject(widest), 1);
    ASSERT_EQ(dw->insertRow(0), 1);
    ASSERT_EQ(dw->modify(QStringLiteral("DataWindow.Print.FileName=%1").arg(rt::dw::quotedLiteral(pdf))), QString());
    ASSERT_EQ(dw->print(), 1) << rt::ui::DwPrintSupport::of(dw)->lastError().toStdString();
    rt::ui::DwPageLayout* layout = rt::ui::DwPrintSupport::of(dw)->pageLayout();
    EXPECT_GE(layout->pagesAcross(), 2);
    EXPECT_EQ(testsupport::pdfPages(pdf), layout->pages());

    // The column titles: every text of the header band.
    DwPainter painter(dw->dataStore());
    painter.sync();
    QStringList titles;
    for (const rt::ui::DwItem& it : painter.items())
        if (it.band == BandKind::Header && it.kind == rt::dw::ObjectKind::Text && !it.outside
            && painter.isVisible(it, 1))
            titles += painter.displayText(it, 1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    EXPECT_GE(titles.size(), 10);
    const QRect printable = layout->printablePixels();
    EXPECT_EQ(testsupport::notPrintedWhole(pdf, titles, printable.left() * 0.75, (printable.right() + 1) * 0.75)
                  .join(QLatin1Char('\n'))
                  .toStdString(),
              "");
    rt::destroy(dw);
}

// The columns of `def` its SELECT ties to a retrieval argument
// ("air_code3 = :tkt_code3"): one value in every row a retrieve gives.
std::vector<int> boundColumns(const rt::dw::Definition& def)
{
    static const QRegularExpression tied(
        QStringLiteral("([A-Za-z_][\\w.]*)\\s*=\\s*:\\w+|:\\w+\\s*=\\s*([A-Za-z_][\\w.]*)"));
    std::vector<int> out;
    for (auto m = tied.globalMatch(def.dw.value(QStringLiteral("table.select"))); m.hasNext();) {
        const QRegularExpressionMatch match = m.next();
        const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        for (size_t i = 0; i < def.columns.size(); ++i)
            if (def.columns[i].dbName().compare(name, Qt::CaseInsensitive) == 0
                || def.columns[i]
                           .dbName()
                           .section(QLatin1Char('.'), -1)
                           .compare(name.section(QLatin1Char('.'), -1), Qt::CaseInsensitive)
                       == 0)
                out.push_back(int(i) + 1);
    }
    return out;
}

// A value of column `column` of `def` for row `row` (1 to 3) unlike any
// other value printed.
rt::Value rowValue(const rt::dw::Column& column, int index, int row)
{
    const int n = 7000 + index * 10 + row;
    switch (column.type.valueType) {
    case rt::Type::String:
        if (!column.codeTable.empty())
            return rt::Value(column.codeTable[size_t(row - 1) % column.codeTable.size()].data);
        // "K7011", or its last digits where fewer characters fit.
        return rt::Value(column.type.length > 0 && column.type.length < 5 ? QString::number(n).right(column.type.length)
                                                                          : QStringLiteral("K%1").arg(n));
    case rt::Type::Date:
    case rt::Type::DateTime:
        return rt::Value(QStringLiteral("2031-%1-%2 0%3:00:00")
                             .arg(row, 2, 10, QLatin1Char('0'))
                             .arg(index % 28 + 1, 2, 10, QLatin1Char('0'))
                             .arg(row))
            .convert(column.type.valueType);
    default: return rt::Value(QString::number(n)).convert(column.type.valueType);
    }
}

}  // namespace

// Every object that prints across, with three rows that differ in the
// columns that tell them apart (rt::dw::rowIdentityColumns, less those the
// SELECT ties to an argument, alike in every retrieved row, as the stock
// code of the ticket history reads "999" on every line): each continuation
// sheet shows, for each row, what tells it apart, as it is shown.
TEST(WidePrint, ContinuationSheetsTellEachRow)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    constexpr int kRows = 3;
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    QStringList faults, across;
    for (const QString& name : rt::dw::objectNames()) {
        {
            rt::dw::DataStore ds;
            if (ds.setDataObject(name) != 1)
                continue;
            DwPainter painter(&ds);
            painter.sync();
            if (painter.presentation() == QLatin1String("graph")
                || rt::ui::DwPageLayout(&ds, &painter).pagesAcross() < 2)
                continue;
        }
        auto* dw = rt::create<rt::ui::DataWindow>();
        EXPECT_EQ(dw->setDataObject(name), 1);
        const rt::dw::Definition& def = *dw->dataStore()->definition();
        // A record by its key (a sale's face by its flow number): one row.
        const std::vector<int> bound = boundColumns(def);
        int keys = 0, boundKeys = 0;
        for (size_t i = 0; i < def.columns.size(); ++i)
            if (def.columns[i].isKey()) {
                ++keys;
                boundKeys += std::find(bound.begin(), bound.end(), int(i) + 1) != bound.end();
            }
        if (keys > 0 && boundKeys == keys) {
            rt::destroy(dw);
            continue;
        }
        across << name;
        std::vector<int> telling;
        for (const int c : rt::dw::rowIdentityColumns(def, dw->dataStore()->sortCriteria()))
            if (std::find(bound.begin(), bound.end(), c) == bound.end())
                telling.push_back(c);
        for (int r = 1; r <= kRows; ++r) {
            EXPECT_EQ(dw->insertRow(0), r);
            for (size_t i = 0; i < telling.size(); ++i)
                EXPECT_EQ(dw->setItem(r, telling[i], rowValue(def.columns[size_t(telling[i] - 1)], int(i), r)), 1);
        }
        // What each row shows in those columns (hidden ones tell nothing).
        DwPainter painter(dw->dataStore());
        painter.sync();
        std::vector<QStringList> shown(kRows + 1);
        for (const rt::ui::DwItem& it : painter.items())
            if (it.band == BandKind::Detail && it.kind == rt::dw::ObjectKind::Column && !it.outside
                && it.rect.width() > 0 && painter.isVisible(it, 1)
                && std::find(telling.begin(), telling.end(), it.column) != telling.end())
                for (int r = 1; r <= kRows; ++r)
                    shown[size_t(r)] << painter.displayText(it, r).trimmed();
        if (shown[1].isEmpty()) {
            faults << name + QStringLiteral(": no column shown tells its rows apart");
            rt::destroy(dw);
            continue;
        }
        for (int r = 2; r <= kRows; ++r)
            if (shown[size_t(r)] == shown[1])
                faults << name + QStringLiteral(": rows 1 and %1 show alike (%2)").arg(r).arg(shown[1].join(u' '));

        const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
        EXPECT_EQ(dw->modify(QStringLiteral("DataWindow.Print.FileName=%1").arg(rt::dw::quotedLiteral(pdf))),
                  QString());
        ASSERT_EQ(dw->print(), 1) << name.toStdString() << ": "
                                  << rt::ui::DwPrintSupport::of(dw)->lastError().toStdString();
        rt::ui::DwPageLayout* layout = rt::ui::DwPrintSupport::of(dw)->pageLayout();
        const int sheets = layout->pages(), wide = layout->pagesAcross();
        EXPECT_EQ(testsupport::pdfPages(pdf), sheets) << name.toStdString();
        for (int sheet = 1; sheet <= sheets; ++sheet) {
            if ((sheet - 1) % wide == 0)
                continue;
            const QString text = testsupport::pdfText(pdf, sheet);
            for (int r = 1; r <= kRows; ++r)
                for (const QString& value : shown[size_t(r)])
                    if (!text.contains(value))
                        faults << name + QStringLiteral(": sheet %1 lacks %2 of row %3").arg(sheet).arg(value).arg(r);
        }
        rt::destroy(dw);
    }
    EXPECT_FALSE(across.isEmpty());
    EXPECT_TRUE(across.contains(QStringLiteral("dw_tkt_status_log_ask"))) << across.join(u' ').toStdString();
    EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "");
}
