# add_datawindow_objects(<target> <file.yaml>...)
#
# Compiles DataWindow object files into <target>: the build's compiler
# (dwcompile, runtime/tools/dwcompile.cpp) turns each into its compiled form
# (runtime/dw/compiled.h), kept as a Qt resource under ":/dw/<base
# name>.dwo", uncompressed, where the runtime finds it by object name
# (rt::dw::findObject) and reads it without parsing YAML. Each library lists
# the object files of its own folder.
function(add_datawindow_objects target)
  compile_yaml_resources(${target} dwo datawindow_objects /dw "" "the DataWindow objects" ${ARGN})
endfunction()

# compile_yaml_resources(<target> <ext> <resource name> <prefix> <option> <what> <file.yaml>...)
#
# The build step both kinds share: dwcompile [<option>] turns each file into
# "<base name>.<ext>" in a folder of the build tree, and those go into
# <target> as uncompressed named resources under <prefix>.
function(compile_yaml_resources target ext name prefix option what)
  if(NOT ARGN)
    return()
  endif()
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/${ext}_${target}")
  set(inputs)
  set(outputs)
  foreach(file ${ARGN})
    get_filename_component(abs "${file}" ABSOLUTE)
    get_filename_component(base "${abs}" NAME_WLE)
    list(APPEND inputs "${abs}")
    list(APPEND outputs "${folder}/${base}.${ext}")
  endforeach()
  set(options)
  if(option)
    set(options ${option})
  endif()
  # The sanitized builds' compiler runs without leak checks: the build is no
  # test of it (the tests and fuzz targets are).
  add_custom_command(OUTPUT ${outputs}
                     COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
                     COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:dwcompile> ${options} "${folder}" ${inputs}
                     DEPENDS dwcompile ${inputs}
                     COMMENT "Compiling ${what} of ${target}"
                     VERBATIM)
  add_named_resources(${target} ${name} ${prefix} UNCOMPRESSED ${outputs})
endfunction()
