/*
 * Commits a save and, when the commit's answer is lost, finds out whether the database kept the
 * changes. For a commit in doubt qarn_commit_save gathers marks, conditions expected to hold once
 * the save is stored, and hands them to the shell as one SELECT. The outcome goes into the
 * qarn_savestate of the saved objects. While it is unknown, qarn_settle_pending reads the probe
 * again before a new save, and qarn_may_drop before changes are dropped. Marks come from row flags
 * and original values, so these must not be reset before the probe is built.
 */
#include "framework/dw/qarn_saveprobe.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_dberrorlog.h"
#include "framework-ext/n_tr.h"
#include "framework/app/qarn_busy.h"
#include "framework/app/qarn_globals.h"
#include "framework/base/qarn_base.h"
#include "runtime/dberror.h"
#include "runtime/dw/datastore.h"
#include "runtime/events.h"
#include "runtime/object.h"
#include "runtime/ui/window.h"

#include <set>

namespace {

// Limit for one call of qarn_saveprobe_add_rows; Primary, Filter and Delete rows share it, in that
// order.
constexpr int kMarksPerObject = 4;
// Called by name through rt::callFunction; qarn_commit_save treats a missing or null answer as an
// unknown outcome.
const QString kSettleFunction = QStringLiteral("shell_settle_commit");
const QString kNotStoredText = QStringLiteral("提交修改失败，本次修改未保存！！\r\n");

// The column a db name ("table.column" or "column") names.
QString columnOf(const QString& dbName)
{
    // The last dot counts, so "dbo.orders.id" gives "id", and a name without a dot is returned
    // whole.
    const qsizetype dot = dbName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? dbName : dbName.mid(dot + 1);
}

QString withoutTrailingBlanks(QString text)
{
    // Strips spaces at the end and no other characters: "A1  " becomes "A1", and a text of spaces
    // becomes empty.
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    text.truncate(n);
    return text;
}

// Types whose values the database compares exactly as the datastore holds them.
bool comparesExactly(rt::Type t)
{
    // Decides which changed columns may stand in a mark. An equality on a rounded floating-point
    // value can miss a row that was stored, and the save would then be taken for not stored.
    switch (t) {
    case rt::Type::Real:
    case rt::Type::Double:
    case rt::Type::Blob:
    case rt::Type::Object:
    case rt::Type::Any: return false;
    default: return true;
    }
}

// Equal as the database would find them: text without trailing blanks (char
// columns), everything else by value; two nulls are equal.
bool sameValue(const rt::Value& a, const rt::Value& b)
{
    // Settled before the types are looked at, so a null and an empty text count as different.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.type() == rt::Type::String && b.type() == rt::Type::String)
        return withoutTrailingBlanks(a.toString()) == withoutTrailingBlanks(b.toString());
    return rt::Value::compareForSort(a, b) == 0;
}

QString valueText(const rt::Value& v)
{
    // Null gets a character of its own, so that it does not read like an empty text in a joined
    // key or change line.
    if (v.isNull())
        return QStringLiteral("\u2205");
    return v.type() == rt::Type::String ? withoutTrailingBlanks(v.toString()) : v.toString();
}

// The terms of one WHERE and their values.
struct Where {
    QStringList terms;
    rt::Args args;
    void add(const QString& column, const rt::Value& value)
    {
        // In SQL "column = NULL" is not true even for a null column. IS NULL has no placeholder,
        // so no value is pushed and args stays in step with the "?" marks.
        if (value.isNull()) {
            terms << column + QStringLiteral(" IS NULL");
        } else {
            terms << column + QStringLiteral(" = ?");
            args.push_back(value);
        }
    }
    QString select(const QString& table) const
    {
        // Adding id 7 and a null note gives "id = ? AND note IS NULL" with the single value 7. The
        // two-argument arg() fills both places in one pass, so a "%1" inside a term is left alone.
        return QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, terms.join(QStringLiteral(" AND ")));
    }
};

bool isNew(rt::dw::RowStatus s) { return s == rt::dw::RowStatus::New || s == rt::dw::RowStatus::NewModified; }

