/*
 * Turns a list of ticket plans into stored sales within one transaction on sqlca. Flow numbers are
 * drawn first because every later step is keyed by them: they mark the stock rows, go into the
 * copied face and segment rows, and select the rows for the sale-state update and the history. The
 * plans carry these numbers from step to step, and two datastores kept on the controls hold the
 * rows to be written. Each step runs only if the one before it succeeded. A failure rolls back the
 * whole save, and the sheet's segment grid is touched only after the commit succeeds.
 */
#include "sales/salesave.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_ds.h"
#include "framework-ext/u_dw.h"
#include "framework/app/qarn_globals.h"
#include "runtime/object.h"
#include "runtime/transaction.h"
#include "runtime/ui/messagebox.h"
#include "sales/salestate.h"
#include "sales/syscounter.h"
#include "sales/ticketcheck.h"
#include "sharedkit/dbbusy.h"
#include "shell/orvex_globals.h"
#include "shell/savecommit.h"
#include "shell/serverclock.h"

namespace {

constexpr auto kSaveErrorTitle = "错误信息";

// The working store of one DataWindow object, kept as a child of the control
// it serves (made on the first save, gone with the sheet), emptied and bound
// to sqlca for each save.
n_ds* saveStore(u_dw* owner, const QString& dataObject)
{
    // The object name is the key for finding the store again: one store per DataWindow object and
    // control. Only direct children are searched, so a store belonging to a nested control is not
    // picked up.
    const QString name = QStringLiteral("sales_save_") + dataObject;
    n_ds* store = owner->findChild<n_ds*>(name, Qt::FindDirectChildrenOnly);
    if (!store) {
        store = rt::create<n_ds>();
        if (!store)
            return nullptr;
        store->setParent(owner);
        store->setObjectName(name);
        store->setDataObject(dataObject);
    }
    // Reused stores must start empty, since saveBuildRows appends and the update would write
    // leftover rows again. The transaction is bound anew on each save too.
    store->reset();
    store->of_settransobject(sqlca.data());
    return store;
}

void saveReport(const QString& text) { rt::ui::messageBox(QString::fromUtf8(kSaveErrorTitle), text); }

QString saveText(const rt::Value& value) { return value.isNull() ? QString() : value.toString(); }

// Marks the tickets' stock rows sold under their flow numbers, comparing the
// status as read: one statement per 100 tickets. Fewer rows changed than
// tickets (one sold, voided or gone meanwhile, or one ticket twice) ends the
// save, naming the first ticket its own save did not mark.
bool saveMarkStock(n_tr& tr, u_dw* pass, const std::vector<SaleTicketPlan>& plans, QString& failure)
{
    // 250 tickets give three statements, for plans 0-99, 100-199 and 200-249. Each ticket binds
    // three values, so a full statement carries 300.
    constexpr size_t kChunk = 100;
    const int idCol = pass->dataStore()->columnIndex(QStringLiteral("tkt_id"));
    for (size_t from = 0; from < plans.size(); from += kChunk) {
        const size_t to = std::min(plans.size(), from + kChunk);
        QString cases, ids;
        rt::Args caseArgs, idArgs;
        for (size_t i = from; i < to; ++i) {
            const rt::Value id = pass->getItem(plans[i].passRow, idCol);
            // Two tickets build CASE tkt_id WHEN ? THEN ... WHEN ? THEN ... END with IN (?, ?), so
            // one statement gives each stock row its own flow number.
            cases += QStringLiteral(" WHEN ? THEN CAST(? AS INTEGER)");
            caseArgs.push_back(id);
            caseArgs.push_back(rt::Value(plans[i].flowId));
            ids += i == from ? QStringLiteral("?") : QStringLiteral(", ?");
            idArgs.push_back(id);
        }
        const QString sql = QStringLiteral("UPDATE ticket SET tkt_status = 'S', flow_id = CASE tkt_id%1 END "
                                           "WHERE tkt_id IN (%2) AND tkt_status = 'N'")
                                .arg(cases, ids);
        // Placeholders bind by position: the CASE pairs stand before the IN list in the text, so
        // the ids must follow all the pairs. For two tickets the order is id1, flow1, id2, flow2,
        // id1, id2.
        caseArgs.insert(caseArgs.end(), idArgs.begin(), idArgs.end());
        if (tr.execute(sql, caseArgs) == -1) {
            of_log_sqlca_error(sql);
            failure = QStringLiteral("修改票库失败，本次销售未保存！！\r\n") + tr.sqlErrText();
            return false;
        }
        // The IN list matches a stock row once however often its id is listed, so one ticket
        // entered twice in a group of 100 changes 99 rows and is caught here.
        if (tr.sqlNRows() == long(to - from))
            continue;
        // Run in the same transaction, this sees the marks just made. The flow number is part of
        // the test because a ticket sold earlier by someone else is also "S". For a ticket entered
        // twice, the first WHEN wins, so the second entry is the one named.
        static const QString mine = QStringLiteral(
            "SELECT tkt_id FROM ticket WHERE tkt_id = ? AND tkt_status = 'S' AND flow_id = ?");
        for (size_t i = from; i < to; ++i) {
            std::vector<rt::Value> row;
            if (tr.selectInto(mine, {pass->getItem(plans[i].passRow, idCol), rt::Value(plans[i].flowId)}, row) == 0)
                continue;
            failure = QStringLiteral("票证号 %1 票号 %2 已不是库存中的空白票（已售出、作废或重复），本次销售未保存！！")
                          .arg(saveText(pass->getItem(plans[i].passRow, QStringLiteral("air_code3"))),
                               saveText(pass->getItem(plans[i].passRow, QStringLiteral("tkt_no"))));
            return false;
        }
        // Reached when the row count disagreed yet every ticket carries its own mark. The save is
        // still refused, without naming a ticket.
        failure = QStringLiteral("修改票库失败，本次销售未保存！！");
        return false;
    }
    return true;
}

// The face rows and the segment rows of every ticket, in ticket order.
bool saveBuildRows(u_dw* face, u_dw* pass, u_dw* seg, const std::vector<SaleTicketPlan>& plans, n_ds& faces,
                   n_ds& segments)
{
    rt::dw::DataStore* p = pass->dataStore();
    // Column numbers, source in the passenger grid and target in the face store, looked up once
    // for all tickets.
    struct Copy {
        int from, to;
    };
    const auto col = [](rt::dw::DataStore* ds, const char* name) { return ds->columnIndex(QString::fromLatin1(name)); };
    const Copy copies[] = {{col(p, "pass"), col(&faces, "passenger")}, {col(p, "co_no"), col(&faces, "co_no")},
                           {col(p, "tkt_id"), col(&faces, "tkt_id")},  {col(p, "air_code3"), col(&faces, "air_code3")},
                           {col(p, "tkt_no"), col(&faces, "tkt_no")},  {col(p, "tkt_type"), col(&faces, "tkt_type")}};
    const int coCol = col(p, "co_no");
    const int flowCol = col(&faces, "flow_id");
    const int conjCol = col(&faces, "conj_tkt_id");
    const int conjSubCol = col(&faces, "conj_id_sub");
    const int segFlowCol = col(&segments, "flow_id");
    const int segIdCol = col(&segments, "seg_id");
    // Without these columns the rows could not be tied to their sale, so the save stops. The
    // columns in copies and the conjunction columns are optional and skipped when absent.
    if (flowCol == 0 || segFlowCol == 0 || segIdCol == 0)
        return false;
    for (const SaleTicketPlan& plan : plans) {
        // Row 1 of the face control supplies everything the tickets share; the copy is then
        // addressed as the store's last row, and the ticket's own values overwrite it.
        if (face->dataStore()->rowsCopy(1, 1, rt::dw::Buffer::Primary, &faces, 0, rt::dw::Buffer::Primary) != 1)
            return false;
        const long row = faces.rowCount();
        faces.setItem(row, flowCol, rt::Value(plan.flowId));
        for (const Copy& c : copies) {
            if (c.from <= 0 || c.to <= 0)
                continue;
            // The customer number is handled apart from the plain copies: it may stand on another
            // passenger row (coRow), and it is stored as its lookup key. If no key comes out, the
            // typed value is stored unchanged.
            if (c.from != coCol) {
                faces.setItem(row, c.to, pass->getItem(plan.passRow, c.from));
                continue;
            }
            // The customer number its check accepted (typed " c001": C001).
            const rt::Value typed = pass->getItem(plan.coRow > 0 ? plan.coRow : plan.passRow, c.from);
            const QString key = sales_co_no_key(typed);
            faces.setItem(row, c.to, key.isEmpty() ? typed : rt::Value(key));
        }
        // A ticket outside a set keeps whatever the face row holds in these two columns.
        if (plan.conjSet >= 0) {
            if (conjCol > 0)
                faces.setItem(row, conjCol, rt::Value(plan.conjTktId));
            if (conjSubCol > 0)
                faces.setItem(row, conjSubCol, rt::Value(plan.conjIdSub));
        }
        if (plan.segLast < plan.segFirst)
            continue;
        // Counts before and after the copy delimit this ticket's segments. With 3 rows before and
        // 5 after, rows 4 and 5 get its flow number and, when renumbered, seg_id 1 and 2. Tickets
        // sharing the same grid rows each get their own copies.
        const long before = segments.rowCount();
        if (seg->dataStore()->rowsCopy(plan.segFirst, plan.segLast, rt::dw::Buffer::Primary, &segments, 0,
                                       rt::dw::Buffer::Primary)
            != 1)
            return false;
        const long after = segments.rowCount();
        for (long r = before + 1; r <= after; ++r) {
            segments.setItem(r, segFlowCol, rt::Value(plan.flowId));
            if (plan.renumberSegments)
                segments.setItem(r, segIdCol, rt::Value(qint32(r - before)));
        }
    }
    return true;
}

// The route of each ticket from its own segments; one statement per run of
// tickets that share one route under consecutive flow numbers.
bool saveState(u_dw* seg, const std::vector<SaleTicketPlan>& plans)
{
    const int fromCol = seg->dataStore()->columnIndex(QStringLiteral("pfrom"));
    const int toCol = seg->dataStore()->columnIndex(QStringLiteral("pto"));
    const auto routeOf = [&](const SaleTicketPlan& plan) {
        std::vector<std::pair<QString, QString>> legs;
        for (long r = plan.segFirst; r <= plan.segLast; ++r)
            legs.emplace_back(saveText(seg->getItem(r, fromCol)), saveText(seg->getItem(r, toCol)));
        return sales_route_text(legs);
    };
    size_t i = 0;
    while (i < plans.size()) {
        const QString route = routeOf(plans[i]);
        size_t j = i + 1;
        // A run continues while flow numbers rise by one and the segment range equals that of the
        // run's first ticket. Tickets 501, 502, 503 with rows 1-2, 1-2, 3-4 give one call for
        // 501-502 and one for 503. Ranges are compared, not route texts, so equal routes from
        // different rows are written separately.
        while (j < plans.size() && plans[j].flowId == plans[j - 1].flowId + 1 && plans[j].segFirst == plans[i].segFirst
               && plans[j].segLast == plans[i].segLast)
            ++j;
        if (sales_set_sale_state(plans[i].flowId, plans[j - 1].flowId, route) != 1)
            return false;
        i = j;
    }
    return true;
}

}  // namespace

