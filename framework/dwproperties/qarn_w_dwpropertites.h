// The DataWindow property inspector (business code opens it as
// w_dwpropertites, from the "属性 ..." item of a u_dw's popup menu): one tab
// (u_tab_dwproperties) whose pages show and change the inspected control.
//
// Opened with the u_dw as PowerObjectParm; answers nothing. As it opens it
// takes the DataWindow, places the tab at 1,1, fits its client area to the
// tab, centres itself through the base service (switched on when off, left
// on; without gnv_app it stays where it opened) and fills the tab
// (of_init). A parameter that is no u_dw closes the dialog at once, filling
// nothing. There are no buttons of the window's own: the operator closes it
// from the title bar; the tab then ends its primary grid's sharing and the
// inspected control keeps its rows.
#pragma once

#include "framework-ext/u_tab_dwproperties.h"
#include "framework-ext/w_response.h"

#include <QPointer>

class u_dw;

class qarn_w_dwpropertites : public w_response {
    Q_OBJECT
public:
    explicit qarn_w_dwpropertites(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;

    QPointer<u_dw> idw_parent;
    u_tab_dwproperties* tab_dwpropertites = nullptr;
};