void logFailure(n_tr* stored, const QString& statement)
{
    // For statements run directly on the transaction, such as selectInto in readPending, which do
    // not pass through the logging of_ methods.
    if (rt::isValid(gnv_app) && gnv_app->of_is_dberrorlogsvr())
        rt::trigger<qint16>(gnv_app->inv_dberrorlog.data(), "qarn_sqlerror_log", statement,
                            static_cast<rt::Object*>(stored));
}

void settle(const std::vector<qarn_saved>& saved, qarn_commit_outcome outcome, const qarn_saveprobe& probe,
            const QString& changes)
{
    for (const qarn_saved& s : saved) {
        if (!s.state)
            continue;
        // Cleared first, so a state does not carry the flag of an earlier save beside the new one.
        // After Stored nothing more is set.
        s.state->clear();
        if (outcome == qarn_commit_outcome::NotStored) {
            s.state->notstored = true;
        } else if (outcome == qarn_commit_outcome::Unknown) {
            s.state->haspending = true;
            s.state->pending = probe;
            s.state->pendingchanges = changes;
        }
    }
}

}  // namespace

void qarn_saveprobe::add(const QString& condition, const rt::Args& values)
{
    // Conditions and values are appended together: the order of args must match the order of the
    // "?" across all marks.
    marks << condition;
    args.insert(args.end(), values.begin(), values.end());
}

QString qarn_saveprobe::sql() const
{
    // A WHERE with nothing after it would not be valid SQL, so a probe without marks gives a null
    // string.
    if (marks.isEmpty())
        return QString();
    // The marks are joined by AND: the SELECT yields one row when all of them hold and none as
    // soon as one fails.
    return QStringLiteral("SELECT 1 WHERE ") + marks.join(QStringLiteral(" AND "));
}

void qarn_saveprobe_add_rows(qarn_saveprobe& probe, const rt::dw::DataStore& ds, rt::dw::SqlKinds kinds)
{
    const rt::dw::Definition* def = ds.definition();
    if (!def)
        return;
    // Without an update table or, further down, a key column, no row can be looked up, and the
    // object adds no marks.
    const QString table = def->dw.value(QStringLiteral("table.updatetable")).trimmed();
    if (table.isEmpty())
        return;
    std::vector<int> keys, updatable;
    for (int c = 1; c <= ds.columnCount(); ++c) {
        const rt::dw::Column* column = ds.column(c);
        if (!column)
            continue;
        // Key columns are taken whatever their type, since they identify the row; other columns
        // must be updatable and compare exactly.
        if (column->isKey())
            keys.push_back(c);
        else if (column->isUpdatable() && comparesExactly(column->type.valueType))
            updatable.push_back(c);
    }
    if (keys.empty())
        return;
    const auto name = [&](int c) { return columnOf(ds.column(c)->dbName()); };
    // The separator keeps composite keys apart: without it the parts "1","23" and "12","3" would
    // both read "123".
    const auto keyText = [&](long r, rt::dw::Buffer b, bool original) {
        QStringList parts;
        for (int c : keys)
            parts << valueText(ds.getItem(r, c, b, original));
        return parts.join(QChar(0x1f));
    };

    int added = 0;
    std::set<QString> onScreen;  // the keys the rows on screen carry
    for (const rt::dw::Buffer b : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter}) {
        for (long r = 1; r <= ds.rowCount(b); ++r) {
            // Recorded before the limit is checked, because the delete loop below needs the keys
            // of all rows on screen, not just of those that got a mark.
            onScreen.insert(keyText(r, b, false));
            if (added >= kMarksPerObject)
                continue;
            const rt::dw::RowStatus status = ds.getItemStatus(r, 0, b);
            Where where;
            bool changed = false;
            if (status == rt::dw::RowStatus::NewModified && kinds.inserts) {
                // Its key was free before the insert (the key is unique).
                for (int c : keys)
                    where.add(name(c), ds.getItem(r, c, b));
                changed = true;
            } else if (status == rt::dw::RowStatus::DataModified && kinds.updates) {
                // The row is looked up by its present key, the one it has after the update. A
                // changed key is evidence by itself: 5 changed to 6 asks for a row with key 6.
                for (int c : keys) {
                    const rt::Value now = ds.getItem(r, c, b);
                    where.add(name(c), now);
                    changed = changed || !sameValue(now, ds.getItem(r, c, b, true));
                }
                for (int c : updatable) {
                    if (ds.getItemStatus(r, c, b) != rt::dw::RowStatus::DataModified)
                        continue;
                    const rt::Value now = ds.getItem(r, c, b);
                    // A column flagged as modified but holding its old value proves nothing, as
                    // the condition would be true before the save as well.
                    if (sameValue(now, ds.getItem(r, c, b, true)))
                        continue;
                    where.add(name(c), now);
                    changed = true;
                }
            }
            // Without a real change the mark would hold whether or not the save was stored. A row
            // with key 7 where just a Double column changed ends here: its WHERE would say no more
            // than that key 7 exists.
            if (!changed)
                continue;
            probe.add(QStringLiteral("EXISTS (") + where.select(table) + QLatin1Char(')'), where.args);
            ++added;
        }
    }
    for (long r = 1; kinds.deletes && r <= ds.deletedCount() && added < kMarksPerObject; ++r) {
        if (isNew(ds.getItemStatus(r, 0, rt::dw::Buffer::Delete)))
            continue;  // never stored: no statement
        // If key 5 was deleted and a new row with key 5 entered, NOT EXISTS would fail although
        // the save was stored.
        if (onScreen.count(keyText(r, rt::dw::Buffer::Delete, true)))
            continue;  // its key is on screen again
        Where where;
        // Original values, because the database knows the deleted row by the key it was read with,
        // not by one typed before the deletion.
        for (int c : keys)
            where.add(name(c), ds.getItem(r, c, rt::dw::Buffer::Delete, true));
        probe.add(QStringLiteral("NOT EXISTS (") + where.select(table) + QLatin1Char(')'), where.args);
        ++added;
    }
}

