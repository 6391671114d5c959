/*
 * Turns the master's current row into a condition text or into retrieve arguments for each linked
 * detail, and saves master and details together. The filter and scrollto styles both take their
 * text from of_get_filter, which has conditionValue write each value by the detail column's type.
 * The save works on one list of live controls from updateOrder and goes through fixed stages, with
 * the commits near the end and the row flags last. Row states are left alone through the stages
 * that can fail, so that a save rolled back can be sent again.
 */
#include "framework/dwservices/qarn_n_cst_dwsvr_linkage.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_tr.h"
#include "framework/dw/qarn_dwds.h"
#include "framework/dwservices/qarn_dwsvr.h"
#include "framework/app/qarn_globals.h"
#include "framework/dw/qarn_u_dw.h"
#include "runtime/datetime.h"
#include "runtime/strings.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// A number as the base service writes it ("12", "-3.5", "1e+20"): the only
// master value that may stand bare in a condition.
bool isPlainNumber(const QString& value)
{
    // Anchored at both ends, so the text has to be a number as a whole: "12 px", "+5", ".5" and
    // "1,5" fail and are written as quoted literals.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?$"));
    return number.match(value).hasMatch();
}

// The master's value written for a detail column of the type given; null
// stays null.
QString conditionValue(const QString& value, const QString& coltype)
{
    // Null must leave here unchanged, because of_get_filter tests the returned text for null to
    // choose isnull(col) over col = value.
    if (value.isNull())
        return value;
    // For example, call("time", "08:30:00") gives time("08:30:00").
    const auto call = [](const char* function, const QString& text) {
        return QLatin1String(function) + QLatin1Char('(') + qarn_dwsvr_quoted(text) + QLatin1Char(')');
    };
    if (coltype == QLatin1String("CHAR"))
        return qarn_dwsvr_quoted(value);
    // A value that fails its column's test does not return here; it falls through to the last line
    // and is compared as a literal or a plain number.
    if (coltype == QLatin1String("DATE") && rt::isDate(value))
        return call("date", value);
    if (coltype == QLatin1String("DATETIME")) {
        if (rt::isDate(value))
            return call("datetime", value + QStringLiteral(" 00:00:00"));
        if (qarn_dwsvr_isdatetime(value))
            return call("datetime", value);
    }
    if (coltype == QLatin1String("TIME") && rt::isTime(value))
        return call("time", value);
    // Anything else stands as it came only when it is a number; any other
    // text goes in as a literal, so it cannot add a clause.
    return isPlainNumber(value) ? value : qarn_dwsvr_quoted(value);
}

void rollbackAll(const std::vector<qarn_u_dw*>& controls)
{
    // Goes over the whole update order, not only the controls already written, and hands over both
    // the stored transaction and the one the control is bound to.
    for (qarn_u_dw* dw : controls)
        qarn_rollback_bound(dw->of_get_trans(), dw->transObject());
}

void restoreUpdateArgs(const std::vector<qarn_u_dw*>& controls)
{
    // The letters of the last pass stay in a control until overwritten, and would hold back the
    // other kinds of statement in its next update.
    for (qarn_u_dw* dw : controls)
        dw->of_set_updatearg(QStringLiteral("IUD"));
}

}  // namespace

// Binding again drops an update order set earlier, so of_set_updateorder has to follow this call;
// the links already made are kept.
void qarn_n_cst_dwsvr_linkage::of_init(qarn_u_dw* adw_parent)
{
    idw_parent = adw_parent;
    idw_update.assign(1, QPointer<qarn_u_dw>(adw_parent));
    of_set_setrowfocusindicator(ib_setrowfocusindicator, i_rowfocusind);
}

void qarn_n_cst_dwsvr_linkage::of_linkto(qarn_u_dw* adw_detail, const QStringList& as_mastercol,
                                         const QStringList& as_detailcol)
{
    linkto link;
    link.dw = adw_detail;
    // Equal lengths are what lets of_get_filter use one index for both lists. On a mismatch the
    // link is still added, so it takes a number like any other.
    if (as_mastercol.size() == as_detailcol.size()) {
        link.mastercol = as_mastercol;
        link.detailcol = as_detailcol;
    }
    istr_linkto.push_back(std::move(link));
}

