// The opening shared by the two DataWindow dialogs (the service dialog and
// the property inspector): each holds one tab and is opened with the u_dw it
// serves as the message object's PowerObjectParm.
#pragma once

class u_dw;

namespace rt::ui {
class Visual;
class Window;
}   // namespace rt::ui

// The u_dw of the message object. When there is none (or it is no u_dw), or
// the dialog's tab was not built, the dialog is closed at once and null
// comes back. Otherwise the tab goes to 1,1, the dialog's client area is
// fitted to the tab and the dialog centred through the base service
// (switched on when off, left on; without gnv_app it stays where it opened).
u_dw* qarn_open_dwdialog(rt::ui::Window* dialog, rt::ui::Visual* tab);
