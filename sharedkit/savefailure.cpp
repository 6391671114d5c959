/*
 * Ends a failed save by rolling back, restoring the sheet and then telling the operator. The entry
 * points differ in the text they choose and meet in told or failedStatement, both of which answer
 * -1.
 */
#include "sharedkit/savefailure.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/u_dw.h"
#include "framework/app/qarn_globals.h"
#include "runtime/transaction.h"
#include "sharedkit/dbbusy.h"
#include "shell/orvex_globals.h"

QString sk_sale_changed_text(const QString& act)
{
    return QStringLiteral("该机票的销售记录已被修改，本次%1未保存，请重新检索！！").arg(act);
}

sk_save_failure::sk_save_failure(rt::TransactionScope& scope, rt::Transaction& tr, QString unsaved, u_dw* reporter,
                                 Tell tell)
    : scope_(scope), tr_(tr), unsaved_(std::move(unsaved)), reporter_(reporter), tell_(std::move(tell))
{
}

void sk_save_failure::rollBack()
{
    scope_.rollback();
    if (restore_)
        restore_();
}

qint32 sk_save_failure::told(const QString& text)
{
    rollBack();
    if (!text.isEmpty() && tell_)
        tell_(text);
    return -1;
}

// The failure text is built before told runs its rollback, so it reads tr_ while the failed
// statement's error is still the last one.
qint32 sk_save_failure::why(const QString& text) { return told(sk_failure_text(tr_, text, unsaved_)); }

qint32 sk_save_failure::statement(const QString& sql, qint32 row, const QString& text)
{
    // Only a save on sqlca is logged here, and before the rollback in failedStatement.
    if (&tr_ == static_cast<rt::Transaction*>(sqlca.data()))
        of_log_sqlca_error(sql);
    return failedStatement(sql, row, text);
}

qint32 sk_save_failure::held(const QString& sql) { return failedStatement(sql, 0, {}); }

qint32 sk_save_failure::failedStatement(const QString& sql, qint32 row, const QString& own)
{
    if (tr_.busy())
        return told(sk_busy_text(unsaved_));
    if (!own.isEmpty())
        return told(own);
    // The scope's rollback keeps the fields; they are read first all the same.
    const qint32 code = qint32(tr_.sqlDbCode());
    const QString text = tr_.sqlErrText();
    rollBack();
    // An answer of 1 ends it here; with any other, or without application object or reporter, the
    // bare server text goes to tell_.
    if (rt::isValid(gnv_app) && reporter_ && gnv_app->of_show_dberror(reporter_, code, text, sql, 0, row) == 1)
        return -1;
    if (tell_)
        tell_(text);
    return -1;
}
