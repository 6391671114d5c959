/*
 * Turns database errors into Chinese text, both for the entries of the database-error log and for
 * the message boxes of the application manager. The manager raises the log event first and builds
 * its box afterwards, so both draw their cause, window and buffer wording from the same functions
 * here. Those cause and buffer fragments carry their own line end, which lets a caller append the
 * next label directly. An error about a value that does not fit takes another path in the box: one
 * sentence naming the field. Log entries, including those for a failed statement of a transaction,
 * all leave through one writer.
 */
#include "framework/app/qarn_n_cst_dberrorlog.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_tr.h"
#include "framework/app/qarn_logfile.h"
#include "runtime/dberror.h"
#include "runtime/dw/datastore.h"
#include "runtime/strings.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/window.h"

#include <QRegularExpression>

namespace {

// Describe through the DataWindow control or the datastore; "!" (no such
// object) for anything else.
QString describeOf(rt::Object* object, const QString& property)
{
    if (auto* dw = qobject_cast<rt::ui::DataWindow*>(object))
        return dw->describe(property);
    if (auto* ds = qobject_cast<rt::dw::DataStore*>(object))
        return ds->describe(property);
    return QStringLiteral("!");
}

// The display name of a column: its tag text, else the text of its header
// "<column>_t", else the column name itself; without surrounding blanks.
QString columnDisplayName(rt::Object* object, const QString& zd)
{
    // An empty tag or "?" leads on to the header text, whereas "!" (no such column or object)
    // skips the header and gives the column name at once.
    QString zwm = describeOf(object, zd + QStringLiteral(".tag")).trimmed();
    if (zwm.isEmpty() || zwm == QLatin1String("?"))
        zwm = describeOf(object, zd + QStringLiteral("_t.text"));
    if (zwm == QLatin1String("!"))
        zwm = zd;
    // A header text is trimmed only here, so the test for "!" is repeated: a missing header
    // "name_t" turns "!" into "name".
    zwm = zwm.trimmed();
    if (zwm == QLatin1String("!"))
        zwm = zd;
    return zwm;
}

// The column named in a not-null error text: "... column 'name' ...". The
// name starts 8 characters after "column" and ends before the next quote;
// without "column" the search starts at the 8th character.
QString notNullColumn(const QString& sqlerrtext)
{
    // In "column 'dept'" the word takes 6 characters, the blank and the opening quote 2 more, so
    // +8 lands on the "d". When the word is missing, indexOf gives -1 and the search starts at
    // index 7.
    const qsizetype start = sqlerrtext.indexOf(QLatin1String("column")) + 8;
    const qsizetype quote = sqlerrtext.indexOf(QLatin1Char('\''), start);
    // Without a closing quote the result is a null string, so no half-read name is passed on.
    return quote < 0 ? QString() : sqlerrtext.mid(start, quote - start);
}

}  // namespace

// Every branch ends with qarn_crlf: the callers put the next label straight after it, and
// unfitText cuts exactly that length off again. The codes for which of_show_dberror shows a
// message of its own still need their case here, because the log entry is built from this text for
// every code.
QString qarn_n_cst_dberrorlog::causeText(rt::Object* apo_dwds, qint32 sqldbcode, const QString& sqlerrtext)
{
    switch (sqldbcode) {
    case -193:
    case 2627: return QStringLiteral("主键不唯一！！") + qarn_crlf;
    case -194: return QStringLiteral("无被引用值！！") + qarn_crlf;
    case -195:
    case 515:
        return columnDisplayName(apo_dwds, notNullColumn(sqlerrtext)) + QStringLiteral(" 字段不能为空！！") + qarn_crlf;
    case -198:
    case 547: return QStringLiteral("引用完整性错误！！") + qarn_crlf;
    case -3: return QStringLiteral("数据在检索后更新前已被修改！！！") + qarn_crlf;
    case 10005: return QStringLiteral("数据库连接失败！！") + qarn_crlf;
    case 10025: return QStringLiteral("网络故障，请与数据库管理员联系！！") + qarn_crlf;
    case 1205: return QStringLiteral("数据库正忙（其他程序正在写入），请稍后再保存！！") + qarn_crlf;
    case 8115: return QStringLiteral("数值超出该字段的范围！！") + qarn_crlf;
    case 8152: return QStringLiteral("内容超出该字段的长度！！") + qarn_crlf;
    case 22021: return QStringLiteral("内容含有控制字符！！") + qarn_crlf;
    default: return QStringLiteral("未知错误") + qarn_crlf;
    }
}

