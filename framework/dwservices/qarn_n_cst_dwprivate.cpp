/*
 * Saves, restores and checks per-operator DataWindow layouts in an INI file. A section is a
 * window's class name, and its keys start with the DataWindow object's name: a piece count, the
 * numbered pieces of one Modify command, and a sort. Saving describes the control and cuts the
 * command into pieces. Loading joins them, checks every statement and sort key, and only then
 * changes the control. The default layout comes from the object's definition instead of the file,
 * and the file check applies the loading rules without a control.
 */
#include "framework/dwservices/qarn_n_cst_dwprivate.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework/dwservices/qarn_dwlayout.h"
#include "framework/app/qarn_globals.h"
#include "framework/app/qarn_logfile.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/expression.h"
#include "runtime/files.h"
#include "runtime/paths.h"
#include "runtime/profile.h"
#include "runtime/strings.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/windows.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>

namespace {

// Table order is the order in the saved command. The blanks at the edges separate the statements,
// so a new entry needs one before it. Each property here also needs an entry in the list of
// layoutStatements, or saved layouts would be refused on loading.
const qarn_dwlayout_piece kReportPieces[] = {
    {"DataWindow.zoom='", "DataWindow.zoom", "' "},
    {" DataWindow.Print.Preview.Zoom='", "DataWindow.Print.Preview.Zoom", "'"},
    {" DataWindow.Print.Preview.Rulers=", "DataWindow.Print.Preview.Rulers", ""},
    {" DataWindow.Print.Orientation='", "DataWindow.Print.Orientation", "'"},
    {" DataWindow.Print.Margin.Top='", "DataWindow.Print.Margin.Top", "'"},
    {" DataWindow.Print.Margin.Right='", "DataWindow.Print.Margin.Right", "'"},
    {" DataWindow.Print.Margin.Left='", "DataWindow.Print.Margin.Left", "'"},
    {" DataWindow.Print.Margin.Bottom='", "DataWindow.Print.Margin.Bottom", "'"},
};

// Saving passes the control's describe and the default layout a fresh datastore's, so both yield
// the same statements. The column count comes from the definition in both cases.
QString layoutCommand(const qarn_dwlayout_describe& describe, const QString& dataobject)
{
    return qarn_dwlayout_pieces(describe, kReportPieces)
           + qarn_dwlayout_columnpieces(describe, qarn_dwlayout_columncount(dataobject));
}

// The folder and name of the logged-in operator's layout file; a null
// folder when there is no application folder. The operator number has been
// checked.
struct LayoutFile {
    QString folder, name;
};
// Needs a live gnv_app, which callers test first.
LayoutFile layoutFile() { return {gnv_app->of_get_applocation(), gnv_app->of_get_userid() + QStringLiteral(".dwp")}; }

// Reads a layout file by the rules of the program's own files: 1 read, 0
// nothing there, -1 unreadable or refused (a refusal is logged).
int readLayout(const QString& folder, const QString& name, QByteArray& bytes)
{
    rt::FileRefusal why = rt::FileRefusal::None;
    // Callers must tell 0 from -1: no file yet is normal, while an unreadable one stops the work.
    const int read = rt::ownFileRead(folder, name, bytes, rt::OwnFileReadLimit, &why);
    if (read < 0 && why != rt::FileRefusal::None)
        qarn_log_line(rt::ownFileRefusalText(rt::withTrailingSlash(folder) + name, why));
    return read;
}

bool operatorUsable()
{
    // The operator number becomes a file name, so it must be usable as a part of one.
    return gnv_app->of_user_isavailable() && qarn_n_cst_appmanager::of_is_safe_filename_part(gnv_app->of_get_userid());
}

// "#n" with n a column number of the object.
bool isColumnNumber(const QString& text, int columnCount)
{
    // No leading zero is taken, so #0 and #01 fail. With 12 columns #12 passes and #13 does not.
    static const QRegularExpression number(QStringLiteral("^#([1-9][0-9]{0,4})$"));
    const auto m = number.match(text);
    return m.hasMatch() && m.captured(1).toInt() <= columnCount;
}

// What a saved property's value must be.
enum class ValueKind { Integer, Zoom, Flag };

bool valueFits(const QString& value, ValueKind kind)
{
    // Nine digits at most keep the number within an int: 999999999 is below 2147483647, so toInt()
    // cannot overflow.
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    switch (kind) {
    case ValueKind::Integer:
        return integer.match(value).hasMatch();
    case ValueKind::Zoom:
        // A zoom of 0 or less is refused, though it is a valid integer.
        return integer.match(value).hasMatch() && value.toInt() > 0;
    case ValueKind::Flag:
        return value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0
               || value.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0;
    }
    return false;
}

// The stored command rebuilt from the statements a save writes, each
// checked; false when it holds anything else.
bool layoutStatements(const QString& command, int columnCount, QString* rebuilt)
{
    std::vector<rt::dw::ModifyStatement> statements;
    // The command is split first and judged statement by statement; one bad statement refuses the
    // whole layout.
    if (!rt::dw::DataStore::splitModify(command, &statements))
        return false;
    // Lookup is case-sensitive, so property names must arrive from splitModify in lower case,
    // although the saved text has capitals.
    static const QHash<QString, ValueKind> reportProperties = {
        {QStringLiteral("zoom"), ValueKind::Zoom},
        {QStringLiteral("print.preview.zoom"), ValueKind::Zoom},
        {QStringLiteral("print.preview.rulers"), ValueKind::Flag},
        {QStringLiteral("print.orientation"), ValueKind::Integer},
        {QStringLiteral("print.margin.top"), ValueKind::Integer},
        {QStringLiteral("print.margin.right"), ValueKind::Integer},
        {QStringLiteral("print.margin.left"), ValueKind::Integer},
        {QStringLiteral("print.margin.bottom"), ValueKind::Integer},
    };
    static const QStringList columnProperties = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                                                 QStringLiteral("tabsequence")};
    QStringList taken;
    for (const rt::dw::ModifyStatement& st : statements) {
        const QString value = st.value.trimmed();
        QString object;
        if (st.object.compare(QLatin1String("datawindow"), Qt::CaseInsensitive) == 0) {
            const auto kind = reportProperties.constFind(st.property);
            if (kind == reportProperties.cend())
                return false;
            if (rt::dw::DataStore::isNoValue(value))
                continue;   // Describe had no value when it was saved
            if (!valueFits(value, *kind))
                return false;
            // Columns get no such exception for missing values, because a save writes no piece for
            // a column property without a value.
            object = QStringLiteral("DataWindow");
        } else if (isColumnNumber(st.object, columnCount) && columnProperties.contains(st.property)) {
            if (!valueFits(value, ValueKind::Integer))
                return false;
            object = st.object;
        } else {
            return false;
        }
        // The value goes in without apostrophes. This works because valueFits let through only
        // digits with an optional sign, or yes and no, so it holds no blank or quote:
        // #2.width='350' becomes #2.width=350.
        taken << object + QLatin1Char('.') + st.property + QLatin1Char('=') + value;
    }
    *rebuilt = taken.join(QLatin1Char(' '));
    return true;
}

