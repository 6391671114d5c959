/*
 * Builds the frame's controls and keeps them placed side by side. The constructor's positions are
 * provisional: the first resize that is not a minimise replaces them through layOut, which works
 * from the stored bar width. A splitter drop changes that width and calls the same layOut, so both
 * paths give the same horizontal arrangement.
 */
#include "framework/windows/qarn_w_outlook_main.h"

#include "framework-ext/u_dw_outlookbar.h"
#include "framework-ext/u_vert.h"
#include "runtime/events.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/windows.h"

namespace {
constexpr int kMargin = 5;
constexpr int kTop = 160;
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
    rt::bindEvent(st_vert, QStringLiteral("qarn_mouseup"), this, &qarn_w_outlook_main::st_vert_qarn_mouseup);
}

bool qarn_w_outlook_main::platformDestroy()
{
    // A menu that cannot be destroyed stops here, before the base class's destruction has run.
    if (rt::Object* menu = this->menu(); rt::isValid(menu) && !rt::destroy(menu))
        return false;
    return w_main::platformDestroy();
}

qint32 qarn_w_outlook_main::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    if (sizetype == quint32(rt::ui::WindowState::Minimized))
        return 0;
    // The toolbar is docked and shown before layOut, which measures its bottom edge.
    setToolBarArea(Qt::TopToolBarArea);
    setToolBarVisible(true);
    layOut(true);
    return 0;
}

qint32 qarn_w_outlook_main::st_vert_qarn_mouseup(quint32 flags, int xpos, int ypos)
{
    st_vert->qarn_mouseup(flags, xpos, ypos);   // the splitter's own mouse-up first
    // The splitter's handler may have destroyed either object, and the lines below use both.
    if (!rt::isValid(st_vert) || !rt::isValid(this))
        return 0;
    // The outer qMax keeps qBound's upper limit from falling below 0. In a workspace 2000 wide the
    // limit is 1975: splitter at 1980, client at 1995 with width 0.
    const qint32 widest = qMax(0, workSpaceWidth() - kMargin - kSplitterGap - kMargin);
    of_set_outlookwidth(qBound(0, st_vert->x() - kMargin, widest));
    layOut(false);
    return 0;
}

void qarn_w_outlook_main::layOut(bool placeClientY)
{
    // The frame's controls count from the top edge of its toolbar, which
    // overlays the workspace: the workspace itself starts at the toolbar's
    // bottom edge. The panes start below the toolbar and end above the
    // micro-help line, whatever the toolbar's height.
    const int toolbarBottom = rt::ui::pixelsToUnitsY(-childOrigin().y());
    const int top = qMax(kTop, toolbarBottom);
    const auto paneHeight = [this, toolbarBottom, top] {
        // With the toolbar's bottom at 100, a workspace 1200 high and a micro-help line of 80, top
        // is 160 and the height 1055.
        return qMax(0, toolbarBottom + workSpaceHeight() - mdi_1->microHelpHeight() - kMargin - top);
    };
    dw_outlook->move(kMargin, top);
    dw_outlook->setSize(of_get_outlookwidth(), paneHeight());
    // Order matters: the splitter is placed from the bar's new edge, then the client from the
    // splitter's. A width of 450 gives x 455 and 470.
    st_vert->move(dw_outlook->x() + dw_outlook->width(), top);
    st_vert->setHeight(paneHeight());
    mdi_1->move(st_vert->x() + kSplitterGap, placeClientY ? dw_outlook->y() : mdi_1->y());
    mdi_1->setSize(workSpaceWidth() - mdi_1->x() - kMargin, paneHeight());
    rt::ui::arrangeSheets(this, rt::ui::ArrangeTypes::Layer);
}