// of_show_dberror asks this after its checks for an unreachable server and a busy database; true
// replaces the detailed box with the sentence from unfitText.
bool qarn_n_cst_dberrorlog::isUnfitCode(qint32 sqldbcode)
{
    return sqldbcode == rt::DbCode::Truncated || sqldbcode == rt::DbCode::NumericOverflow
           || sqldbcode == rt::DbCode::BadText;
}

QString qarn_n_cst_dberrorlog::unfitText(rt::Object* apo_dwds, qint32 sqldbcode, const QString& sqlerrtext,
                                         int buffer, qint32 row)
{
    // The number is cast to the enum below and used to read rows, so one outside the known buffers
    // is treated as the primary buffer.
    if (buffer < 0 || buffer > int(rt::dw::Buffer::Filter))
        buffer = int(rt::dw::Buffer::Primary);
    rt::dw::DataStore* ds = nullptr;
    if (auto* dw = qobject_cast<rt::ui::DataWindow*>(apo_dwds))
        ds = dw->dataStore();
    else
        ds = qobject_cast<rt::dw::DataStore*>(apo_dwds);
    if (ds) {
        // The row's value the engine measures as not fitting: its own words.
        rt::dw::DataStore::Fit fit{};
        // Column numbers start at 1, so 0 means that no value was found unfit and the search goes
        // on in the error text.
        if (const int col = ds->unfitColumn(row, rt::dw::Buffer(buffer), &fit))
            return ds->fitText(col, fit);
        // A value the database refused though the engine let it pass: the
        // column it names ("column 'x'", SQLite), else the row's text longer
        // than the width it names (PostgreSQL: "character varying(30)", or
        // "值太长了(30)" from a server whose lc_messages is Chinese; the
        // width, in parentheses, is read alone).
        int col = 0;
        static const QRegularExpression named(QStringLiteral("column '([A-Za-z0-9_]+)'"));
        static const QRegularExpression width(QStringLiteral("\\((\\d+)\\)"));
        // A column name in the text takes precedence: when it matches, the width is not tried,
        // even if no column of the datastore bears that name.
        if (const auto m = named.match(sqlerrtext); m.hasMatch()) {
            for (int c = 1; c <= ds->columnCount() && col == 0; ++c) {
                const QString db = ds->column(c)->dbName();
                // Only the part after the last dot counts, so "staff.name" matches a reported
                // "Name"; letter case is ignored.
                if (db.section(QLatin1Char('.'), -1).compare(m.captured(1), Qt::CaseInsensitive) == 0)
                    col = c;
            }
        } else if (const auto w = width.match(sqlerrtext);
                   w.hasMatch() && sqldbcode == rt::DbCode::Truncated && row >= 1
                   && row <= ds->rowCount(rt::dw::Buffer(buffer))) {
            const int n = w.captured(1).toInt();
            for (int c = 1; c <= ds->columnCount() && col == 0; ++c) {
                const rt::Value v = ds->getItem(row, c, rt::dw::Buffer(buffer));
                // With "character varying(30)" n is 30, so the first text column holding 31 or
                // more characters is taken. Nulls and columns of other types are passed over.
                if (ds->column(c)->type.valueType == rt::Type::String && !v.isNull()
                    && rt::characterCount(v.toString()) > n)
                    col = c;
            }
        }
        if (col > 0) {
            const QString caption = ds->columnCaption(col);
            switch (sqldbcode) {
            case rt::DbCode::Truncated: return QStringLiteral("数据项“%1”的内容太长，不能保存！！").arg(caption);
            case rt::DbCode::NumericOverflow:
                return QStringLiteral("数据项“%1”的数值超出该字段的范围！！").arg(caption);
            // Reached for BadText, the remaining code that isUnfitCode accepts.
            default: return QStringLiteral("数据项“%1”含有控制字符！！").arg(caption);
            }
        }
    }
    // No column could be named, or the object has no datastore: the general cause is used, without
    // its line end because it stands alone in the box.
    return causeText(apo_dwds, sqldbcode, sqlerrtext).chopped(qarn_crlf.size());
}

