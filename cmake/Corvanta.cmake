# Build conventions shared by every layer.
#
# corvanta_layer(NAME DEPS ... [UI_DEPS ...] [LIBS ...] [UI_LIBS ...])
#   Builds the folder's *.cpp (tests excluded) into corvanta_NAME, linking the given layers
#   and outside libraries. Files in the folder's ui/ subfolder build corvanta_NAME_ui, the
#   only part of the layer that sees wxWidgets. *Test.cpp beside the code build the layer's
#   GoogleTest binary (ui/*Test.cpp build a second one, labelled gui, run under a display).

set(CORVANTA_WARNINGS -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor
    -Wno-unused-parameter -Wno-missing-field-initializers)

# GCC 12 reports std::string's own copies as overlapping at -O2 (a known false positive).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND CORVANTA_WARNINGS -Wno-restrict)
endif()

add_library(corvanta_options INTERFACE)
target_compile_options(corvanta_options INTERFACE ${CORVANTA_WARNINGS})
target_include_directories(corvanta_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(corvanta_options INTERFACE
    CORVANTA_VERSION_TEXT="${PROJECT_VERSION}"
    CORVANTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
if(CORVANTA_SANITIZE)
  # No dynamic-type check: the web view's JavaScript engine releases its shared pointers through
  # the copy of that library code our programs export, and the check then takes the engine's
  # objects, of types it has no record of, for wrong ones.
  target_compile_options(corvanta_options INTERFACE
      -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(corvanta_options INTERFACE -fsanitize=address,undefined)
endif()
if(CORVANTA_FUZZ)
  # The libraries under a harness need coverage instrumentation too, or the fuzzer sees only
  # the harness itself.
  target_compile_options(corvanta_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

function(_corvanta_tests target label)
  if(NOT CORVANTA_TESTS)
    return()
  endif()
  set(sources ${ARGN})
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${_CORVANTA_TEST_LINKS} GTest::gtest GTest::gmock
                        GTest::gtest_main Threads::Threads)
  # One CTest test per binary: starting a sanitized process per test case would cost far more
  # than the tests themselves. Test cases must therefore leave no state behind for the next.
  add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
  set_tests_properties(${target} PROPERTIES LABELS "${label}" ENVIRONMENT "CORVANTA_TESTING=1"
                       TIMEOUT 900)
  # gui tests share one display: a window of one would spoil what another reads off the screen.
  if(label STREQUAL "gui")
    set_tests_properties(${target} PROPERTIES RESOURCE_LOCK display)
    target_link_libraries(${target} PRIVATE corvanta_gui_testing)
  endif()
endfunction()

function(corvanta_layer name)
  cmake_parse_arguments(L "" "" "DEPS;UI_DEPS;LIBS;UI_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  if(tests)
    list(REMOVE_ITEM sources ${tests})
  endif()
  set(lib corvanta_${name})
  if(sources)
    add_library(${lib} STATIC ${sources})
  else()
    add_library(${lib} STATIC ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  target_link_libraries(${lib} PUBLIC corvanta_options ${L_DEPS} ${L_LIBS})

  file(GLOB ui_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp)
  file(GLOB ui_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*Test.cpp)
  if(ui_tests)
    list(REMOVE_ITEM ui_sources ${ui_tests})
  endif()
  if(ui_sources)
    add_library(${lib}_ui STATIC ${ui_sources})
    target_link_libraries(${lib}_ui PUBLIC ${lib} ${L_UI_DEPS} corvanta_wx ${L_UI_LIBS})
  endif()

  set(_CORVANTA_TEST_LINKS ${lib})
  _corvanta_tests(${lib}_tests unit ${tests})
  if(ui_tests)
    set(_CORVANTA_TEST_LINKS ${lib}_ui)
    _corvanta_tests(${lib}_ui_tests gui ${ui_tests})
  endif()
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/EmbedResources.cmake)
