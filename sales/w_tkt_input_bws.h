// The list of sold tickets of the sale entry's browse-and-modify ("浏览窗"):
// the browse-and-pick dialog over the caller's datastore of
// dw_tkt_input_bws, answering "ok" with the chosen line selected in that
// datastore, or "cancel" (framework-ext/w_browseget.h). Its own addition is
// the list's place on every resize: at 10,0, the work area's width less 20
// and its height less 120 (never below 0), above the buttons that the
// browse-and-pick dialog places.
#pragma once

#include "framework-ext/w_browseget.h"

class w_tkt_input_bws : public w_browseget {
    Q_OBJECT
public:
    explicit w_tkt_input_bws(QObject* parent = nullptr);
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    Q_INVOKABLE void ue_resize();
};
