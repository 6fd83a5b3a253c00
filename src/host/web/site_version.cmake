# Writes the page's service worker (SITE/sw.js) from its template: the files it keeps
# with the start of the SHA-256 of each (what a visit loads: the icons of the favicon and the one Chromium looks at to offer
# the install; the largest icon is the browser's to fetch when it installs) and a
# version made of their contents, so that every build with other files gets a worker of
# its own. Run by the build once the page's files are in place, and by the tests on a
# changed copy of the folder. The build's DEPENDS names the same files.
#
# usage: cmake -DSITE=FOLDER -DTEMPLATE=service_worker.js -P site_version.cmake
set(files index.html page.js taverin.js taverin.wasm manifest.webmanifest taverin-32.png
          taverin-192.png)
set(hashes "")
set(listed "")
foreach(file IN LISTS files)
  file(SHA256 "${SITE}/${file}" hash)
  string(APPEND hashes "${hash} ${file}\n")
  # 64 bits of it tell one build's file from another's.
  string(SUBSTRING "${hash}" 0 16 hash)
  # The page itself is kept under its folder's name, the one it is navigated to by. The
  # worker knows each file by its hash, so that it keeps the copy the browser has just
  # fetched for the page only when it is this build's.
  if(file STREQUAL "index.html")
    string(APPEND listed "'./': '${hash}', ")
  else()
    string(APPEND listed "'${file}': '${hash}', ")
  endif()
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 TAVERIN_SITE_VERSION)
string(REGEX REPLACE ", $" "" TAVERIN_SITE_FILES "${listed}")
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
