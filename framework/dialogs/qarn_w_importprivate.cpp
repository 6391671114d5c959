#include "framework/dialogs/qarn_w_importprivate.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_diskfile.h"
#include "framework/dwservices/qarn_n_cst_dwprivate.h"
#include "framework/app/qarn_globals.h"
#include "framework/app/qarn_service_scope.h"
#include "runtime/events.h"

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
    const qarn_service_scope diskfile(qarn_service::diskfile);
    if (!diskfile)
        return;
    const QString folder = qarn_privatefile_pickfolder(this);
    if (folder.isEmpty() || !rt::isValid(gnv_app))
        return;
    const QString source = qarn_privatefile_name(folder);
    if (source.isNull() || !gnv_app->inv_diskfile->of_file_isavailable(source)) {
        cb_1->of_messagebox(QStringLiteral("提示信息"), QStringLiteral("所选择的路径无你的个性化设置文件！！！"));
        return;
    }
    const QString target = qarn_privatefile_name(gnv_app->of_get_applocation());
    // Only a file the layout service would load is taken in.
    if (target.isNull() || !qarn_n_cst_dwprivate::of_is_layoutfile(source)) {
        cb_1->of_messagebox(QStringLiteral("错误信息"), QStringLiteral("个性化设置导入失败！！！"));
        return;
    }
    if (gnv_app->inv_diskfile->of_file_isavailable(target)
        && cb_1->of_messagebox(QStringLiteral("提示信息"), QStringLiteral("本机已有你的个性化设置文件！！！\r\n是否覆盖？"),
                               rt::Icon::Question, rt::Button::YesNo, 2)
               == 2)
        return;
    if (gnv_app->inv_diskfile->of_file_copy(source, target, false))
        cb_1->of_messagebox(QStringLiteral("提示信息"), QStringLiteral("个性化设置导入成功！！！"));
    else
        cb_1->of_messagebox(QStringLiteral("错误信息"), QStringLiteral("个性化设置导入失败！！！"));
}
