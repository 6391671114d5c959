/*
 * Turns a comma-separated filter string into name filters for Qt's file dialog, runs that dialog
 * to choose a name to save under, and hands back the full path and the bare name.
 * fileDialogFilters() does the text work and getFileSaveName() gives its list to the dialog,
 * leaving the dialog's own filters in place when the list is empty. pathName is input as well as
 * output: it decides where the dialog starts.
 */
#include "runtime/ui/filedialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace rt::ui {

QStringList fileDialogFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char(','));
    QStringList result;
    // Parts are read in twos, so a last description without a partner is dropped; an empty filter
    // splits into one empty part and gives no pairs.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            QString pattern = p.trimmed();
            if (pattern == QLatin1String("*.*"))   // every file, with or without a dot
                pattern = QStringLiteral("*");
            if (pattern.isEmpty())
                continue;
            patterns << pattern;
            // "*.Txt" becomes "*.Txt *.txt *.TXT", for file systems that tell letter case apart.
            if (pattern.toLower() != pattern)
                patterns << pattern.toLower();
            if (pattern.toUpper() != pattern)
                patterns << pattern.toUpper();
        }
        if (patterns.isEmpty())
            continue;
        patterns.removeDuplicates();
        // A description that names its patterns in brackets shows them once.
        static const QRegularExpression trailing(QStringLiteral("\\s*\\([^()]*\\)$"));
        description.remove(trailing);
        if (description.isEmpty())
            description = patterns.constFirst();
        // The two-argument arg() fills both places at once, so a "%2" inside the description stays
        // as text.
        result << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return result;
}

int getFileSaveName(const QString& title, QString& pathName, QString& fileName, const QString& extension,
                    const QString& filter, QWidget* parent)
{
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = fileDialogFilters(filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!pathName.isEmpty()) {
        const QFileInfo start(pathName);
        if (start.isDir()) {
            dialog.setDirectory(start.absoluteFilePath());
        } else {
            dialog.setDirectory(start.absolutePath());
            dialog.selectFile(start.fileName());
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return 0;
    QString chosen = dialog.selectedFiles().constFirst();
    // "report" with the extension "xls" becomes "report.xls"; "report.txt" stays as it is.
    if (!extension.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1Char('.') + extension;
    const QFileInfo info(chosen);
    pathName = info.absoluteFilePath();
    fileName = info.fileName();
    return 1;
}

}  // namespace rt::ui
