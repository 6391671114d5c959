// The framework's graph: the framework's constants and message-box family on
// the runtime's graph, starting with the framework's look: a stacked 3D
// column graph (drawn flat) 987 x 720, legend at the bottom, series and
// categories sorted ascending, no input, a lowered border, grey background,
// every text in transparent "Arial"; the title bold and centred, the value
// axis's labels right-aligned and its title turned by 90 degrees; the
// category and series axes draw no grid, drop, secondary or origin line, the
// value axis keeps its origin line. Code may change any of it afterwards.
#pragma once

#include "framework/base/qarn_base.h"
#include "runtime/ui/graph.h"

class qarn_u_gr : public rt::ui::Graph, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_u_gr(QObject* parent = nullptr);
};
