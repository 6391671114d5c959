# add_window_layouts(<target> <file.yaml>...)
#
# Compiles window layout files (runtime/ui/layout.h) into <target> as Qt
# resources under ":/layout/<file name>", where the runtime finds them by
# name (createControls, rt::ui::findLayout). Each library lists the layouts
# of its own folder by name: a layout is named after its window or user
# object (w_..., u_..., qarn_w_...), a DataWindow object after the naming
# standard of DataWindows (d_..., dddw_...), and those go through
# add_datawindow_objects (":/dw/"). Each loader refuses the other's files.
# They are kept uncompressed: a window's first opening reads them without
# unpacking.
function(add_window_layouts target)
  add_named_resources(${target} window_layouts /layout UNCOMPRESSED ${ARGN})
endfunction()
