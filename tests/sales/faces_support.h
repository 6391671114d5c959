// Helpers of the ticket-face, customer-number and browse tests: the customer
// finder and the face's "公司查询" button driven as the operator does, a
// saved sale put into tick_saled and tick_seg.
#pragma once

#include "sales_fixture.h"

#include "framework-ext/u_cb.h"
#include "framework-ext/u_dw.h"
#include "runtime/ui/datawindow_paint.h"
#include "runtime/ui/windows.h"
#include "support/gridui.h"
#include "support/mouse.h"
#include "support/shown.h"

#include <functional>

namespace facestest {

// What the customer finder was opened with (its highlighted number) and
// whether it showed at all.
struct FinderSeen {
    bool shown = false;
    QString highlighted;
};

// Registers the finder's steps for the blocking call that follows: the
// finder's highlighted number is recorded, then `pick` is double-clicked and
// 确定 pressed, or 取消 pressed when `pick` is empty.
inline void whenFinderOpens(testsupport::UiDriver& ui, FinderSeen& seen, const QString& pick)
{
    ui.onWindow(QStringLiteral("w_find_co_no"), [&seen, pick](rt::ui::Window* finder) {
        // The finder lives in the customer library: its controls by name.
        u_dw* list = finder ? finder->control<u_dw>(QStringLiteral("dw_1")) : nullptr;
        u_cb* ok = finder ? finder->control<u_cb>(QStringLiteral("cb_ok")) : nullptr;
        u_cb* cancel = finder ? finder->control<u_cb>(QStringLiteral("cb_cancel")) : nullptr;
        if (!list || !ok || !cancel)
            return;
        seen.shown = true;
        list->painter()->sync();
        const long marked = list->getSelectedRow(0);
        seen.highlighted = marked > 0 ? list->getItemString(marked, QStringLiteral("co_no")) : QString();
        if (pick.isEmpty()) {
            testsupport::mouseClick(cancel->widget());
            return;
        }
        long row = 0;
        for (long r = 1; r <= list->rowCount(); ++r)
            if (list->getItemString(r, QStringLiteral("co_no")) == pick)
                row = r;
        ASSERT_GT(row, 0) << qPrintable(pick);
        if (marked != row) {
            const QPoint at = testsupport::gridCell(list, row, QStringLiteral("co_no"));
            QWidget* viewport = list->view()->viewport();
            testsupport::mouseDoubleClick(viewport, at);
            QApplication::processEvents();
        }
        testsupport::mouseClick(ok->widget());
    });
}

}  // namespace facestest
