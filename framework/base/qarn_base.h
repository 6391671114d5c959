// What every framework class that derives directly from a runtime class
// carries: the five result constants and the message-box function family.
// A framework class mixes this in beside its runtime base:
//     class qarn_n_base : public rt::Object, public qarn_base { ... };
// The family has one implementation (qarn_messagebox), shared by all.
#pragma once

#include "runtime/enums.h"
#include "runtime/value.h"

#include <QString>
#include <functional>

class n_msgattributes;

// Texts the framework's dialogs and logs share: the answers of a dialog that
// was confirmed or cancelled, and the line end of logs and of texts put
// together for the operator.
inline const QString qarn_ok = QStringLiteral("ok");
inline const QString qarn_cancel = QStringLiteral("cancel");
inline const QString qarn_crlf = QStringLiteral("\r\n");
// Titles of the framework message box: information and questions, errors.
inline const QString qarn_title_info = QStringLiteral("提示信息");
inline const QString qarn_title_error = QStringLiteral("错误信息");

// The framework message box: creates an n_msgattributes, fills it (copy,
// save and print always offered), opens the window w_msgbox with it and
// returns the number of the button pressed, 1 to 3 from the left (the
// default button when the box closed without one, 0 when the window could
// not be opened). The icon and button values travel unchanged; the window
// decides what they mean.
qint16 qarn_messagebox(const QString& as_title, const QString& as_text, rt::Icon ae_icon,
                       rt::Button ae_buttonstyle, qint16 ai_default, qint16 ai_timeout);

// A stand-in for the window, for tests that look at what would be shown:
// while set, qarn_messagebox hands the filled attributes to it in place of
// opening w_msgbox and takes the button it sets in ii_buttonclicked. An
// empty function restores the window.
using MessageBoxHook = std::function<void(n_msgattributes&)>;
void qarn_set_messagebox_hook(MessageBoxHook hook);

class qarn_base {
public:
    // What the platform events of framework classes answer when they have
    // nothing of their own: the message object's ReturnValue, 0 without one.
    static qint32 messageReturn();
    // Raises `event` on `self` with `args` and answers its result as a long,
    // 0 when the event is missing or gives nothing: how a control hands a
    // runtime notification on to its qarn_ event.
    static qint32 raiseAs(rt::Object* self, const QString& event, const rt::Args& args = {});
    // A run-time error reported on a framework object: the six values go,
    // as received, to the qarn_error event of a valid gnv_app (which logs
    // and shows them); without one nothing happens.
    static void reportError(const rt::Value& errornumber, const rt::Value& errortext,
                            const rt::Value& errorwindowmenu, const rt::Value& errorobject,
                            const rt::Value& errorscript, const rt::Value& errorline);

    static constexpr qint16 success = 1;
    static constexpr qint16 failure = -1;
    static constexpr qint16 no_action = 0;
    static constexpr qint16 continue_action = 1;
    static constexpr qint16 prevent_action = 0;

    // The full form. The short forms below call it through the object's own
    // class, so a descendant that redefines it changes all five.
    virtual qint16 of_messagebox(const QString& as_title, const QString& as_text, rt::Icon ae_icon,
                                 rt::Button ae_buttonstyle, qint16 ai_default, qint16 ai_timeout)
    {
        return qarn_messagebox(as_title, as_text, ae_icon, ae_buttonstyle, ai_default, ai_timeout);
    }
    qint16 of_messagebox(const QString& as_title, const QString& as_text, rt::Icon ae_icon,
                         rt::Button ae_buttonstyle, qint16 ai_default)
    {
        return of_messagebox(as_title, as_text, ae_icon, ae_buttonstyle, ai_default, 0);
    }
    qint16 of_messagebox(const QString& as_title, const QString& as_text, rt::Icon ae_icon)
    {
        return of_messagebox(as_title, as_text, ae_icon, rt::Button::OK, 1, 0);
    }
    qint16 of_messagebox(const QString& as_title, const QString& as_text)
    {
        return of_messagebox(as_title, as_text, rt::Icon::Information, rt::Button::OK, 1, 0);
    }
    qint16 of_messagebox(const QString& as_title, const QString& as_text, qint16 ai_timeout)
    {
        return of_messagebox(as_title, as_text, rt::Icon::Information, rt::Button::OK, 1, ai_timeout);
    }

protected:
    virtual ~qarn_base() = default;
};
