/*
 * Words the fault of a database server out of reach and holds back repeats of the message.
 * qarn_failed_unreachable picks the fault from the transaction's state, builds the text and passes
 * it to qarn_tell_unreachable. The flag unreachableTold links the calls: it is set before the box
 * opens and cleared later from the event loop.
 */
#include "framework/app/qarn_unreachable.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework/app/qarn_globals.h"
#include "runtime/dberror.h"
#include "runtime/dw/datastore.h"
#include "runtime/transaction.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// Set as a message is shown; cleared when the event loop turns after it.
bool unreachableTold = false;

}  // namespace

QString qarn_unreachable_text(const QString& server, qarn_unreachable fault)
{
    QString first;
    switch (fault) {
    case qarn_unreachable::Lost: first = QStringLiteral("与数据库服务器 %1 的连接已断开！！"); break;
    case qarn_unreachable::NotReconnected:
        first = QStringLiteral("与数据库服务器 %1 的连接已断开，重新连接没有成功！！");
        break;
    case qarn_unreachable::NotConnected: first = QStringLiteral("不能连接数据库服务器 %1！！"); break;
    }
    return first.arg(server.trimmed()) + QStringLiteral("\r\n请检查网络和数据库服务器后再试！！");
}

std::optional<qarn_unreachable> qarn_unreachable_fault(const rt::Transaction& tr, long sqldbcode)
{
    if (sqldbcode == rt::DbCode::NetworkError)
        return qarn_unreachable::Lost;
    if (sqldbcode == rt::DbCode::ConnectFailed)
        return tr.isConnected() ? qarn_unreachable::NotReconnected : qarn_unreachable::NotConnected;
    return std::nullopt;
}

bool qarn_tell_unreachable(const QString& text)
{
    if (unreachableTold || !rt::isValid(gnv_app))
        return false;
    // Set before the box opens, so that a fault met by events handled while it is showing does not
    // open a second one.
    unreachableTold = true;
    gnv_app->of_messagebox(QStringLiteral("错误信息"), text, rt::Icon::StopSign);
    // A zero timer fires only when an event loop runs, so the code that follows in the same call
    // chain still finds the flag set. Without an application object the flag is cleared at once.
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [] { unreachableTold = false; });
    else
        unreachableTold = false;
    return true;
}

bool qarn_unreachable_told() { return unreachableTold; }

bool qarn_failed_unreachable(rt::Transaction* tr)
{
    if (!tr)
        return false;
    // A store refuses a transaction that is not connected before asking it;
    // a connection found lost is one that failed (10025) or was not made
    // again (10005).
    qarn_unreachable fault = qarn_unreachable::NotConnected;
    if (tr->isConnected()) {
        if (!tr->connectionLost())
            return false;
        // A last code other than the two connection codes gives no fault; connectionLost() has
        // already answered true, so Lost is used.
        fault = qarn_unreachable_fault(*tr, tr->sqlDbCode()).value_or(qarn_unreachable::Lost);
    }
    // The result is not needed: true goes back even when the message was held back, and the caller
    // stays silent either way.
    qarn_tell_unreachable(qarn_unreachable_text(tr->serverName(), fault));
    return true;
}

long qarn_retrieve_list(rt::dw::DataStore& list)
{
    const long rows = list.retrieve();
    if (rows == -1)
        qarn_failed_unreachable(list.transObject());
    return rows;
}
