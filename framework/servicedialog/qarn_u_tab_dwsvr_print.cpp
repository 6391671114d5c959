// Print page of the service dialog's tab: the range buttons keep
// is_page_range and the page field together; 确定 sends every choice of the
// page to the served DataWindow in one Modify and prints when it is
// accepted; 打印机... runs the printer set-up and lays any preview out anew.
//
// The command, in this order (each piece after the first begins with a
// blank): the include code of ddlb_range, collation, the page range (the
// printed page of the current row, not its page on screen, with the sheets
// that continue it across when the report is wider than the paper, or the
// page field as typed; only when not empty),
// the copies (only when not empty), the file name (print to file only),
// colour, quality, and the sheet's title (the title of the window holding
// the DataWindow; without one the DataWindow's Title) as document name when
// the DataWindow has none. The file name and the title are quoted by
// rt::dw::quotedLiteral, so typed text stays one value; a value without "'"
// or "~" reads exactly as written. The page field is refused unless it holds
// only digits, commas, blanks and hyphens: the refusal is shown like a
// refused command (the command so far, without asking for a file) and
// nothing is printed.
// Print to file writes PDF: the save dialog proposes "<sheet title>.pdf"
// (a "/" or "\" of the title read as "-"), extension pdf, filter "PDF (*.pdf)".
#include "framework/servicedialog/qarn_u_tab_dwsvr.h"

#include "framework-ext/u_dw.h"
#include "runtime/dw/literal.h"
#include "runtime/events.h"
#include "runtime/ui/datawindow_print.h"
#include "runtime/ui/filedialogs.h"
#include "runtime/ui/printjob.h"
#include "runtime/ui/window.h"

namespace {

// Digits, commas, blanks and hyphens only ("3,5,12-16").
bool isPageList(const QString& text)
{
    for (const QChar c : text)
        if ((c < u'0' || c > u'9') && c != u',' && c != u' ' && c != u'-')
            return false;
    return true;
}

// The title of the sheet the DataWindow is on; without one its own Title.
QString sheetTitle(u_dw* dw)
{
    const rt::ui::Window* sheet = dw->window();
    const QString title = sheet ? sheet->text().trimmed() : QString();
    return title.isEmpty() ? dw->title() : title;
}

}  // namespace

void qarn_u_tab_dwsvr::bind_print()
{
    const QString clicked = QStringLiteral("clicked");
    rt::bindEvent(rb_all, clicked, this, &qarn_u_tab_dwsvr::rb_all_clicked);
    rt::bindEvent(rb_current_page, clicked, this, &qarn_u_tab_dwsvr::rb_current_page_clicked);
    rt::bindEvent(rb_pages, clicked, this, &qarn_u_tab_dwsvr::rb_pages_clicked);
    rt::bindEvent(cb_print_ok, clicked, this, &qarn_u_tab_dwsvr::cb_print_ok_clicked);
    rt::bindEvent(cb_print_printer, clicked, this, &qarn_u_tab_dwsvr::cb_print_printer_clicked);
}

void qarn_u_tab_dwsvr::rb_all_clicked()
{
    sle_page_range->setText(QString());
    sle_page_range->setEnabled(false);
    is_page_range = QStringLiteral("a");
}

void qarn_u_tab_dwsvr::rb_current_page_clicked()
{
    sle_page_range->setText(QString());
    sle_page_range->setEnabled(false);
    is_page_range = QStringLiteral("c");
}

void qarn_u_tab_dwsvr::rb_pages_clicked()
{
    sle_page_range->setEnabled(true);
    is_page_range = QStringLiteral("p");
}

