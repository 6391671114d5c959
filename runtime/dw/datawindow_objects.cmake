# add_datawindow_objects(<target> <file.yaml>...)
#
# Compiles DataWindow object files into <target> as Qt resources under
# ":/dw/<file name>", where the runtime finds them by object name
# (rt::dw::findObject). Each library lists the object files of its own folder.
function(add_datawindow_objects target)
  add_named_resources(${target} datawindow_objects /dw ${ARGN})
endfunction()
