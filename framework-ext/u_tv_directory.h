// The application-side directory tree: adds nothing to qarn_u_tv_directory.
#pragma once

#include "framework/dialogs/qarn_u_tv_directory.h"

class u_tv_directory : public qarn_u_tv_directory {
    Q_OBJECT
public:
    using qarn_u_tv_directory::qarn_u_tv_directory;
};
