// The application-side connection base: adds nothing to qarn_n_cn.
#pragma once

#include "framework/base/qarn_n_cn.h"

class n_cn : public qarn_n_cn {
    Q_OBJECT
public:
    using qarn_n_cn::qarn_n_cn;
};
