/*
 * Records each delivered piece and, when modalUntil is set, holds the delivering call inside a
 * modal dialog, so that later pieces re-enter the same method from the dialog's event loop.
 */
#include "tktinputstandin.h"

#include <QDialog>
#include <QTimer>

tktinput_standin::tktinput_standin(QObject* parent) : w_main(parent) { setText(QStringLiteral("机票维护")); }

void tktinput_standin::ue_res_result(const QString& as_result, const QString& as_agent_rec)
{
    pieces << as_result;
    agentRecs << as_agent_rec;
    // The piece is already recorded, so the poll counts nested arrivals too.
    if (dialogOpen) {
        ++underDialog;
        return;
    }
    if (modalUntil <= 0)
        return;
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("PNR"));
    dialog.setModal(true);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (pieces.size() >= modalUntil)
            dialog.accept();
    });
    poll.start(10);
    QTimer::singleShot(10000, &dialog, &QDialog::reject);
    dialogOpen = true;
    dialog.exec();
    dialogOpen = false;
}

RT_REGISTER_CLASS(tktinput_standin)