// Builds the sentence telling the operator where to look: it names the title of the owner's
// window, or speaks of "this window" when there is no window or its title is blank.
QString qarn_saveprobe_check(rt::Object* owner, const QString& what)
{
    rt::ui::Window* window = nullptr;
    if (rt::isValid(gnv_app) && rt::isValid(owner))
        window = gnv_app->of_get_parentwindow(owner);
    const QString title = window ? window->text().trimmed() : QString();
    return (title.isEmpty() ? QStringLiteral("本窗口") : QStringLiteral("《%1》").arg(title)) + QStringLiteral("中查看")
           + what;
}

qarn_saveprobe qarn_saveprobe_of(const std::vector<qarn_saved>& saved, bool rows)
{
    qarn_saveprobe probe;
    // The first object's owner stands for the whole save when the window is named.
    probe.check = qarn_saveprobe_check(saved.empty() ? nullptr : saved.front().owner,
                                       QStringLiteral("本次修改是否已保存"));
    if (rows) {
        for (const qarn_saved& s : saved)
            if (s.ds)
                qarn_saveprobe_add_rows(probe, *s.ds, s.kinds);
    }
    // Hooks run even when rows is false, and after the row marks, so their conditions and values
    // follow those of the rows.
    for (const qarn_saved& s : saved)
        if (s.state && s.state->hook)
            s.state->hook(probe);
    return probe;
}

// Turns the unsaved changes into one text that can be compared later: if it is equal to the text
// kept with a pending save, nothing was changed since. Each line holds the object's index, the
// kind (N, M or D) and the values of all columns.
QString qarn_pending_changes(const std::vector<qarn_saved>& saved)
{
    QStringList lines;
    for (size_t i = 0; i < saved.size(); ++i) {
        const rt::dw::DataStore* ds = saved[i].ds;
        if (!ds)
            continue;
        const auto line = [&](const QString& kind, long r, rt::dw::Buffer b, bool original) {
            QStringList parts{QString::number(i), kind};
            for (int c = 1; c <= ds->columnCount(); ++c)
                parts << valueText(ds->getItem(r, c, b, original));
            lines << parts.join(QChar(0x1f));
        };
        for (const rt::dw::Buffer b : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter}) {
            for (long r = 1; r <= ds->rowCount(b); ++r) {
                const rt::dw::RowStatus status = ds->getItemStatus(r, 0, b);
                // A new row that nobody has typed into is listed too, as N, so inserting an empty
                // row already makes the text differ.
                if (status != rt::dw::RowStatus::NotModified)
                    line(isNew(status) ? QStringLiteral("N") : QStringLiteral("M"), r, b, false);
            }
        }
        for (long r = 1; r <= ds->deletedCount(); ++r)
            if (!isNew(ds->getItemStatus(r, 0, rt::dw::Buffer::Delete)))
                line(QStringLiteral("D"), r, rt::dw::Buffer::Delete, true);
    }
    // Sorting removes the row order, and the buffer is not part of a line, so sorting or filtering
    // the rows in between does not look like a change.
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}

