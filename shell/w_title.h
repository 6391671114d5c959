// The splash window: the product's picture while the program starts. The
// start-up opens it by class name before connecting, makes it topmost after
// the login, and the main window closes it once it has loaded. It places
// itself in the middle of the screen (gnv_app's base service, switched on
// when off) and has no behaviour beyond that and the progress of an upgrade:
// no title bar, no border, no timer, nothing that closes it. Its title,
// never shown, is "logo".
//
// of_show_progress(p): an upgrade's progress (runtime/progress.h) on the
// band at the picture's foot, drawn at once: "正在升级数据库（第 k 步，共 n
// 步）：<what>（已用时 <s> 秒）", s the whole seconds the step has run, and,
// for a step that counts its work, a second line "已完成 <done> 条，共
// <total> 条（<percent>%）"; the run's end hides it again. At each report,
// the beats from inside one long statement included (at least every 200 ms),
// the window is kept alive (the events it is sent, but the operator's input,
// are handled), so that a long upgrade does not look hung and its time
// counts on. progressText(p) is that text.
#pragma once

#include "framework-ext/u_p.h"
#include "framework-ext/u_st.h"
#include "framework-ext/w_popup.h"

namespace rt {
struct Progress;
}

class w_title : public w_popup {
    Q_OBJECT
public:
    explicit w_title(QObject* parent = nullptr);

    // Extends the popup base's open.
    Q_INVOKABLE qint32 open() override;

    void of_show_progress(const rt::Progress& progress);
    static QString progressText(const rt::Progress& progress);

    u_p* p_1 = nullptr;
    u_st* st_progress = nullptr;
};
