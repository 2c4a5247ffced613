# The session's tests: login, main window, launcher rows, close, with the real
# host object on a copy of the build's demo installation.
brx_test(varello_session_tests
  SOURCES SessionFixture.cpp SessionFixture.h LoginTest.cpp LoginFocusTest.cpp MainMenuTest.cpp CloseTest.cpp
          MariaDbLoginTest.cpp MainWindowLayoutTest.cpp
          DemoScreenshotTest.cpp WinningsSessionTest.cpp NewHallSessionTest.cpp ${PROJECT_SOURCE_DIR}/platform/host/tests/InstallationCopy.cpp
  DEPENDS varello_shell brx_host_impl brx_launcher brx_security brx_components brx_process brx_settings brx_ui
          brx_paths brx_text brx_systemdb)
add_dependencies(varello_session_tests brx_installation brx_stub_program LauncherTestPlugin brx_mkinstall
  varello_session_demo winnings_session_demo new_hall_session_demo TorOperatori TorParametri TorConcessionari TorVincite
  TorClienti Schemora)
target_compile_definitions(varello_session_tests PRIVATE
  BRX_STUB_PROGRAM="$<TARGET_FILE:brx_stub_program>"
  BRX_TEST_PLUGIN="$<TARGET_FILE:LauncherTestPlugin>"
  BRX_TOR_PARAMETRI="$<TARGET_FILE:TorParametri>"
  BRX_MKINSTALL="$<TARGET_FILE:brx_mkinstall>"
  BRX_SESSION_DEMO="$<TARGET_FILE:varello_session_demo>"
  BRX_WINNINGS_DEMO="$<TARGET_FILE:winnings_session_demo>"
  BRX_NEW_HALL_DEMO="$<TARGET_FILE:new_hall_session_demo>")

# Drives the real start-up and session on an installation under a display: logs
# in, takes a screenshot of the main window, closes the program.
add_executable(varello_session_demo SessionDemoDriver.cpp DriverParts.cpp)
_brx_common(varello_session_demo)
target_link_libraries(varello_session_demo PRIVATE varello_shell brx_ui brx_process)
set_target_properties(varello_session_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

# Drives a winning through the real session on an installation under a display.
add_executable(winnings_session_demo WinningsDemoDriver.cpp DriverParts.cpp)
_brx_common(winnings_session_demo)
target_link_libraries(winnings_session_demo PRIVATE varello_shell brx_report brx_ui brx_process Qt6::Test)
set_target_properties(winnings_session_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

# Drives a new company from Fondaria's window to its first winning under a display.
add_executable(new_hall_session_demo NewHallDriver.cpp DriverParts.cpp)
_brx_common(new_hall_session_demo)
target_link_libraries(new_hall_session_demo PRIVATE varello_shell fondaria_core brx_ui brx_process Qt6::Test)
set_target_properties(new_hall_session_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