void qarn_n_cst_dwsvr_linkage::of_set_updateorder(const std::vector<qarn_u_dw*>& adw_update)
{
    idw_update.assign(adw_update.begin(), adw_update.end());
}

void qarn_n_cst_dwsvr_linkage::of_set_linkagestyle(qint16 ai_linkagestyle)
{
    // The test relies on the style constants running without a gap from 0 to 3; 4 or -1 becomes
    // nothing.
    ii_linkagestyle = (ai_linkagestyle < nothing || ai_linkagestyle > scrollto) ? nothing : ai_linkagestyle;
}

void qarn_n_cst_dwsvr_linkage::of_set_updatestyle(qint16 ai_updatestyle)
{
    // A value out of range gives toptobottom, not the bottomtotop that the member starts with.
    ii_updatestyle = (ai_updatestyle < toptobottom || ai_updatestyle > bottomtotop) ? toptobottom : ai_updatestyle;
}

void qarn_n_cst_dwsvr_linkage::of_set_setrowfocusindicator(bool ab_setrowfocusindicator,
                                                           rt::ui::RowFocusIndicator a_rowfocusind)
{
    // Stored before the master is tested, so a setting made before of_init is not lost: of_init
    // calls this again with the stored pair.
    ib_setrowfocusindicator = ab_setrowfocusindicator;
    i_rowfocusind = a_rowfocusind;
    if (rt::isValid(idw_parent))
        idw_parent->setRowFocusIndicator(ab_setrowfocusindicator ? a_rowfocusind : rt::ui::RowFocusIndicator::Off);
}

void qarn_n_cst_dwsvr_linkage::of_set_setrowfocusindicator(bool ab_setrowfocusindicator)
{
    of_set_setrowfocusindicator(ab_setrowfocusindicator, rt::ui::RowFocusIndicator::Hand);
}

bool qarn_n_cst_dwsvr_linkage::of_is_datetime(const QString& as_dt) const { return qarn_dwsvr_isdatetime(as_dt); }

QString qarn_n_cst_dwsvr_linkage::of_get_filter(qint32 detaildw_n, qint32 currentrow)
{
    n_cst_appbase* base = qarn_appbase();
    // The result here is null, not "": qarn_rowfocuschanged skips a detail on null, but would set
    // "" as its filter.
    if (!base || detaildw_n < 1 || size_t(detaildw_n) > istr_linkto.size())
        return QString();
    const linkto& link = istr_linkto[size_t(detaildw_n) - 1];
    QString result = QStringLiteral("");
    for (qsizetype i = 0; i < link.mastercol.size(); ++i) {
        const QString& column = link.detailcol[i];
        // Stays null without a master row, so each pair becomes isnull(col) and the detail is
        // matched on rows whose linking columns are null.
        QString value;
        if (currentrow > 0 && rt::isValid(idw_parent))
            value = base->of_get_dwstringvalue(idw_parent.data(), currentrow, link.mastercol[i]);
        QString coltype;
        if (rt::isValid(link.dw))
            coltype = rt::upper(rt::trim(link.dw->describe(column + QStringLiteral(".ColType"))));
        // The type comes with its length, such as char(20), which the exact comparison with CHAR
        // in conditionValue would miss.
        if (coltype.startsWith(QLatin1String("CHAR")))
            coltype = QStringLiteral("CHAR");
        value = conditionValue(value, coltype);
        result += QLatin1Char(' ');
        if (value.isNull())
            result += QStringLiteral("( isnull(") + column + QStringLiteral(") )");
        else
            result += QLatin1Char('(') + column + QStringLiteral(" = ") + value + QLatin1Char(')');
        // Two pairs, a numeric master_id with 12 and kind with null, end as "(master_id = 12) And
        // ( isnull(kind) )"; the leading blank goes with the trim.
        if (i + 1 < link.mastercol.size())
            result += QStringLiteral(" And");
    }
    return rt::trim(result);
}

