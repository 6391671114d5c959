/*
 * Sets up the frame and narrows its menu in two passes. The first turns each datastore row into up
 * to three positions and walks down from the menu bar to the item to disable. The second asks the
 * application manager which services are on and hides entries of the first menu. Both look items
 * up through itemAt, which lets a failed step end in null.
 */
#include "framework/windows/qarn_w_mdi_main.h"

#include "framework-ext/n_cst_appmanager.h"
#include "runtime/ui/menu.h"

#include <cmath>
#include <initializer_list>
#include <optional>

using rt::ui::MenuItem;

namespace {

// A position read from the datastore: rounded to a whole number; null
// stays empty.
std::optional<int> positionOf(const rt::Value& v)
{
    if (v.isNull())
        return std::nullopt;
    const double d = v.toDouble();
    // Tested before rounding, since a huge or non-finite number has no int value; -1 also differs
    // from 0, so it never passes for "no deeper level".
    if (!std::isfinite(d) || std::fabs(d) > 1e6)
        return -1;   // no menu has such a position
    return int(std::lround(d));
}

MenuItem* itemAt(MenuItem* parent, std::optional<int> position)
{
    // A null parent gives null again, so nested calls need no checks in between.
    return parent && position ? parent->item(*position) : nullptr;
}

// Makes the items at these positions invisible, then disables them.
void hideThenDisable(MenuItem* first, std::initializer_list<int> positions)
{
    for (int p : positions)
        if (MenuItem* item = itemAt(first, p))
            item->setVisible(false);
    for (int p : positions)
        if (MenuItem* item = itemAt(first, p))
            item->setEnabled(false);
}

}  // namespace

qarn_w_mdi_main::qarn_w_mdi_main(QObject* parent) : w_base(parent)
{
    setWindowType(rt::ui::WindowType::MdiHelp);   // the runtime makes mdi_1
    setMenuName(QStringLiteral("m_mainmenu"));
    setWindowState(rt::ui::WindowState::Maximized);
    mdi_1 = mdiClient();
    mdi_1->setBackColor(rt::ui::colors::AppWorkspace);
}

void qarn_w_mdi_main::of_set_qx(n_ds* ads_setqx)
{
    auto* bar = qobject_cast<rt::ui::Menu*>(menu());
    if (rt::isValid(ads_setqx)) {
        const long rows = ads_setqx->rowCount();
        for (long row = 1; row <= rows; ++row) {
            const std::optional<int> m1 = positionOf(ads_setqx->getItem(row, QStringLiteral("m1")));
            const std::optional<int> m2 = positionOf(ads_setqx->getItem(row, QStringLiteral("m2")));
            const std::optional<int> m3 = positionOf(ads_setqx->getItem(row, QStringLiteral("m3")));
            MenuItem* target = nullptr;
            // An empty position is unequal to 0: a null m2 with m3 0 goes to the next branch and
            // finds nothing. For 2, 3, 0 that branch disables the third item of the second menu.
            if (m2 == 0 && m3 == 0)
                target = itemAt(bar, m1);
            else if (m3 == 0)
                target = itemAt(itemAt(bar, m1), m2);
            else
                target = itemAt(itemAt(itemAt(bar, m1), m2), m3);
            if (target)
                target->setEnabled(false);
        }
    }

    n_cst_appmanager* app = gnv_app.data();
    if (!rt::isValid(app))
        return;
    MenuItem* first = itemAt(bar, 1);
    int acted = 0;
    if (!app->of_is_errorlogsvr()) {
        hideThenDisable(first, {1});
        ++acted;
    }
    if (!app->of_is_dberrorlogsvr()) {
        hideThenDisable(first, {2});
        ++acted;
    }
    const bool layoutOff = !app->of_is_dwprivatesvr();
    const bool emptyId = app->of_get_userid() == QLatin1String("");
    const bool nullId = app->of_get_userid().isNull();
    if (layoutOff || emptyId || nullId) {
        hideThenDisable(first, {3, 4});
        ++acted;
    }
    // Each group adds one, so 3 means that items 1 to 4 are all hidden and the separator has
    // nothing left to divide.
    if (acted == 3) {
        hideThenDisable(first, {5});
    }
}
