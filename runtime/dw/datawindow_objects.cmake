# add_datawindow_objects(<target> <file.yaml>...)
#
# Compiles DataWindow object files into <target> as Qt resources under
# ":/dw/<file name>", where the runtime finds them by object name
# (rt::dw::findObject). Each library lists the object files of its own folder.
function(add_datawindow_objects target)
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
  qt_add_resources(${target} "datawindow_objects_${target}"
    PREFIX "/dw"
    FILES ${resource_files})
endfunction()