// Whether every key of the sort names a column of the DataWindow.
bool sortNamesColumns(const QString& sort, const rt::dw::DataStore& ds)
{
    std::vector<rt::dw::SortKey> keys;
    // A sort that cannot be parsed, or that has no keys, is refused.
    if (!rt::dw::parseSortSpec(sort, &keys) || keys.empty())
        return false;
    for (const rt::dw::SortKey& key : keys) {
        // Each key must be just a column name or a number such as #3; any other expression is
        // refused.
        const QString name = key.expr->text().trimmed();
        if (ds.columnIndex(name) <= 0 && !isColumnNumber(name, ds.columnCount()))
            return false;
    }
    return true;
}

}  // namespace

bool qarn_n_cst_dwprivate::of_save_private(rt::ui::DataWindow* adw_parent, rt::WriteResult* written)
{
    // Cleared first, so an early return leaves no result of a previous save with the caller.
    if (written)
        *written = rt::WriteResult();
    if (!rt::isValid(adw_parent) || !rt::isValid(gnv_app) || !operatorUsable())
        return false;
    const rt::ui::Window* window = gnv_app->of_get_parentwindow(adw_parent);
    if (!window)
        return false;
    // The window's class is part of the address, so one DataWindow object used in two window
    // classes has two layouts.
    const QString section = window->className();
    const QString d = adw_parent->dataObject();
    const QString command =
        layoutCommand([adw_parent](const QString& p) { return adw_parent->describe(p); }, d);
    const LayoutFile file = layoutFile();
    if (file.folder.isNull())
        return false;

    // Every key of this DataWindow is changed in memory first; the file is
    // then replaced in one step.
    QByteArray bytes;
    // A missing file gives 0 and saving starts from an empty document. An unreadable one ends the
    // save here, so it is not replaced and other layouts in it are not lost.
    if (readLayout(file.folder, file.name, bytes) < 0)
        return false;
    rt::IniDocument doc = rt::IniDocument::parse(bytes);
    // Rounds up, so a shorter last piece is counted: if pieceLength were 100, 250 characters would
    // give (250 + 99) / 100 = 3 pieces.
    const qint16 n = qint16((command.size() + pieceLength - 1) / pieceLength);
    bool ok = doc.setValue(section, d + QStringLiteral("_no"), QString::number(n));
    // Pieces count from 1 while mid() counts from 0, hence k - 1. Higher-numbered pieces of an
    // earlier, longer save stay in the file, but the new count keeps them from being read.
    for (qint16 k = 1; ok && k <= n; ++k)
        ok = doc.setValue(section, d + QLatin1Char('_') + QString::number(k), command.mid((k - 1) * pieceLength, pieceLength));
    ok = ok && doc.setValue(section, d + QStringLiteral("_sort"), adw_parent->describe(QStringLiteral("DataWindow.Table.Sort")));
    if (!ok)
        return false;

    rt::FileRefusal why = rt::FileRefusal::None;
    // Writes the whole document back, including the sections and keys of other windows and
    // DataWindows.
    const rt::WriteResult replaced = rt::ownFileReplace(file.folder, file.name, doc.serialize(), true, 0666, &why);
    if (written)
        *written = replaced;
    if (replaced)
        return true;
    if (why != rt::FileRefusal::None)
        qarn_log_line(rt::ownFileRefusalText(rt::withTrailingSlash(file.folder) + file.name, why));
    return false;
}

