/*
 * Copies the operator's layout file from a chosen folder into the application's own location. The
 * click handler works in a fixed order: pick the folder, read the file into memory, check its
 * content, examine the target, ask before overwriting, then replace. Nothing is written until all
 * the earlier steps have passed. Helpers named qarn_privatefile_ supply the window's opening, the
 * button test, the folder choice, the file name and the refusal texts.
 */
#include "framework/dialogs/qarn_w_importprivate.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework/app/qarn_globals.h"
#include "framework/dwservices/qarn_n_cst_dwprivate.h"
#include "runtime/events.h"
#include "runtime/files.h"

qarn_w_importprivate::qarn_w_importprivate(QObject* parent) : w_response(parent)
{
    // The button and its place: qarn_w_importprivate.yaml.
    if (createControls(QStringLiteral("qarn_w_importprivate")) != 1)
        return;
    cb_1 = control<u_cb>(QStringLiteral("cb_1"));
    if (cb_1)
        rt::bindEvent(cb_1, QStringLiteral("clicked"), this, &qarn_w_importprivate::cb_1_clicked);
}

qint32 qarn_w_importprivate::open()
{
    w_response::open();
    qarn_privatefile_open(this, cb_1);
    return 0;
}

void qarn_w_importprivate::cb_1_clicked()
{
    if (!qarn_privatefile_clickable(cb_1))
        return;
    const QString failed = QStringLiteral("个性化设置导入失败！！！");
    const QString folder = qarn_privatefile_pickfolder(this);
    // No folder chosen ends the import without a message.
    if (folder.isEmpty() || !rt::isValid(gnv_app))
        return;
    const QString name = qarn_privatefile_basename();
    if (name.isNull())
        return;
    // The chosen file is read once, by the rules of the program's own files;
    // only what was read and checked is written in.
    QByteArray bytes;
    rt::FileRefusal why = rt::FileRefusal::None;
    const int read = rt::ownFileRead(folder, name, bytes, rt::OwnFileReadLimit, &why);
    // A specific refusal is explained to the operator. A plain failure, or a file of 0 bytes,
    // falls through to the next test and is reported as no settings file in that folder.
    if (read < 0 && why != rt::FileRefusal::None && why != rt::FileRefusal::Failed) {
        cb_1->of_messagebox(QStringLiteral("错误信息"), qarn_privatefile_refused(failed, folder, name, why));
        return;
    }
    if (read <= 0) {
        cb_1->of_messagebox(QStringLiteral("提示信息"), QStringLiteral("所选择的路径无你的个性化设置文件！！！"));
        return;
    }
    const QString local = gnv_app->of_get_applocation();
    // Only a file the layout service would load is taken in.
    if (local.isNull() || !qarn_n_cst_dwprivate::of_is_layout(bytes)) {
        cb_1->of_messagebox(QStringLiteral("错误信息"), failed);
        return;
    }
    // The target is examined before the question, so the operator is not asked to overwrite a file
    // that would be refused anyway.
    const rt::OwnFileInfo there = rt::ownFileInfo(local, name);
    if (there.refusal != rt::FileRefusal::None) {
        cb_1->of_messagebox(QStringLiteral("错误信息"), qarn_privatefile_refused(failed, local, name, there.refusal));
        return;
    }
    // The question appears only when a file exists. Button 2 is No and is also the preselected
    // one, so overwriting takes a deliberate Yes.
    if (there.exists
        && cb_1->of_messagebox(QStringLiteral("提示信息"),
                               QStringLiteral("本机已有你的个性化设置文件！！！\r\n是否覆盖？"), rt::Icon::Question,
                               rt::Button::YesNo, 2)
               == 2)
        return;
    // The question box may have been open since the last test, so the application object is tested
    // again before the write.
    if (!rt::isValid(gnv_app))
        return;
    // The variable was last used for the read, so it is reset to make the branches below judge the
    // write alone.
    why = rt::FileRefusal::None;
    // The result declared in the condition stays in scope in the else branches, where the last one
    // uses it to add the cause to the message.
    if (const rt::WriteResult written = rt::ownFileReplace(local, name, bytes, true, 0666, &why))
        cb_1->of_messagebox(QStringLiteral("提示信息"), QStringLiteral("个性化设置导入成功！！！"));
    else if (why != rt::FileRefusal::None && why != rt::FileRefusal::Failed)
        cb_1->of_messagebox(QStringLiteral("错误信息"), qarn_privatefile_refused(failed, local, name, why));
    else
        cb_1->of_messagebox(QStringLiteral("错误信息"), written.withCause(failed));
}
