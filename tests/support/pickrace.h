// What a loaded desktop may deliver while a pick from a DataWindow's
// drop-down list is under way, delivered on purpose: while it lives, each
// time a pop-up list closes the keyboard focus leaves the control (a focus
// change, as the window manager's activation may bring one) and the
// control's editor is refreshed from the stored value; each time a part of
// the control gets the focus back the editor is refreshed again.
//
//     testsupport::PickRace race(dw);
//     mouseClick(listViewport, row);
//     EXPECT_GT(race.refreshes, 0);
//
// A pick must survive all of it: the row clicked is the field's value.
#pragma once

#include "mouse.h"
#include "runtime/ui/datawindow.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace testsupport {

class PickRace : public QObject {
public:
    explicit PickRace(rt::ui::DataWindow* dw) : dw_(dw) { qApp->installEventFilter(this); }
    ~PickRace() override { qApp->removeEventFilter(this); }
    PickRace(const PickRace&) = delete;
    PickRace& operator=(const PickRace&) = delete;

    int focusChanges = 0;  // the focus taken out of the control
    int refreshes = 0;     // the editor refreshed from the stored value

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (busy_ || !dw_ || !widget)
            return false;
        QWidget* control = dw_->widget();
        busy_ = true;
        if (event->type() == QEvent::Hide && widget->windowType() == Qt::Popup) {
            QWidget* focus = QApplication::focusWidget();
            if (focus && control && (focus == control || control->isAncestorOf(focus))) {
                focus->clearFocus();
                ++focusChanges;
            }
            refresh();
        } else if (event->type() == QEvent::FocusIn && control && control->isAncestorOf(widget)) {
            refresh();
        }
        busy_ = false;
        return false;
    }

private:
    // The editor shows the stored value again (the control redrawn, as a
    // script's SetRedraw(true) does).
    void refresh()
    {
        dw_->setRedraw(true);
        ++refreshes;
    }

    QPointer<rt::ui::DataWindow> dw_;
    bool busy_ = false;
};

}  // namespace testsupport
