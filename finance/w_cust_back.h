// The reward payout sheet w_cust_back ("客户奖励", layout w_cust_back.yaml):
// the collection sheet (finance/w_tkt_sk.h) on the payouts of a sale, kind
// sk_lb "1", with the face dw_bouns_back_face and the grids dw_bouns_back;
// its success box carries the information icon. A class of its own, so the
// menu opens it and the rights check it under its own name.
#pragma once

#include "finance/w_tkt_sk.h"

class w_cust_back : public w_tkt_sk {
    Q_OBJECT
public:
    explicit w_cust_back(QObject* parent = nullptr)
        : w_tkt_sk({QStringLiteral("w_cust_back"), QStringLiteral("1"), QStringLiteral("奖励"), rt::Icon::Information},
                   parent)
    {
        build();
    }
};
