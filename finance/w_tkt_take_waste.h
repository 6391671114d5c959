// The released-ticket void dialog w_tkt_take_waste ("放票作废", layout
// w_tkt_take_waste.yaml, DataWindow dw_tkt_take_waste), opened by the void
// sheet with the ticket's code and number. It voids a ticket without a sale
// record whose status is set and neither "I", "N" nor "W" in either case (as
// the void sheet compares it): to "W" with an "FW" history entry; the rest
// is the base's (finance/w_tkt_void_base.h).
#pragma once

#include "finance/w_tkt_void_base.h"

class w_tkt_take_waste : public w_tkt_void_base {
    Q_OBJECT
public:
    explicit w_tkt_take_waste(QObject* parent = nullptr) : w_tkt_void_base(parent)
    {
        initControls(QStringLiteral("w_tkt_take_waste"));
    }

protected:
    QString voidStatus() const override { return QStringLiteral("W"); }
    QString voidSubType() const override { return QStringLiteral("FW"); }
    QString voidCondition() const override { return QStringLiteral("upper(tkt_status) NOT IN ('I', 'N', 'W')"); }
    QString savedText() const override { return QStringLiteral("作废保存成功！"); }
};