void qarn_n_cst_dwsvr_linkage::qarn_rowfocuschanged(qint32 currentrow)
{
    if (istr_linkto.empty())
        return;
    n_cst_appbase* base = qarn_appbase();
    if (!base)
        return;
    // A detail's own refresh may link further details; walk by number.
    for (size_t n = 1; n <= istr_linkto.size(); ++n) {
        // Looked up afresh in each round: a link added meanwhile can move the vector's elements,
        // and a detail deleted by an earlier round is no longer valid here.
        qarn_u_dw* detail = istr_linkto[n - 1].dw.data();
        if (!rt::isValid(detail))
            continue;
        switch (ii_linkagestyle) {
        case filter: {
            const QString condition = of_get_filter(qint32(n), currentrow);
            if (condition.isNull())
                continue;
            detail->setFilter(condition);
            detail->filter();
            // The row is read after filter, which can change the current row.
            detail->postEvent(QStringLiteral("rowfocuschanged"), {qint32(detail->getRow())});
            break;
        }
        case retrieve: {
            rt::Args arguments;
            // Only the master columns count for this style, and their order must be that of the
            // detail's retrieve arguments: dept, year makes dept the first and year the second.
            // The detail column names are not read.
            for (const QString& column : istr_linkto[n - 1].mastercol) {
                arguments.push_back(currentrow > 0 && rt::isValid(idw_parent)
                                        ? base->of_get_dwanyvalue(idw_parent.data(), currentrow, column)
                                        : rt::Value());
            }
            detail->of_set_retrievearg(arguments);
            if (currentrow <= 0)
                detail->reset();
            else
                detail->of_retrieve();
            break;
        }
        case scrollto: {
            const QString condition = of_get_filter(qint32(n), currentrow);
            if (condition.isNull())
                continue;
            const long row = detail->find(condition, 1, detail->rowCount());
            // A find without a match gives 0 and a failed one a negative number; either way the
            // detail stays where it is.
            if (row > 0)
                detail->scrollToRow(row);
            break;
        }
        // Ends the whole walk, since the style is the same for every link.
        default: return;
        }
    }
}

std::vector<qarn_u_dw*> qarn_n_cst_dwsvr_linkage::updateOrder() const
{
    // The raw pointers returned are no longer watched by QPointer, so the controls have to outlive
    // the use of the list.
    std::vector<qarn_u_dw*> controls;
    for (const QPointer<qarn_u_dw>& dw : idw_update) {
        if (rt::isValid(dw))
            controls.push_back(dw.data());
    }
    return controls;
}

bool qarn_n_cst_dwsvr_linkage::of_itemchanged() const
{
    const std::vector<qarn_u_dw*> controls = updateOrder();
    // An empty order gives false, so a save without any live control ends as one with nothing to
    // save.
    return std::any_of(controls.begin(), controls.end(),
                       [](qarn_u_dw* dw) { return dw->modifiedCount() > 0 || dw->deletedCount() > 0; });
}

bool qarn_n_cst_dwsvr_linkage::of_is_allowupdate() const
{
    const std::vector<qarn_u_dw*> controls = updateOrder();
    return std::any_of(controls.begin(), controls.end(), [](qarn_u_dw* dw) { return dw->of_is_allowupdate(); });
}

