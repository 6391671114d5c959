// The per-user layout-file service: keeps each operator's own layout of the
// DataWindows between runs. The application manager creates it as
// gnv_app.inv_dwprivate while an operator is logged in; the DataWindow
// control loads its layout in its constructor, the property inspector saves,
// loads and resets. Shows no message and keeps nothing between calls.
//
// The file: appFolder (of_get_applocation) + operator number + ".dwp", a
// profile file (runtime/profile.h). Its section is the class name of the
// window holding the DataWindow (all DataWindows of one window class share
// it); its keys, D being the control's DataWindow object name:
//   D_no     n, the number of pieces of the layout command (decimal)
//   D_1..D_n the layout command cut into pieces of 4000 characters, joined
//            again on load with nothing between them
//   D_sort   the sort criteria as Describe of "DataWindow.Table.Sort" gave
//            them ("?" for none)
// The layout command is one Modify text: zoom, print-preview zoom and
// rulers, print orientation and the four margins (written whatever Describe
// gave), then the X, Y, Width and TabSequence of every column of the object,
// by number (framework/dwservices/qarn_dwlayout.h).
//
// Rules of this implementation:
// - An operator number that cannot stand in a file name
//   (of_is_safe_filename_part) is treated like no operator: save false,
//   load 0, and the file is not touched.
// - The file is one of the program's own files of the application folder
//   (runtime/files.h): it is read only when it is a regular file (no link
//   is followed) of at most 16 MiB, and replaced only when it is a file of
//   the program's own making. A refused file is never touched: the refusal
//   goes to the error log (qarn_log_line), a load gives -1 and a save false,
//   and the program goes on.
// - A save changes the keys of one DataWindow in memory and replaces the
//   file in one step (temporary copy + rename): a failed save leaves the
//   file as it was, never pieces of two layouts. Piece keys above n that an
//   earlier, longer save left stay (they are never read). After a
//   successful save the file is read-only (a new file: mode 0444 less the
//   umask); the disk-file service is not used.
// - A load reads the file once and never hands the stored text to Modify
//   as it stands: the command is split with the engine's own grammar
//   (DataStore::splitModify) and only the properties a save writes are
//   taken, each with a value of its kind (an integer, a zoom above 0,
//   yes/no for the rulers) and columns only by a number of the object; a
//   stored "?" or "!" is skipped. A sort is taken only when each key names
//   a column of the object (ascending or descending); "?", "!" or "" keeps
//   the current sort. Anything else means the file was not written by a
//   save: -1, and the DataWindow is left as it was, its sort included.
// - of_is_layoutfile checks a whole file by the load's rules before it is
//   taken in (the layout import): every key is D_no (decimal digits), D_k
//   (k from 1) or D_sort, and every entry with a D_no would load: its
//   pieces present, its command only what a save writes for the object D
//   (an object this program does not know has no columns), its sort "?",
//   "!", "" or over columns of D. False for anything else and for a file
//   that is missing, cannot be read or is refused as above (a link, no
//   regular file, over 16 MiB). of_is_layout checks file contents already
//   read, by the same rules.
// - Results: save true when every key was written; load 1 applied, 0
//   nothing to apply (no operator, no file, no entry or a count of 0), -1
//   failure (no DataWindow, no manager, no window, no application folder,
//   a missing piece, a refused command); default true when the object's own
//   layout was laid on and the sort emptied, false without a DataWindow,
//   manager or operator.
#pragma once

#include "framework-ext/n_base.h"
#include "runtime/files.h"

namespace rt::ui {
class DataWindow;
}

class qarn_n_cst_dwprivate : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_dwprivate(QObject* parent = nullptr) : n_base(parent) {}

    // Pieces of the stored command are at most this many characters.
    static constexpr qsizetype pieceLength = 4000;

    // `written`: why the file could not be written (or was refused).
    Q_INVOKABLE virtual bool of_save_private(rt::ui::DataWindow* adw_parent, rt::WriteResult* written = nullptr);
    Q_INVOKABLE virtual qint16 of_load_private(rt::ui::DataWindow* adw_parent);
    Q_INVOKABLE virtual bool of_load_default(rt::ui::DataWindow* adw_parent);
    static bool of_is_layoutfile(const QString& as_filename);
    static bool of_is_layout(const QByteArray& abytes);
};
