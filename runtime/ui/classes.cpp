// The runtime's control classes by name, so that window layouts (layout.h)
// and rt::create("...") can build them. Windows, menus and the serial line
// register themselves beside their code.
#include "runtime/ui/buttons.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/drawing.h"
#include "runtime/ui/edits.h"
#include "runtime/ui/graph.h"
#include "runtime/ui/lists.h"
#include "runtime/ui/olecontrol.h"
#include "runtime/ui/tabs.h"
#include "runtime/ui/tree.h"

namespace rt::ui {

RT_REGISTER_CLASS(StaticText)
RT_REGISTER_CLASS(GroupBox)
RT_REGISTER_CLASS(Picture)
RT_REGISTER_CLASS(UserObject)
RT_REGISTER_CLASS(VScrollBar)
RT_REGISTER_CLASS(HScrollBar)
RT_REGISTER_CLASS(CommandButton)
RT_REGISTER_CLASS(PictureButton)
RT_REGISTER_CLASS(CheckBox)
RT_REGISTER_CLASS(RadioButton)
RT_REGISTER_CLASS(SingleLineEdit)
RT_REGISTER_CLASS(MultiLineEdit)
RT_REGISTER_CLASS(RichTextEdit)
RT_REGISTER_CLASS(EditMask)
RT_REGISTER_CLASS(DropDownListBox)
RT_REGISTER_CLASS(DropDownPictureListBox)
RT_REGISTER_CLASS(ListBox)
RT_REGISTER_CLASS(PictureListBox)
RT_REGISTER_CLASS(ListView)
RT_REGISTER_CLASS(OleControl)
RT_REGISTER_CLASS(Tab)
RT_REGISTER_CLASS(TabPage)
RT_REGISTER_CLASS(TreeView)
RT_REGISTER_CLASS(Graph)
RT_REGISTER_CLASS(Line)
RT_REGISTER_CLASS(Rectangle)
RT_REGISTER_CLASS(RoundRectangle)
RT_REGISTER_CLASS(Oval)
RT_REGISTER_CLASS(DataWindow)

}  // namespace rt::ui
