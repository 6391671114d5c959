# add_window_layouts(<target> <file.yaml>...)
#
# Compiles window layout files (runtime/ui/layout.h) into <target>: the
# build's compiler (dwcompile --layouts, runtime/tools/dwcompile.cpp) turns
# each into its document (runtime/yamldocument_p.h), kept as a Qt resource
# under ":/layout/<base name>.wlo", uncompressed, where the runtime finds it
# by name (createControls, rt::ui::findLayout) and reads it without parsing
# YAML. Each library lists the layouts of its own folder by name: a layout is
# named after its window or user object (w_..., u_..., qarn_w_...), a
# DataWindow object after the naming standard of DataWindows (d_...,
# dddw_...), and those go through add_datawindow_objects (":/dw/"). Each
# loader refuses the other's files.
function(add_window_layouts target)
  compile_yaml_resources(${target} wlo window_layouts /layout --layouts "the window layouts" ${ARGN})
endfunction()
