# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT

# Warnings, sanitizers and the test helper shared by every folder.

add_compile_options(-Wall -Wextra -Wshadow)
if(VZ_WERROR)
  add_compile_options(-Werror)
endif()
if(VZ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The sanitizers' instrumentation makes GCC's flow analysis report values as maybe
  # uninitialized that are always set; the normal build keeps that warning.
  add_compile_options(-Wno-maybe-uninitialized)
endif()
# The fuzz build instruments every library the fuzzers link, not only their harnesses:
# libFuzzer can only steer by the edges it sees, and the sanitizers only catch faults in
# code they were compiled into.
if(VZ_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VZ_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# vz_headers(TARGET FOLDER...): the folders of the tree whose headers TARGET and everything
# linking it include, as "FOLDER/name.h". Nothing else of the tree is on their include path,
# so a layer that includes a header of a library it does not link fails to build (player/
# sees neither Qt nor settings/). Each folder is a link to the source folder under
# include/TARGET/ in the build tree.
function(vz_headers target)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  foreach(folder IN LISTS ARGN)
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# vz_add_gtest(NAME SOURCES ... LIBS ...): one GoogleTest binary registered with ctest,
# each of its tests under the label `unit` (`ctest -L unit`).
# Widgets run on Qt's offscreen platform and audio on SDL's dummy driver, so unit
# tests need neither a display nor a sound card.
function(vz_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/unit/common/test_environment.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Texts are measured in fonts of the tests' own choosing, whatever the machine has.
  target_compile_definitions(${name} PRIVATE
    VZ_TEST_FONTS_CONF="${PROJECT_SOURCE_DIR}/tests/unit/common/fonts.conf")
  vz_headers(${name} tests)  # the fixtures; the libraries' headers come with the LIBS
  include(GoogleTest)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS unit
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;VZ_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