// Returns 1 when the layout was applied, 0 when there is none to apply, and -1 when something is
// invalid or fails.
qint16 qarn_n_cst_dwprivate::of_load_private(rt::ui::DataWindow* adw_parent)
{
    if (!rt::isValid(adw_parent) || !rt::isValid(gnv_app))
        return -1;
    if (!operatorUsable())
        return 0;
    const rt::ui::Window* window = gnv_app->of_get_parentwindow(adw_parent);
    if (!window)
        return -1;
    const QString section = window->className();
    const QString d = adw_parent->dataObject();
    const LayoutFile file = layoutFile();
    if (file.folder.isNull())
        return -1;
    QByteArray bytes;
    const int read = readLayout(file.folder, file.name, bytes);
    // No file (0) and a failed read (-1) already have this method's meaning.
    if (read <= 0)
        return qint16(read);
    const rt::IniDocument doc = rt::IniDocument::parse(bytes);
    // A missing count reads as 0, which means no layout was saved for this DataWindow.
    const qint16 n = rt::toInteger(doc.value(section, d + QStringLiteral("_no")).value_or(QStringLiteral("0")));
    if (n == 0)
        return 0;
    if (n < 0)
        return -1;
    QString command;
    for (qint16 k = 1; k <= n; ++k) {
        const std::optional<QString> piece = doc.value(section, d + QLatin1Char('_') + QString::number(k));
        // A gap in the pieces would join unrelated halves of statements, so the layout is given
        // up.
        if (!piece)
            return -1;
        command += *piece;
    }
    QString layout;
    // Only the rebuilt text goes on to Modify, never the stored one. This check and the sort check
    // come before any change, so a refused file leaves the control as it was.
    if (!layoutStatements(command, qarn_dwlayout_columncount(d), &layout))
        return -1;
    const QString sort = doc.value(section, d + QStringLiteral("_sort")).value_or(QString()).trimmed();
    // With no saved sort, the control keeps its present one.
    const bool keepSort = sort.isEmpty() || rt::dw::DataStore::isNoValue(sort);
    if (!keepSort && !sortNamesColumns(sort, *adw_parent->dataStore()))
        return -1;

    if (!keepSort) {
        adw_parent->setSort(sort);
        adw_parent->sort();
    }
    // Modify answers with an empty text on success and an error text otherwise.
    return adw_parent->modify(layout, rt::dw::DataStore::layoutFilter()).isEmpty() ? 1 : -1;
}

