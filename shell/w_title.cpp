#include "shell/w_title.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "runtime/progress.h"
#include "runtime/ui/controls.h"

RT_REGISTER_CLASS(w_title)

w_title::w_title(QObject* parent) : w_popup(parent)
{
    // The picture, the progress line and the window's frame: w_title.yaml.
    if (createControls(QStringLiteral("w_title")) != 1)
        return;  // reported as a system error; the window then shows empty
    p_1 = control<u_p>(QStringLiteral("p_1"));
    st_progress = control<u_st>(QStringLiteral("st_progress"));
}

qint32 w_title::open()
{
    const qint32 result = w_popup::open();
    if (n_cst_appbase* base = qarn_appbase())
        base->of_set_w_center(this);
    setText(QStringLiteral("logo"));
    return result;
}

QString w_title::progressText(const rt::Progress& p) { return rt::progressText(QStringLiteral("正在升级数据库"), p); }

void w_title::of_show_progress(const rt::Progress& p)
{
    rt::ui::showProgress(st_progress, QStringLiteral("正在升级数据库"), p);
}
