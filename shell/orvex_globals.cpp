#include "shell/orvex_globals.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_dberrorlog.h"
#include "framework/app/qarn_globals.h"
#include "runtime/events.h"
#include "runtime/ui/windows.h"

QPointer<n_tr> sqlca;
qint32 gi_login_num = 0;

void of_log_sqlca_error(const QString& as_statement)
{
    if (rt::isValid(sqlca.data()) && rt::isValid(gnv_app.data()) && gnv_app->of_is_dberrorlogsvr())
        rt::trigger<qint16>(gnv_app->inv_dberrorlog.data(), "qarn_sqlerror_log", as_statement,
                            static_cast<rt::Object*>(sqlca.data()));
}

void of_arm_idle() { rt::ui::setIdle(300, [] {}); }

void shell_keep_connected(n_tr& tr)
{
    tr.setReconnecting(true);
    tr.on(QStringLiteral("reconnectfailed"), [](rt::Object* self, const rt::Args&) {
        static bool telling = false;
        auto* failed = qobject_cast<n_tr*>(self);
        if (telling || !failed || !rt::isValid(gnv_app.data()))
            return rt::Value();
        telling = true;
        gnv_app->of_messagebox(QStringLiteral("错误信息"),
                               QStringLiteral("与数据库服务器 %1 的连接已断开，重新连接没有成功！！\r\n"
                                              "请检查网络和数据库服务器后再试！！")
                                   .arg(failed->serverName().trimmed()));
        telling = false;
        return rt::Value();
    });
}
