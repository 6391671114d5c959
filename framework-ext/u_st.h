// The application-side static text: adds nothing to qarn_u_st.
#pragma once

#include "framework/controls/qarn_u_st.h"

class u_st : public qarn_u_st {
    Q_OBJECT
public:
    using qarn_u_st::qarn_u_st;
};
