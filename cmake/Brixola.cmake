# One declaration each for a platform library, a plug-in, a program and a test.
#
# Layers are enforced by the build: a target's include path holds its own
# headers and those of its PUBLIC dependencies, nothing else. Headers keep their
# path in the tree ("platform/db/Connection.h"): each target gets a folder of
# its own, <build>/include/<target>/, with one forwarding file per header it
# offers, at the header's path. A target offers the headers listed in its
# SOURCES and the header beside each .cpp of the same name.
# DEPENDS are private to a target, PUBLIC_DEPENDS reach its users too (as
# Qt Creator's add_qtc_library does).

set(BRX_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wno-missing-field-initializers)
if(BRX_WERROR)
  list(APPEND BRX_WARNINGS -Werror)
endif()
set(BRX_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)
# Start-up: the dynamic loader's work grows with the libraries a program needs
# and the symbols they offer. Only the libraries really used are needed, and the
# linker optimises the symbol hash tables.
set(BRX_LINK_OPTIONS LINKER:-O1 LINKER:--as-needed)

# _brx_offer_headers(target scope files...)
# Lays out the forwarding headers of the files and puts their folder on the
# target's include path with that scope (PUBLIC, PRIVATE or INTERFACE).
function(_brx_offer_headers target scope)
  set(root ${BRX_INCLUDE_ROOT}/${target})
  foreach(source IN LISTS ARGN)
    get_filename_component(file ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(file MATCHES "\\.cpp$")
      string(REGEX REPLACE "\\.cpp$" ".h" file ${file})
      if(NOT EXISTS ${file})
        continue()
      endif()
    elseif(NOT file MATCHES "\\.h$")
      continue()
    endif()
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${file})
    # Written only when the text changes, so a new configure rebuilds nothing.
    file(CONFIGURE OUTPUT ${root}/${name} CONTENT "#include \"${file}\"\n" @ONLY)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# Warnings, version and the target's own headers (public for a library, private
# for a program, plug-in or test).
function(_brx_common target)
  target_compile_options(${target} PRIVATE ${BRX_WARNINGS})
  target_link_options(${target} PRIVATE ${BRX_LINK_OPTIONS})
  target_compile_definitions(${target} PRIVATE
    BRX_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    BRX_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    BRX_VERSION_PATCH=${PROJECT_VERSION_PATCH}
)
  get_target_property(type ${target} TYPE)
  get_target_property(sources ${target} SOURCES)
  if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "STATIC_LIBRARY")
    _brx_offer_headers(${target} PUBLIC ${sources})
  else()
    _brx_offer_headers(${target} PRIVATE ${sources})
  endif()
endfunction()

function(_brx_link target)
  cmake_parse_arguments(A "" "" "DEPENDS;PUBLIC_DEPENDS" ${ARGN})
  target_link_libraries(${target} PUBLIC ${A_PUBLIC_DEPENDS} PRIVATE ${A_DEPENDS})
endfunction()

# brx_platform_library(name SOURCES ... [PUBLIC_DEPENDS ...] [DEPENDS ...])
# A shared library under platform/: one copy per process.
function(brx_platform_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS;PUBLIC_DEPENDS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  _brx_common(${name})
  _brx_link(${name} DEPENDS ${A_DEPENDS} PUBLIC_DEPENDS ${A_PUBLIC_DEPENDS})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${BRX_BIN_DIR})
endfunction()

# brx_interface_library(name HEADERS ... [PUBLIC_DEPENDS ...])
# Headers only (an interface other libraries implement).
function(brx_interface_library name)
  cmake_parse_arguments(A "" "" "HEADERS;PUBLIC_DEPENDS" ${ARGN})
  add_library(${name} INTERFACE ${A_HEADERS})
  _brx_offer_headers(${name} INTERFACE ${A_HEADERS})
  target_link_libraries(${name} INTERFACE ${A_PUBLIC_DEPENDS})
endfunction()

# brx_static_library(name SOURCES ... [PUBLIC_DEPENDS ...] [DEPENDS ...])
# Linked into each user (the module frame: its library-wide values are per plug-in).
function(brx_static_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS;PUBLIC_DEPENDS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  _brx_common(${name})
  _brx_link(${name} DEPENDS ${A_DEPENDS} PUBLIC_DEPENDS ${A_PUBLIC_DEPENDS})
endfunction()

# brx_plugin(name SOURCES ... [DEPENDS ...])
# A component library loaded by ProgID: bin/<name>.so, no "lib" prefix.
function(brx_plugin name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  _brx_common(${name})
  # Only its entry points (ComponentExport.h) leave the library.
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PRIVATE ${A_DEPENDS})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${BRX_BIN_DIR})
  # Registered into bin/Componenti.reg once every plug-in is built (installation/).
  set_property(GLOBAL APPEND PROPERTY BRX_PLUGINS ${name})
endfunction()

# brx_program(name SOURCES ... [DEPENDS ...])
function(brx_program name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  _brx_common(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPENDS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BRX_BIN_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  # Built by the target "suite" (installation/), which the run command builds.
  set_property(GLOBAL APPEND PROPERTY BRX_PROGRAMS ${name})
endfunction()

# brx_test(name SOURCES ... [DEPENDS ...])
# A GoogleTest program with the shared test main; one CTest entry per test.
function(brx_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  _brx_common(${name})
  target_link_libraries(${name} PRIVATE brx_testsupport ${A_DEPENDS})
  # gtest_discover_tests flattens a list-valued ENVIRONMENT property, so only its
  # first variable would reach the tests: they are set by "cmake -E env" instead.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;QT_QPA_PLATFORM=offscreen;BRX_BIN_DIR=${BRX_BIN_DIR};BRX_BUILD_DIR=${CMAKE_BINARY_DIR};BRX_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT 300)
endfunction()
