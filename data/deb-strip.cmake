# Run by CPack once the Debian package's files are staged, before it packs them: takes
# the compiler's notes (.comment, .note) out of every ELF file, as Debian's dh_strip
# does; CPack's own strip leaves them. CPACK_TAVERIN_OBJCOPY is the build's objcopy.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(path IN LISTS staged)
  if(IS_SYMLINK "${path}")
    continue()
  endif()
  file(READ "${path}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND "${CPACK_TAVERIN_OBJCOPY}" --remove-section=.comment
                            --remove-section=.note "${path}"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
