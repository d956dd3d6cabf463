# x86-64 Windows with Debian's mingw-w64; programs run under wine.
# The compilers' default thread model, which scripts/build-wxmsw builds wxMSW
# with, unless QUARN_MINGW_THREADS=posix: GoogleTest needs std::mutex, which
# GCC 12's win32 model lacks.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUARN_MINGW_THREADS)
if(QUARN_MINGW_THREADS STREQUAL "posix")
  set(threads -posix)
else()
  set(threads "")
endif()
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc${threads})
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++${threads})
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# Callers add the prefixes of cross-built libraries (wxMSW) to the root path.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static, so that no runtime DLLs have to be found next to the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
