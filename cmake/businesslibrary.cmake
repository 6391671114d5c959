# add_business_library(<name> LINKS <libs...> [DESCRIPTION <text>])
#
# One library of the application from the folder <name>/ beside this file's
# project: its *.cpp and *.h, its window and user-object layouts (w_*.yaml,
# u_*.yaml, found by name under ":/layout/"), its DataWindow objects (d_*,
# dw_*, dddw_*.yaml, found by name) and its pictures (<name>/pictures/*,
# found by file name under ":/pictures/<name>/"). Each class, function and
# procedure registers itself by name while the library loads, so the
# launcher and the other libraries reach it without linking to it.
function(add_business_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINKS")
  set(dir ${PROJECT_SOURCE_DIR}/${name})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  add_library(${name} SHARED ${sources})
  target_link_libraries(${name} PUBLIC ${arg_LINKS})

  file(GLOB layouts CONFIGURE_DEPENDS ${dir}/w_*.yaml ${dir}/u_*.yaml)
  if(layouts)
    add_window_layouts(${name} ${layouts})
  endif()
  file(GLOB objects CONFIGURE_DEPENDS ${dir}/d_*.yaml ${dir}/dw_*.yaml ${dir}/dddw_*.yaml)
  if(objects)
    add_datawindow_objects(${name} ${objects})
  endif()
  file(GLOB pictures CONFIGURE_DEPENDS ${dir}/pictures/*)
  if(pictures)
    qt_add_resources(${name} "${name}_pictures" PREFIX "/pictures/${name}" BASE ${dir}/pictures FILES ${pictures})
  endif()
endfunction()
