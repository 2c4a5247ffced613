# One declaration each for a platform library, a plug-in, a program and a test.
#
# Layers are enforced by the build: a target's include path holds its own
# headers and the public headers of what it links, nothing else. Headers keep
# their path in the tree ("platform/db/Connection.h"): each target gets a folder
# of its own, <build>/include/<target>/, with one forwarding file per header it
# offers, at the header's path. A library offers only the headers it names in
# PUBLIC_HEADERS; its other headers (those listed in SOURCES and the header
# beside each .cpp of the same name) sit in <build>/include-private/<target>/,
# on its own include path only. A program, plug-in or test keeps all of its
# headers to itself.
# DEPENDS are private to a target, PUBLIC_DEPENDS reach its users too (as
# Qt Creator's add_qtc_library does).
#
# Two more rules close the layers: a shared library or plug-in links with every
# symbol resolved (-Wl,--no-undefined; not in the sanitizer build, whose
# runtime supplies its symbols when loaded), and no source includes a header by
# a path that climbs out of its folder ("../"): a header is reached by its path
# in the tree, through what the target links.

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
set(BRX_PRIVATE_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include-private)

# _brx_headers(out files...)
# The absolute paths of the headers among the files: each listed .h and the
# header beside each .cpp.
function(_brx_headers out)
  set(headers "")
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
    list(APPEND headers ${file})
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

