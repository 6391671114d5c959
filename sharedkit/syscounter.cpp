/*
 * Hands out blocks of numbers from the counter rows of sys_para. Draw and lift share readAndLift,
 * which makes sure the row exists and is not below the floor; the draw then raises the row and
 * derives the block from the value read back. Peek computes its proposal in one SELECT and writes
 * nothing. The uf_ functions wrap a draw on sqlca and turn a fault into log entry, rollback and
 * message, while the sk_ functions leave these to their caller.
 */
#include "sharedkit/syscounter.h"

#include "runtime/object.h"
#include "runtime/transaction.h"
#include "runtime/ui/messagebox.h"
#include "sharedkit/dbbusy.h"
#include "shell/orvex_globals.h"

#include <algorithm>

namespace {

constexpr qint64 kCounterCeiling = 2147483647;

QString counterText(const char* pattern, qint16 counter) { return QString::fromLatin1(pattern).arg(counter); }

}  // namespace

namespace {

const char* const readText = "select max(cs1) into :ll_rtn from sys_para where cs_xh=%1;";
const char* const raiseText = "update sys_para set cs1 = :ll_rtn where cs_xh=%1;";
const QString readStatement = QStringLiteral("SELECT cs1 FROM sys_para WHERE cs_xh = ?");

CounterDraw counterFault(CounterFault f, const char* text, qint16 counter)
{
    CounterDraw draw;
    draw.fault = f;
    draw.statement = counterText(text, counter);
    return draw;
}

// The steps a draw takes before it raises: the counter read, its row made
// when it was never drawn, the lift to `floor`.
CounterDraw readAndLift(rt::Transaction& tr, qint16 counter, const QString& floor)
{
    const rt::Value number{qint32(counter)};
    // 1. The counter read: a counter that cannot be read is reported as such.
    std::vector<rt::Value> row;
    if (tr.selectInto(readStatement, {number}, row) == -1)
        return counterFault(CounterFault::Read, readText, counter);
    // 2. A counter never drawn: its row at 0, created once.
    if (row.empty()) {
        // Two sessions may both find no row; ON CONFLICT lets the later insert do nothing instead
        // of failing on the key.
        static const QString create = QStringLiteral(
            "INSERT INTO sys_para (cs_xh, cs1) VALUES (?, 0) ON CONFLICT (cs_xh) DO NOTHING");
        if (tr.execute(create, {number}) == -1)
            return counterFault(CounterFault::Create, "insert into sys_para(cs_xh,cs1) values(%1,1);", counter);
    }
    // 3. Lifted to the highest key stored, when that is higher.
    if (!floor.isEmpty()) {
        // The WHERE keeps the lift from lowering a counter: a floor of 150 turns 120 into 150 and
        // leaves 200 as it is. The floor's text is spliced in twice and only the counter number is
        // bound, so it must hold no placeholder of its own.
        const QString lift = QStringLiteral("UPDATE sys_para SET cs1 = (%1) WHERE cs_xh = ? AND COALESCE(cs1, 0) < "
                                            "COALESCE((%1), 0)")
                                 .arg(floor);
        if (tr.execute(lift, {number}) == -1)
            return counterFault(CounterFault::Raise, raiseText, counter);
    }
    return {};
}

}  // namespace

CounterDraw sk_lift_counter(rt::Transaction& tr, qint16 counter, const QString& floor)
{
    CounterDraw lifted = readAndLift(tr, counter, floor);
    // readAndLift leaves first at -1 even when it succeeds, so success is marked with 0 here.
    if (lifted.ok())
        lifted.first = 0;
    return lifted;
}