qarn_commit_outcome qarn_commit_save(n_tr* stored, qarn_base& asker, const std::vector<qarn_saved>& saved, bool rows)
{
    // The states are left untouched and no message is shown.
    if (!rt::isValid(stored))
        return qarn_commit_outcome::NotStored;  // nothing to commit on: the caller rolls back
    if (stored->of_commit() == 0) {
        settle(saved, qarn_commit_outcome::Stored, {}, {});
        return qarn_commit_outcome::Stored;
    }
    const auto notStored = [&](const QString& why) {
        // A busy database in its one sentence, the server's words left out.
        const QString text = stored->busy() ? qarn_busy_text() : kNotStoredText + why;
        stored->of_rollback();
        asker.of_messagebox(qarn_title_error, text, rt::Icon::StopSign);
        settle(saved, qarn_commit_outcome::NotStored, {}, {});
        return qarn_commit_outcome::NotStored;
    };
    // The failure is certain, so there is nothing to look for in the database.
    if (!stored->commitInDoubt())
        return notStored(stored->sqlErrText());

    // In doubt: the shell reconnects and looks (its answer 0 stored, 1 not
    // stored, 2 not to be found out, told already).
    const qarn_saveprobe probe = qarn_saveprobe_of(saved, rows);
    const QString changes = qarn_pending_changes(saved);
    // The shell function receives the transaction, the SELECT, the sentence for the operator, and
    // then the values for the placeholders. The SELECT is null when no marks were found.
    rt::Args args{rt::Value(static_cast<rt::Object*>(stored)), rt::Value(probe.sql()), rt::Value(probe.check)};
    args.insert(args.end(), probe.args.begin(), probe.args.end());
    const std::optional<rt::Value> answer = rt::callFunction(kSettleFunction, args);
    // Nobody has told the operator in this case, so the message is shown here, unlike in the
    // default branch below.
    if (!answer || answer->isNull()) {
        const QString why = stored->sqlErrText();
        stored->of_rollback();
        asker.of_messagebox(qarn_title_error, QStringLiteral("提交修改失败！！\r\n") + why, rt::Icon::StopSign);
        settle(saved, qarn_commit_outcome::Unknown, probe, changes);
        return qarn_commit_outcome::Unknown;
    }
    switch (answer->toLong()) {
    case 0: settle(saved, qarn_commit_outcome::Stored, {}, {}); return qarn_commit_outcome::Stored;
    case 1: return notStored(stored->sqlErrText());
    default:
        stored->of_rollback();
        settle(saved, qarn_commit_outcome::Unknown, probe, changes);
        return qarn_commit_outcome::Unknown;
    }
}

namespace {

// The state of `saved` that keeps a save whose outcome could not be found
// out; null when none does.
const qarn_savestate* pendingOf(const std::vector<qarn_saved>& saved)
{
    // The first one found will do, since settle() gives the states of one save the same probe and
    // the same change text.
    for (const qarn_saved& s : saved)
        if (s.state && s.state->haspending)
            return s.state;
    return nullptr;
}

// Reads the probe of a pending save on `stored` (sqlca reconnects a lost
// connection first): 0 a row (stored), 100 none (not stored), -1 the read
// failed: logged and rolled back, `why` the transaction's error text and
// `told` when the failure is a connection sqlca could not make again (the
// shell has told it).
long readPending(n_tr* stored, const qarn_saveprobe& probe, QString* why = nullptr, bool* told = nullptr)
{
    std::vector<rt::Value> row;
    const long code = stored->selectInto(probe.sql(), probe.args, row);
    // After 0 or 100 the read is left open on the transaction; the caller decides whether it may
    // be rolled back.
    if (code != -1)
        return code == 0 ? 0 : 100;
    // The error text and the connection flags are taken before the rollback, which can overwrite
    // them.
    if (why)
        *why = stored->sqlErrText();
    if (told)
        *told = stored->reconnecting() && stored->connectionLost();
    logFailure(stored, probe.sql());
    stored->of_rollback();
    return -1;
}

const QString kDropNotStored = QStringLiteral("上次提交没有成功，本次修改尚未保存，是否放弃？");
const QString kDropUnknown = QStringLiteral("上次提交是否已保存尚未查明，本次修改可能没有保存，是否放弃？");

}  // namespace

