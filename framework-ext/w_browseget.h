// The application-side browse-and-pick dialog: its own size (2510 x 1472),
// button places and captions ("&O 确定" at x 549, "&C 取消" at x 1605), and a
// layout on every resize: the list at 10,10 filling the workspace but 20
// units across and 140 down, both buttons 25 units below the list at the x
// they keep whatever the width. A workspace too small for that gives the
// list a width or height of 0, never a negative one.
#pragma once

#include "framework/dialogs/qarn_w_browseget.h"

class w_browseget : public qarn_w_browseget {
    Q_OBJECT
public:
    explicit w_browseget(QObject* parent = nullptr);
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
};
