// The application-error log viewer: a sheet that shows the current
// "error1.log" of the application folder as read-only text, read once when
// it opens. The text fills the workspace less 10 units on every side.
// Without a valid gnv_app the sheet closes itself as it opens; a file that
// cannot be read shows an empty page, a name the program does not read (a
// link, no regular file, a file over 16 MiB: framework/qarn_logviewer.h)
// the reason.
#pragma once

#include "framework-ext/u_mle.h"
#include "framework-ext/w_main.h"

class qarn_w_view_errorlog : public w_main {
    Q_OBJECT
public:
    explicit qarn_w_view_errorlog(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;

    u_mle* mle_1 = nullptr;
};
