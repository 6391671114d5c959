/*
 * Defines the shell's shared transaction and login number, with small helpers that log its errors,
 * arm the idle timer and report a failed reconnection.
 */
#include "shell/orvex_globals.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_dberrorlog.h"
#include "framework/app/qarn_globals.h"
#include "framework/app/qarn_unreachable.h"
#include "runtime/events.h"
#include "runtime/ui/windows.h"

QPointer<n_tr> sqlca;
qint32 gi_login_num = 0;

void of_log_sqlca_error(const QString& as_statement)
{
    // The log is reached only through a valid gnv_app, so failures before it exists are dropped
    // silently.
    if (rt::isValid(sqlca.data()) && rt::isValid(gnv_app.data()) && gnv_app->of_is_dberrorlogsvr())
        rt::trigger<qint16>(gnv_app->inv_dberrorlog.data(), "qarn_sqlerror_log", as_statement,
                            static_cast<rt::Object*>(sqlca.data()));
}

void of_arm_idle() { rt::ui::setIdle(300, [] {}); }

void shell_keep_connected(n_tr& tr)
{
    tr.setReconnecting(true);
    // Works on the sender and captures no reference to `tr`.
    tr.on(QStringLiteral("reconnectfailed"), [](rt::Object* self, const rt::Args&) {
        if (auto* failed = qobject_cast<n_tr*>(self))
            qarn_tell_unreachable(qarn_unreachable_text(failed->serverName(), qarn_unreachable::NotReconnected));
        return rt::Value();
    });
}
