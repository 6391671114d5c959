/*
 * Builds the two icon-size entries and forwards their clicks to the navigation bar.
 */
#include "framework/menus/qarn_m_outlookbar_menu.h"

#include "framework/navbar/qarn_u_dw_outlookbar.h"

void qarn_m_outlookbar_menu::createItems()
{
    rt::ui::Menu::createItems();
    m_outlook = addItem(QStringLiteral("m_outlook"), QStringLiteral("outlook"));
    m_largeicons = m_outlook->addItem(QStringLiteral("m_largeicons"), QStringLiteral("大图标"));
    m_smallicons = m_outlook->addItem(QStringLiteral("m_smallicons"), QStringLiteral("小图标"));
    // The bar is read at click time, so of_set_parent may run after the handlers are bound; the
    // QPointer turns null if the bar is destroyed first.
    m_largeicons->onCall(QStringLiteral("clicked"), [this] {
        if (rt::isValid(idw_parent))
            idw_parent->of_largeicons();
    });
    m_smallicons->onCall(QStringLiteral("clicked"), [this] {
        if (rt::isValid(idw_parent))
            idw_parent->of_smallicons();
    });
}

void qarn_m_outlookbar_menu::of_set_parent(qarn_u_dw_outlookbar* adw_parent) { idw_parent = adw_parent; }
