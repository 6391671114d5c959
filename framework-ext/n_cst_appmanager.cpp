/*
 * Registers the application manager in both its framework and application classes.
 */
#include "framework-ext/n_cst_appmanager.h"

RT_REGISTER_CLASS(qarn_n_cst_appmanager)
RT_REGISTER_CLASS(n_cst_appmanager)
