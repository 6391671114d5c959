// The steps the framework's menus share: the right-click pop-up protocol
// of the controls, and opening a framework dialog by name.
//
// qarn_popmenu(control, allowed, menuClass, initArgs, itemName):
// - does nothing while gnv_app is not valid or `allowed` is false;
// - otherwise creates a fresh menu by its class name (rt::create), calls its
//   of_set_parent(control), then its boolean of_init(initArgs...), both by
//   name; when of_init gives anything but true (or the menu has no item
//   `itemName`) the menu is destroyed unshown;
// - else pops the item at PointerX and PointerY of the window that
//   gnv_app->of_get_popmenuwindow(control) gives (a control on no window
//   shows nothing) and
//   destroys the menu once PopMenu has returned, unless the chosen item's
//   action destroyed it already. An object of that name that is no menu is
//   destroyed at once.
// True when the menu was shown. No control keeps the menu between clicks.
// The form without initArgs serves a menu that has no of_init (the
// navigation bar's): it is popped right after of_set_parent.
#pragma once

#include "runtime/value.h"

#include <QString>

namespace rt {
class Object;
}
namespace rt::ui {
class Window;
}

bool qarn_popmenu(rt::Object* control, bool allowed, const QString& menuClass, const rt::Args& initArgs,
                  const QString& itemName);
bool qarn_popmenu(rt::Object* control, bool allowed, const QString& menuClass, const QString& itemName);

// Opens the dialog window of class `className` over `parent` (null: the
// active window), with `parm` as its parameter when it is not null (an
// object goes into the message object's PowerObjectParm). A response
// window has closed when this returns. While no window class of that name
// is registered nothing happens, and nothing is shown.
void qarn_open_dialog(const QString& className, rt::ui::Window* parent, const rt::Value& parm = {});
