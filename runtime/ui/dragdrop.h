// Drag and drop between the application's windows and controls.
//
// One drag at a time, application-wide. A control starts it (a DataWindow
// with drag(DragMode::Begin), any other Visual with dragObject()); from then
// on the pointer is followed until the left button is released, which drops
// the source on the Visual under the pointer, or until the drag is ended
// (End: drop where the pointer is now) or cancelled (Cancel: no drop) from
// code. While it lasts the pointer shows the source's drag icon (a pointer
// name of appearance.h; the move cursor when none is given); a source that
// changes its drag icon during the drag changes the pointer at once
// (setDragPointer).
//
// Events, raised by name on the target, the Visual whose peer is under the
// pointer:
//   dragenter(source)                the pointer entered the target
//   dragleave(source)                the pointer left it, or the drag was
//                                    cancelled over it
//   dragwithin(source[, row, dwo])   the pointer moved inside it
//   dragdrop(source[, row, dwo])     the source was dropped on it
// A DataWindow target also gets the row under the pointer (0 outside the
// detail rows) and the object under it (a DwObjectRef, see datawindow.h).
// A drag whose source is destroyed ends without a drop: at once when the
// source calls abandonDrag() as it goes (the DataWindow does), else at the
// next pointer event.
#pragma once

#include "runtime/export.h"

#include <QString>

namespace rt::ui {

class Visual;

enum class DragMode { Begin = 0, Cancel = 1, End = 2 };

// The object being dragged; nullptr when no drag is in progress.
RT_EXPORT Visual* draggedObject();

// Begins (cancelling a drag in progress first), ends or cancels the drag of
// source. 1; -1 for a null source, or for End / Cancel when no drag is in
// progress. dragIcon names the pointer shown during the drag ("" for the
// move cursor).
RT_EXPORT int dragObject(Visual* source, DragMode mode, const QString& dragIcon = QString());

// Shows dragIcon as the pointer of the drag in progress when source is the
// object being dragged; nothing otherwise.
RT_EXPORT void setDragPointer(Visual* source, const QString& dragIcon);

// Ends the drag of source at once, without events and without a drop: for a
// source's destructor. Nothing when source is not the one being dragged.
RT_EXPORT void abandonDrag(Visual* source);

}  // namespace rt::ui
