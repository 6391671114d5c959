# Precompiled headers and the compiler cache.
#
# Nearly every translation unit reads the same Qt and standard headers (about
# 130,000 lines before a line of our own), so parsing them once per build
# instead of once per file is most of a clean build. ticketry_precompile()
# gives every C++ target of the project one of four precompiled headers, by
# what it links:
#   kernel        Qt Core and Sql, the standard library, the runtime's value and
#                 object headers          (runtime, launcher, benchmarks, fuzz)
#   widgets       kernel + Qt Widgets     (runtimeui, framework, gallery, ...)
#   kernel-tests  kernel + GoogleTest     (testsupport and the kernel's tests)
#   widgets-tests widgets + GoogleTest + QtTest  (visual and framework tests)
# The first target of a group builds the header; the others whose -D options
# agree reuse it (REUSE_FROM): neither GCC nor clang takes a header made
# with other macro definitions (see ticketry_precompile).
# On by default. With GCC and -g the headers are 170-210 MB and loading one
# costs system time, but a clean build with 2 jobs on a quiet machine took
# 12.5 minutes with them against 14.9 without (1,486 against 1,773 CPU-s),
# and every library and test program got faster; a group of fewer than four
# hand-written files gets none (building the header would cost more than it
# saves). -DTICKETRY_PCH=OFF turns them off; every file compiles either way.
option(TICKETRY_PCH "Precompiled headers for the Qt, standard and runtime headers" ON)

# The compiler cache: used when found. Precompiled headers need its
# sloppiness (a header may use __DATE__ behind the cache's back, and the
# precompiled file is newer than the compilation that reads it); set here so
# every machine and CI run gets it, not only one whose ccache.conf says so.
# A launcher given on the command line or in the environment wins.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${CCACHE_PROGRAM})
endif()
if(TICKETRY_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # Else clang stamps the precompiled file with its build time and a cache
  # cannot reuse a result that read it; the build rebuilds the file whenever
  # a header in it changes, so the stamp's check is not needed.
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

set(TICKETRY_PCH_kernel
    <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap>
    <QMetaType> <QObject> <QPointer> <QRegularExpression> <QSqlDatabase> <QSqlError> <QSqlQuery> <QString>
    <QStringList> <QTime> <QTimer> <QVariant> <QVector>
    <algorithm> <cmath> <cstring> <functional> <map> <memory> <optional> <span> <string> <variant> <vector>
    ${PROJECT_SOURCE_DIR}/runtime/object.h)
set(TICKETRY_PCH_widgets
    ${TICKETRY_PCH_kernel}
    <QAbstractScrollArea> <QApplication> <QColor> <QCursor> <QFont> <QFrame> <QIcon> <QKeyEvent> <QKeySequence>
    <QLineEdit> <QMouseEvent> <QPainter> <QPixmap> <QRect> <QScrollBar> <QWidget>)
set(TICKETRY_PCH_kernel-tests ${TICKETRY_PCH_kernel} <QTemporaryDir> <gtest/gtest.h>)
set(TICKETRY_PCH_widgets-tests ${TICKETRY_PCH_widgets} <QTemporaryDir> <QTest> <gtest/gtest.h>)

# What <target> links, directly or through the project's own targets: in
# <out> every name reached (the project's targets included), in <out>_key
# what decides the -D options it gets: the imported libraries (by name; they
# may be out of sight here, found in a subfolder) and the definitions the
# project's targets add.
function(_ticketry_linked target out)
  set(seen "")
  set(key "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    set(imported TRUE)
    if(TARGET ${t})
      get_target_property(imported ${t} IMPORTED)
    endif()
    if(imported)
      list(APPEND key ${t})
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    set(links "")
    if(t STREQUAL target)
      get_target_property(links ${t} LINK_LIBRARIES)
      get_target_property(defs ${t} COMPILE_DEFINITIONS)
    else()
      get_target_property(defs ${t} INTERFACE_COMPILE_DEFINITIONS)
    endif()
    if(defs)
      list(APPEND key "${t}:${defs}")
    endif()
    get_target_property(ilinks ${t} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS links ilinks)
      if(l AND NOT l MATCHES "-NOTFOUND$" AND NOT l MATCHES "^\\$<")
        list(APPEND queue ${l})
      endif()
    endforeach()
  endwhile()
  list(SORT key)
  set(${out} ${seen} PARENT_SCOPE)
  set(${out}_key ${key} PARENT_SCOPE)
endfunction()

# Every C++ target defined in <dir> and below.
function(_ticketry_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _ticketry_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Gives each target of the project its precompiled header; call once, after
# every target is defined. Targets share one only when the compiler takes
# it: the same group, the same libraries linked (they bring the -D options)
# and the same definitions of their own. A shared library defines
# <name>_EXPORTS, so it always builds its own. QtTest defines the folders of
# the target, so its users share only within one folder. A header that only
# one or two files would read is not worth building.
function(ticketry_precompile)
  if(NOT TICKETRY_PCH)
    return()
  endif()
  _ticketry_targets(${PROJECT_SOURCE_DIR} targets)
  set(keys "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
    # Generated resource files read no header worth precompiling.
    list(FILTER sources EXCLUDE REGEX "(^|/)(qrc_[^/]*|\\.rcc/.*)$")
    list(LENGTH sources files)
    if(files EQUAL 0)
      continue()
    endif()
    _ticketry_linked(${t} linked)
    set(group kernel)
    if("runtimeui" IN_LIST linked)
      set(group widgets)
    endif()
    if(linked MATCHES "(^|;)GTest::")
      string(APPEND group -tests)
    endif()
    set(key "${group}|${linked_key}")
    if(type MATCHES "^(SHARED|MODULE)_LIBRARY$")
      string(APPEND key "|${t}")
    endif()
    if(linked MATCHES "(^|;)Qt6?::Test(;|$)")
      get_target_property(dir ${t} SOURCE_DIR)
      string(APPEND key "|${dir}")
    endif()
    string(MD5 key "${key}")
    if(NOT key IN_LIST keys)
      list(APPEND keys ${key})
      set(_pch_group_${key} ${group})
      set(_pch_targets_${key} "")
      set(_pch_files_${key} 0)
    endif()
    list(APPEND _pch_targets_${key} ${t})
    # AUTOMOC adds one file more.
    math(EXPR _pch_files_${key} "${_pch_files_${key}} + ${files} + 1")
  endforeach()
  foreach(key IN LISTS keys)
    if(_pch_files_${key} LESS 4)
      continue()
    endif()
    list(POP_FRONT _pch_targets_${key} owner)
    target_precompile_headers(${owner} PRIVATE ${TICKETRY_PCH_${_pch_group_${key}}})
    foreach(t IN LISTS _pch_targets_${key})
      target_precompile_headers(${t} REUSE_FROM ${owner})
    endforeach()
  endforeach()
endfunction()
