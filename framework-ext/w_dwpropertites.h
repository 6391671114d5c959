// The application-side property inspector: adds the help key, as the service
// dialog does.
//
// F1, after the inherited key handling (Enter as Tab among them; every other
// key gets that handling only), opens the framework's help file at the
// section of the page shown (framework-ext/dialog_help.h); the dialog stays
// open. The event answers the inherited handling's result.
#pragma once

#include "framework/dwproperties/qarn_w_dwpropertites.h"

class w_dwpropertites : public qarn_w_dwpropertites {
    Q_OBJECT
public:
    using qarn_w_dwpropertites::qarn_w_dwpropertites;

    Q_INVOKABLE qint32 key(int key, quint32 keyflags) override;
};
