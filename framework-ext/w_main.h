// The application-side twin of qarn_w_main: every sheet asks, as it opens,
// whether the logged-in operator may open a sheet of its class: the global
// function "shell_sheet_refusal" (className -> text) that the application's
// shell registers, reached by name. A non-empty answer is shown under
// "错误信息" (unless the operator's action has been told already that the
// database server cannot be reached: qarn_unreachable_told) and the sheet
// closes before any of its own opening steps run (the open event of the
// most-derived class is not raised). An MDI frame
// asks nothing, nor does any sheet while no such function is registered.
//
// F1 (without Shift) in a sheet opens the business help, "orvexhelp.hlp" of
// the installation folder (framework-ext/dialog_help.h), at the section its
// index names for the sheet's class, and answers 1 so the frame's own help
// key does not follow; a sheet whose class the index does not name (or no
// help file) answers what the inherited key handling answered, and the
// frame's help follows. A sheet with a keyword of its own handles F1 itself
// without calling this.
#pragma once

#include "framework/windows/qarn_w_main.h"

class w_main : public qarn_w_main {
    Q_OBJECT
public:
    explicit w_main(QObject* parent = nullptr);

    Q_INVOKABLE qint32 key(int key, quint32 keyflags) override;
};
