// What a printed PDF holds, read with poppler's tools (poppler-utils):
// pdfText gives the text of one page (page > 0) or of all, laid out as
// printed, exactly as its text layer reads; pdfWords each word with its
// page and box (points from the sheet's top-left corner), and
// notPrintedWhole what they fail to show whole; pdfInfo a field of
// the document's information; pdfPages the number of pages, -1 when it
// cannot be read.
#pragma once

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace testsupport {

inline QString pdfText(const QString& pdf, int page = 0)
{
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << QStringLiteral("-layout") << pdf << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(20000))
        return {};
    // The text as the PDF's text layer holds it: what a search or a copy finds.
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct PdfWord {
    int page = 0;
    QString text;
    QRectF box;
};

inline QList<PdfWord> pdfWords(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(20000))
        return {};
    static const QRegularExpression tag(QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                                                       "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    int page = 0;
    for (auto it = tag.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page "))) {
            ++page;
            continue;
        }
        words.append({page, m.captured(5),
                      QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// What a printed PDF fails to show whole: each text of `shown` that is no
// word of it ("missing 工本费"), and each word reaching beyond the printable
// width from `left` to `right` (points from the sheet's left edge), cut at
// the paper's edge ("cut 领票公司 on page 2").
inline QStringList notPrintedWhole(const QString& pdf, const QStringList& shown, double left, double right)
{
    QStringList faults, words;
    for (const PdfWord& w : pdfWords(pdf)) {
        words << w.text;
        if (w.box.left() < left - 1 || w.box.right() > right + 1)
            faults << QStringLiteral("cut %1 on page %2").arg(w.text).arg(w.page);
    }
    for (const QString& text : shown)
        if (!words.contains(text))
            faults << QStringLiteral("missing ") + text;
    return faults;
}

// A field of the document's information as pdfinfo shows it ("Title",
// "Pages" ...); "" when the file cannot be read.
inline QString pdfInfo(const QString& pdf, const QString& field)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(20000);
    const QString start = field + QLatin1Char(':');
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(start))
            return line.mid(start.size()).trimmed();
    return {};
}

inline int pdfPages(const QString& pdf)
{
    bool ok = false;
    const int pages = pdfInfo(pdf, QStringLiteral("Pages")).toInt(&ok);
    return ok ? pages : -1;
}

}  // namespace testsupport
