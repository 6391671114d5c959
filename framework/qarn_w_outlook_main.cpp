/*
 * Sets up an MDI window with an outlook bar on the left, a draggable splitter beside it and the
 * MDI client in the remaining width. The constructor creates the controls; a window resize and a
 * released splitter both end in layOut, which places all three from the stored outlook width. Only
 * the splitter path sets that width here, and it does so before layOut reads it.
 */
#include "framework/qarn_w_outlook_main.h"

#include "framework-ext/u_dw_outlookbar.h"
#include "framework-ext/u_vert.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/windows.h"

#include <QPointer>

namespace {
constexpr int kMargin = 5;
constexpr int kTop = 160;
// One more than the width of 14 given to st_vert, so one unit stays free between bar and client.
constexpr int kSplitterGap = 15;   // splitter x to client x
}  // namespace

qarn_w_outlook_main::qarn_w_outlook_main(QObject* parent) : w_main(parent)
{
    setWindowType(rt::ui::WindowType::MdiHelp);   // the runtime makes mdi_1
    setMenuName(QStringLiteral("qarn_m_mainmenu"));
    setSize(width(), 1320);
    setBackColor(rt::ui::colors::ButtonFace2);
    mdi_1 = mdiClient();
    mdi_1->setBackColor(rt::ui::colors::AppWorkspace);

    dw_outlook = createControl<u_dw_outlookbar>(QStringLiteral("dw_outlook"));
    dw_outlook->move(32, 4);
    dw_outlook->setSize(450, 1048);
    dw_outlook->setTabOrder(10);
    dw_outlook->bringToTop();

    st_vert = createControl<u_vert>(QStringLiteral("st_vert"));
    st_vert->move(571, 8);
    st_vert->setWidth(14);
    st_vert->bringToTop();
    QPointer<qarn_w_outlook_main> self(this);
    st_vert->on(QStringLiteral("qarn_mouseup"), [self](rt::Object* bar, const rt::Args& args) {
        const quint32 flags = args.size() > 0 ? args[0].toULong() : 0;
        const int xpos = args.size() > 1 ? args[1].toInteger() : 0;
        const int ypos = args.size() > 2 ? args[2].toInteger() : 0;
        // Both objects are checked again after the bar's own handler, in case it destroyed one of
        // them.
        QPointer<rt::Object> guard(bar);
        static_cast<u_vert*>(bar)->qarn_mouseup(flags, xpos, ypos);
        if (self && guard && rt::isValid(self))
            self->st_vert_qarn_mouseup(flags, xpos, ypos);
        return rt::Value(0);
    });
}

qint32 qarn_w_outlook_main::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    if (sizetype == quint32(rt::ui::WindowState::Minimized))
        return 0;
    setToolBarArea(Qt::TopToolBarArea);
    setToolBarVisible(true);
    layOut(true);
    return 0;
}

qint32 qarn_w_outlook_main::st_vert_qarn_mouseup(quint32, int, int)
{
    // In a workspace 1000 wide the limit is 975, which puts the bar at 980 and the client at 995
    // with width 0. qMax keeps the upper limit from dropping below qBound's lower one in a tiny
    // window.
    const qint32 widest = qMax(0, workSpaceWidth() - kMargin - kSplitterGap - kMargin);
    of_set_outlookwidth(qBound(0, st_vert->x() - kMargin, widest));
    layOut(false);
    return 0;
}

void qarn_w_outlook_main::layOut(bool placeClientY)
{
    const auto paneHeight = [this] { return workSpaceHeight() - mdi_1->microHelpHeight() - kMargin; };
    // The order matters: each x is computed from the control placed just before it.
    dw_outlook->move(kMargin, kTop);
    dw_outlook->setSize(of_get_outlookwidth(), paneHeight());
    st_vert->move(dw_outlook->x() + dw_outlook->width(), kTop);
    st_vert->setHeight(paneHeight());
    mdi_1->move(st_vert->x() + kSplitterGap, placeClientY ? dw_outlook->y() : mdi_1->y());
    mdi_1->setSize(workSpaceWidth() - mdi_1->x() - kMargin, paneHeight());
    rt::ui::arrangeSheets(this, rt::ui::ArrangeTypes::Layer);
}
