/*
 * Defines the shared guarded pointer, which turns null when its object is deleted.
 */
#include "framework/app/qarn_globals.h"

#include "framework-ext/n_cst_appmanager.h"

QPointer<n_cst_appmanager> gnv_app;
