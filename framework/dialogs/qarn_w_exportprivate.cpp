/*
 * Copies the operator's layout file to a folder of their choice, and supplies the qarn_privatefile
 * functions for naming the file, reporting a refusal, preparing the button and picking a folder.
 * These functions take the operator id from gnv_app at each call, so a change of operator shows up
 * at the next click. cb_1_clicked reads the local file into memory before it opens the picker,
 * then asks about an existing target and writes the bytes. Several early returns end a click
 * silently, for instance when the picker is cancelled.
 */
#include "framework/dialogs/qarn_w_exportprivate.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_diskfile.h"
#include "framework/app/qarn_globals.h"
#include "framework/app/qarn_logfile.h"
#include "framework/app/qarn_service_scope.h"
#include "runtime/events.h"
#include "runtime/files.h"
#include "runtime/paths.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"

namespace {

// The operator id as the layout service names its file with it: checked as
// it is used, untrimmed.
bool operatorUsable()
{
    if (!rt::isValid(gnv_app))
        return false;
    const QString id = gnv_app->of_get_userid();
    // Trimming serves just the test for a blank id; the file-name check sees the id with its
    // blanks, as the file name will.
    return !id.trimmed().isEmpty() && qarn_n_cst_appmanager::of_is_safe_filename_part(id);
}

}  // namespace

QString qarn_privatefile_basename()
{
    // The empty braces give a null string, which cb_1_clicked tests with isNull before it reads.
    if (!operatorUsable())
        return {};
    return gnv_app->of_get_userid() + QStringLiteral(".dwp");
}

QString qarn_privatefile_name(const QString& folder)
{
    // With the id "u1", both " /media/usb " and "/media/usb/" give "/media/usb/u1.dwp".
    QString name = folder.trimmed();
    if (!operatorUsable() || name.isEmpty())
        return {};
    if (!name.endsWith(QLatin1Char('/')))
        name += QLatin1Char('/');
    return name + qarn_privatefile_basename();
}

QString qarn_privatefile_refused(const QString& failure, const QString& folder, const QString& name,
                                 rt::FileRefusal why)
{
    const QString reason = rt::ownFileRefusalText(rt::withTrailingSlash(folder) + name, why);
    qarn_log_line(reason);
    return failure + QStringLiteral("\r\n") + reason;
}

void qarn_privatefile_open(w_response* window, u_cb* button)
{
    if (!rt::isValid(gnv_app) || !button)
        return;
    if (n_cst_appbase* base = qarn_appbase())
        base->of_set_w_center(window);
    // Both conditions are read once at opening; the operator id is tested again at each click.
    button->setEnabled(gnv_app->of_is_dwprivatesvr() && operatorUsable());
}

bool qarn_privatefile_clickable(u_cb* button)
{
    if (operatorUsable())
        return true;
    button->setEnabled(false);
    return false;
}

QString qarn_privatefile_pickfolder(rt::ui::Window* parent)
{
    rt::Message* message = rt::message();
    if (!message)
        return {};
    // Cleared first, so that text left from an earlier dialog is not taken for a chosen folder.
    message->setStringParm(QString());
    if (!rt::ui::open(QStringLiteral("w_getdirectory"), parent))
        return {};
    return message->stringParm().trimmed();
}

qarn_w_exportprivate::qarn_w_exportprivate(QObject* parent) : w_response(parent)
{
    // The button and its place: qarn_w_exportprivate.yaml.
    if (createControls(QStringLiteral("qarn_w_exportprivate")) != 1)
        return;
    cb_1 = control<u_cb>(QStringLiteral("cb_1"));
    if (cb_1)
        rt::bindEvent(cb_1, QStringLiteral("clicked"), this, &qarn_w_exportprivate::cb_1_clicked);
}

qint32 qarn_w_exportprivate::open()
{
    w_response::open();
    qarn_privatefile_open(this, cb_1);
    return 0;
}

void qarn_w_exportprivate::cb_1_clicked()
{
    if (!qarn_privatefile_clickable(cb_1))
        return;
    // Lives until the click returns, because inv_diskfile is used further down, after the picker
    // has closed.
    const qarn_service_scope diskfile(qarn_service::diskfile);
    if (!diskfile)
        return;
    const QString failed = QStringLiteral("个性化设置导出失败！！！");
    // The local file is read once, by the rules of the program's own files,
    // and what was read is what is written out.
    const QString local = gnv_app->of_get_applocation();
    const QString name = qarn_privatefile_basename();
    QByteArray bytes;
    rt::FileRefusal why = rt::FileRefusal::None;
    // Without a folder or a file name nothing is read and the count is 0, which leads to the
    // message that no settings are saved.
    const int read = local.isNull() || name.isNull() ? 0
                                                     : rt::ownFileRead(local, name, bytes, rt::OwnFileReadLimit, &why);
    // Singles out a file that was refused by rule. A plain failure, with Failed or None as its
    // reason, drops through to the next test and is reported like an absent or empty file.
    if (read < 0 && why != rt::FileRefusal::None && why != rt::FileRefusal::Failed) {
        cb_1->of_messagebox(QStringLiteral("错误信息"), qarn_privatefile_refused(failed, local, name, why));
        return;
    }
    if (read <= 0) {
        cb_1->of_messagebox(QStringLiteral("提示信息"), QStringLiteral("你无已保存的个性化设置！！！"));
        return;
    }
    const QString folder = qarn_privatefile_pickfolder(this);
    // gnv_app is tested again because the picker ran in between and the lines below use it.
    if (folder.isEmpty() || !rt::isValid(gnv_app))
        return;
    const QString target = qarn_privatefile_name(folder);
    if (target.isNull())
        return;
    // The question is asked only if the target is available. The last argument makes the second
    // button the default, and an answer of 2 means No.
    if (gnv_app->inv_diskfile->of_file_isavailable(target)
        && cb_1->of_messagebox(QStringLiteral("提示信息"), QStringLiteral("目标路径已有你的个性化设置文件！！！\r\n是否覆盖？"),
                               rt::Icon::Question, rt::Button::YesNo, 2)
               == 2)
        return;
    // As a copy with the security mode off: a read-only target is replaced,
    // and the copy is read-only as the local file is. A copy that cannot be
    // written leaves the target as it was, its mode too, and says why.
    const bool wasReadOnly = rt::fileExists(target) && rt::isReadOnly(target);
    // Cleared only after the operator has agreed to overwrite. wasReadOnly remembers the old state
    // so that the failure path can set it again.
    if (wasReadOnly)
        rt::setReadOnly(target, false);
    const rt::WriteResult written = rt::writeFileAtomic(target, bytes);
    // Success needs both steps: the read-only mark is tried only once the write has worked.
    if (written && rt::setReadOnly(target, true)) {
        cb_1->of_messagebox(QStringLiteral("提示信息"), QStringLiteral("个性化设置导出成功！！！"));
        return;
    }
    const QString said = written.withCause(failed);
    if (wasReadOnly)
        rt::setReadOnly(target, true);
    cb_1->of_messagebox(QStringLiteral("错误信息"), said);
}