bool qarn_n_cst_dwprivate::of_load_default(rt::ui::DataWindow* adw_parent)
{
    if (!rt::isValid(adw_parent) || !rt::isValid(gnv_app) || !gnv_app->of_user_isavailable())
        return false;
    rt::dw::DataStore definition;
    // A fresh datastore has the values as defined, untouched by what the operator moved, resized
    // or zoomed in the control.
    definition.setDataObject(adw_parent->dataObject());
    const QString command =
        layoutCommand([&definition](const QString& p) { return definition.describe(p); }, adw_parent->dataObject());
    adw_parent->modify(command, rt::dw::DataStore::layoutFilter());
    adw_parent->setSort(QString());
    adw_parent->sort();
    return true;
}

bool qarn_n_cst_dwprivate::of_is_layoutfile(const QString& as_filename)
{
    QByteArray bytes;
    // The path is split because reading takes folder and name apart. A missing file gives 0 and so
    // is no layout file.
    return readLayout(rt::folderPart(as_filename), rt::fileNamePart(as_filename), bytes) > 0 && of_is_layout(bytes);
}

bool qarn_n_cst_dwprivate::of_is_layout(const QByteArray& abytes)
{
    const rt::IniDocument doc = rt::IniDocument::parse(abytes);
    // The first group is greedy, so only the last suffix is cut off: d_list_2_no belongs to
    // d_list_2, and d_list_12 is piece 12 of d_list. A key of another form refuses the whole file.
    static const QRegularExpression entryKey(QStringLiteral("^(.+)_(no|sort|[1-9][0-9]{0,4})$"));
    static const QRegularExpression count(QStringLiteral("^[0-9]{1,4}$"));
    for (const QString& section : doc.sections()) {
        // A set, because one object has several keys but needs checking once.
        QSet<QString> objects;
        for (const QString& key : doc.keys(section)) {
            const auto m = entryKey.match(key);
            if (!m.hasMatch())
                return false;
            objects.insert(m.captured(1));
        }
        for (const QString& d : std::as_const(objects)) {
            const std::optional<QString> no = doc.value(section, d + QStringLiteral("_no"));
            if (!no)
                continue;   // pieces a longer, earlier save left: never read
            // The object's other keys are then not checked either, as loading ignores them without
            // a count.
            if (!count.match(no->trimmed()).hasMatch())
                return false;
            const int n = no->trimmed().toInt();
            QString command;
            for (int k = 1; k <= n; ++k) {
                const std::optional<QString> piece = doc.value(section, d + QLatin1Char('_') + QString::number(k));
                if (!piece)
                    return false;
                command += *piece;
            }
            QString layout;
            // An unknown object has a column count of 0, so any column statement saved for it is
            // refused here.
            if (!layoutStatements(command, qarn_dwlayout_columncount(d), &layout))
                return false;
            const QString sort = doc.value(section, d + QStringLiteral("_sort")).value_or(QString()).trimmed();
            if (sort.isEmpty() || rt::dw::DataStore::isNoValue(sort))
                continue;
            rt::dw::DataStore definition;
            // Sort keys are checked against the object's definition, since there is no control to
            // ask.
            if (definition.setDataObject(d) != 1 || !sortNamesColumns(sort, definition))
                return false;
        }
    }
    return true;
}
