// What a printed PDF holds, read with poppler's tools (poppler-utils):
// pdfText gives the text of one page (page > 0) or of all, laid out as
// printed; pdfPages the number of pages, -1 when it cannot be read.
#pragma once

#include <QProcess>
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
    // The CJK font draws some characters (页, 比 ...) with the glyph they
    // share with a radical, which the PDF's text map gives back: read the
    // radicals as the characters; every other character stays as printed.
    QString text = QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0x2EDA), QChar(0x9875));
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        out += c.unicode() >= 0x2F00 && c.unicode() <= 0x2FDF ? QString(c).normalized(QString::NormalizationForm_KC)
                                                              : QString(c);
    return out;
}

inline int pdfPages(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(20000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

}  // namespace testsupport
