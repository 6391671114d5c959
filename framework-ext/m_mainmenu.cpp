/*
 * Makes the main menu and its twin creatable by name.
 */
#include "framework-ext/m_mainmenu.h"

RT_REGISTER_CLASS(qarn_m_mainmenu)
RT_REGISTER_CLASS(m_mainmenu)
