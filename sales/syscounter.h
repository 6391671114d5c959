// The system counters: table sys_para, one row per counter number cs_xh
// holding in cs1 the last value handed out. Counter 3 numbers the sales
// (tick_saled.flow_id), counter 4 the conjunction sets (conj_tkt_id). These
// functions are the only code that reads or writes sys_para; they work on
// sqlca, inside the caller's transaction.
//
// uf_get_sys_cs1(cs_xh): the counter's next value (1 for a counter never
// drawn, whose row is then created). uf_get_sys_cs_block(cs_xh, count): count
// consecutive values at once; the first is returned, the block is first ..
// first + count - 1 (count below 1 counts as 1).
//
// A draw reads the counter (a failure here is the read's), creates the row
// of a counter never drawn, then raises the row and reads it back, so the
// value handed out is read under the row's lock (PostgreSQL: the row lock of
// the update; SQLite: the database's write lock): two sessions drawing at
// once never receive the same value, and a new counter's row is created
// once (an insert that finds the row there does nothing). The draw never commits: the values are the
// caller's until its commit, and its rollback hands them back (the next draw
// gives them again). Values never pass 2147483647: a draw that would fails
// and leaves the row as it was.
//
// Failure: -1, after, in this order, one line to the database-error log (when
// gnv_app's service is on) with the statement's text, the rollback of sqlca
// (all the caller's pending work goes with it) and the message under
// "错误信息" in the plain message box: "读取系统参数失败！！" when the
// counter cannot be read, "设置系统参数失败！！" when it cannot be created or
// raised (past the largest value included); but when the statement failed
// because another program holds the database (1205, sharedkit/dbbusy.h)
// "数据库正忙（其他程序正在写入），本次销售未保存，请稍后再保存！！". The log
// texts name the counter:
// "select max(cs1) into :ll_rtn from sys_para where cs_xh=<n>;",
// "insert into sys_para(cs_xh,cs1) values(<n>,1);",
// "update sys_para set cs1 = :ll_rtn where cs_xh=<n>;".
// Without a connected sqlca: -1 and the read's message.
//
// By name: "uf_get_sys_cs1" (integer) -> long; "uf_get_sys_cs_block"
// (integer, long) -> long.
#pragma once

#include <QtGlobal>

qint32 uf_get_sys_cs1(qint16 ai_cs_xh);
qint32 uf_get_sys_cs_block(qint16 ai_cs_xh, qint32 al_count);
