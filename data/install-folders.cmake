# Notes, before anything is installed, which folders the install is about to make: of
# FOLDERS (the folders it puts files into, relative to the prefix or absolute) and each
# of their parents, those that do not exist yet. `uninstall` (uninstall.cmake) removes
# them once it has removed the files and they are empty; a folder that was there before
# stays. Run by the install, which sets FOLDERS and RECORD (the list, kept in the build
# folder beside install_manifest.txt); the folders an earlier install made stay on the
# list while they exist.
set(made "")
if(EXISTS "${RECORD}")
  file(STRINGS "${RECORD}" noted)
  foreach(folder IN LISTS noted)
    if(IS_DIRECTORY "$ENV{DESTDIR}${folder}")
      list(APPEND made "${folder}")
    endif()
  endforeach()
endif()
foreach(folder IN LISTS FOLDERS)
  if(NOT IS_ABSOLUTE "${folder}")
    # The prefix of this install: `cmake --install --prefix` may differ from the build's.
    set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
  endif()
  cmake_path(NORMAL_PATH folder)
  while(NOT IS_DIRECTORY "$ENV{DESTDIR}${folder}")
    list(APPEND made "${folder}")
    cmake_path(GET folder PARENT_PATH parent)
    if(parent STREQUAL folder)
      break()  # the root, under a DESTDIR that does not exist yet
    endif()
    set(folder "${parent}")
  endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
list(JOIN made "\n" lines)
file(WRITE "${RECORD}" "${lines}\n")
