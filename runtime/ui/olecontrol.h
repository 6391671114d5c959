// OleControl: the place of an OLE control (an embedded or linked document,
// an ActiveX control) in a window. There is no OLE here: the control shows
// an empty lowered frame, never holds an object, and takes no focus.
//
// Operations: each one that would activate, insert, link, open, save or
// exchange an object through the clipboard gives -1 (failed; nothing held)
// and raises no event. The control never changes by them.
// Automation: invoke() is a call of a function of the held object (the
// platform's `Object` property). It fails as OleCalls (runtime/sysclasses.h)
// says: the control's `error` event gets the eight arguments, errorobject
// the control's class name and errorwindowmenu the class name of its window
// ("" when it is not placed), and the action the event chose is carried out.
//
// Events, besides those of Control (mouse events): error (above).
#pragma once

#include "runtime/export.h"
#include "runtime/sysclasses.h"
#include "runtime/ui/controls.h"

namespace rt::ui {

class RT_EXPORT OleControl : public Control, public OleCalls {
    Q_OBJECT
public:
    explicit OleControl(QObject* parent = nullptr);

    static constexpr int Failed = -1;

    // activationType: 0 offsite, 1 in place, 2 by double click, 3 on get focus.
    Q_INVOKABLE int activate(int activationType) { return Failed; }
    Q_INVOKABLE int doVerb(int verb) { return Failed; }
    Q_INVOKABLE int insertClass(const QString& className) { return Failed; }
    Q_INVOKABLE int insertFile(const QString& fileName) { return Failed; }
    Q_INVOKABLE int insertObject() { return Failed; }
    Q_INVOKABLE int linkTo(const QString& fileName, const QString& item = {}) { return Failed; }
    Q_INVOKABLE int open(const QString& fileName) { return Failed; }
    Q_INVOKABLE int save() { return Failed; }
    Q_INVOKABLE int saveAs(const QString& fileName) { return Failed; }
    Q_INVOKABLE int clear() { return Failed; }
    Q_INVOKABLE int copy() { return Failed; }
    Q_INVOKABLE int cut() { return Failed; }
    Q_INVOKABLE int paste() { return Failed; }
    Q_INVOKABLE int pasteLink() { return Failed; }
    Q_INVOKABLE int pasteSpecial() { return Failed; }
    bool holdsObject() const { return false; }

    Value invoke(const QString& function, const Args& args = {});
};

}  // namespace rt::ui
