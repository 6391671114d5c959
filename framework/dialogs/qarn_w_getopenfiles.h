// The multi-file picker (business code opens it as w_getopenfiles with the
// file types as its text parameter): the operator chooses a folder in the
// directory tree tv_1 (u_tv_directory), a type in ddlb_filetype, and one or
// more files of that folder in lb_file.
//
// Parameter: the types joined by ",", each "<caption> <pattern>", such as
// "文本文件 *.txt,所有文件 *.*"; pieces are trimmed, an empty one stays an
// empty item; an empty parameter gives the single type "所有文件 *.*". The
// first type is current. The pattern is the text after the first blank,
// trimmed ("a;b" lists both patterns; "*.*" every file, with or without
// an extension).
//
// Answer (rt::message()->stringParm()):
// - "确定" (enabled only while a file is selected): the full paths of the
//   selected files in list order, each the listed folder (st_dir, "/"
//   appended when missing) + the file name exactly as listed (not trimmed:
//   a blank at either end is part of a Linux file name), joined by "/". As paths
//   themselves begin with "/", a join reads "//":
//   "/data/a.txt//data/b.txt"; split the answer at "//" (a path never holds
//   "//": the folder ends in exactly one "/").
// - "取消", Esc, the close box or any other way out: "" (set as it opens).
//
// Listing (a tree selection with the current type; a committed text typed
// into the type box with that text, which lists once but does not become
// the current type): ordinary, read-only, hidden and system files of the
// folder (no folders), names as they are (their case kept: another case
// names another file); st_dir shows the folder; the two summary labels are
// emptied and 确定 disabled. The root "我的电脑", no folder or no usable type
// empties the list, the labels and (on a tree selection) st_dir.
// Summary (each change of the list's selection): st_select
// "  选定了 <n> 个文件", st_mb the total size (64-bit sum of fileLength)
// "  <v> KB" with v = total / 1024, or "  <v> MB" with v = total / 1048576
// once the total exceeds 1048576 bytes, v with three decimals. A file
// whose length cannot be read adds nothing.
// Layout: the splitter st_vert divides the tree pane from the list; the
// list's right edge stays put; the drag keeps the bar between 200 and the
// client width - 200. No messages.
#pragma once

#include "framework-ext/u_cb.h"
#include "framework-ext/u_ddlb.h"
#include "framework-ext/u_gb.h"
#include "framework-ext/u_lb.h"
#include "framework-ext/u_st.h"
#include "framework-ext/u_tv_directory.h"
#include "framework-ext/u_vert.h"
#include "framework-ext/w_response.h"

class qarn_w_getopenfiles : public w_response {
    Q_OBJECT
public:
    explicit qarn_w_getopenfiles(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    qint32 tv_1_selectionchanged(qint64 oldhandle, qint64 newhandle);
    qint32 ddlb_filetype_modified();
    qint32 ddlb_filetype_losefocus();
    qint32 lb_file_selectionchanged(int index);
    void cb_ok_clicked();
    void cb_1_clicked();
    qint32 st_vert_qarn_mouseup(quint32 flags, int xpos, int ypos);

    u_st* st_3 = nullptr;
    u_ddlb* ddlb_filetype = nullptr;
    u_cb* cb_ok = nullptr;
    u_cb* cb_1 = nullptr;
    u_st* st_2 = nullptr;
    u_st* st_dir = nullptr;
    u_st* st_wjj = nullptr;
    u_tv_directory* tv_1 = nullptr;
    u_vert* st_vert = nullptr;
    u_lb* lb_file = nullptr;
    u_st* st_select = nullptr;
    u_st* st_mb = nullptr;
    u_gb* gb_2 = nullptr;
    u_gb* gb_1 = nullptr;
    u_gb* gb_wjj = nullptr;
    u_gb* gb_3 = nullptr;
    u_gb* gb_4 = nullptr;

private:
    // Lists the folder's files of the pattern.
    void listFiles(const QString& folder, const QString& pattern);
    // Empties the list and the labels (and st_dir with clearFolder).
    void clearListing(bool clearFolder);
    // The listed folder from st_dir, ending in "/"; "" when none.
    QString listedFolder() const;
    // The selected files of the list in list order, each `folder` + its name
    // exactly as listed (blanks are part of a name here).
    QStringList selectedPaths(const QString& folder) const;
    // Lays the tree pane and the list out at the splitter.
    void layoutPanes();
};
