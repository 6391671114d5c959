// The one failure path of a business save.
//
// A business save is one rt::TransactionScope on sqlca. Its first failure
// rolls the whole save back, puts back what the save changed on the sheet,
// and is then told once, in one of three ways:
//   - a busy database (rt::Transaction::busy(): 1205, or the server's
//     statement time-out with the connection kept) as its one sentence,
//     sk_busy_text(unsaved) (sharedkit/dbbusy.h), whichever step met it;
//   - a statement of the save that failed as the database's error box of
//     the save's DataWindow (`reporter`, gnv_app's of_show_dberror: the
//     code, the server's text and the statement as it ran, "?"
//     placeholders only; a server out of reach as its one message), and one
//     entry of the database-error log with the transaction's fields and the
//     same statement;
//   - any other failure in the save's own words.
// Every call answers -1, so a save reads `return failure.why(...)`.
//
// sk_save_failure(scope, tr, unsaved, reporter, tell): `unsaved` names what
//   was not stored ("本次退票未保存"); `tell` shows a text in the sheet's
//   own box (under "错误信息").
// setRestore(f): f puts the sheet back as before the save (flags the save
//   set); run at every failure after the rollback, before anything is shown.
// told(text): a refusal, or a failure told already (empty `text`: a
//   DataWindow's own error handling has spoken); `text` shown as it stands.
// why(text): a step that failed on the database, in the save's words: the
//   busy sentence, else `text` followed by the server's reason
//   (sk_failure_text).
// statement(sql, row, text): the save's own statement `sql` failed on tr:
//   logged (of_log_sqlca_error), then the busy sentence, else `text` when
//   given (a statement the save names in its own words), else the error
//   box; `row` is the reporter's row the statement wrote (0: none).
// held(sql): the holds failed (sk_hold_sales, sharedkit/salemoney.h, which
//   logged `sql`, the statement that ran): the busy sentence or the error
//   box naming `sql`, not logged again.
// Ask before anything else runs on tr (the codes are the last statement's).
//
// sk_sale_changed_text(act): the refusal of a save that finds its sale
// changed since the sheet looked it up (another clerk saved first):
// "该机票的销售记录已被修改，本次" + act + "未保存，请重新检索！！", where
// `act` names the save ("退票", "修改").
#pragma once

#include <QString>
#include <functional>

namespace rt {
class Transaction;
class TransactionScope;
}  // namespace rt
class u_dw;

QString sk_sale_changed_text(const QString& act);

class sk_save_failure {
public:
    using Tell = std::function<void(const QString&)>;

    sk_save_failure(rt::TransactionScope& scope, rt::Transaction& tr, QString unsaved, u_dw* reporter, Tell tell);
    sk_save_failure(const sk_save_failure&) = delete;
    sk_save_failure& operator=(const sk_save_failure&) = delete;

    void setRestore(std::function<void()> restore) { restore_ = std::move(restore); }

    qint32 told(const QString& text);
    qint32 why(const QString& text);
    qint32 statement(const QString& sql, qint32 row = 0, const QString& text = {});
    qint32 held(const QString& sql);

private:
    qint32 failedStatement(const QString& sql, qint32 row, const QString& text);
    void rollBack();

    rt::TransactionScope& scope_;
    rt::Transaction& tr_;
    QString unsaved_;
    u_dw* reporter_;
    Tell tell_;
    std::function<void()> restore_;
};
