// The application-side picture button: adds nothing to qarn_u_pb.
#pragma once

#include "framework/controls/qarn_u_pb.h"

class u_pb : public qarn_u_pb {
    Q_OBJECT
public:
    using qarn_u_pb::qarn_u_pb;
};
