// The employee gross-margin sheet w_ml_rp ("员工毛利"): the profit reports'
// frame (profit/w_profit.h) over the sale records, dw_ml_dt by the time of
// the last operation on the sale (released tickets left out), dw_ml_tkt by
// code and number range. The gross margin is shown and added up as stored.
#pragma once

#include "profit/w_profit.h"

class w_ml_rp : public w_profit {
    Q_OBJECT
public:
    explicit w_ml_rp(QObject* parent = nullptr)
        : w_profit(parent, QStringLiteral("员工毛利"), QStringLiteral("dw_ml_dt"), QStringLiteral("dw_ml_tkt"), 384)
    {
    }
};
