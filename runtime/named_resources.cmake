# add_named_resources(<target> <resource name> <prefix> [UNCOMPRESSED] <file>...)
#
# Compiles files into <target> as Qt resources under ":<prefix>/<file name>"
# (the folders of the files dropped), so the runtime finds each by its name
# from any library. The DataWindow objects and the window layouts use it.
# UNCOMPRESSED keeps the files as they are (read without unpacking them).
function(add_named_resources target resource prefix)
  cmake_parse_arguments(PARSE_ARGV 3 arg "UNCOMPRESSED" "" "")
  set(files ${arg_UNPARSED_ARGUMENTS})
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
  set(options)
  if(arg_UNCOMPRESSED)
    set(options OPTIONS --no-compress)
  endif()
  qt_add_resources(${target} "${resource}_${target}" PREFIX "${prefix}" FILES ${resource_files} ${options})
endfunction()
