/*
 * Takes a pop-up menu through its whole life: create it by class name, hand it the control,
 * initialise it if asked, show one item at the pointer and destroy it. The two qarn_popmenu
 * overloads differ only in whether of_init is called. qarn_open_dialog is separate and only picks
 * the opening call.
 */
#include "framework/menus/qarn_popmenu.h"

#include "framework-ext/n_cst_appmanager.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/window.h"
#include "runtime/ui/windows.h"

#include <QPointer>

namespace {

// initArgs null: the menu has no of_init and is ready once it has its parent.
bool popMenu(rt::Object* control, bool allowed, const QString& menuClass, const rt::Args* initArgs,
             const QString& itemName)
{
    // Leaves before anything is created, so there is nothing to destroy.
    if (!rt::isValid(gnv_app) || !allowed)
        return false;
    rt::Object* created = rt::create(menuClass);
    QPointer<rt::ui::Menu> menu = qobject_cast<rt::ui::Menu*>(created);
    if (!menu) {
        if (created)
            rt::destroy(created);  // not a menu
        return false;
    }
    menu->dynamicCall(QStringLiteral("of_set_parent"), {rt::Value(control)});
    // Asked again after each call into the menu, since such a call may destroy it; the QPointer is
    // null by then.
    const auto live = [&menu] { return rt::isValid(menu.data()); };
    // An empty result, from a menu that is gone or a call that gave none, stops the popup just as
    // false does.
    const std::optional<rt::Value> ready =
        !live() ? std::nullopt
                : initArgs ? menu->dynamicCall(QStringLiteral("of_init"), *initArgs) : std::optional(rt::Value(true));
    rt::ui::MenuItem* item = live() ? menu->findItem(itemName) : nullptr;
    bool shown = false;
    if (ready && ready->toBool() && item && rt::isValid(gnv_app)) {
        if (rt::ui::Window* at = gnv_app->of_get_popmenuwindow(control))
            shown = item->popMenu(at->pointerX(), at->pointerY(), at) == 1;
    }
    // The chosen item has run; it may have destroyed the menu itself.
    if (live())
        rt::destroy(menu.data());
    return shown;
}

}  // namespace

bool qarn_popmenu(rt::Object* control, bool allowed, const QString& menuClass, const rt::Args& initArgs,
                  const QString& itemName)
{
    return popMenu(control, allowed, menuClass, &initArgs, itemName);
}

// The null pointer makes popMenu skip of_init, whereas an empty argument list in the other
// overload still calls it.
bool qarn_popmenu(rt::Object* control, bool allowed, const QString& menuClass, const QString& itemName)
{
    return popMenu(control, allowed, menuClass, nullptr, itemName);
}

void qarn_open_dialog(const QString& className, rt::ui::Window* parent, const rt::Value& parm)
{
    // A null parameter counts as none, so a dialog cannot be sent an explicit null this way.
    if (parm.isNull())
        rt::ui::open(className, parent);
    else
        rt::ui::openWithParm(className, parm, parent);
}
