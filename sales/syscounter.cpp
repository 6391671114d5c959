/*
 * Hands out blocks of consecutive numbers from the counters in sys_para. A draw makes sure the
 * counter's row exists, raises it by the block size and works out the first number from the new
 * value. It does not commit: the block becomes final with the caller's transaction. A failed draw
 * reports itself and rolls back that whole transaction, including what the caller did before it.
 */
#include "sales/syscounter.h"

#include "runtime/object.h"
#include "runtime/transaction.h"
#include "runtime/ui/messagebox.h"
#include "sharedkit/dbbusy.h"
#include "shell/orvex_globals.h"

namespace {

constexpr qint64 kCounterCeiling = 2147483647;

// A counter that another program holds (busy past the time-out) is no fault
// of the counter: the operator reads that the database is busy and the sale
// can be saved again.
qint32 counterFailure(const QString& statement, const QString& message)
{
    // The busy state is taken before the logging and the rollback, which could change what sqlca
    // reports.
    const bool connected = rt::isValid(sqlca.data()) && sqlca->isConnected();
    const bool busy = connected && sk_database_busy(*sqlca);
    of_log_sqlca_error(statement);
    if (connected)
        sqlca->of_rollback();
    rt::ui::messageBox(QStringLiteral("错误信息"), busy ? sk_busy_text(QStringLiteral("本次销售未保存")) : message);
    return -1;
}

QString counterText(const char* pattern, qint16 counter) { return QString::fromLatin1(pattern).arg(counter); }

}  // namespace

qint32 uf_get_sys_cs_block(qint16 ai_cs_xh, qint32 al_count)
{
    // A count below 1 draws a single number.
    const qint64 count = al_count < 1 ? 1 : al_count;
    // These three texts are only for the log; the statements executed are the ones with
    // placeholders below.
    const QString readText = counterText("select max(cs1) into :ll_rtn from sys_para where cs_xh=%1;", ai_cs_xh);
    const QString insertText = counterText("insert into sys_para(cs_xh,cs1) values(%1,1);", ai_cs_xh);
    const QString updateText = counterText("update sys_para set cs1 = :ll_rtn where cs_xh=%1;", ai_cs_xh);
    n_tr* tr = sqlca.data();
    if (!rt::isValid(tr) || !tr->isConnected())
        return counterFailure(readText, QStringLiteral("读取系统参数失败！！"));

    // 1. The counter read: a counter that cannot be read is reported as such.
    static const QString read = QStringLiteral("SELECT cs1 FROM sys_para WHERE cs_xh = ?");
    std::vector<rt::Value> row;
    if (tr->selectInto(read, {rt::Value(qint32(ai_cs_xh))}, row) == -1)
        return counterFailure(readText, QStringLiteral("读取系统参数失败！！"));
    // 2. A counter never drawn: its row at 0, created once.
    if (row.empty()) {
        // If another program creates the row in between, the conflict clause turns this insert
        // into a no-op, and the raise below works on that row.
        static const QString create = QStringLiteral(
            "INSERT INTO sys_para (cs_xh, cs1) VALUES (?, 0) ON CONFLICT (cs_xh) DO NOTHING");
        if (tr->execute(create, {rt::Value(qint32(ai_cs_xh))}) == -1)
            return counterFailure(insertText, QStringLiteral("设置系统参数失败！！"));
    }
    // 3. Raised (locking the row), then read back.
    static const QString raise = QStringLiteral(
        "UPDATE sys_para SET cs1 = COALESCE(cs1, 0) + ? WHERE cs_xh = ? AND COALESCE(cs1, 0) <= ?");
    // The limit is checked before adding, so the sum stays within 32 bits: a block of 3 needs a
    // counter of at most 2147483644.
    const rt::Args raiseArgs{rt::Value(qint32(count)), rt::Value(qint32(ai_cs_xh)),
                             rt::Value(qint32(kCounterCeiling - count))};
    if (tr->execute(raise, raiseArgs) == -1)
        return counterFailure(updateText, QStringLiteral("设置系统参数失败！！"));
    // An UPDATE that matches no row is no database error, so the exhausted counter has to be
    // reported explicitly.
    if (tr->sqlNRows() == 0) {
        tr->reportFailure(50000, QStringLiteral("系统参数 %1 已达最大值").arg(ai_cs_xh));
        return counterFailure(updateText, QStringLiteral("设置系统参数失败！！"));
    }
    row.clear();
    if (tr->selectInto(read, {rt::Value(qint32(ai_cs_xh))}, row) != 0 || row.empty() || row[0].isNull())
        return counterFailure(readText, QStringLiteral("读取系统参数失败！！"));
    // The counter holds the last number given out. At 40, a block of 3 raises it to 43 and returns
    // 41, leaving 41 to 43 to the caller; a new counter starts with 1.
    return qint32(row[0].toLong() - count + 1);
}

qint32 uf_get_sys_cs1(qint16 ai_cs_xh) { return uf_get_sys_cs_block(ai_cs_xh, 1); }

RT_REGISTER_FUNCTION(uf_get_sys_cs1,
                     [](const rt::Args& a) { return rt::Value(uf_get_sys_cs1(qint16(a.empty() ? 0 : a[0].toLong()))); })
RT_REGISTER_FUNCTION(uf_get_sys_cs_block, [](const rt::Args& a) {
    // Called by name without arguments, this draws from counter 0; without a count, it draws one
    // number.
    return rt::Value(
        uf_get_sys_cs_block(qint16(a.empty() ? 0 : a[0].toLong()), a.size() < 2 ? 1 : qint32(a[1].toLong())));
})
