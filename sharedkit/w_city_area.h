// The area-code sheet "电话区号维护": the one-grid sheet over dw_city_phone
// (every city's telephone area code, ordered by area code, on sqlca). Rows
// are inserted, appended, deleted and saved through the grid's right-click
// menu, or saved after the question when the sheet closes; nothing is
// checked before a save (an empty area code, name or three-letter code is
// saved as entered); a row the database refuses keeps the whole save out
// and the sheet open. Beyond the base: row selection (mode 1), save-as off,
// the property inspector on.
#pragma once

#include "sharedkit/w_wh_grid_1dw.h"

class w_city_area : public w_wh_grid_1dw {
    Q_OBJECT
public:
    explicit w_city_area(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
};
