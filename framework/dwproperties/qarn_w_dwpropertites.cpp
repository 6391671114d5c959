#include "framework/dwproperties/qarn_w_dwpropertites.h"

#include "framework-ext/u_dw.h"
#include "framework/servicedialog/qarn_dwdialog.h"

qarn_w_dwpropertites::qarn_w_dwpropertites(QObject* parent) : w_response(parent)
{
    // The tab and its place: qarn_w_dwpropertites.yaml; its pages: the tab's class.
    if (createControls(QStringLiteral("qarn_w_dwpropertites")) != 1)
        return;   // reported as a system error; open() then closes the dialog
    tab_dwpropertites = control<u_tab_dwproperties>(QStringLiteral("tab_dwpropertites"));
}

qint32 qarn_w_dwpropertites::open()
{
    w_response::open();
    idw_parent = qarn_open_dwdialog(this, tab_dwpropertites);
    if (idw_parent)
        tab_dwpropertites->of_init(idw_parent);
    return 0;
}
