# Shared build rules: one INTERFACE target carries the standard, the warnings and -Werror for
# the project's own code, so that no target has to repeat them.
add_library(wyrel_strict INTERFACE)
target_compile_features(wyrel_strict INTERFACE cxx_std_20)
target_compile_options(wyrel_strict INTERFACE -Wall -Wextra -Wpedantic -Werror)
if(WYREL_SANITIZE)
  target_compile_options(wyrel_strict INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all
                                                -fno-omit-frame-pointer)
  target_link_options(wyrel_strict INTERFACE -fsanitize=address,undefined)
endif()

# wyrel_add_engine(target folder...): one static library made of every .cpp below the named
# src/ folders, except src/platform/qt (the Qt implementations live in their own target) and the
# Qt forms named frm*.cpp.
function(wyrel_add_engine target)
  set(sources)
  foreach(folder ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    list(FILTER found EXCLUDE REGEX "/src/platform/qt/")
    # The Qt forms (frm*.cpp) beside the engine code are built by the app target.
    list(FILTER found EXCLUDE REGEX "/frm[^/]*\\.cpp$")
    list(APPEND sources ${found})
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC wyrel_strict)
endfunction()

# wyrel_add_test_folder(folder libs...): one test program per tests/ folder, made of all its
# *_test.cpp files, registered case by case with ctest.
function(wyrel_add_test_folder folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "${folder}")
  set(target ${name}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE wyrel_test_support ${ARGN})
  gtest_discover_tests(${target} TEST_PREFIX "${folder}." DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "WYREL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
