/*
 * Registers both menu classes, qarn_m_win and m_win, with the runtime.
 */
#include "framework-ext/m_win.h"

RT_REGISTER_CLASS(qarn_m_win)
RT_REGISTER_CLASS(m_win)