QString qarn_n_cst_dberrorlog::bufferText(int buffer)
{
    switch (rt::dw::Buffer(buffer)) {
    case rt::dw::Buffer::Primary: return QStringLiteral("主缓冲区") + qarn_crlf;
    case rt::dw::Buffer::Delete: return QStringLiteral("删除缓冲区") + qarn_crlf;
    case rt::dw::Buffer::Filter: return QStringLiteral("过滤缓冲区") + qarn_crlf;
    }
    // A number outside the three buffers gives a null string, without a line end.
    return QString();
}

// Null when the manager is gone or the object lies on no window, as with a datastore; callers then
// leave the window lines out.
rt::ui::Window* qarn_n_cst_dberrorlog::parentWindow(rt::Object* apo_dwds)
{
    return rt::isValid(gnv_app) ? gnv_app->of_get_parentwindow(apo_dwds) : nullptr;
}

// Raised by name from qarn_dberror with these arguments in this order, so name and signature must
// stay in step with that call.
void qarn_n_cst_dberrorlog::qarn_dberror_log(rt::Object* apo_dwds, qint32 sqldbcode, const QString& sqlerrtext,
                                             const QString& sqlsyntax, int buffer, qint32 row)
{
    if (!rt::isValid(gnv_app))
        return;
    // A dead object is still logged: as null it fails the casts below, its names stay empty, and a
    // not-null error shows the bare column name.
    if (!rt::isValid(apo_dwds))
        apo_dwds = nullptr;
    QString errtext = QStringLiteral("错误代码：") + QString::number(sqldbcode) + qarn_crlf
                      + QStringLiteral("错误行号：") + QString::number(row) + qarn_crlf + QStringLiteral("可能错误：")
                      + causeText(apo_dwds, sqldbcode, sqlerrtext);
    if (rt::ui::Window* window = parentWindow(apo_dwds)) {
        errtext += QStringLiteral("窗 口 名：") + window->className() + qarn_crlf + QStringLiteral("窗口标题：")
                   + window->text() + qarn_crlf;
    }
    if (auto* dw = qobject_cast<rt::ui::DataWindow*>(apo_dwds)) {
        errtext += QStringLiteral("数据窗标题：") + dw->title() + qarn_crlf + QStringLiteral("数据窗名：")
                   + dw->objectName() + qarn_crlf + QStringLiteral("数据窗对象名：") + dw->dataObject() + qarn_crlf;
    } else {
        auto* ds = qobject_cast<rt::dw::DataStore*>(apo_dwds);
        errtext += QStringLiteral("数据仓库名：") + (apo_dwds ? apo_dwds->className() : QString()) + qarn_crlf
                   + QStringLiteral("数据仓库对象名：") + (ds ? ds->dataObject() : QString()) + qarn_crlf;
    }
    errtext += QStringLiteral("缓冲区：") + bufferText(buffer) + QStringLiteral("错误信息：") + sqlerrtext + qarn_crlf
               + QStringLiteral("sql 语法：") + sqlsyntax;
    of_write_log(errtext);
}

// Returns -1, with nothing logged, without a valid manager or transaction; 1 says that the entry
// was handed to of_write_log, whose own result is not passed on.
qint16 qarn_n_cst_dberrorlog::qarn_sqlerror_log(const QString& sqlsyntax, n_tr* atr_tr)
{
    if (!rt::isValid(gnv_app) || !rt::isValid(atr_tr))
        return -1;
    const QString text = QStringLiteral("事务名称：") + atr_tr->of_get_name() + qarn_crlf + QStringLiteral("错误代码：")
                         + QString::number(atr_tr->sqlDbCode()) + qarn_crlf + QStringLiteral("错误信息：")
                         + atr_tr->sqlErrText() + qarn_crlf + QStringLiteral("附加信息：") + atr_tr->sqlReturnData()
                         + qarn_crlf + QStringLiteral("影响行数：") + QString::number(atr_tr->sqlNRows()) + qarn_crlf
                         + QStringLiteral("sql 语法：") + sqlsyntax;
    of_write_log(text);
    return 1;
}

bool qarn_n_cst_dberrorlog::of_write_log(const QString& as_logtext)
{
    return qarn_write_logentry(QStringLiteral("dberror1.log"), QStringLiteral("dberror2.log"), as_logtext);
}
