// The layout-file windows (business code opens them as w_exportprivate and
// w_importprivate, without a parameter, from the main menu): they copy the
// operator's per-user layout file (framework/dwservices/qarn_n_cst_dwprivate.h) to a
// folder the operator picks with w_getdirectory, and back. Neither answers;
// each stays open after its work until the close box.
//
// The layout file of a folder: the folder trimmed, "/" appended when it
// does not end in one, the operator id (gnv_app.of_get_userid, read afresh
// each time), ".dwp". The local file is the one of the application folder
// (of_get_applocation). An operator id that cannot stand in a file name
// (of_is_safe_filename_part) never makes a name.
//
// Open: centred (the base service switched on and left on); cb_1 is enabled
// only while the layout service is on and the operator id is non-empty and
// safe. A click without gnv_app, or whose operator id is no longer usable,
// disables cb_1 and does nothing else.
//
// Both layout files of a copy, the local one and the one in the chosen
// folder, are read by the rules of the program's own files
// (runtime/files.h): a regular file of at most 16 MiB, no link followed. A
// file read is read once, and what was read is what is written. A file
// refused under those rules (a link, no regular file, too large, a local
// file the program did not make) gets "错误信息" with the failure text
// below, CR LF and the refusal in words, and a line in the error log
// (qarn_log_line); nothing is copied.
//
// Export borrows the disk-file service for its test of the target (off
// again afterwards only when the click switched it on). "Available"
// (of_file_isavailable) is an existing, readable file under an absolute
// path. Messages, all titled "提示信息" unless said:
// - export: no local file: "你无已保存的个性化设置！！！" (the picker is not
//   opened); picker cancelled: nothing; the target available: the question
//   "目标路径已有你的个性化设置文件！！！\r\n是否覆盖？" (Yes/No, No the
//   default; No stops silently); then the copy, written in one step
//   (replacing a read-only target) and left read-only:
//   "个性化设置导出成功！！！" or "错误信息" / "个性化设置导出失败！！！".
// - import: the picker first; cancelled: nothing; no file of this operator
//   there: "所选择的路径无你的个性化设置文件！！！"; contents the layout
//   service's load rules refuse (n_cst_dwprivate::of_is_layout) are never
//   taken in: "错误信息" / "个性化设置导入失败！！！"; the local file
//   exists: "本机已有你的个性化设置文件！！！\r\n是否覆盖？" as above; then
//   the local file is replaced in one step and left read-only:
//   "个性化设置导入成功！！！" or "错误信息" / "个性化设置导入失败！！！".
// Open DataWindows keep their layout after an import.
#pragma once

#include "framework-ext/u_cb.h"
#include "framework-ext/w_response.h"
#include "runtime/files.h"

// What both windows share.
// The layout file of `folder`; a null string for an empty folder, or when
// the operator id is not usable in a file name (or there is no gnv_app).
QString qarn_privatefile_name(const QString& folder);
// The operator's layout file name ("<id>.dwp"); null when the id is not
// usable.
QString qarn_privatefile_basename();
// The failure text followed by the refusal of folder + name, which is also
// written to the error log.
QString qarn_privatefile_refused(const QString& failure, const QString& folder, const QString& name,
                                 rt::FileRefusal why);
// The open step of both windows.
void qarn_privatefile_open(w_response* window, u_cb* button);
// Whether a click may go on: gnv_app valid and the operator id usable;
// otherwise the button is disabled.
bool qarn_privatefile_clickable(u_cb* button);
// Opens w_getdirectory and gives its answer, trimmed ("" when cancelled).
QString qarn_privatefile_pickfolder(rt::ui::Window* parent);

class qarn_w_exportprivate : public w_response {
    Q_OBJECT
public:
    explicit qarn_w_exportprivate(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    void cb_1_clicked();

    u_cb* cb_1 = nullptr;
};
