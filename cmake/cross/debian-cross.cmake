# Shared by the toolchain files beside it: a cross build with one of Debian's cross compilers
# (g++-<triplet>), for the target named by `triplet`. Libraries come from the target's own
# multiarch directories or from the cross compiler's; the headers of nlohmann-json3-dev and
# other architecture-independent CMake packages come from the build machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${triplet})
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# Tests are listed, and run, through qemu-user (Debian: qemu-user), with the cross compiler's
# C library as the target's root, so that no binfmt_misc entry is needed.
set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu} -L /usr/${triplet})
# pkg-config answers for the target's multiarch directory only, never with the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${triplet}/pkgconfig:/usr/share/pkgconfig)
# What the Debian package of this build is for; dpkg-shlibdeps then reads the target's libraries.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${debian_architecture})