CounterDraw sk_draw_counter(rt::Transaction& tr, qint16 counter, qint32 count, const QString& floor)
{
    const qint64 block = count < 1 ? 1 : count;
    CounterDraw draw = readAndLift(tr, counter, floor);
    if (!draw.ok())
        return draw;
    const auto fault = [&](CounterFault f, const char* text) { return counterFault(f, text, counter); };
    const rt::Value number{qint32(counter)};
    // 4. Raised (locking the row), then read back.
    static const QString raise = QStringLiteral(
        "UPDATE sys_para SET cs1 = COALESCE(cs1, 0) + ? WHERE cs_xh = ? AND COALESCE(cs1, 0) <= ?");
    // The ceiling is tested in the UPDATE itself, on the value it is about to change: a block of
    // 10 passes up to 2147483637 and then ends exactly on 2147483647.
    if (tr.execute(raise, {rt::Value(qint32(block)), number, rt::Value(qint32(kCounterCeiling - block))}) == -1)
        return fault(CounterFault::Raise, raiseText);
    // The row exists by now, so no row updated means that the ceiling test refused the draw. No
    // statement failed, so the reason is put on tr by hand.
    if (tr.sqlNRows() == 0) {
        tr.reportFailure(50000, QStringLiteral("系统参数 %1 已达最大值").arg(counter));
        return fault(CounterFault::Ceiling, raiseText);
    }
    std::vector<rt::Value> row;
    if (tr.selectInto(readStatement, {number}, row) != 0 || row.empty() || row[0].isNull())
        return fault(CounterFault::Read, readText);
    // cs1 now holds the block's last value: 10 raised by 5 reads 15, and 15 - 5 + 1 gives 11, the
    // first of 11 to 15.
    draw.first = qint32(row[0].toLong() - block + 1);
    return draw;
}

CounterDraw sk_peek_counter(rt::Transaction& tr, qint16 counter, const QString& floor)
{
    CounterDraw peek;
    const QString read = QStringLiteral(
                             "SELECT COALESCE((SELECT cs1 FROM sys_para WHERE cs_xh = ?), 0), COALESCE((%1), 0)")
                             .arg(floor.isEmpty() ? QStringLiteral("SELECT 0") : floor);
    std::vector<rt::Value> row;
    if (tr.selectInto(read, {rt::Value{qint32(counter)}}, row) != 0 || row.size() < 2) {
        peek.fault = CounterFault::Read;
        peek.statement = read;
        return peek;
    }
    // The higher of counter and floor, plus one: 120 and 150 give 151. Capping at one below the
    // ceiling first keeps the sum within qint32.
    peek.first = qint32(std::min<qint64>(std::max(row[0].toLong(), row[1].toLong()), kCounterCeiling - 1) + 1);
    return peek;
}

qint32 uf_get_sys_cs_block(qint16 ai_cs_xh, qint32 al_count)
{
    n_tr* tr = sqlca.data();
    // A counter that another program holds (busy past the time-out) is no
    // fault of the counter: the operator reads that the database is busy and
    // the work can be saved again.
    const auto failure = [ai_cs_xh](const QString& statement, CounterFault fault) {
        // The state is taken before the log entry and the rollback, so the message describes the
        // failed statement.
        const bool connected = rt::isValid(sqlca.data()) && sqlca->isConnected();
        const bool busy = connected && sqlca->busy();
        of_log_sqlca_error(statement);
        // Rolled back before the box opens, so no lock is held while the operator reads it.
        if (connected)
            sqlca->of_rollback();
        const bool sale = ai_cs_xh == sk_counter::flow || ai_cs_xh == sk_counter::conjunction;
        rt::ui::messageBox(QStringLiteral("错误信息"),
                           busy ? sk_busy_text(sale ? QStringLiteral("本次销售未保存") : QStringLiteral("本次未保存"))
                           : fault == CounterFault::Read ? QStringLiteral("读取系统参数失败！！")
                                                         : QStringLiteral("设置系统参数失败！！"));
        return -1;
    };
    if (!rt::isValid(tr) || !tr->isConnected())
        return failure(counterText("select max(cs1) into :ll_rtn from sys_para where cs_xh=%1;", ai_cs_xh),
                       CounterFault::Read);
    const CounterDraw draw = sk_draw_counter(*tr, ai_cs_xh, al_count);
    return draw.ok() ? draw.first : failure(draw.statement, draw.fault);
}

qint32 uf_get_sys_cs1(qint16 ai_cs_xh) { return uf_get_sys_cs_block(ai_cs_xh, 1); }

RT_REGISTER_FUNCTION(uf_get_sys_cs1,
                     [](const rt::Args& a) { return rt::Value(uf_get_sys_cs1(qint16(a.empty() ? 0 : a[0].toLong()))); })
RT_REGISTER_FUNCTION(uf_get_sys_cs_block, [](const rt::Args& a) {
    // A missing counter number counts as 0 and a missing count as 1.
    return rt::Value(
        uf_get_sys_cs_block(qint16(a.empty() ? 0 : a[0].toLong()), a.size() < 2 ? 1 : qint32(a[1].toLong())));
})
