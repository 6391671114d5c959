// The widest DataWindow object of the system, found among all of them by
// the width it draws, printed into a PDF: it goes on over sheets across the
// paper, and every column's title stands whole on one of them.
#include "support/pdftext.h"

#include "runtime/dw/datastore.h"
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
    const QString pdf = dir.filePath(QStringLiteral("widest.pdf"));
    auto* dw = rt::create<rt::ui::DataWindow>();
    ASSERT_EQ(dw->setDataObject(widest), 1);
    ASSERT_EQ(dw->insertRow(0), 1);
    ASSERT_EQ(dw->modify(QStringLiteral("DataWindow.Print.FileName=%1").arg(rt::dw::quotedLiteral(pdf))), QString());
    ASSERT_EQ(dw->print(), 1);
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

}  // namespace
