// The framework's plain MDI frame: maximised, with the framework main menu
// (m_mainmenu unless a descendant names another), a micro-help line and the
// MDI client mdi_1, and one function, of_set_qx, that applies menu rights to
// the frame's current menu.
#pragma once

#include "framework-ext/n_ds.h"
#include "framework-ext/w_base.h"

class qarn_w_mdi_main : public w_base {
    Q_OBJECT
public:
    explicit qarn_w_mdi_main(QObject* parent = nullptr);

    // Disables the menu items that the rows of ads_setqx name by position,
    // then hides and disables the items of the system menu (the first
    // menu) whose services are off. Each row holds the numbers "m1" (menu
    // bar position, from 1), "m2" (position in that drop-down, 0 for the
    // bar item itself) and "m3" (position in that item's cascading menu, 0
    // for the drop-down item itself); separators count, a null number fails
    // its test of 0. System items: 1 hidden when the error log is off, 2
    // when the database-error log is off, 3 and 4 when the layout-file
    // service is off or no operator id is set, and the separator 5 when all
    // three hold. Items are only ever disabled or hidden, so a second call
    // adds to the first. A row naming a position the menu does not have is
    // passed over, as is a missing datastore; without a valid gnv_app only
    // the rows are applied.
    Q_INVOKABLE void of_set_qx(n_ds* ads_setqx);

    rt::ui::MdiClient* mdi_1 = nullptr;
};
