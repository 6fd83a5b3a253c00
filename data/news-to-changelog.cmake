# Writes NEWS as a Debian changelog (the changelog.gz of the Debian package), and
# fails when the newest entry of NEWS is not the version and date the build declares.
# cmake -DNEWS=... -DOUTPUT=... -DVERSION=... -DDATE=... -DMAINTAINER=... -P this-file
file(STRINGS ${NEWS} lines)
set(changelog "")
set(entry "")
set(first TRUE)

# Ends the entry being written with its trailer line.
macro(finish_entry)
  if(entry)
    execute_process(COMMAND date -u -R -d "${entry_date} 00:00:00"
                    OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND changelog "${entry}\n -- ${MAINTAINER}  ${stamp}\n\n")
    set(entry "")
  endif()
endmacro()

foreach(line IN LISTS lines)
  if(line MATCHES "^([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
    finish_entry()
    set(entry_version ${CMAKE_MATCH_1})
    set(entry_date ${CMAKE_MATCH_2})
    if(first AND NOT (entry_version STREQUAL VERSION AND entry_date STREQUAL DATE))
      message(FATAL_ERROR "NEWS: the newest entry is ${entry_version} (${entry_date}); "
                          "the build declares ${VERSION} (${DATE})")
    endif()
    set(first FALSE)
    set(entry "taverin (${entry_version}) unstable; urgency=medium\n\n")
  elseif(entry AND line MATCHES "^  ")
    string(APPEND entry "${line}\n")
  endif()
endforeach()
finish_entry()
if(first)
  message(FATAL_ERROR "NEWS: no entry of the form 'VERSION (YYYY-MM-DD)'")
endif()
file(WRITE ${OUTPUT} "${changelog}")
