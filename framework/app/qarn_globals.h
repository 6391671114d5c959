// The framework's global variables.
#pragma once

#include <QPointer>

class n_cst_appmanager;

// The one application manager. The application object creates it first in
// its open event (rt::create<n_cst_appmanager>()) and destroys it in its
// close event; it is null while no manager exists. Framework code tests it
// with rt::isValid before use and, when it is not valid, does nothing or
// gives its failure result.
extern QPointer<n_cst_appmanager> gnv_app;