qint32 qarn_n_cst_dwsvr_linkage::qarn_update(bool ab_accepttext, bool ab_resetflags, bool ab_autocommit, bool ab_prompt)
{
    const std::vector<qarn_u_dw*> controls = updateOrder();
    if (ab_accepttext) {
        for (qarn_u_dw* dw : controls) {
            if (dw->acceptText() != 1)
                return -1;
        }
    }
    // Counted after acceptText, since text still being edited does not make its row modified yet.
    if (!of_itemchanged())
        return 1;
    std::vector<qarn_saved> saved;
    for (qarn_u_dw* dw : controls)
        saved.push_back(dw->of_saved());
    // The first control's transaction stands for the whole save in the question and in settling a
    // pending save.
    n_tr* const first = controls.empty() ? nullptr : controls.front()->of_get_trans();
    if (const qint16 stop = qarn_save_question(*this, ab_prompt, first, saved))
        return stop;
    switch (qarn_settle_pending(first, *this, saved)) {
    case 0: break;
    // The changes are already stored, so sending them again would write them twice.
    case 1:
        if (ab_resetflags) {
            for (qarn_u_dw* dw : controls)
                dw->resetUpdate();
        }
        return 1;
    default: return -1;
    }
    // All controls are asked before the first pass, so a refusal finds nothing sent and needs no
    // rollback.
    for (qarn_u_dw* dw : controls) {
        if (!qarn_before_update_consents(*dw))
            return -1;
    }

    // Inserts and updates run parent first, deletes last child first; the
    // style says which pass comes first.
    const auto pass = [&](const QString& letters, bool parentFirst) -> qint32 {
        // A copy, so the reversal does not touch the order the other pass needs: controls M, A, B
        // are written M, A, B for "IU" and B, A, M for "D".
        std::vector<qarn_u_dw*> order = controls;
        if (!parentFirst)
            std::reverse(order.begin(), order.end());
        for (qarn_u_dw* dw : order) {
            // The update below is told not to reset the flags: the other pass still has to find
            // its rows, and so does a new save after a rollback.
            dw->of_set_updatearg(letters);
            // The kinds the pass holds back are neither previewed nor sent.
            const int updated = dw->update(ab_accepttext, false, qarn_updatearg_kinds(dw->of_get_updatearg()));
            if (updated != 1) {
                rollbackAll(controls);
                restoreUpdateArgs(controls);
                return updated;
            }
        }
        return 1;
    };
    const QString insertsUpdates = QStringLiteral("IU");
    const QString deletes = QStringLiteral("D");
    // Deletes first lets a new row take the key of a deleted one; inserts first lets children move
    // to a new parent before the old one is deleted.
    const bool insertsFirst = ii_updatestyle == toptobottom;
    if (const qint32 first = insertsFirst ? pass(insertsUpdates, true) : pass(deletes, false); first != 1)
        return first;
    if (const qint32 second = insertsFirst ? pass(deletes, false) : pass(insertsUpdates, true); second != 1)
        return second;
    restoreUpdateArgs(controls);

    // Runs before any commit, so a refusal can still undo both passes.
    for (qarn_u_dw* dw : controls) {
        if (qarn_after_update_refuses(*dw)) {
            rollbackAll(controls);
            return -1;
        }
    }
    if (ab_autocommit) {
        // Each transaction commits once. A control that has no transaction
        // to commit on fails the save before anything is committed.
        std::vector<n_tr*> transactions;
        for (qarn_u_dw* dw : controls) {
            n_tr* trans = dw->of_get_trans();
            if (!rt::isValid(trans)) {
                rollbackAll(controls);
                return -1;
            }
            // With M and A on one transaction and B on another, two commits follow, that of M and
            // A first.
            if (std::find(transactions.begin(), transactions.end(), trans) == transactions.end())
                transactions.push_back(trans);
        }
        for (n_tr* trans : transactions) {
            std::vector<qarn_saved> committed;  // the controls that saved on it
            for (qarn_u_dw* dw : controls)
                if (dw->of_get_trans() == trans)
                    committed.push_back(dw->of_saved());
            if (qarn_commit_save(trans, *this, committed) != qarn_commit_outcome::Stored) {
                rollbackAll(controls);
                return -1;
            }
        }
    }
    // With ab_autocommit false the flags are reset while the commit is still the caller's to make.
    if (ab_resetflags) {
        for (qarn_u_dw* dw : controls)
            dw->resetUpdate();
    }
    return 1;
}
