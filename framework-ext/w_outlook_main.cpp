/*
 * Looks the menu up only after the framework's destruction step has succeeded.
 */
#include "framework-ext/w_outlook_main.h"

bool w_outlook_main::platformDestroy()
{
    if (!qarn_w_outlook_main::platformDestroy())
        return false;
    rt::Object* menu = this->menu();
    return !rt::isValid(menu) || rt::destroy(menu);
}
