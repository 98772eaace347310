# What every cross-build for another Debian architecture shares, included by
# that architecture's toolchain file once it has set orvinta_cross_processor,
# orvinta_cross_triple and orvinta_cross_qemu. The build uses Debian's
# multiarch packages (crossbuild-essential-ARCH and the :ARCH libraries);
# programs built here run through qemu-user, at build time (the icon drawing
# tool) and in the tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${orvinta_cross_processor})
set(CMAKE_LIBRARY_ARCHITECTURE ${orvinta_cross_triple})

set(CMAKE_C_COMPILER ${orvinta_cross_triple}-gcc)
set(CMAKE_CXX_COMPILER ${orvinta_cross_triple}-g++)

find_program(ORVINTA_CROSS_EMULATOR ${orvinta_cross_qemu} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${ORVINTA_CROSS_EMULATOR}")

# Libraries, headers and CMake packages come from the target architecture
# only; the build's tools (cmake, gzip, Xvfb, clang-format ...) from this
# machine.
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${orvinta_cross_triple}/pkgconfig:/usr/share/pkgconfig")