QString sales_operator() { return rt::isValid(gnv_app) ? gnv_app->of_get_userid() : QString(); }

qint32 sales_store_sale(u_dw* face, u_dw* pass, u_dw* seg, std::vector<SaleTicketPlan>& plans, bool markSegmentGrid)
{
    // Missing controls, an empty plan list or an invalid sqlca give -1 without a message. The
    // plans are filled in as numbers are drawn, so after a later failure they hold numbers that
    // were rolled back; use them only after a return of 0.
    n_tr* tr = sqlca.data();
    if (!face || !pass || !seg || plans.empty() || !rt::isValid(tr))
        return -1;
    rt::TransactionScope scope(*tr);
    // The busy state is read before the rollback, while it still belongs to the failed statement.
    // The message box comes after it, so no locks are held while the operator reads. An empty text
    // means nothing more is to be shown here.
    const auto fail = [&](const QString& text) {
        const bool busy = tr->busy();
        scope.rollback();
        if (!text.isEmpty())
            saveReport(busy ? sk_busy_text(QStringLiteral("本次销售未保存")) : text);
        return -1;
    };

    // 1. Numbers.
    int sets = 0;
    // conjSet counts from 0, so the highest plus one is the number of sets: 0, 0, 1 gives 2, and
    // -1 throughout gives 0 and no draw. If the draw returns 70, the sets become 70 and 71.
    for (const SaleTicketPlan& plan : plans)
        sets = std::max(sets, plan.conjSet + 1);
    if (sets > 0) {
        const qint32 firstSet = uf_get_sys_cs_block(4, sets);
        if (firstSet == -1)
            return fail({});  // the counter has reported
        for (SaleTicketPlan& plan : plans)
            plan.conjTktId = plan.conjSet >= 0 ? firstSet + plan.conjSet : 0;
    }
    const qint32 first = uf_get_sys_cs_block(3, qint32(plans.size()));
    if (first == -1)
        return fail({});
    // Flow numbers follow plan order: three plans and a first number of 500 give 500, 501, 502.
    // saveState relies on this to join tickets into runs.
    for (size_t i = 0; i < plans.size(); ++i)
        plans[i].flowId = first + qint32(i);

    // 2. Stock.
    QString failure;
    if (!saveMarkStock(*tr, pass, plans, failure))
        return fail(failure);

    // 3. Sale and segment rows.
    n_ds* faces = saveStore(face, face->dataObject());
    n_ds* segments = saveStore(seg, seg->dataObject());
    // Empties both stores on every way out from here, failed or stored. Either pointer may be null
    // when saveStore could not make its store.
    struct Emptied {
        n_ds *a, *b;
        ~Emptied()
        {
            if (a)
                a->reset();
            if (b)
                b->reset();
        }
    } emptied{faces, segments};
    if (!faces || !segments || !saveBuildRows(face, pass, seg, plans, *faces, *segments))
        return fail(QStringLiteral("准备销售记录失败，本次销售未保存！！"));
    // Both updates must precede step 4, whose UPDATE finds the sale rows by flow number and would
    // otherwise change nothing.
    if (faces->of_update(true, true, false, false) != 1)
        return fail({});  // reported by the datastore
    if (segments->of_update(true, true, false, false) != 1)
        return fail({});

    // 4. The sale-state columns.
    if (!saveState(seg, plans))
        return fail(QStringLiteral("写入销售记录失败，本次销售未保存！！\r\n") + tr->sqlErrText());

    // 5. History.
    const QString emp = sales_operator();
    for (const SaleTicketPlan& plan : plans) {
        if (pf_tkt_log(plan.flowId, QStringLiteral("INS"), emp) != 1)
            return fail(QStringLiteral("写入销售历史失败，本次销售未保存！！\r\n") + tr->sqlErrText());
        const qint32 tktId = qint32(pass->getItem(plan.passRow, QStringLiteral("tkt_id")).toLong());
        if (pf_tkt_status_log(tktId, QStringLiteral("SALE"), emp, QString()) != 1)
            return fail(QStringLiteral("写入票证历史失败，本次销售未保存！！\r\n") + tr->sqlErrText());
    }

    // 6. One commit; an answer lost on the way is looked up: the first
    // ticket sold under its flow number.
    const SaleTicketPlan& firstPlan = plans.front();
    // One ticket is enough to answer for all, since they commit together or not at all. The join
    // asks for both the stock mark and the sale row under the same flow number.
    const SaveProbe probe{
        QStringLiteral("SELECT s.flow_id FROM ticket t, tick_saled s WHERE t.tkt_id = ? AND t.tkt_status = 'S' "
                       "AND t.flow_id = ? AND s.flow_id = t.flow_id AND s.tkt_id = t.tkt_id"),
        {pass->getItem(firstPlan.passRow, QStringLiteral("tkt_id")), rt::Value(firstPlan.flowId)},
        QStringLiteral("《票号查询》查看票证号 %1 票号 %2 是否已售出（流水号 %3）")
            .arg(saveText(pass->getItem(firstPlan.passRow, QStringLiteral("air_code3"))),
                 saveText(pass->getItem(firstPlan.passRow, QStringLiteral("tkt_no"))))
            .arg(firstPlan.flowId)};
    // Only Stored goes on. Unknown returns -1 as well, but without the "not saved" text, because
    // that is not established.
    switch (shell_commit_save(scope, *tr, probe)) {
    case SaveOutcome::Stored: break;
    case SaveOutcome::NotStored: return fail(QStringLiteral("提交销售失败，本次销售未保存！！\r\n") + tr->sqlErrText());
    case SaveOutcome::Unknown: return fail({});
    }
    if (!markSegmentGrid)
        return 0;
    const int segFlowCol = seg->dataStore()->columnIndex(QStringLiteral("flow_id"));
    const long segRows = seg->rowCount();
    for (long r = 1; r <= segRows; ++r)
        seg->setItem(r, segFlowCol, rt::Value(plans.back().flowId));
    return 0;
}
