#include "framework/qarn_popmenu.h"

#include "framework-ext/n_cst_appmanager.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/window.h"

#include <QPointer>

void qarn_popmenu(rt::Object* control, bool allowed, const QString& menuClass,
                  const std::function<rt::ui::MenuItem*(rt::ui::Menu*)>& init)
{
    if (!rt::isValid(gnv_app) || !allowed)
        return;
    rt::Object* created = rt::create(menuClass);
    QPointer<rt::ui::Menu> menu = qobject_cast<rt::ui::Menu*>(created);
    if (!menu) {
        if (created)
            rt::destroy(created);
        return;
    }
    menu->triggerEvent(QStringLiteral("of_set_parent"), {rt::Value(control)});
    rt::ui::MenuItem* top = rt::isValid(menu) ? init(menu.data()) : nullptr;
    if (top && rt::isValid(menu) && rt::isValid(gnv_app)) {
        rt::ui::Window* at = gnv_app->of_get_popmenuwindow(control);
        if (at) {
            const int x = at->pointerX();
            at = rt::isValid(gnv_app) ? gnv_app->of_get_popmenuwindow(control) : nullptr;
            if (at)
                top->popMenu(x, at->pointerY(), at);
        }
    }
    if (menu && rt::isValid(menu))
        rt::destroy(menu.data());
}