# _brx_offer_headers(target scope root headers...)
# Lays out the forwarding headers under root and puts it on the target's
# include path with that scope (PUBLIC, PRIVATE or INTERFACE).
function(_brx_offer_headers target scope root)
  set(offered "")
  foreach(file IN LISTS ARGN)
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${file})
    # Written only when the text changes, so a new configure rebuilds nothing.
    file(CONFIGURE OUTPUT ${root}/${name} CONTENT "#include \"${file}\"\n" @ONLY)
    list(APPEND offered ${root}/${name})
  endforeach()
  # A header no longer offered (made private, moved, removed) must not stay
  # reachable through the forwarding file an earlier configure wrote.
  file(GLOB_RECURSE present LIST_DIRECTORIES false ${root}/*)
  foreach(stale IN LISTS present)
    if(NOT stale IN_LIST offered)
      file(REMOVE ${stale})
    endif()
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# _brx_check_includes(target files...)
# Fails the configure on a source or header that includes by a path climbing
# out of its folder: such an include reaches past the layers.
function(_brx_check_includes target)
  foreach(source IN LISTS ARGN)
    get_filename_component(file ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT file MATCHES "\\.(cpp|h)$" OR NOT EXISTS ${file})
      continue()
    endif()
    file(STRINGS ${file} climbing REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]\\.\\./")
    if(climbing)
      list(GET climbing 0 line)
      string(STRIP "${line}" line)
      message(FATAL_ERROR "${file} (target ${target}): ${line}\n"
        "A header is included by its path in the tree (\"platform/db/Connection.h\"), "
        "through a target this one links, never by a relative path out of the folder.")
    endif()
  endforeach()
endfunction()

# Warnings, version, the link rule and the target's own headers: a library's
# PUBLIC_HEADERS for its users, all of them for itself.
function(_brx_common target)
  cmake_parse_arguments(A "" "" "PUBLIC_HEADERS" ${ARGN})
  target_compile_options(${target} PRIVATE ${BRX_WARNINGS})
  target_link_options(${target} PRIVATE ${BRX_LINK_OPTIONS})
  target_compile_definitions(${target} PRIVATE
    BRX_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    BRX_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    BRX_VERSION_PATCH=${PROJECT_VERSION_PATCH}
)
  get_target_property(type ${target} TYPE)
  if((type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY") AND NOT BRX_FUZZ)
    # A symbol left undefined would fail only when the library is loaded.
    target_link_options(${target} PRIVATE LINKER:--no-undefined)
  endif()
  get_target_property(sources ${target} SOURCES)
  _brx_check_includes(${target} ${sources} ${A_PUBLIC_HEADERS})
  _brx_headers(headers ${sources})
  if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "STATIC_LIBRARY")
    if(NOT A_PUBLIC_HEADERS)
      message(FATAL_ERROR "${target}: a library names its PUBLIC_HEADERS")
    endif()
    _brx_headers(public ${A_PUBLIC_HEADERS})
    foreach(header IN LISTS public)
      if(NOT EXISTS ${header} OR NOT header IN_LIST headers)
        message(FATAL_ERROR "${target}: public header ${header} is not one of its own headers")
      endif()
    endforeach()
    list(REMOVE_ITEM headers ${public})
    _brx_offer_headers(${target} PUBLIC ${BRX_INCLUDE_ROOT}/${target} ${public})
    _brx_offer_headers(${target} PRIVATE ${BRX_PRIVATE_INCLUDE_ROOT}/${target} ${headers})
  else()
    _brx_offer_headers(${target} PRIVATE ${BRX_INCLUDE_ROOT}/${target} ${headers})
  endif()
endfunction()

function(_brx_link target)
  cmake_parse_arguments(A "" "" "DEPENDS;PUBLIC_DEPENDS" ${ARGN})
  target_link_libraries(${target} PUBLIC ${A_PUBLIC_DEPENDS} PRIVATE ${A_DEPENDS})
endfunction()

# brx_platform_library(name SOURCES ... PUBLIC_HEADERS ... [PUBLIC_DEPENDS ...] [DEPENDS ...])
# A shared library under platform/: one copy per process.
function(brx_platform_library name)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_HEADERS;DEPENDS;PUBLIC_DEPENDS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES} ${A_PUBLIC_HEADERS})
  _brx_common(${name} PUBLIC_HEADERS ${A_PUBLIC_HEADERS})
  _brx_link(${name} DEPENDS ${A_DEPENDS} PUBLIC_DEPENDS ${A_PUBLIC_DEPENDS})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${BRX_BIN_DIR})
endfunction()

# brx_interface_library(name HEADERS ... [PUBLIC_DEPENDS ...])
# Headers only (an interface other libraries implement).
function(brx_interface_library name)
  cmake_parse_arguments(A "" "" "HEADERS;PUBLIC_DEPENDS" ${ARGN})
  add_library(${name} INTERFACE ${A_HEADERS})
  _brx_check_includes(${name} ${A_HEADERS})
  _brx_headers(headers ${A_HEADERS})
  _brx_offer_headers(${name} INTERFACE ${BRX_INCLUDE_ROOT}/${name} ${headers})
  target_link_libraries(${name} INTERFACE ${A_PUBLIC_DEPENDS})
endfunction()

# brx_static_library(name SOURCES ... PUBLIC_HEADERS ... [PUBLIC_DEPENDS ...] [DEPENDS ...])
# Linked into each user (the module frame: its library-wide values are per plug-in).
function(brx_static_library name)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_HEADERS;DEPENDS;PUBLIC_DEPENDS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES} ${A_PUBLIC_HEADERS})
  _brx_common(${name} PUBLIC_HEADERS ${A_PUBLIC_HEADERS})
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

# brx_test(name SOURCES ... [DEPENDS ...] [ALSO_UNDER_ITALIAN])
# A GoogleTest program with the shared test main; one CTest entry per test.
# ALSO_UNDER_ITALIAN: every test a second time under it_IT.UTF-8, as the halls'
# workstations run (CTest names them "it_IT.<suite>.<test>"), for what writes
# or reads figures and dates in files: those must not follow the locale.
function(brx_test name)
  cmake_parse_arguments(A "ALSO_UNDER_ITALIAN" "" "SOURCES;DEPENDS" ${ARGN})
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
  if(A_ALSO_UNDER_ITALIAN)
    gtest_discover_tests(${name}
      TEST_PREFIX "it_IT."
      EXTRA_ARGS --locale=it_IT.UTF-8
      DISCOVERY_TIMEOUT 60
      DISCOVERY_MODE PRE_TEST
      PROPERTIES TIMEOUT 300)
  endif()
endfunction()
