// The framework's sheet (main window type): every business sheet, the log
// viewers and the main-window bases derive from it. Opening switches the
// window popup menu on, after qarn_before_open and before the descendant's
// own extension of open.
//
// Closing asks about what the close would lose, one rule for every sheet
// (closequery; 1 keeps the sheet open):
// - a sheet whose save is one DataWindow control's update names that
//   control (of_closeupdate): the close runs its of_update(true, true, true,
//   true), which asks the save question itself when the control holds
//   changes (and first settles a save left in doubt,
//   framework/dw/qarn_saveprobe.h); the sheet closes only when it answers 1;
// - any other sheet says what it holds (of_changes_pending: 1 changes its
//   save would write, 0 none, -1 an entry being typed that it refused and
//   has told, which keeps it open). Holding changes, it asks the save
//   question (qarn_ask_save: "数据已经修改！！\r\n\r\n是否保存?" under
//   "提示信息", 是 否 取消, 是 the default): 是 runs the sheet's own save
//   (of_save_changes) and lets the sheet close only when that answers 1, so
//   a refused or failed save (told by the save) keeps the sheet with what
//   was typed; 否 closes it, the changes dropped; 取消 keeps it as it is.
// A sheet that holds nothing to save needs neither. A descendant that
// extends closequery runs this first and keeps the sheet when it answers 1.
// A save button of such a sheet asks the same way (of_save_asked): holding
// changes, the save question, and only 是 saves.
#pragma once

#include "framework-ext/w_base.h"

class qarn_u_dw;

class qarn_w_main : public w_base {
    Q_OBJECT
public:
    explicit qarn_w_main(QObject* parent = nullptr) : w_base(parent) {}

    Q_INVOKABLE qint32 open() override
    {
        w_base::open();
        of_set_allowpopmenu(true);
        return messageReturn();
    }
    Q_INVOKABLE virtual qint32 closequery();

    // The close's hooks (above); by default the sheet holds nothing to save.
    virtual qarn_u_dw* of_closeupdate() const { return nullptr; }
    virtual qint32 of_changes_pending() { return 0; }
    virtual qint32 of_save_changes() { return 1; }
    // The save button's form: 1 saved; 0 nothing to save, or 否 / 取消;
    // -1 an entry refused, or the save refused or failed.
    qint32 of_save_asked();
};
