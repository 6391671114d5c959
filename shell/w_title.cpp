#include "shell/w_title.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"

RT_REGISTER_CLASS(w_title)

w_title::w_title(QObject* parent) : w_popup(parent)
{
    // The picture and the window's frame: w_title.yaml.
    if (createControls(QStringLiteral("w_title")) != 1)
        return;  // reported as a system error; the window then shows empty
    p_1 = control<u_p>(QStringLiteral("p_1"));
}

qint32 w_title::open()
{
    const qint32 result = w_popup::open();
    if (n_cst_appbase* base = qarn_appbase())
        base->of_set_w_center(this);
    setText(QStringLiteral("logo"));
    return result;
}
