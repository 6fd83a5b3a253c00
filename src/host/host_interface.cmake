# The host interface: what the layer and its hosts know of each other (host.h, the
# moment, the display, the PC keyboard). The layer includes these headers, and a host
# includes them and never the layer's own, so every host target links this one and none
# taverin_screen. Included by src/host and by the page's build, which takes only some of
# src/host.
add_library(taverin_host_interface INTERFACE)
target_include_directories(taverin_host_interface INTERFACE ${CMAKE_CURRENT_LIST_DIR}/..)

# The PC keyboard's tables, standard C++ only: the codes every host delivers its key
# presses with, and the layer its key texts from.
add_library(taverin_keyboard ${CMAKE_CURRENT_LIST_DIR}/keyboard.cpp)
target_link_libraries(taverin_keyboard PUBLIC taverin_host_interface)
