# Cross-builds for Debian armhf (32-bit Raspberry Pi OS is Debian 12's armhf).
set(orvinta_cross_processor arm)
set(orvinta_cross_triple arm-linux-gnueabihf)
set(orvinta_cross_qemu qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
