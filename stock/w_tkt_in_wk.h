// The stock-in sheet for tickets issued elsewhere, w_tkt_in_wk
// ("外开票号入库及维护", layout w_tkt_in_wk.yaml): the stock sheet core
// (stock/w_tkt_stock.h) as the sale entry opens it by class name. It has no
// catalogue row, so the open check of rights lets it through.
//
// Where it differs from the core:
//   - the stock-in form presets the issue category "W" (外开), protected
//     ("cplb.protect=1 ") for good, and the status "N" (空白票);
//   - the range stock-in stamps the operator as the one who handed the
//     tickets out (emp_no_fang) and the server time as the issue time
//     (dt_take) on every row, with the stock-in time;
//   - history sub-types "WKIN" (stock-in), "UPD" (a corrected row) and
//     "WKDEL" (range delete); the delete of the ticket shown writes none;
//   - maintenance and the range delete change only rows issued elsewhere
//     (cplb "W") in status "N" or "I" (either case); a lookup protects cplb
//     on the maintenance form.
#pragma once

#include "stock/w_tkt_stock.h"

class w_tkt_in_wk : public w_tkt_stock {
    Q_OBJECT
public:
    explicit w_tkt_in_wk(QObject* parent = nullptr) : w_tkt_stock(parent)
    {
        if (createControls(QStringLiteral("w_tkt_in_wk")) == 1)
            initControls();  // else reported as a system error; the sheet opens empty
    }

    Q_INVOKABLE void qarn_new() override;
    Q_INVOKABLE bool of_update() override;

protected:
    QString inputSubType() const override { return QStringLiteral("WKIN"); }
    QString deleteSubType() const override { return QStringLiteral("WKDEL"); }
    QString shownDeleteSubType() const override { return QString(); }
    QString newStatus() const override { return QStringLiteral("N"); }
    QString newCategory() const override { return QStringLiteral("W"); }
    bool changeable(const QString& status, const QString& category) const override;
    void afterLookup() override;
};
