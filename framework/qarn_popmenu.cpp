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
    QPointer<rt::ui::Menu> menu = qobject_cast<rt::ui::Menu*>(created);
    if (!menu) {
        if (created)
            rt::destroy(created);  // not a menu
        return false;
    }
    menu->dynamicCall(QStringLiteral("of_set_parent"), {rt::Value(control)});
    const std::optional<rt::Value> ready = menu ? menu->dynamicCall(QStringLiteral("of_init"), initArgs) : std::nullopt;
    rt::ui::MenuItem* item = menu ? menu->findItem(itemName) : nullptr;
    bool shown = false;
    if (ready && ready->toBool() && item) {
        rt::ui::Window* xAt = popMenuWindow(control);
        const int x = xAt ? xAt->pointerX() : 0;
        rt::ui::Window* yAt = popMenuWindow(control);
        const int y = yAt ? yAt->pointerY() : 0;
        shown = (xAt && yAt ? item->popMenu(x, y, yAt) : item->popMenuAtPointer()) == 1;
    }
    // The chosen item has run; it may have destroyed the menu itself.
    if (menu && rt::isValid(menu.data()))
        rt::destroy(menu.data());
    return shown;
}