void qarn_u_tab_dwsvr::cb_print_ok_clicked()
{
    u_dw* dw = idw_parent.data();
    if (!dw)
        return;
    const QString range = ddlb_range->text();
    QString command = QStringLiteral("datawindow.print.page.rangeinclude = ");
    command += range == QStringLiteral("指定范围中的偶数页")   ? QStringLiteral("1")
               : range == QStringLiteral("指定范围中的奇数页") ? QStringLiteral("2")
                                                                : QStringLiteral("0");
    command += cbx_collate->isChecked() ? QStringLiteral(" datawindow.print.collate = yes")
                                        : QStringLiteral(" datawindow.print.collate = no");

    QString pages;
    if (is_page_range == QLatin1String("c")) {
        pages = dw->describePrinted(QStringLiteral("evaluate('page()',%1)").arg(dw->getRow()));
        // A report wider than the paper: the row's page with the sheets continuing it across.
        rt::ui::DwPrintSupport* support = rt::ui::DwPrintSupport::of(dw);
        const int across = support ? support->pageLayout()->pagesAcross() : 1;
        if (across > 1 && pages.toInt() > 0)
            pages += QLatin1Char('-') + QString::number(pages.toInt() + across - 1);
    } else if (is_page_range == QLatin1String("p"))
        pages = sle_page_range->text();
    const bool pagesRefused = is_page_range == QLatin1String("p") && !isPageList(pages);
    if (!pages.isEmpty())
        command += QStringLiteral(" datawindow.print.page.range = '") + pages + QLatin1Char('\'');
    if (!em_copies->text().isEmpty())
        command += QStringLiteral(" datawindow.print.copies = ") + em_copies->text();

    if (!pagesRefused && cbx_print_to_file->isChecked()) {
        QString title = sheetTitle(dw);
        title.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
        QString path = title.isEmpty() ? QString() : title + QStringLiteral(".pdf"), name;
        if (rt::ui::getFileSaveName(QStringLiteral("Print To File"), path, name, QStringLiteral("pdf"),
                                    QStringLiteral("PDF (*.pdf),*.pdf"), widget())
            != 1)
            return;
        command += QStringLiteral(" datawindow.print.filename = ") + rt::dw::quotedLiteral(path);
    }

    command += cbx_color->isChecked() ? QStringLiteral(" DataWindow.Print.Color='1'")
                                      : QStringLiteral(" DataWindow.Print.Color='2'");
    QString quality;
    const rt::ui::RadioButton* qualities[] = {rb_quality_0, rb_quality_1, rb_quality_2, rb_quality_3, rb_quality_4};
    for (int code = 0; code < 5; ++code)
        if (qualities[code]->isChecked())
            quality = QString::number(code);
    command += QStringLiteral(" DataWindow.Print.quality='") + quality + QLatin1Char('\'');
    if (dw->describe(QStringLiteral("DataWindow.Print.DocumentName")).trimmed().isEmpty())
        command += QStringLiteral(" DataWindow.Print.DocumentName=") + rt::dw::quotedLiteral(sheetTitle(dw));

    const QString error = pagesRefused
                              ? QStringLiteral("页码只能由数字、逗号、空格和连字符组成，例如 3,5,12-16")
                              : dw->modify(command);
    if (!error.isEmpty()) {
        cb_print_ok->of_messagebox(QStringLiteral("错误信息"),
                                   QStringLiteral("设置有误：") + error + QStringLiteral("\r\ncommand = ") + command);
        return;
    }
    if (dw->print() != 1) {
        const rt::ui::DwPrintSupport* support = rt::ui::DwPrintSupport::of(dw);
        const QString why = support ? support->lastError() : QString();
        cb_print_ok->of_messagebox(QStringLiteral("错误信息"), QStringLiteral("打印失败：") + why);
    }
}

void qarn_u_tab_dwsvr::cb_print_printer_clicked()
{
    u_dw* dw = idw_parent.data();
    if (!dw)
        return;
    rt::ui::printSetup(widget());
    sle_printer->setText(dw->describe(QStringLiteral("datawindow.printer")));
    // Preview off and on again: it lays its pages out for the printer now chosen.
    for (rt::ui::DataWindow* shown : {static_cast<rt::ui::DataWindow*>(dw), dw_printpreview}) {
        if (!shown || !of_describes_yes(shown, QStringLiteral("datawindow.print.preview")))
            continue;
        shown->setRedraw(false);
        shown->modify(QStringLiteral("datawindow.print.preview=no"));
        shown->modify(QStringLiteral("datawindow.print.preview=yes"));
        shown->setRedraw(true);
    }
}
