/*
 * Sets the caller's words between two fixed halves of one sentence.
 */
#include "framework/app/qarn_busy.h"

QString qarn_busy_text(const QString& unsaved)
{
    return QStringLiteral("数据库正忙（其他程序正在写入），") + unsaved + QStringLiteral("，请稍后再保存！！");
}
