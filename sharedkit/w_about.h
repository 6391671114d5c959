// The about box (w_about), opened by name from the main menu's 关于 item:
// a modal window without buttons, closed through its control menu,
// showing the product's logo (pictures/about_logo.png), its name and
// version, the support line and three lines on the rights (w_about.yaml).
// The support line is the office's own ([office] support of the database
// settings, rt::DatabaseSettings) when it gives one, else the layout's.
// Opening centres the window through gnv_app's base service, switching the
// service on when it is off and leaving it on. No parameter, no answer.
#pragma once

#include "framework-ext/u_p.h"
#include "framework-ext/u_st.h"
#include "framework-ext/w_response.h"

class w_about : public w_response {
    Q_OBJECT
public:
    explicit w_about(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;

    u_p* p_1 = nullptr;
    u_st* st_1 = nullptr;
    u_st* st_2 = nullptr;
    u_st* st_6 = nullptr;
    u_st* st_3 = nullptr;
    u_st* st_4 = nullptr;
    u_st* st_5 = nullptr;
};
