# Draws the icons again into OUTPUT and fails unless the folder of committed icons
# holds the same files, byte for byte; the new drawing stays in OUTPUT to look at.
#   cmake -DDRAW_ICONS=PROGRAM [-DEMULATOR=RUNNER] -DSCRIPT=ICON_SCRIPT -DICONS=FOLDER
#         -DOUTPUT=FOLDER "-DSIZES=16;32;..." -P check_icons.cmake
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${OUTPUT})
execute_process(COMMAND ${EMULATOR} ${DRAW_ICONS} ${SCRIPT} ${OUTPUT} ${SIZES}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "draw_icons failed: ${status}")
endif()
file(GLOB drawn RELATIVE ${OUTPUT} ${OUTPUT}/*)
file(GLOB committed RELATIVE ${ICONS} ${ICONS}/*)
list(SORT drawn)
list(SORT committed)
set(faults "")
foreach(name IN LISTS drawn)
  if(NOT name IN_LIST committed)
    string(APPEND faults "\n  ${name}: drawn, not committed")
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT}/${name} ${ICONS}/${name}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    string(APPEND faults "\n  ${name}: differs from the new drawing")
  endif()
endforeach()
foreach(name IN LISTS committed)
  if(NOT name IN_LIST drawn)
    string(APPEND faults "\n  ${name}: committed, no longer drawn")
  endif()
endforeach()
if(faults)
  message(FATAL_ERROR "the icons in ${ICONS} are not what draw_icons draws now:${faults}\n"
                      "the new drawing is in ${OUTPUT}; look at it, then draw the icons "
                      "again with `cmake --build BUILD --target icons`")
endif()
list(LENGTH drawn count)
message(STATUS "${count} icons as draw_icons draws them")
