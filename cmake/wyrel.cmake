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

# One library per folder of src/, each a layer: wyrel_add_module(NAME SOURCES... [PUBLIC deps...]
# [PRIVATE deps...]) makes the library wyrel_NAME of src/NAME. A dependency is a module's name
# (bot, net, ...) or a target with "::" (Qt6::Core). PUBLIC: the module's headers include it;
# PRIVATE: only its sources do. So the build enforces the folder graph:
# - the module sees only its own folder and those it names (and what they name PUBLIC): each
#   module's headers are reached through a folder of links of its own (module-include/NAME/NAME
#   links to src/NAME), so an include of a folder not named fails to compile;
# - the module links alone with what it names (wyrel_NAME_link_check, every object of the
#   library in one program), so a call into a folder not named fails to link.
# Where the system cannot make links the includes fall back to src/ itself and only the link
# check and tree.includes guard the graph.
option(WYREL_LINK_CHECK "Link each module alone with its dependencies to enforce the folder graph"
       ON)
set(wyrel_link_check_main ${CMAKE_BINARY_DIR}/module-include/link_check_main.cpp)
file(CONFIGURE OUTPUT ${wyrel_link_check_main} CONTENT "int main() { return 0; }\n")

function(wyrel_module_targets out)
  set(targets)
  foreach(dep ${ARGN})
    if(dep MATCHES "::" OR NOT dep MATCHES "^[a-z_]+$")
      list(APPEND targets ${dep})
    else()
      list(APPEND targets wyrel_${dep})
    endif()
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(wyrel_add_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;PUBLIC;PRIVATE")
  set(target wyrel_${name})
  add_library(${target} STATIC ${arg_SOURCES})
  set(root ${CMAKE_BINARY_DIR}/module-include/${name})
  if(NOT IS_SYMLINK ${root}/${name})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} RESULT linked SYMBOLIC)
    if(NOT linked STREQUAL "0")
      set(root ${CMAKE_SOURCE_DIR}/src)
    endif()
  endif()
  target_include_directories(${target} PUBLIC ${root})
  wyrel_module_targets(public ${arg_PUBLIC})
  wyrel_module_targets(private ${arg_PRIVATE})
  target_link_libraries(${target} PUBLIC wyrel_strict ${public} PRIVATE ${private})
  if(WYREL_LINK_CHECK AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"
     AND CMAKE_VERSION VERSION_GREATER_EQUAL 3.24)
    add_executable(${target}_link_check ${wyrel_link_check_main})
    target_link_libraries(${target}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
  endif()
endfunction()

# Where the tests find the source tree. A Windows build run under Wine sees the Unix file system
# as drive Z:, and a Windows program takes "/work/..." for a path on its current drive.
# wyrel_test_drive goes before a build path that a test hands to a program.
set(wyrel_test_drive "")
if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
  set(wyrel_test_drive "Z:")
endif()
set(wyrel_test_source_dir "${wyrel_test_drive}${CMAKE_SOURCE_DIR}")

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
