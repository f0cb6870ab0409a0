# Shared build rules: one INTERFACE target carries the standard and the warnings for the
# project's own code, so that no target has to repeat them.
#
# Warnings are errors only where asked for (scripts/test and CI): a user's build must not fail
# because a newer compiler warns about something new.
option(WYREL_WERROR "Treat compiler warnings as errors" OFF)

add_library(wyrel_strict INTERFACE)
target_compile_features(wyrel_strict INTERFACE cxx_std_20)
target_compile_options(wyrel_strict INTERFACE -Wall -Wextra -Wpedantic)
if(WYREL_WERROR)
  target_compile_options(wyrel_strict INTERFACE -Werror)
endif()
# GCC 12 and 13 at -O3 see an overlapping memcpy inside libstdc++'s own std::string operator+
# and assign (GCC bugs 105329 and 105651): the warning points into the library, not at our code,
# and no rewrite of ours makes every such call site quiet.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 14)
  target_compile_options(wyrel_strict INTERFACE -Wno-restrict)
endif()
if(WYREL_SANITIZE)
  target_compile_options(wyrel_strict INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all
                                                -fno-omit-frame-pointer)
  target_link_options(wyrel_strict INTERFACE -fsanitize=address,undefined)
endif()

# wyrel_add_engine(target): one static library of the engine's sources (src/CMakeLists.txt).
function(wyrel_add_engine target)
  add_library(${target} STATIC ${wyrel_engine_sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC wyrel_strict)
endfunction()

# Where the tests find the source tree. A Windows build run under Wine sees the Unix file system
# as drive Z:, and a Windows program takes "/work/..." for a path on its current drive.
set(wyrel_test_source_dir "${CMAKE_SOURCE_DIR}")
if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
  set(wyrel_test_source_dir "Z:${CMAKE_SOURCE_DIR}")
endif()

# wyrel_add_test_program(name SOURCES... [LIBS libs...]): one Google Test program, registered
# case by case with ctest under the prefix "name.".
function(wyrel_add_test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS")
  set(target ${name}_tests)
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE wyrel_test_support ${arg_LIBS})
  gtest_discover_tests(${target} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "WYREL_SOURCE_DIR=${wyrel_test_source_dir}")
endfunction()
