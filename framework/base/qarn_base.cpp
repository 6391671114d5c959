/*
 * Implements the framework message box and the event helpers of qarn_base. qarn_messagebox passes
 * one attributes object to the window or the hook and reads the answer back from that same object.
 * The helpers reduce a missing message object or event result to 0 and send run-time errors to
 * gnv_app as an event.
 */
#include "framework/base/qarn_base.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_msgattributes.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"

namespace {
// The hook is a function-local static, built on first use, so it can be set even during the static
// initialisation of another source file. It starts empty, which selects the window.
MessageBoxHook& messageBoxHook()
{
    static MessageBoxHook hook;
    return hook;
}
}  // namespace

void qarn_set_messagebox_hook(MessageBoxHook hook)
{
    messageBoxHook() = std::move(hook);
}

qint16 qarn_messagebox(const QString& as_title, const QString& as_text, rt::Icon ae_icon,
                       rt::Button ae_buttonstyle, qint16 ai_default, qint16 ai_timeout)
{
    auto* attributes = qobject_cast<n_msgattributes*>(rt::create(QStringLiteral("n_msgattributes")));
    // Without an attributes object no box is shown, and the 0 returned is no button's number.
    if (!attributes)
        return 0;
    attributes->is_title = as_title;
    attributes->is_text = as_text;
    attributes->ie_icon = ae_icon;
    attributes->ie_buttonstyle = ae_buttonstyle;
    attributes->ii_default = ai_default;
    attributes->ib_save = true;
    attributes->ib_print = true;
    attributes->ib_clipboard = true;
    attributes->ii_timeout = ai_timeout;
    // The window is modal: it has closed when the call returns. Its result is
    // not looked at; an answer it never wrote reads as the initial 0.
    if (messageBoxHook())
        messageBoxHook()(*attributes);
    else
        rt::ui::openWithParm(QStringLiteral("w_msgbox"), rt::Value(static_cast<rt::Object*>(attributes)));
    // Copied out before the destroy, because the answer lives in the attributes object.
    const qint16 answer = attributes->ii_buttonclicked;
    rt::destroy(attributes);
    return answer;
}

qint32 qarn_base::messageReturn()
{
    rt::Message* m = rt::message();
    return m ? qint32(m->returnValue()) : 0;
}

qint32 qarn_base::raiseAs(rt::Object* self, const QString& event, const rt::Args& args)
{
    const std::optional<rt::Value> r = self->triggerEvent(event, args);
    // An event that is missing and one that answered 0 look the same to the caller.
    return r ? qint32(r->toLong()) : 0;
}

void qarn_base::reportError(const rt::Value& errornumber, const rt::Value& errortext,
                            const rt::Value& errorwindowmenu, const rt::Value& errorobject,
                            const rt::Value& errorscript, const rt::Value& errorline)
{
    if (!rt::isValid(gnv_app.data()))
        return;
    // A manager without a qarn_error event is no error: nothing happens.
    gnv_app->triggerEvent(QStringLiteral("qarn_error"),
                          {errornumber, errortext, errorwindowmenu, errorobject, errorscript, errorline});
}
