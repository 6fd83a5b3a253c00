# Installs the desktop entry with Exec and TryExec naming the installed program by its
# full path: the folder it is installed in need not be on the desktop session's PATH
# (Debian's ~/.profile adds ~/.local/bin only at the next login, and only if the folder
# existed then). Run by the install, which sets ENTRY (the entry as built, naming the
# program `taverin`), STAGE (a file to write the installed entry to), BINDIR and
# DATADIR (CMake's install folders, relative to the prefix or absolute).
foreach(folder BINDIR DATADIR)
  if(IS_ABSOLUTE "${${folder}}")
    set(${folder}_FULL "${${folder}}")
  else()
    # The prefix of this install: `cmake --install --prefix` may differ from the build's.
    set(${folder}_FULL "${CMAKE_INSTALL_PREFIX}/${${folder}}")
  endif()
endforeach()
set(program "${BINDIR_FULL}/taverin")
if(program MATCHES "[\n\r\t]")
  message(FATAL_ERROR "a desktop entry cannot name a program whose path holds a line break "
                      "or a tab: ${program}")
endif()
# Exec is a command line: a path with a space or a character the desktop's parser gives a
# meaning to goes in double quotes, where \ " ` and $ take a backslash. Then, as in every
# value, a backslash is written twice; and % starts a field code, so it is written twice.
if(program MATCHES "^[A-Za-z0-9/._+-]+$")
  set(exec "${program}")
else()
  string(REPLACE "\\" "\\\\" exec "${program}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" try_exec "${program}")

file(READ "${ENTRY}" built)
string(REPLACE "\nExec=taverin\n" "\nExec=${exec}\n" entry "${built}")
string(REPLACE "\nTryExec=taverin\n" "\nTryExec=${try_exec}\n" entry "${entry}")
if(entry STREQUAL built)
  message(FATAL_ERROR "${ENTRY} has no line Exec=taverin or TryExec=taverin")
endif()
file(WRITE "${STAGE}" "${entry}")
# file(INSTALL) as every install rule uses it: DESTDIR, the manifest, the message.
file(INSTALL DESTINATION "${DATADIR_FULL}/applications" TYPE FILE FILES "${STAGE}")
