# add_named_resources(<target> <resource name> <prefix> <file>...)
#
# Compiles files into <target> as Qt resources under ":<prefix>/<file name>"
# (the folders of the files dropped), so the runtime finds each by its name
# from any library. The DataWindow objects and the window layouts use it.
function(add_named_resources target resource prefix)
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
  qt_add_resources(${target} "${resource}_${target}" PREFIX "${prefix}" FILES ${resource_files})
endfunction()
