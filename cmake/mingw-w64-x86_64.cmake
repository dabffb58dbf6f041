# Toolchain for the Windows x64 build: mingw-w64 (POSIX threads) cross compiler and binutils.
# Programs and DLLs link the C and C++ runtimes and winpthread statically, so they need no DLL
# besides the system's. Test programs run under Wine through the emulator wrapper next to this
# file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VIDIV_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VIDIV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VIDIV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VIDIV_MINGW_TRIPLE}-windres)
set(CMAKE_MC_COMPILER ${VIDIV_MINGW_TRIPLE}-windmc)

set(CMAKE_FIND_ROOT_PATH /usr/${VIDIV_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -static)

# Each build tree keeps its own Wine prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run;${CMAKE_BINARY_DIR}/wine)
