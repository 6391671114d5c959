// The layout-file import window (business code opens it as
// w_importprivate): the rules of both layout-file windows are in
// framework/dialogs/qarn_w_exportprivate.h.
#pragma once

#include "framework/dialogs/qarn_w_exportprivate.h"

class qarn_w_importprivate : public w_response {
    Q_OBJECT
public:
    explicit qarn_w_importprivate(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    void cb_1_clicked();

    u_cb* cb_1 = nullptr;
};
