// The stock-in sheet w_tkt_in ("票证入库及维护", layout w_tkt_in.yaml): the
// stock sheet core (stock/w_tkt_stock.h) as the main menu's "票证入库"
// opens it. New rows enter as status "I"; the history lines are "INPUT",
// "UPD" and "DEL".
#pragma once

#include "stock/w_tkt_stock.h"

class w_tkt_in : public w_tkt_stock {
    Q_OBJECT
public:
    explicit w_tkt_in(QObject* parent = nullptr) : w_tkt_stock(parent)
    {
        if (createControls(QStringLiteral("w_tkt_in")) == 1)
            initControls();  // else reported as a system error; the sheet opens empty
    }
};
