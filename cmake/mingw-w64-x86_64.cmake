# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64); the
# programs and tests run under Wine (wine64).
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#         [-DWYREL_WINDOWS_QT=<Qt for MinGW, from scripts/windows-qt>]
# scripts/build-windows and scripts/test-windows do all of it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
# The posix thread model: std::thread and std::mutex exist there (GCC 12's win32 model lacks them).
find_program(CMAKE_C_COMPILER NAMES ${triple}-gcc-posix ${triple}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${triple}-g++-posix ${triple}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
if(WYREL_WINDOWS_QT)
  list(APPEND CMAKE_FIND_ROOT_PATH ${WYREL_WINDOWS_QT})
  # Tools that run on this machine (moc, rcc, uic) come from Debian's Qt of the same version.
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without Qt the runtime goes into every program, so that they run under Wine (or on Windows)
# without MinGW's DLLs beside them. Qt's DLLs load the C++ runtime as a DLL, and a program that
# uses them must share that one copy, so with Qt the runtime DLLs ship beside the programs.
if(NOT WYREL_WINDOWS_QT)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()

# ctest and gtest_discover_tests start the programs through Wine, with the DLLs' folders on
# Wine's search path (wine-run.in; WINEPATH cannot pass through ctest's ENVIRONMENT, whose lists
# split at the semicolons).
find_program(WYREL_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(WYREL_WINE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                  OUTPUT_VARIABLE wyrel_runtime_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(wyrel_runtime_dir "${wyrel_runtime_dll}" DIRECTORY)
  set(WYREL_WINEPATH "Z:${wyrel_runtime_dir};Z:/usr/${triple}/lib")
  if(WYREL_WINDOWS_QT)
    set(WYREL_WINEPATH "Z:${WYREL_WINDOWS_QT}/bin;${WYREL_WINEPATH}")
  endif()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
endif()
