# Cross-builds for Debian arm64.
set(orvinta_cross_processor aarch64)
set(orvinta_cross_triple aarch64-linux-gnu)
set(orvinta_cross_qemu qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
