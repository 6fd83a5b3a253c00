# The host interface: what the layer and its hosts know of each other (host.h, the
# moment, the display). The layer includes these headers, and a host includes them and
# never the layer's own, so every host target links this one and none taverin_screen.
# Included by src/host and by the page's build, which takes only some of src/host.
add_library(taverin_host_interface INTERFACE)
target_include_directories(taverin_host_interface INTERFACE ${PROJECT_SOURCE_DIR}/src)
