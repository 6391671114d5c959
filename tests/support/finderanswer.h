// The customer finder (w_find_co_no) answered as the operator answers it,
// for the tests of the sheets that open it:
//
//     testsupport::UiDriver driver;
//     testsupport::answerFinder(driver, QStringLiteral("T02"));
//     testsupport::click(w->cb_cono);
#pragma once

#include "support/uidriver.h"

#include "customers/w_find_co_no.h"
#include "runtime/ui/windows.h"

namespace testsupport {

// Answers the customer finder (w_find_co_no) when it next opens: the
// company `pick` highlighted and 确定, or 取消 when `pick` is empty. Gives
// the number the finder highlighted as it opened ("" for none) through
// `openedOn`, left as it was when the finder never showed. Keep `driver`
// alive over the click that opens the finder.
inline void answerFinder(UiDriver& driver, const QString& pick, QString* openedOn = nullptr)
{
    driver.onWindow(QStringLiteral("w_find_co_no"), [pick, openedOn](rt::ui::Window* window) {
        auto* finder = qobject_cast<w_find_co_no*>(window);
        if (!finder)
            return;
        const long first = finder->dw_1->getSelectedRow(0);
        if (openedOn)
            *openedOn = first > 0 ? finder->dw_1->getItemString(first, QStringLiteral("co_no")).trimmed() : QString();
        if (pick.isEmpty()) {
            finder->cb_cancel_clicked();
            return;
        }
        finder->dw_1->selectRow(0, false);
        for (long r = 1; r <= finder->dw_1->rowCount(); ++r)
            if (finder->dw_1->getItemString(r, QStringLiteral("co_no")).trimmed() == pick)
                finder->dw_1->selectRow(r, true);
        finder->cb_ok_clicked();
    });
}

}  // namespace testsupport
