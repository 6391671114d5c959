// The framework's MDI frame with a navigation bar on its left: from left to
// right the bar dw_outlook, the splitter st_vert that the operator drags to
// change the bar's width, and the MDI client mdi_1 in which the sheets
// open, over a micro-help line. The one state of the layout is the bar's
// width (450 in a new window, kept in the window only): every resize of the
// frame lays the three controls out again from it, and every drop of the
// splitter stores a new width and lays them out at once. All positions and
// sizes are layout units.
//
// The window fills no navigation items and opens nothing; the application's
// main frame derives from w_outlook_main and adds its items, menu and title.
// The frame's menu is created by class name at creation, qarn_m_mainmenu
// unless a descendant names another one (setMenuName in its constructor).
// Destroying the frame destroys that menu object first (rt::destroy: its
// destructor event runs once), when it is still valid.
#pragma once

#include "framework-ext/w_main.h"

class u_dw_outlookbar;
class u_vert;

class qarn_w_outlook_main : public w_main {
    Q_OBJECT
public:
    explicit qarn_w_outlook_main(QObject* parent = nullptr);

    // Stores the bar's width unchecked; it takes effect at the next layout.
    Q_INVOKABLE void of_set_outlookwidth(qint32 al_outlookwidth) { il_outlookwidth = al_outlookwidth; }
    Q_INVOKABLE qint32 of_get_outlookwidth() const { return il_outlookwidth; }

    // The full layout (below), after the base window's resize. Skipped
    // while the frame is minimised (sizetype 1): the next restore lays out.
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    // The drop of the splitter, after the splitter's own mouse-up: the bar
    // becomes as wide as from its left edge (x 5) to the splitter's left
    // edge, kept between 0 and the width that leaves the MDI client 0 wide,
    // and the controls are laid out at once (the client keeps its y).
    Q_INVOKABLE virtual qint32 st_vert_qarn_mouseup(quint32 flags, int xpos, int ypos);

    u_dw_outlookbar* dw_outlook = nullptr;
    u_vert* st_vert = nullptr;
    rt::ui::MdiClient* mdi_1 = nullptr;

protected:
    bool platformDestroy() override;

    qint32 il_outlookwidth = 450;

private:
    // Bar at (5, 160) with the stored width (at y = the toolbar's bottom
    // edge instead when the toolbar reaches lower: the frame's controls
    // count from the toolbar's top edge), the splitter at its right edge,
    // the client 1 unit right of the splitter, all three ending 5 above the
    // micro-help line; the client ends 5 left of the workspace's right
    // edge. Then the sheets are layered over the client.
    void layOut(bool placeClientY);
};
