# add_window_layouts(<target> <file.yaml>...)
#
# Compiles window layout files (runtime/ui/layout.h) into <target> as Qt
# resources under ":/layout/<file name>", where the runtime finds them by
# name (createControls, rt::ui::findLayout). Each library lists the layouts
# of its own folder by name: a layout is named after its window or user
# object (w_..., u_..., qarn_w_...), a DataWindow object after the naming
# standard of DataWindows (d_..., dddw_...), and those go through
# add_datawindow_objects (":/dw/"). Each loader refuses the other's files.
function(add_window_layouts target)
  set(files ${ARGN})
  if(NOT files)
    return()
  endif()
  set(resource_files)
  foreach(file ${files})
    get_filename_component(abs "${file}" ABSOLUTE)
    get_filename_component(fname "${abs}" NAME)
    set_source_files_properties("${abs}" PROPERTIES QT_RESOURCE_ALIAS "${fname}")
    list(APPEND resource_files "${abs}")
  endforeach()
  qt_add_resources(${target} "window_layouts_${target}"
    PREFIX "/layout"
    FILES ${resource_files})
endfunction()
