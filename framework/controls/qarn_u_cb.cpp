/*
 * Turns keys pressed on the focused button into a click or a focus move. keyPressed raises
 * qarn_keydown with the key code and modifiers, and a result of 1 tells the caller that the key is
 * used up. Arrow keys go through sendTab, which plays keyboard strokes.
 */
#include "framework/controls/qarn_u_cb.h"

#include "framework-ext/n_cst_appmanager.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/appearance.h"
#include "winapi/n_cst_user32.h"

#include <QKeyEvent>

namespace {

// Sends Shift+Tab (backwards) or Tab through gnv_app's user32 wrapper,
// switching the wrapper on first when it is off and leaving it on. False
// when there is no application manager.
bool sendTab(bool backwards)
{
    n_cst_appmanager* app = gnv_app.data();
    if (!rt::isValid(app))
        return false;
    if (!app->of_is_user32svr())
        app->of_set_user32svr(true);
    constexpr int shift = 16, tab = 9, keyUp = 2;
    auto stroke = [app](int key, int flags) {
        // Both objects are checked again at each stroke, so a stroke is skipped if either one is
        // gone.
        if (!rt::isValid(app) || !rt::isValid(app->inv_user32.data()))
            return;
        if (auto* user32 = qobject_cast<qarn_n_cst_user32*>(app->inv_user32.data()))
            user32->keybd_event(qint16(key), 0, quint32(flags), 0);
    };
    // Shift goes down before Tab and comes up after it, otherwise the Tab would count as a forward
    // one. Without the last stroke Shift would stay pressed for the user's next keys.
    if (backwards)
        stroke(shift, 0);
    stroke(tab, 0);
    stroke(tab, keyUp);
    if (backwards)
        stroke(shift, keyUp);
    return true;
}

}  // namespace

qarn_u_cb::qarn_u_cb(QObject* parent) : rt::ui::CommandButton(parent)
{
    setSize(247, 80);
    setTabOrder(10);
    setText(QStringLiteral("none"));
    setFont(QString::fromUtf8(rt::ui::kDefaultFaceName), -9, 400);
}

bool qarn_u_cb::keyPressed(QKeyEvent* event)
{
    const std::optional<rt::Value> r =
        triggerEvent(QStringLiteral("qarn_keydown"),
                     {rt::Value(rt::ui::keyCodeOf(event)), rt::Value::ulong(quint32(rt::ui::keyFlagsOf(event->modifiers())))});
    // An event that yields no value counts as not handled.
    return r && r->toLong() == 1;
}

qint32 qarn_u_cb::qarn_keydown(int key, quint32 keyflags)
{
    namespace keys = rt::ui::keys;
    if (key == keys::Enter) {
        postEvent(QStringLiteral("clicked"));
        return 1;
    }
    const bool back = key == keys::Left || key == keys::Up;
    const bool forward = key == keys::Right || key == keys::Down;
    if (back || forward) {
        if (sendTab(back))
            return 1;
    }
    return messageReturn();
}
