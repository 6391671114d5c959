#include "framework-ext/w_main.h"

#include "framework-ext/dialog_help.h"
#include "framework/app/qarn_unreachable.h"
#include "runtime/ui/misc.h"
#include "runtime/ui/visual.h"
#include "runtime/ui/windows.h"

w_main::w_main(QObject* parent) : qarn_w_main(parent)
{
    // Attached to the window itself, the check runs before the open event of
    // whichever class the sheet is, and raises that event only when it passes.
    on(QStringLiteral("open"), [this](rt::Object*, const rt::Args&) {
        if (!isMdiFrame()) {
            const std::optional<rt::Value> refusal = rt::callFunction(QStringLiteral("shell_sheet_refusal"),
                                                                      {rt::Value(className())});
            if (refusal && !refusal->isNull() && !refusal->toString().isEmpty()) {
                // A server out of reach has been told once in this action.
                if (!qarn_unreachable_told())
                    of_messagebox(qarn_title_error, refusal->toString(), rt::Icon::StopSign);
                if (rt::ui::close(this) != 1)
                    rt::destroy(this);  // a sheet that refuses to close still does not open
                return rt::Value(qint32(0));
            }
        }
        return rt::Value(open());
    });
}

qint32 w_main::key(int key, quint32 keyflags)
{
    const qint32 answer = qarn_w_main::key(key, keyflags);
    if (key != rt::ui::keys::F1 || (keyflags & 1) || isMdiFrame())
        return answer;
    const QString help = QStringLiteral("orvexhelp.hlp");
    if (rt::ui::helpAnchor(installed_help_file(help), className()).isEmpty())
        return answer;
    return show_installed_help(help, className()) ? 1 : answer;
}
