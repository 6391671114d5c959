/*
 * Builds the menu's one item and switches off its menu entry and toolbar button separately.
 */
#include "framework/menus/qarn_m_empty.h"

void qarn_m_empty::createItems()
{
    rt::ui::Menu::createItems();
    m_mdi = addItem(QStringLiteral("m_mdi"), QStringLiteral("mdi"));
    m_mdi->setVisible(false);
    m_mdi->setToolbarItemVisible(false);
}
