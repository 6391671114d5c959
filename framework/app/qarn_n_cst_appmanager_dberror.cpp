#include "framework-ext/n_cst_dberrorlog.h"
#include "framework/app/qarn_busy.h"
#include "framework/app/qarn_n_cst_appmanager.h"
#include "framework/app/qarn_unreachable.h"

#include "runtime/dberror.h"
#include "runtime/dw/datastore.h"
#include "runtime/transaction.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/window.h"

namespace {

// A DataWindow control or a datastore: the objects whose errors these are.
bool isDataWindowOrStore(rt::Object* o)
{
    return rt::isValid(o) && (qobject_cast<rt::ui::DataWindow*>(o) || qobject_cast<rt::dw::DataStore*>(o));
}

}  // namespace

qint32 qarn_n_cst_appmanager::qarn_dberror(rt::Object* apo_dwds, qint32 sqldbcode, const QString& sqlerrtext,
                                           const QString& sqlsyntax, int buffer, qint32 row)
{
    if (!isDataWindowOrStore(apo_dwds))
        return 0;

    // The entry is written before the message is built.
    if (of_is_dberrorlogsvr()) {
        inv_dberrorlog->triggerEvent(QStringLiteral("qarn_dberror_log"),
                                     {apo_dwds, sqldbcode, sqlerrtext, sqlsyntax, buffer, row});
    }
    return of_show_dberror(apo_dwds, sqldbcode, sqlerrtext, sqlsyntax, buffer, row);
}

qint32 qarn_n_cst_appmanager::of_show_dberror(rt::Object* apo_dwds, qint32 sqldbcode, const QString& sqlerrtext,
                                              const QString& sqlsyntax, int buffer, qint32 row)
{
    if (!isDataWindowOrStore(apo_dwds))
        return 0;
    auto* dw = qobject_cast<rt::ui::DataWindow*>(apo_dwds);

    // The server out of reach: its one message, never the codes and the
    // statement (they are in the log).
    rt::Transaction* tr = dw ? dw->transObject() : qobject_cast<rt::dw::DataStore*>(apo_dwds)->transObject();
    if (const auto fault = tr ? qarn_unreachable_fault(*tr, sqldbcode) : std::nullopt) {
        qarn_tell_unreachable(qarn_unreachable_text(tr->serverName(), *fault));
        return 1;
    }
    // A busy database (a lock waited for too long, a deadlock, a save's
    // statement the server ended at its time-out): one sentence, nothing of
    // the server's. A retrieve (row 0) that ran past the time-out waited
    // for no one: its box.
    if (rt::isBusyCode(sqldbcode) && (row > 0 || sqldbcode == rt::DbCode::Busy)) {
        of_messagebox(QStringLiteral("错误信息"), qarn_busy_text());
        return 1;
    }

    // A value its column cannot hold (a text too long, a number too large,
    // a NUL): the field and why in the operator's words, never the engine's
    // text or the statement (the log keeps them).
    if (qarn_n_cst_dberrorlog::isUnfitCode(sqldbcode)) {
        of_messagebox(QStringLiteral("错误信息"),
                      qarn_n_cst_dberrorlog::unfitText(apo_dwds, sqldbcode, sqlerrtext, buffer, row));
        return 1;
    }

    const QString crlf = QStringLiteral("\r\n");
    QString errtext = QStringLiteral("错误代码：") + QString::number(sqldbcode) + crlf
                      + QStringLiteral("错误行号：") + QString::number(row) + crlf
                      + QStringLiteral("可能错误：")
                      + qarn_n_cst_dberrorlog::causeText(apo_dwds, sqldbcode, sqlerrtext);
    if (rt::ui::Window* window = qarn_n_cst_dberrorlog::parentWindow(apo_dwds)) {
        errtext += QStringLiteral("窗 口 名：") + window->className() + crlf
                   + QStringLiteral("窗口标题：") + window->text() + crlf;
    }
    if (dw) {
        errtext += QStringLiteral("数据窗名：") + dw->objectName() + crlf
                   + QStringLiteral("数据窗标题：") + dw->title() + crlf;
    } else {
        errtext += QStringLiteral("数据仓库名：") + apo_dwds->className() + crlf;
    }
    errtext += QStringLiteral("缓冲区：") + qarn_n_cst_dberrorlog::bufferText(buffer)
               + QStringLiteral("错误信息：") + sqlerrtext + crlf
               + QStringLiteral("sql 语法：") + sqlsyntax;
    of_messagebox(QStringLiteral("错误信息"), errtext);
    return 1;
}
