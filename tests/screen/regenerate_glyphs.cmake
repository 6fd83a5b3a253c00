# Generates the glyph table from tools/font-8x8.txt into OUTPUT and fails unless it is
# src/screen/glyphs.inc byte for byte.
#   cmake -DPYTHON=python3 -DTOP=REPOSITORY -DOUTPUT=FILE -P regenerate_glyphs.cmake
execute_process(
  COMMAND ${PYTHON} ${TOP}/tools/gen_glyphs.py ${TOP}/tools/font-8x8.txt ${OUTPUT}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tools/gen_glyphs.py failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${TOP}/src/screen/glyphs.inc
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "the glyph table generated from tools/font-8x8.txt differs from "
                      "src/screen/glyphs.inc; run tools/gen_glyphs.py")
endif()
