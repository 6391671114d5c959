#include "sharedkit/dbbusy.h"

#include "runtime/dberror.h"
#include "runtime/transaction.h"

bool sk_database_busy(const rt::Transaction& tr) { return tr.sqlDbCode() == rt::DbCode::Busy; }

QString sk_busy_text(const QString& unsaved)
{
    return QStringLiteral("数据库正忙（其他程序正在写入），") + unsaved + QStringLiteral("，请稍后再保存！！");
}
