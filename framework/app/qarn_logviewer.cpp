/*
 * Builds, fills and sizes the text control the log viewers share. The three functions keep no
 * state between them: the caller holds the control, puts the text into it and calls the layout.
 */
#include "framework/app/qarn_logviewer.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework/app/qarn_globals.h"
#include "runtime/files.h"
#include "runtime/strings.h"

u_mle* qarn_logviewer_create(rt::ui::Window* aw_window)
{
    u_mle* mle = aw_window->createControl<u_mle>(QStringLiteral("mle_1"));
    if (!mle)
        return nullptr;
    // This place and size hold only until qarn_logviewer_layout fits the edit to the window.
    mle->move(73, 48);
    mle->setSize(1833, 956);
    mle->bringToTop();
    mle->setHScrollBar(true);
    mle->setVScrollBar(true);
    mle->setDisplayOnly(true);
    return mle;
}

std::optional<QString> qarn_logviewer_read(const QString& as_filename)
{
    if (!rt::isValid(gnv_app))
        return std::nullopt;
    QString folder = gnv_app->of_get_applocation();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QByteArray bytes;
    rt::FileRefusal why = rt::FileRefusal::None;
    // Only a refusal with a reason becomes the text; a plain failure goes on to the conversion
    // below.
    if (rt::ownFileRead(folder, as_filename, bytes, rt::OwnFileReadLimit, &why) < 0 && why != rt::FileRefusal::None
        && why != rt::FileRefusal::Failed)
        return rt::ownFileRefusalText(folder + as_filename, why);
    return rt::fromGbk(bytes);
}

void qarn_logviewer_layout(rt::ui::Window* aw_window, u_mle* amle)
{
    if (!amle)
        return;
    amle->move(10, 10);
    amle->setSize(aw_window->workSpaceWidth() - 20, aw_window->workSpaceHeight() - 20);
}
