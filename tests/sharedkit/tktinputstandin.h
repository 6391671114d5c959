// A stand-in for the sale-entry sheet, whose library these tests do not
// have: a sheet registered under the class name "w_tkt_input" whose event
// ue_res_result records each piece of text as it comes, with its record
// number. With modalUntil > 0 the first piece opens a modal dialog, as the
// sale entry opens its paste dialog, which stays until that many pieces
// have come in all (or a few seconds have passed); pieces that arrive
// meanwhile count in underDialog.
#pragma once

#include "framework-ext/w_main.h"

#include <QStringList>

class tktinput_standin : public w_main {
    Q_OBJECT
    Q_CLASSINFO("name", "w_tkt_input")
public:
    explicit tktinput_standin(QObject* parent = nullptr);

    Q_INVOKABLE void ue_res_result(const QString& as_result, const QString& as_agent_rec);

    QStringList pieces;
    QStringList agentRecs;
    int modalUntil = 0;
    bool dialogOpen = false;
    int underDialog = 0;
};
