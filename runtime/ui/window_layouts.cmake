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
  if(NOT ARGN)
    return()
  endif()
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/wlo_${target}")
  set(inputs)
  set(outputs)
  foreach(file ${ARGN})
    get_filename_component(abs "${file}" ABSOLUTE)
    get_filename_component(base "${abs}" NAME_WLE)
    list(APPEND inputs "${abs}")
    list(APPEND outputs "${folder}/${base}.wlo")
  endforeach()
  # As for the DataWindow objects: the sanitized builds' compiler runs
  # without leak checks.
  add_custom_command(OUTPUT ${outputs}
                     COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
                     COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:dwcompile> --layouts "${folder}" ${inputs}
                     DEPENDS dwcompile ${inputs}
                     COMMENT "Compiling the window layouts of ${target}"
                     VERBATIM)
  add_named_resources(${target} window_layouts /layout UNCOMPRESSED ${outputs})
endfunction()
