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

# vz_headers(TARGET ITEM...): the headers TARGET and everything linking it include, as
# "folder/name.h". An ITEM is a folder of the tree that belongs to TARGET alone, or one header
# of a folder that several libraries share (platform/, settings/, about/, player/): each of
# those lists the headers it owns, so linking vz_wave_out shows platform/wave_out.h and not
# the rest of platform/. Nothing else of the tree is on the include path, so a layer that
# includes a header of a library it does not link fails to build. The links sit under
# include/TARGET/ in the build tree, made afresh at each configure so that a header taken
# off a list stops being reachable.
function(vz_headers target)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  get_target_property(started ${target} VZ_HEADERS_ROOT)
  if(NOT started)
    # The links only: removing the folder does not follow them into the sources.
    file(REMOVE_RECURSE ${root})
    set_target_properties(${target} PROPERTIES VZ_HEADERS_ROOT ${root})
  endif()
  foreach(item IN LISTS ARGN)
    set(source ${PROJECT_SOURCE_DIR}/${item})
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "vz_headers(${target}): ${item} is not in the tree")
    endif()
    if(NOT IS_DIRECTORY ${source})
      set_property(GLOBAL APPEND PROPERTY VZ_HEADER_OWNERS_${item} ${target})
    endif()
    get_filename_component(parent ${root}/${item} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${source} ${root}/${item} SYMBOLIC)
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

# vz_check_header_owners(FOLDER...): every header of these shared folders is listed by
# exactly one library's vz_headers. A header nobody lists would be reachable by no one,
# which shows only once something includes it; one listed twice would blur the layers.
function(vz_check_header_owners)
  set(problems "")
  foreach(folder IN LISTS ARGN)
    file(GLOB headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    foreach(header IN LISTS headers)
      get_property(listed_by GLOBAL PROPERTY VZ_HEADER_OWNERS_${header})
      list(LENGTH listed_by count)
      if(count EQUAL 0)
        string(APPEND problems "\n  ${header} is listed by no library")
      elseif(count GREATER 1)
        string(APPEND problems "\n  ${header} is listed by ${listed_by}")
      endif()
    endforeach()
  endforeach()
  if(problems)
    message(FATAL_ERROR "Each header of a shared folder belongs to one library "
                        "(vz_headers in its folder's CMakeLists.txt):${problems}")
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
  # The shared fixtures and the binary's own folder; the libraries' headers come with the LIBS.
  file(RELATIVE_PATH own ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  vz_headers(${name} tests/unit/common tests/support ${own})
  include(GoogleTest)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS unit
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;VZ_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
