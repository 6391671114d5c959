// The DataWindow control's row operations: insert, add and delete under the
// permission flags, framed by their before and after hooks; a row that
// stands for no record.
#include "framework/dw/qarn_u_dw.h"

namespace {

// The before hook's answer; 0 when it gave none.
qint32 hookAnswer(rt::Object& dw, const QString& hook)
{
    const std::optional<rt::Value> answer = dw.triggerEvent(hook);
    return answer && !answer->isNull() ? answer->toLong() : 0;
}

// Insert (before = the current row) and add (before = 0) share one path.
void insertWith(qarn_u_dw& dw, const QString& beforeHook, const QString& afterHook, bool atCurrentRow)
{
    if (!dw.of_is_allowinsert() || hookAnswer(dw, beforeHook) != 1)
        return;
    const long row = dw.insertRow(atCurrentRow ? dw.getRow() : 0);
    if (row <= 0)
        return;  // the engine refused the row
    if (dw.of_is_insertscrollto()) {
        dw.scrollToRow(row);
        dw.postEvent(QStringLiteral("rowfocuschanged"), {qint32(row)});
    }
    dw.triggerEvent(afterHook, {qint32(row)});
}

}  // namespace

void qarn_u_dw::qarn_insert()
{
    insertWith(*this, QStringLiteral("qarn_before_insert"), QStringLiteral("qarn_after_insert"), true);
}

void qarn_u_dw::qarn_add()
{
    insertWith(*this, QStringLiteral("qarn_before_add"), QStringLiteral("qarn_after_add"), false);
}

void qarn_u_dw::qarn_delete()
{
    if (!of_is_allowdelete())
        return;
    const qint32 ask = hookAnswer(*this, QStringLiteral("qarn_before_delete"));
    if (ask != 1 && ask != 2)
        return;
    const long row = getRow();
    if (row <= 0)
        return;
    // Shown, not left: its pending edit (refused, perhaps) is neither
    // offered again nor lost before the answer; the delete drops it.
    bringIntoView(row);
    if (ask == 1
        && of_messagebox(QStringLiteral("提示信息"), QStringLiteral("是否删除当前行？"), rt::Icon::Question,
                         rt::Button::YesNo, 2)
               == 2)
        return;
    if (deleteRow(row) != 1)
        return;  // the engine refused the delete
    triggerEvent(QStringLiteral("qarn_after_delete"), {qint32(row)});
}

long qarn_u_dw::of_append_norecord()
{
    const long row = insertRow(0);
    if (row <= 0)
        return -1;
    for (int c = 1; c <= columnCount(); ++c)
        setItem(row, c, rt::Value());
    // NewModified! back to New!: no column flagged, nothing to write.
    setItemStatus(row, 0, rt::dw::Buffer::Primary, rt::dw::RowStatus::NotModified);
    return row;
}
