# Checks the direction of the includes under SOURCE (the src folder): a host includes
# neither the screen layer nor the game; the layer includes nothing of the game, and of
# src/host exactly the host interface (host.h, the display, the moment, the PC
# keyboard), which itself includes nothing of the hosts; and the game includes nothing
# of src/host at all: it reaches keys only through the layer.
#   cmake -DSOURCE=.../src -P check_includes.cmake
cmake_minimum_required(VERSION 3.25)
set(interface host/host.h host/display.h host/moment.h host/keyboard.h)

# Appends to `found` every include of `files` that starts with `prefix` and is not in
# the list `allowed`.
function(check_files files prefix allowed)
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^#include \"${prefix}")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" header "${line}")
      if(NOT header IN_LIST allowed)
        file(RELATIVE_PATH name "${SOURCE}" "${file}")
        list(APPEND found "${name} includes ${header}")
      endif()
    endforeach()
  endforeach()
  set(found "${found}" PARENT_SCOPE)
endfunction()

function(check_folder folder prefix allowed)
  file(GLOB_RECURSE files "${SOURCE}/${folder}/*.h" "${SOURCE}/${folder}/*.cpp")
  check_files("${files}" "${prefix}" "${allowed}")
  set(found "${found}" PARENT_SCOPE)
endfunction()

set(found "")
check_folder(host "screen/" "")
check_folder(host "game/" "")
check_folder(screen "game/" "")
check_folder(screen "host/" "${interface}")
check_folder(game "host/" "")
# The interface headers, as they lie beside each other in src/host.
file(GLOB interface_files "${SOURCE}/host/*.h")
list(TRANSFORM interface PREPEND "${SOURCE}/" OUTPUT_VARIABLE expected)
list(SORT interface_files)
list(SORT expected)
if(NOT interface_files STREQUAL expected)
  list(APPEND found "src/host holds other headers than the interface: ${interface_files}")
endif()
check_files("${interface_files}" "host/" "${interface}")
if(found)
  list(JOIN found "\n" text)
  message(FATAL_ERROR "includes against the direction of the seam:\n${text}")
endif()
