/*
 * Holds the retrieve and save rules as free functions that keep no state of their own: callers
 * pass in the argument store, the transaction and the update letters. One test of the letters
 * serves both the statement preview and the set of kinds an update may send, so the two cannot
 * disagree. The question and hook functions turn answers into go on or stop for the save steps.
 */
#include "framework/dw/qarn_dwds.h"

#include "framework-ext/n_tr.h"
#include "framework/base/qarn_base.h"

#include <algorithm>

void qarn_store_retrieveargs(qarn_retrieveargs& store, std::span<const rt::Value> values)
{
    // Three values fill slots 1 to 3 and null slots 4 to 10. With twelve values n is 10, and the
    // fill has nothing left to do.
    const size_t n = std::min(values.size(), store.size());
    std::copy_n(values.begin(), n, store.begin());
    std::fill(store.begin() + qsizetype(n), store.end(), rt::Value());
}

void qarn_set_retrieveargs(qarn_retrieveargs& store, std::span<const rt::Value> values)
{
    // There is no fill here: three values leave slots 4 to 10 as they were.
    std::copy_n(values.begin(), std::min(values.size(), store.size()), store.begin());
}

rt::Args qarn_retrieve_arguments(const qarn_retrieveargs& store)
{
    return rt::Args(store.begin(), store.end());
}

void qarn_rollback_after_retrieve(n_tr* trans, bool autorollback)
{
    if (autorollback && rt::isValid(trans) && !trans->hasPendingWrites())
        trans->of_rollback();
}

void qarn_rollback_bound(n_tr* stored, rt::Transaction* bound)
{
    // Just one of the two is rolled back, and the stored transaction goes first.
    if (rt::isValid(stored))
        stored->of_rollback();
    else if (rt::isValid(bound))
        bound->rollback();
}

QString qarn_updatearg_normalized(const QString& as_updatearg)
{
    if (as_updatearg.isNull())
        return QString();
    return as_updatearg.trimmed().toUpper();
}

bool qarn_updatearg_lets_through(rt::dw::SqlType sqltype, const QString& updatearg)
{
    // The letters are matched by case, so the argument must be normalized first: " iu " becomes
    // "IU", which lets inserts and updates through and holds deletes back.
    switch (sqltype) {
    case rt::dw::SqlType::Select: return true;
    case rt::dw::SqlType::Insert: return updatearg.contains(QLatin1Char('I'));
    case rt::dw::SqlType::Update: return updatearg.contains(QLatin1Char('U'));
    case rt::dw::SqlType::Delete: return updatearg.contains(QLatin1Char('D'));
    }
    // Reached for a number outside the four kinds, which can come from the cast in
    // qarn_sqlpreview_result; such a statement is held back.
    return false;
}

rt::dw::SqlKinds qarn_updatearg_kinds(const QString& updatearg)
{
    rt::dw::SqlKinds kinds;
    kinds.inserts = qarn_updatearg_lets_through(rt::dw::SqlType::Insert, updatearg);
    kinds.updates = qarn_updatearg_lets_through(rt::dw::SqlType::Update, updatearg);
    kinds.deletes = qarn_updatearg_lets_through(rt::dw::SqlType::Delete, updatearg);
    return kinds;
}

qint32 qarn_sqlpreview_result(const rt::Value& sqltype, const rt::Value& sqlsyntax, const rt::Value& buffer,
                              const QString& updatearg)
{
    // Nulls are answered first, so the kind is converted only from a real value.
    if (sqltype.isNull() || sqlsyntax.isNull() || buffer.isNull())
        return qarn_base::messageReturn();
    if (qarn_updatearg_lets_through(rt::dw::SqlType(sqltype.toLong()), updatearg))
        return qarn_base::messageReturn();
    return 2;
}

qint16 qarn_ask_save(qarn_base& asker)
{
    return asker.of_messagebox(QStringLiteral("提示信息"), QStringLiteral("数据已经修改！！\r\n\r\n是否保存?"),
                               rt::Icon::Question, rt::Button::YesNoCancel, 1);
}

qint16 qarn_save_question(qarn_base& asker, bool ab_prompt, n_tr* trans, const std::vector<qarn_saved>& saved)
{
    if (!ab_prompt)
        return 0;
    switch (qarn_ask_save(asker)) {
    case 2:
        // The changes may be dropped only if this agrees. A refusal returns -1 before anything is
        // forgotten.
        if (!qarn_may_drop(trans, asker, saved))
            return -1;
        qarn_forget_saves(saved);  // the operator drops the changes
        return 1;
    case 3: return -1;
    // Answer 1 lands here, as does any value other than 2 and 3, and the save goes on.
    default: return 0;
    }
}

bool qarn_before_update_consents(rt::Object& control)
{
    const std::optional<rt::Value> answer = control.triggerEvent(QStringLiteral("qarn_before_update"));
    // A null answer refuses, just as a missing one does.
    return answer && !answer->isNull() && answer->toLong() == 1;
}

bool qarn_after_update_refuses(rt::Object& control)
{
    const std::optional<rt::Value> answer = control.triggerEvent(QStringLiteral("qarn_after_update"));
    // A null answer counts as no answer and lets the save go on, the reverse of the hook before
    // the update.
    return answer && !answer->isNull() && answer->toLong() != 1;
}

QString qarn_colname(const rt::dw::DataStore& ds, qint16 ai_colno)
{
    // Column 3 is asked for as "#3.Name".
    return ds.describe(QLatin1Char('#') + QString::number(ai_colno) + QStringLiteral(".Name"));
}

QString qarn_ccolname(const rt::dw::DataStore& ds, const QString& as_colname)
{
    QString caption = ds.describe(as_colname + QStringLiteral(".tag")).trimmed();
    // An empty tag or "?" leads to the header text. A tag answer of "!" skips that step and, like
    // a header text of "!", ends in the column's own name below.
    if (caption.isEmpty() || caption == QLatin1String("?"))
        caption = ds.describe(as_colname + QStringLiteral("_t.text"));
    if (caption == QLatin1String("!"))
        caption = as_colname;
    return caption;
}
