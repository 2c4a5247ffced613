# One declaration each for a platform library, a plug-in, a program and a test.

set(BRX_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wno-missing-field-initializers)
if(BRX_WERROR)
  list(APPEND BRX_WARNINGS -Werror)
endif()

function(_brx_common target)
  target_compile_options(${target} PRIVATE ${BRX_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE
    BRX_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    BRX_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    BRX_VERSION_PATCH=${PROJECT_VERSION_PATCH}
)
endfunction()

# brx_platform_library(name SOURCES ... [DEPENDS ...])
# A shared library under platform/ (or frame/): one copy per process.
function(brx_platform_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  _brx_common(${name})
  target_link_libraries(${name} PUBLIC ${A_DEPENDS})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${BRX_BIN_DIR})
endfunction()

# brx_static_library(name SOURCES ... [DEPENDS ...])
# Linked into each user (the module frame: its library-wide values are per plug-in).
function(brx_static_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  _brx_common(${name})
  target_link_libraries(${name} PUBLIC ${A_DEPENDS})
endfunction()

# brx_plugin(name SOURCES ... [DEPENDS ...])
# A component library loaded by ProgID: bin/<name>.so, no "lib" prefix.
function(brx_plugin name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  _brx_common(${name})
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
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BRX_BIN_DIR})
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
