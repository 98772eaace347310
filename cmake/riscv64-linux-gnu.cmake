# Cross-builds for Debian riscv64 (an official architecture from Debian 13).
set(orvinta_cross_processor riscv64)
set(orvinta_cross_triple riscv64-linux-gnu)
set(orvinta_cross_qemu qemu-riscv64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
