// "&B 浏览修改" pressed as a clerk does: the date prompt confirmed as it
// proposes the period (or cancelled), then in the list the chosen flow
// number double-clicked and confirmed (0: the list is cancelled). What the
// clerk saw comes back: the proposed dates and the flow numbers listed, top
// to bottom. `meanwhile` runs while the list is open (another clerk's work).
#pragma once

#include "support/gridui.h"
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
        QTest::mouseClick((cancelDates ? prompt->cb_cancel : prompt->cb_ok)->widget(), Qt::LeftButton);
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
                QTest::mouseClick(list->cb_cancel->widget(), Qt::LeftButton);
                return;
            }
            const QPoint at = testsupport::gridCell(list->dw_1, row, QStringLiteral("passenger"));
            QTest::mouseDClick(list->dw_1->view()->viewport(), Qt::LeftButton, {}, at);
            QApplication::processEvents();
            QTest::mouseClick(list->cb_ok->widget(), Qt::LeftButton);
        });
    QTest::mouseClick(w->cb_bws->widget(), Qt::LeftButton);
    QApplication::processEvents();
    return run;
}

}  // namespace browsetest
