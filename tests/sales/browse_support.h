// "&B 浏览修改" pressed as a clerk does: the date prompt confirmed as it
// proposes the period (or cancelled), then in the list the chosen flow
// number double-clicked and confirmed (0: the list is cancelled). What the
// clerk saw comes back: the proposed dates and the flow numbers listed, top
// to bottom. `meanwhile` runs while the list is open (another clerk's work).
#pragma once

#include "support/gridui.h"
#include "support/mouse.h"
#include "support/uidriver.h"

#include "framework/dialogs/qarn_w_getdate.h"
#include "sales/w_tkt_input.h"
#include "sales/w_tkt_input_bws.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace browsetest {

struct Run {
    QString proposedStart, proposedEnd;
    QStringList listed;  // flow numbers, top to bottom
    bool listShown = false;
};

inline Run browse(testsupport::UiDriver& ui, w_tkt_input* w, qint32 pick, bool cancelDates = false,
                  const std::function<void()>& meanwhile = {})
{
    Run run;
    ui.onWindow(QStringLiteral("w_get_date"), [&run, cancelDates](rt::ui::Window* window) {
        auto* prompt = qobject_cast<qarn_w_getdate*>(window);
        ASSERT_TRUE(prompt);
        run.proposedStart = prompt->em_start->text();
        run.proposedEnd = prompt->em_end->text();
        testsupport::mouseClick((cancelDates ? prompt->cb_cancel : prompt->cb_ok)->widget());
    });
    if (!cancelDates)
        ui.onWindow(QStringLiteral("w_tkt_input_bws"), [&run, pick, meanwhile](rt::ui::Window* window) {
            auto* list = qobject_cast<w_tkt_input_bws*>(window);
            ASSERT_TRUE(list);
            run.listShown = true;
            for (long r = 1; r <= list->dw_1->rowCount(); ++r)
                run.listed << list->dw_1->getItemString(r, QStringLiteral("flow_id"));
            if (meanwhile)
                meanwhile();
            long row = 0;
            for (long r = 1; r <= list->dw_1->rowCount(); ++r)
                if (list->dw_1->getItemString(r, QStringLiteral("flow_id")) == QString::number(pick))
                    row = r;
            if (row == 0) {
                testsupport::mouseClick(list->cb_cancel->widget());
                return;
            }
            const QPoint at = testsupport::gridCell(list->dw_1, row, QStringLiteral("passenger"));
            testsupport::mouseDoubleClick(list->dw_1->view()->viewport(), at);
            QApplication::processEvents();
            testsupport::mouseClick(list->cb_ok->widget());
        });
    testsupport::mouseClick(w->cb_bws->widget());
    QApplication::processEvents();
    return run;
}

}  // namespace browsetest
