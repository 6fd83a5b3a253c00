# Checks the direction of the includes under SOURCE (the src folder): a host includes
# neither the screen layer nor the game; the layer includes nothing of the game nor of
# src/host but the host interface and the PC keyboard that every host shares; and the
# game includes nothing of src/host at all: it reaches keys only through the layer.
#   cmake -DSOURCE=.../src -P check_includes.cmake
cmake_minimum_required(VERSION 3.25)
set(layer_may_include host/host.h host/display.h host/moment.h host/common/keyboard.h)

# Appends to `found` every include of `folder`'s files that starts with `prefix` and is
# not in the list `allowed`.
function(check_folder folder prefix allowed)
  file(GLOB_RECURSE files "${SOURCE}/${folder}/*.h" "${SOURCE}/${folder}/*.cpp")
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

set(found "")
check_folder(host "screen/" "")
check_folder(host "game/" "")
check_folder(screen "game/" "")
check_folder(screen "host/" "${layer_may_include}")
check_folder(game "host/" "")
if(found)
  list(JOIN found "\n" text)
  message(FATAL_ERROR "includes against the direction of the seam:\n${text}")
endif()
