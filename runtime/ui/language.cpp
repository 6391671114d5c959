#include "runtime/ui/language.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace rt::ui {

namespace {

// Texts Qt asks for under a context of Qt 6 that the catalog still files
// under the Qt 5 one: the file types' names moved from the file dialog to
// the file icon provider.
class MovedContexts : public QTranslator {
public:
    MovedContexts(const QTranslator* catalog, QObject* parent) : QTranslator(parent), catalog_(catalog) {}

    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation);  // the old entries have none
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        return catalog_->translate("QFileDialog", sourceText, nullptr, n);
    }
    bool isEmpty() const override { return false; }

private:
    const QTranslator* catalog_;
};

// A file dialog's list with its sizes and dates in the program's locale;
// the rest as Qt's file list gives it. Columns: name, size, type, date.
class FileListTexts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        const int column = index.column();
        if (role != Qt::DisplayRole || !files || (column != 1 && column != 3))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (column == 1)  // a folder shows no size
            return files->isDir(source) ? QIdentityProxyModel::data(index, role)
                                        : QVariant(QLocale().formattedDataSize(files->size(source)));
        const QDateTime modified = files->lastModified(source);  // a file time: the machine's clock
        return modified.isValid() ? QVariant(QLocale().toString(modified, QLocale::ShortFormat)) : QVariant();
    }
};

// Gives every file dialog that shows its own widgets (not the desktop's
// dialog) the list above when it first shows.
class FileDialogWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QFileDialog*>(watched);
                dialog && !dialog->proxyModel() && dialog->findChild<QFileSystemModel*>())
                dialog->setProxyModel(new FileListTexts(dialog));
        return false;
    }
};

}  // namespace

bool useProgramLanguage()
{
    static const char* const kMark = "rt_program_language";
    if (QObject* done = qApp->findChild<QObject*>(QLatin1String(kMark), Qt::FindDirectChildrenOnly))
        return done->property("loaded").toBool();
    auto* mark = new QObject(qApp);
    mark->setObjectName(QLatin1String(kMark));

    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto* catalog = new QTranslator(mark);
    const bool loaded = catalog->load(QStringLiteral("qtbase_zh_CN"),
                                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded) {
        QCoreApplication::installTranslator(new MovedContexts(catalog, mark));
        QCoreApplication::installTranslator(catalog);  // asked first: its own entries win
    }
    qApp->installEventFilter(new FileDialogWatch(mark));
    mark->setProperty("loaded", loaded);
    return loaded;
}

}  // namespace rt::ui