// Called before a new save. 0: the save may go on; 1: the pending save turned out to be stored and
// nothing has changed since, so there is nothing to send; -1: the save must stop.
qint16 qarn_settle_pending(n_tr* stored, qarn_base& asker, const std::vector<qarn_saved>& saved)
{
    const qarn_savestate* pending = pendingOf(saved);
    if (!pending || !rt::isValid(stored))
        return 0;
    if (pending->pending.empty()) {
        qarn_forget_saves(saved);  // nothing to look for
        return 0;
    }
    QString why;
    bool told = false;
    const long code = readPending(stored, pending->pending, &why, &told);
    // The pending state is kept, so the next attempt to save reads the probe again.
    if (code == -1) {
        if (!told)
            asker.of_messagebox(qarn_title_error,
                                QStringLiteral("上次提交是否已保存暂时不能确定，本次未保存！！\r\n") + why,
                                rt::Icon::StopSign);
        return -1;
    }
    if (code == 100) {
        // Not stored: this save goes on, its read ended unless it holds writes.
        if (!stored->hasPendingWrites())
            stored->of_rollback();
        qarn_forget_saves(saved);
        return 0;
    }
    // Stored: nothing of this save is sent.
    stored->of_rollback();
    // Compared before qarn_forget_saves, because pending points into one of the states which that
    // call clears.
    if (qarn_pending_changes(saved) == pending->pendingchanges) {
        qarn_forget_saves(saved);
        asker.of_messagebox(qarn_title_info, QStringLiteral("经查，上次提交的修改已经保存，不再重复保存。"));
        return 1;
    }
    // The row flags do not tell stored changes from later ones, so sending the rows would repeat
    // stored ones, such as an insert. The pending state stays, and a further save is checked
    // again.
    asker.of_messagebox(qarn_title_error,
                        QStringLiteral("经查，上次提交的修改已经保存，此后的修改没有保存！！\r\n"
                                       "请选“否”不保存关闭本窗口，重新打开后再修改。"),
                        rt::Icon::StopSign);
    return -1;
}

bool qarn_may_drop(n_tr* stored, qarn_base& asker, const std::vector<qarn_saved>& saved)
{
    const auto ask = [&asker](const QString& text) {
        // Button 2, No, is the default, so a hasty Enter keeps the changes; 1 is the answer Yes.
        return asker.of_messagebox(qarn_title_info, text, rt::Icon::Question, rt::Button::YesNo, 2) == 1;
    };
    // Already known to be not stored, so the question is asked without reading the database.
    if (qarn_any_notstored(saved))
        return ask(kDropNotStored);
    const qarn_savestate* pending = pendingOf(saved);
    if (!pending)
        return true;
    // The outcome cannot be looked up without marks or without a transaction, so the operator has
    // to decide.
    if (pending->pending.empty() || !rt::isValid(stored))
        return ask(kDropUnknown);
    switch (readPending(stored, pending->pending)) {
    case -1: return ask(kDropUnknown);
    case 0:
        // Stored: what 否 drops is only what was typed since.
        if (!stored->hasPendingWrites())
            stored->of_rollback();
        return true;
    default:
        // Not stored: from here on as after a commit found not stored.
        if (!stored->hasPendingWrites())
            stored->of_rollback();
        // Turns the pending save into one known as not stored: a later call asks at once and does
        // not read the probe again.
        for (const qarn_saved& s : saved) {
            if (s.state) {
                s.state->clear();
                s.state->notstored = true;
            }
        }
        return ask(kDropNotStored);
    }
}

void qarn_forget_saves(const std::vector<qarn_saved>& saved)
{
    for (const qarn_saved& s : saved)
        if (s.state)
            s.state->clear();
}

bool qarn_any_notstored(const std::vector<qarn_saved>& saved)
{
    // One object not stored is enough for the whole group to count as not stored.
    for (const qarn_saved& s : saved)
        if (s.state && s.state->notstored)
            return true;
    return false;
}
