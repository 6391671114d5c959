// The database server's clock and the two ticket histories, for every
// business library (called directly, or by name through rt::callFunction).
// All three run a stored procedure (runtime/procedures.h) on the global
// transaction sqlca, the caller's transaction.
//
// of_get_dt(): the server's current date and time (procedure
// "get_sysdatetime"), a wall-clock value (runtime/datetime.h). When the
// server cannot give it (sqlca null or not connected, the procedure failed,
// no value) the local clock serves (rt::nowDateTime()) and one line goes to
// the application-error log (gnv_app's inv_errorlog when that service is
// on, else a qWarning). Never commits, never rolls back.
//
// of_clock_dt(): of_get_dt for a clock that runs by itself between the
// operator's actions (a sheet's timer). While sqlca is not connected or its
// connection is known lost, the workstation's date and time at once: the
// server is neither asked nor connected again, nothing is told or logged
// (the operator's next action reconnects and tells what it meets).
// Otherwise of_get_dt.
//
// pf_tkt_log(flow_id, sub_type, emp_no): one entry in the sale history
// (procedure "ap_tktface_log" @flow_id @sub_type @emp_no).
// pf_tkt_status_log(tkt_id, sub_type, emp_no, emp_no_bedone): one entry in
// the stock history (procedure "ap_tkt_status_log" @tkt_id @tkt_sub_type
// @emp_no @emp_no_bedone); on PostgreSQL it locks the stock row first, to
// the end of the caller's transaction. An entry without a second employee
// (emp_no_bedone null or empty, by name too) stores null for it.
// pf_tkt_status_log_inserted(...): the same for a stock row the caller's
// transaction has itself inserted and not yet committed (a stock-in), with
// @tkt_inserted "Y": no other session can see that row, so no lock is taken
// on it. Never for a row stored before the transaction began.
// pf_tkt_status_log_inserted_range(first, last, sub_type, emp_no,
// emp_no_bedone): the same for each of the stock rows first..last, all
// inserted by the caller's transaction (a range stock-in), in one call
// (@tkt_id_last last): the entries as one call per row in key order would
// write them; a range whose last key is below its first fails.
//   The history functions answer 1 on success (SQLCode 0 or 100)
//   and -1 on failure (sqlca null, not connected, procedure missing or
//   failed). A failure is written
//   to the database-error log (gnv_app's inv_dberrorlog, when on) with the
//   statement text and its "?" placeholders, never the values, and stays in
//   sqlca's error fields for the caller.
//   They NEITHER commit NOR roll back: the history entry is part of the
//   caller's open transaction. The rule for every business save: write the
//   change, call the history function inside the same transaction, then
//   commit once (rt::TransactionScope); when the save or the history
//   function fails, roll back the whole transaction, so the change never
//   stands without its history entry, nor the entry without the change.
//
// By name: "of_get_dt" () -> DateTime; "pf_tkt_log" (long, string, string),
// "pf_tkt_status_log" and "pf_tkt_status_log_inserted" (long, string,
// string, string), "pf_tkt_status_log_inserted_range" (long, long, string,
// string, string) -> integer.
#pragma once

#include <QDateTime>
#include <QString>

QDateTime of_get_dt();
QDateTime of_clock_dt();
qint16 pf_tkt_log(qint32 al_flow_id, const QString& as_sub_type, const QString& as_emp_no);
qint16 pf_tkt_status_log(qint32 al_tkt_id, const QString& as_tkt_sub_type, const QString& as_emp_no,
                         const QString& as_emp_no_bedone);
qint16 pf_tkt_status_log_inserted(qint32 al_tkt_id, const QString& as_tkt_sub_type, const QString& as_emp_no,
                                  const QString& as_emp_no_bedone);
qint16 pf_tkt_status_log_inserted_range(qint32 al_tkt_id_first, qint32 al_tkt_id_last, const QString& as_tkt_sub_type,
                                        const QString& as_emp_no, const QString& as_emp_no_bedone);
