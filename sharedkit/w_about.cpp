/*
 * Builds the about box from its layout and, on opening, replaces the support line with the one
 * from the database settings and has the application's base service centre the window.
 */
#include "sharedkit/w_about.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "runtime/dbsettings.h"
#include "runtime/strings.h"

RT_REGISTER_CLASS(w_about)

w_about::w_about(QObject* parent) : w_response(parent)
{
    // The controls and their places: w_about.yaml.
    if (createControls(QStringLiteral("w_about")) != 1)
        return;  // reported as a system error; the box opens empty
    p_1 = control<u_p>(QStringLiteral("p_1"));
    st_1 = control<u_st>(QStringLiteral("st_1"));
    st_2 = control<u_st>(QStringLiteral("st_2"));
    st_6 = control<u_st>(QStringLiteral("st_6"));
    st_3 = control<u_st>(QStringLiteral("st_3"));
    st_4 = control<u_st>(QStringLiteral("st_4"));
    st_5 = control<u_st>(QStringLiteral("st_5"));
}

qint32 w_about::open()
{
    w_response::open();
    rt::DatabaseSettings settings;
    // The layout's text stays when the settings cannot be loaded or their line is blank; st_6 is
    // null when the layout failed.
    if (st_6 && settings.load()) {
        const QString support = rt::trim(settings.supportLine);
        if (!support.isEmpty())
            st_6->setText(support);
    }
    if (n_cst_appbase* base = qarn_appbase())
        base->of_set_w_center(this);
    return 0;
}
