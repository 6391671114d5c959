// The installation folder as the registry records it, and a file-existence
// test that may create the file.
//
// uf_get_install_dir(): the string value "install directory" of the
// registry key "HKEY_LOCAL_MACHINE\Software\orvex" (runtime/registry.h),
// read through rt::nativeSeparators (a "\" of an older installation becomes
// "/"), as a folder prefix: a "/" is appended when the text, trimmed of
// blanks, is not empty and does not already end in "/". Blanks are kept, a
// value of blanks only comes back as it is. When the value cannot be read
// (missing, or of another type) it is written as an empty string and "" is
// returned; when even that write fails, gnv_app's box
// "设置系统注册表信息失败！！！" under "错误信息" (once per call), and "".
// The installer sets the value; the program only creates it empty.
// Help files are never opened through this prefix: they open only through
// show_installed_help (framework-ext/dialog_help.h), which takes the
// installation folder by the runtime's rule (rt::installFolder: an
// existing absolute folder, else the program's own).
//
// uf_file_exist_create(name, create): true when the file exists; when it
// does not and `create` is true, it is created empty (rt::fileOpen, stream
// mode, write) and closed: true when both succeed. False otherwise (a
// missing folder is not created). An existing file is left untouched.
//
// By name: "uf_get_install_dir" () -> string; "uf_file_exist_create"
// (string, boolean) -> boolean.
#pragma once

#include <QString>

QString uf_get_install_dir();
bool uf_file_exist_create(const QString& as_filename, bool ab_create);
