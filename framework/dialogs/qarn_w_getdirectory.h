// The folder picker (business code opens it as w_getdirectory, without a
// parameter): the operator chooses a drive or folder in the directory tree
// tv_1 (u_tv_directory) and confirms it.
//
// Answer (rt::message()->stringParm()):
// - "确定": the chosen folder's full path as the tree's Data spells it,
//   ending in "/" (one is appended to a path shown without it);
// - "取消", Esc, the close box or any other way out: "". The answer is set
//   to "" as the dialog opens, so a caller never reads a stale one.
// st_dir shows the Data of the tree's current item; 确定 is enabled exactly
// while that is a drive or folder (not the root "我的电脑"), from the
// selection the tree makes as it builds itself on. A click on 确定 with an
// empty path only disables it. No messages.
#pragma once

#include "framework-ext/u_cb.h"
#include "framework-ext/u_gb.h"
#include "framework-ext/u_st.h"
#include "framework-ext/u_tv_directory.h"
#include "framework-ext/w_response.h"

class qarn_w_getdirectory : public w_response {
    Q_OBJECT
public:
    explicit qarn_w_getdirectory(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    qint32 tv_1_selectionchanged(qint64 oldhandle, qint64 newhandle);
    void cb_ok_clicked();
    void cb_1_clicked();

    u_st* st_2 = nullptr;
    u_st* st_dir = nullptr;
    u_cb* cb_ok = nullptr;
    u_cb* cb_1 = nullptr;
    u_st* st_wjj = nullptr;
    u_tv_directory* tv_1 = nullptr;
    u_gb* gb_1 = nullptr;
    u_gb* gb_wjj = nullptr;

private:
    // Shows the item's Data as the path and enables 确定 for a drive or folder.
    void showItem(qint64 handle);
};
