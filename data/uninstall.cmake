# Removes what `cmake --install` put in from this build folder: the files its manifest
# lists, then the folders the install made (install-folders.cmake), deepest first, each
# only when it is empty; a folder that holds anything else stays. The paths are those of
# the install, under $DESTDIR when it is set.
# cmake -DMANIFEST=install_manifest.txt -DRECORD=install_folders.txt -P this-file
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing (no `cmake --install` "
                      "from this build folder, or it was uninstalled)")
endif()
file(STRINGS "${MANIFEST}" files)
foreach(path IN LISTS files)
  set(path "$ENV{DESTDIR}${path}")
  if(IS_SYMLINK "${path}" OR EXISTS "${path}")
    message(STATUS "Uninstalling: ${path}")
    file(REMOVE "${path}")
    if(IS_SYMLINK "${path}" OR EXISTS "${path}")
      message(FATAL_ERROR "Could not remove ${path}")
    endif()
  else()
    message(STATUS "Already gone: ${path}")
  endif()
endforeach()

set(folders "")
if(EXISTS "${RECORD}")
  file(STRINGS "${RECORD}" folders)
endif()
# A path sorts after every folder it lies in, so in descending order a folder comes
# before its parents.
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  set(folder "$ENV{DESTDIR}${folder}")
  if(NOT IS_DIRECTORY "${folder}")
    continue()
  endif()
  # rmdir removes only an empty folder, at once: nothing put in meanwhile is lost.
  execute_process(COMMAND rmdir -- "${folder}" RESULT_VARIABLE failed ERROR_VARIABLE why
                  ERROR_STRIP_TRAILING_WHITESPACE)
  if(failed)
    message(STATUS "Kept: ${why}")
  else()
    message(STATUS "Removed the folder: ${folder}")
  endif()
endforeach()
file(REMOVE "${MANIFEST}" "${RECORD}")
