// The database-error log: a plain-text record of the database errors the
// system meets, one entry per error appended to "dberror1.log" in the
// application folder (rotated into "dberror2.log"; the write procedure and
// file rules are those of framework/app/qarn_logfile.h). Two kinds of entry:
// the error a DataWindow control or datastore reports through its dberror
// event (qarn_dberror_log), and an embedded SQL statement that failed on a
// transaction object (qarn_sqlerror_log). The SQL text logged is the text
// the runtime ran, with "?" placeholders, never the bound values.
//
// The service keeps no state and shows nothing. The application manager
// holds the one instance (gnv_app->inv_dberrorlog) while its switch
// of_set_dberrorlogsvr is on.
#pragma once

#include "framework/base/qarn_n_base.h"

class n_tr;

namespace rt::ui {
class Window;
}

class qarn_n_cst_dberrorlog : public qarn_n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_dberrorlog(QObject* parent = nullptr) : qarn_n_base(parent) {}

    // Logs the error of a DataWindow control or datastore (apo_dwds; any
    // other object is described as a datastore) with the values of its
    // dberror event. Nothing without a valid gnv_app.
    Q_INVOKABLE void qarn_dberror_log(rt::Object* apo_dwds, qint32 sqldbcode, const QString& sqlerrtext,
                                      const QString& sqlsyntax, int buffer, qint32 row);
    // Logs a failed statement (its text as the caller gives it) with the
    // error fields of the transaction it ran on; call it before another
    // statement runs there. 1 when the entry was handed to of_write_log,
    // -1 without a valid gnv_app or transaction.
    Q_INVOKABLE qint16 qarn_sqlerror_log(const QString& sqlsyntax, n_tr* atr_tr);
    // Appends one entry. False when there is no application manager or
    // application folder, or the entry could not be written.
    Q_INVOKABLE bool of_write_log(const QString& as_logtext);

    // Shared with the application manager's error message ----------------------

    // The likely cause by database error code, ending in CR LF (a busy
    // database, 1205, an amount too large for its column, 8115, a text too
    // long, 8152, and one holding a NUL, 22021, named too; "未知错误" for a
    // code not known). A not-null
    // error (515, -195) names the column found after "column '" in the
    // error text by its tag text, else its header text ("<column>_t"), else
    // its name, as apo_dwds describes them.
    static QString causeText(rt::Object* apo_dwds, qint32 sqldbcode, const QString& sqlerrtext);
    // A value its column cannot hold: a text too long (8152), a number too
    // large (8115), a text holding a NUL (22021, rt::DbCode::BadText).
    static bool isUnfitCode(qint32 sqldbcode);
    // What the operator reads of such an error, naming the field by its
    // caption (DataStore::columnCaption()): the engine's own sentence for
    // the first updatable column of the row (in `buffer`) whose value it
    // measures as not fitting (DataStore::fitText(); the update refused it
    // before the database); else, for a value the database refused, the
    // column its text names ("column 'x'", SQLite) or, for a text too long,
    // the row's first text longer than the width its text names
    // ("character varying(30)", PostgreSQL): "数据项“<caption>”的内容太长，
    // 不能保存！！" (8115: "…的数值超出该字段的范围！！", 22021: "…含有控制
    // 字符！！"); else the cause by code (causeText(), without its CR LF).
    static QString unfitText(rt::Object* apo_dwds, qint32 sqldbcode, const QString& sqlerrtext, int buffer,
                             qint32 row);
    // "主缓冲区", "删除缓冲区" or "过滤缓冲区" with CR LF, by the buffer
    // number of the dberror event (0 primary, 1 delete, 2 filter).
    static QString bufferText(int buffer);
    // The window the object lies on (gnv_app->of_get_parentwindow), or null.
    static rt::ui::Window* parentWindow(rt::Object* apo_dwds);
};
