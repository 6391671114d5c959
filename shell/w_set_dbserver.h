// The database-server dialog: asks for the name of the database server and
// keeps it in the registry value "dbserver" under
// "HKEY_LOCAL_MACHINE\Software\ticketry" (a_orvex::kDbServerKey), where the
// start-up reads it before each connection attempt.
//
// The name is what rt::Transaction takes as ServerName: an embedded database
// file ("ticketry.db", kept in the data folder) or a server "host[:port]";
// the edit's grey hint says so while it is empty.
//
// Opened by class name, without a parameter; the answer is rt::message()'s
// StringParm: "ok" once the name, without leading and trailing blanks, is
// written to the registry; "cancel" from 取消 or Esc, writing nothing. The
// window has no control menu, so these are the only ways out.
// - Opening centres the dialog (gnv_app's base service, switched on when off)
//   and shows the stored name trimmed; 确定 is enabled exactly while the
//   edit holds more than blanks, and follows every change the operator makes.
// - Enter in the edit moves the focus to 确定 when it is enabled (Enter there
//   clicks it).
// - 确定 with only blanks disables itself and puts the focus back into the
//   edit. A name the connect cannot take (a file by
//   rt::Transaction::backendFor with sqlca's DBMS, else a server address by
//   rt::Transaction::isValidServerName) shows
//   "数据库服务器名无效，请输入数据库文件名或 主机[:端口]！！" under "错误信息",
//   writes nothing and keeps the dialog open with the typed name, the focus
//   in the edit. A refused registry write shows "设置系统注册表信息失败！！！"
//   under "错误信息" and keeps the dialog open with the typed name.
#pragma once

#include "framework-ext/u_cb.h"
#include "framework-ext/u_sle.h"
#include "framework-ext/u_st.h"
#include "framework-ext/w_response.h"

namespace rt::ui {
class StaticText;
}

class w_set_dbserver : public w_response {
    Q_OBJECT
public:
    explicit w_set_dbserver(QObject* parent = nullptr);

    // Replaces the base's open handling.
    Q_INVOKABLE qint32 open() override;
    qint32 sle_1_qarn_editchanged();
    qint32 sle_1_modified();
    void cb_ok_clicked();
    void cb_cancel_clicked();

    u_st* st_1 = nullptr;
    u_sle* sle_1 = nullptr;
    u_cb* cb_ok = nullptr;
    u_cb* cb_cancel = nullptr;
    rt::ui::StaticText* st_2 = nullptr;
};
