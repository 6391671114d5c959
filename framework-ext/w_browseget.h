// The application-side browse-and-pick dialog: its own size and button
// captions, and the list following the dialog's size (the buttons keep their
// X and stand 25 units below the list).
#pragma once

#include "framework/qarn_w_browseget.h"

class w_browseget : public qarn_w_browseget {
    Q_OBJECT
public:
    explicit w_browseget(QObject* parent = nullptr);
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
};
