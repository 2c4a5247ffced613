# cmake -DCASE=<case> ... -P BuildLayersTest.cmake
# A case configures and builds the tiny project of layers/ with that case's
# sources added: "sound" must build, every other case must fail, and for its
# own reason (the text that names the breach), not for any other.
# CASE=tree instead reads every source and header of TREE (its build folders
# and FIXTURES left out) for an include by a relative path out of the folder.

if(CASE STREQUAL "tree")
  file(GLOB_RECURSE files LIST_DIRECTORIES false ${TREE}/*.h ${TREE}/*.cpp)
  set(found "")
  foreach(file IN LISTS files)
    if(file MATCHES "^${BUILD_DIR}/" OR file MATCHES "^${FIXTURES}/" OR file MATCHES "^${TREE}/build[^/]*/" OR file MATCHES "/\\.git/")
      continue()
    endif()
    file(STRINGS ${file} climbing REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]\\.\\./")
    foreach(line IN LISTS climbing)
      string(APPEND found "${file}: ${line}\n")
    endforeach()
  endforeach()
  if(found)
    message(FATAL_ERROR "Includes by a relative path out of the folder:\n${found}")
  endif()
  return()
endif()

set(expected_sound "")
set(expected_undefinedSymbolInPlugin "undefined reference to .*neverDefined")
set(expected_privateHeaderOfAnotherTarget "lib/Secret\\.h: No such file or directory")
set(expected_relativeIncludeAcrossFolders "user/Climbs\\.cpp \\(target climber\\):")
if(NOT DEFINED expected_${CASE})
  message(FATAL_ERROR "Unknown case ${CASE}")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${PROJECT_DIR} -B ${WORK_DIR} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
    -DLAYERS_CASE=${CASE} -DBRX_FUZZ=OFF
  RESULT_VARIABLE configured OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(configured EQUAL 0)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}
    RESULT_VARIABLE built OUTPUT_VARIABLE build_output ERROR_VARIABLE build_output)
  string(APPEND output "${build_output}")
else()
  set(built ${configured})
endif()

if(CASE STREQUAL "sound")
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "The sound project does not build:\n${output}")
  endif()
  return()
endif()
if(built EQUAL 0)
  message(FATAL_ERROR "The case ${CASE} built, but it breaches a layer:\n${output}")
endif()
if(NOT output MATCHES "${expected_${CASE}}")
  message(FATAL_ERROR "The case ${CASE} failed, but not for its breach (expected /${expected_${CASE}}/):\n${output}")
endif()
