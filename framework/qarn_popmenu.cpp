/*
 * Runs one pop-up menu from creation to destruction within a single call. Each step depends on the
 * one before, and a refusal or missing item skips the display but still reaches the cleanup.
 */
#include "framework/qarn_popmenu.h"

#include "framework-ext/n_cst_appmanager.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/window.h"

#include <QPointer>

namespace {

rt::ui::Window* popMenuWindow(rt::Object* control)
{
    return rt::isValid(gnv_app) ? gnv_app->of_get_popmenuwindow(control) : nullptr;
}

}  // namespace

bool qarn_popmenu(rt::Object* control, bool allowed, const QString& menuClass, const rt::Args& initArgs,
                  const QString& itemName)
{
    if (!rt::isValid(gnv_app) || !allowed)
        return false;
    rt::Object* created = rt::create(menuClass);
    // A guarded pointer, because the menu's own events may destroy it; it is therefore tested
    // again before each later use.
    QPointer<rt::ui::Menu> menu = qobject_cast<rt::ui::Menu*>(created);
    if (!menu) {
        if (created)
            rt::destroy(created);  // not a menu
        return false;
    }
    menu->dynamicCall(QStringLiteral("of_set_parent"), {rt::Value(control)});
    const std::optional<rt::Value> ready = rt::isValid(menu.data()) ? menu->dynamicCall(QStringLiteral("of_init"), initArgs) : std::nullopt;
    rt::ui::MenuItem* item = rt::isValid(menu.data()) ? menu->findItem(itemName) : nullptr;
    bool shown = false;
    if (ready && ready->toBool() && item) {
        rt::ui::Window* xAt = popMenuWindow(control);
        // The second lookup is made only if the first found a window; the menu pops up on the
        // second one.
        rt::ui::Window* yAt = xAt ? popMenuWindow(control) : nullptr;
        if (xAt && yAt) {
            const int x = xAt->pointerX();
            shown = item->popMenu(x, yAt->pointerY(), yAt) == 1;
        }
    }
    // The chosen item has run; it may have destroyed the menu itself.
    if (menu && rt::isValid(menu.data()))
        rt::destroy(menu.data());
    return shown;
}
