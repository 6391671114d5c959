// The splash window: the product's picture while the program starts. The
// start-up opens it by class name before connecting, makes it topmost after
// the login, and the main window closes it once it has loaded. It places
// itself in the middle of the screen (gnv_app's base service, switched on
// when off) and has no behaviour beyond that: no title bar, no border, no
// timer, nothing that closes it. Its title, never shown, is "logo".
#pragma once

#include "framework-ext/u_p.h"
#include "framework-ext/w_popup.h"

class w_title : public w_popup {
    Q_OBJECT
public:
    explicit w_title(QObject* parent = nullptr);

    // Extends the popup base's open.
    Q_INVOKABLE qint32 open() override;

    u_p* p_1 = nullptr;
};
