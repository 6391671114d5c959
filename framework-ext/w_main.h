// The application-side twin of qarn_w_main: every sheet asks, as it opens,
// whether the logged-in operator may open a sheet of its class: the global
// function "shell_sheet_refusal" (className -> text) that the application's
// shell registers, reached by name. A non-empty answer is shown under
// "错误信息" and the sheet closes before any of its own opening steps run
// (the open event of the most-derived class is not raised). An MDI frame
// asks nothing, nor does any sheet while no such function is registered.
#pragma once

#include "framework/windows/qarn_w_main.h"

class w_main : public qarn_w_main {
    Q_OBJECT
public:
    explicit w_main(QObject* parent = nullptr);
};
