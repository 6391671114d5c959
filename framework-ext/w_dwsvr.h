// The application-side DataWindow service dialog: adds the help key.
//
// F1, after the inherited key handling (every other key gets that handling
// only), opens the framework's help file at the section of the page shown
// (framework-ext/dialog_help.h); the dialog stays open. The event answers the inherited handling's result.
#pragma once

#include "framework/servicedialog/qarn_w_dwsvr.h"

class w_dwsvr : public qarn_w_dwsvr {
    Q_OBJECT
public:
    using qarn_w_dwsvr::qarn_w_dwsvr;

    Q_INVOKABLE qint32 key(int key, quint32 keyflags) override;
};
