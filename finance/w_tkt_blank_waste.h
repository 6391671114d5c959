// The blank-ticket void dialog w_tkt_blank_waste ("空白票作废", layout
// w_tkt_blank_waste.yaml, DataWindow dw_tkt_blank_waste), opened by the void
// sheet with the ticket's code and number. It voids only a blank ticket:
// status "N" (a stored "n" alike, as the void sheet compares it) without a
// sale record, to "K" with a "BW" history entry; the rest is the base's
// (finance/w_tkt_void_base.h).
#pragma once

#include "finance/w_tkt_void_base.h"

class w_tkt_blank_waste : public w_tkt_void_base {
    Q_OBJECT
public:
    explicit w_tkt_blank_waste(QObject* parent = nullptr) : w_tkt_void_base(parent)
    {
        initControls(QStringLiteral("w_tkt_blank_waste"));
    }

protected:
    QString voidStatus() const override { return QStringLiteral("K"); }
    QString voidSubType() const override { return QStringLiteral("BW"); }
    QString voidCondition() const override { return QStringLiteral("upper(tkt_status) = 'N'"); }
    QString savedText() const override { return QStringLiteral("空白票作废保存成功！"); }
};
