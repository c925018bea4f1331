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

# Unity builds: the .cpp files of a target are compiled a group at a time, each group as one
# source that includes its files, so that the headers they share (the toolkit's, GoogleTest's)
# are read and instantiated once per group instead of once per file. A file goes to group
# hash(path) mod K, K a power of two with at most CORVANTA_UNITY_BATCH files per group on
# average. So a file never changes group when others are added beside it, and when a target
# grows past a power of two its groups only split: a collision of file-local names (two files of
# one group defining the same name in an unnamed namespace, a static function, a `using`
# directive or a macro the other does not expect) can only come from the file or the name being
# added, never from a neighbour shifting into another batch.
#
# When a file collides with another of its group (the compiler reports a redefinition or an
# ambiguous name inside unity_*_cxx.cxx), rename the file-local name in the file you are adding
# or changing: give it a name that says what it is for (MakeChunk -> MakeRepairChunk), or put it
# in a named namespace of that file. Where that cannot be done (a file whose macros or
# includes must stay to itself), build it alone with
#   set_source_files_properties(File.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# in its folder's CMakeLists.txt. -DCMAKE_UNITY_BUILD=OFF builds every file alone, which shows
# whether each file still includes what it uses.
option(CMAKE_UNITY_BUILD "Compile the sources of each target in groups (unity builds)" ON)
set(CORVANTA_UNITY_BATCH 16 CACHE STRING "Most files per unity group, on average")
if(CMAKE_UNITY_BUILD)
  # GCC warns when a class of a header derives from a class of an unnamed namespace; in a unity
  # group every file but the first counts as a header, so each test fixture would be reported.
  target_compile_options(corvanta_options INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()

function(_corvanta_unity_groups target)
  get_target_property(unity ${target} UNITY_BUILD)
  get_target_property(type ${target} TYPE)
  if(NOT unity OR type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(grouped)
  foreach(source ${sources})
    if(NOT source MATCHES "\\.cpp$" OR source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${path}" NORMALIZE inside)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${path}" NORMALIZE generated)
    if(generated)
      set(inside OFF)
    endif()
    get_source_file_property(skip ${path} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    # Generated sources (the resource tables) stay alone: their names are alike by design.
    if(inside AND NOT skip)
      list(APPEND grouped ${path})
    endif()
  endforeach()
  list(LENGTH grouped count)
  set(groups 1)
  while(groups LESS 1024)
    math(EXPR capacity "${groups} * ${CORVANTA_UNITY_BATCH}")
    if(capacity GREATER_EQUAL count)
      break()
    endif()
    math(EXPR groups "${groups} * 2")
  endwhile()
  foreach(path ${grouped})
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${path})
    string(MD5 hash "${name}")
    string(SUBSTRING "${hash}" 0 6 hash)
    math(EXPR group "0x${hash} % ${groups}")
    set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP g${group})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

# Called once, after every folder has added its targets and their sources.
function(corvanta_unity_groups_everywhere)
  set(directories ${PROJECT_SOURCE_DIR})
  while(directories)
    list(POP_FRONT directories directory)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      _corvanta_unity_groups(${target})
    endforeach()
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    list(APPEND directories ${subdirectories})
  endwhile()
endfunction()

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
