// The right-click protocol of the framework's controls: every right click
// opens a fresh menu object, and no control keeps a menu between clicks.
//
// Nothing happens while gnv_app is not valid or `allowed` (the control's
// allow-popup flag) is false. Otherwise the menu is created by its
// extension-layer class name (an unknown class, or one that is no menu:
// nothing happens), handed the control by its of_set_parent(control)
// event, and prepared by `init` (the caller runs the menu's own of_init
// there), which gives the item whose sub-items pop up, or nullptr when
// of_init said false. The item pops at PointerX and PointerY of the window
// that gnv_app->of_get_popmenuwindow(control) gives (asked once for each)
// and the call returns when the operator has dismissed the menu or the
// chosen entry's action has run. A control on no window shows nothing.
// The menu object is destroyed at the end in every case, unless something
// destroyed it already.
#pragma once

#include <QString>
#include <functional>

namespace rt {
class Object;
}
namespace rt::ui {
class Menu;
class MenuItem;
}

void qarn_popmenu(rt::Object* control, bool allowed, const QString& menuClass,
                  const std::function<rt::ui::MenuItem*(rt::ui::Menu*)>& init);
