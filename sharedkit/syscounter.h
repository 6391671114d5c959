// The system counters: table sys_para, one row per counter number cs_xh
// holding in cs1 the last value handed out (the numbers in use are
// sk_counter below). This file is the only code that reads or writes
// sys_para; its functions work inside the caller's transaction.
//
// sk_draw_counter(tr, cs_xh, count, floor): count consecutive values at
// once; the first is returned, the block is first .. first + count - 1
// (count below 1 counts as 1). It reads the counter (a failure here is the
// read's), creates the row of a counter never drawn (at 0; an insert that
// finds the row there does nothing, so a new counter's row is made once),
// lifts it to the value `floor` reads when that is higher (floor: a
// program's constant SELECT of one value, the highest key already stored,
// so keys written around the counter are never handed out), then raises
// the row and reads it back. The value handed out is read under the row's
// lock (PostgreSQL: the row lock of the update, held to the caller's commit;
// SQLite: the database's write lock): two sessions drawing at once never
// receive the same value, the later one waits for the earlier one's commit
// or rollback. The draw never commits: the values are the caller's until its
// commit, and its rollback hands them back (the next draw gives them again).
// Values never pass 2147483647: a draw that would is refused (Ceiling) and
// leaves the row as it was. On a fault nothing is rolled back here; the
// result names the statement that failed by its log text.
//
// uf_get_sys_cs1(cs_xh): the counter's next value (1 for a counter never
// drawn). uf_get_sys_cs_block(cs_xh, count): a block, as above, without a
// floor. Failure: -1, after, in this order, one line to the database-error
// log (when gnv_app's service is on) with the statement's text, the rollback
// of sqlca (all the caller's pending work goes with it) and the message
// under "错误信息" in the plain message box: "读取系统参数失败！！" when the
// counter cannot be read, "设置系统参数失败！！" when it cannot be created or
// raised (past the largest value included); but when the statement failed
// because another program holds the database (1205, sharedkit/dbbusy.h)
// "数据库正忙（其他程序正在写入），本次销售未保存，请稍后再保存！！" (for the
// sale's counters 3 and 4; "本次未保存" for the others). The log texts name
// the counter:
// "select max(cs1) into :ll_rtn from sys_para where cs_xh=<n>;",
// "insert into sys_para(cs_xh,cs1) values(<n>,1);",
// "update sys_para set cs1 = :ll_rtn where cs_xh=<n>;".
// Without a connected sqlca: -1 and the read's message.
//
// By name: "uf_get_sys_cs1" (integer) -> long; "uf_get_sys_cs_block"
// (integer, long) -> long.
#pragma once

#include <QString>
#include <QtGlobal>

namespace rt {
class Transaction;
}

// The counters in use.
namespace sk_counter {
constexpr qint16 flow = 3;         // tick_saled.flow_id, one per sold ticket
constexpr qint16 conjunction = 4;  // tick_saled.conj_tkt_id, one per conjunction set
constexpr qint16 ticket = 5;       // ticket.tkt_id, one per stock row
constexpr qint16 policy = 6;       // kuzczb.zc_xh, one per fare policy
}  // namespace sk_counter

enum class CounterFault { None, Read, Create, Raise, Ceiling };

struct CounterDraw {
    qint32 first = -1;  // the block's first value; -1 on a fault
    CounterFault fault = CounterFault::None;
    QString statement;  // on a fault: the log text of the statement that failed
    bool ok() const { return fault == CounterFault::None; }
};

CounterDraw sk_draw_counter(rt::Transaction& tr, qint16 counter, qint32 count, const QString& floor = QString());
// The steps of a draw before it raises (the read, the row of a counter never
// drawn, the lift to `floor`), nothing handed out: `first` is 0, or -1 on a
// fault as for a draw. A caller keeping keys drawn by an earlier save that
// was not stored lifts the counter past them, so that they are never handed
// out again.
CounterDraw sk_lift_counter(rt::Transaction& tr, qint16 counter, const QString& floor);
// The value the next draw of `counter` would give first (lifted by `floor`
// as a draw is), read without raising or locking anything: a proposal only,
// which a draw at the save confirms unless another session drew meanwhile.
// On a fault (Read) `first` is -1 and `statement` the read's log text.
CounterDraw sk_peek_counter(rt::Transaction& tr, qint16 counter, const QString& floor = QString());

qint32 uf_get_sys_cs1(qint16 ai_cs_xh);
qint32 uf_get_sys_cs_block(qint16 ai_cs_xh, qint32 al_count);
