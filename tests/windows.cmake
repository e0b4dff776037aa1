# The Windows build's tests: the portable unit tests and tests/windows/, each
# program one test. Cross-built, they run under wine, one wine start per
# program, with one wineserver kept up for the whole run.

# GoogleTest from Debian's sources, built with the cross compiler.
set(INSTALL_GTEST OFF)
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The unit tests of the terminal device and of the Unix command line; those
# of POSIX file code are named *_posix_test.cpp. Of the byte level's tests,
# the cell writer's and the painter's read their output back through
# libvterm and the key decoder's measures its memory through getrusage.
set(POSIX_ONLY_TESTS command_line_test floor_encoder_test terminal_colours_test terminal_size_test
    terminal_type_test terminal_wait_test terminal_cells_test painted_screen_test key_decoder_test
    line_speed_test terminal_signals_test)

# Under wine a program's Unix paths stand on drive Z:.
if(CMAKE_CROSSCOMPILING)
  set(fixture_dir "Z:${CMAKE_CURRENT_SOURCE_DIR}/fixtures")
else()
  set(fixture_dir "${CMAKE_CURRENT_SOURCE_DIR}/fixtures")
endif()

file(GLOB WINDOWS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/unit/*_test.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/windows/*_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ansi/*_test.cpp)
list(FILTER WINDOWS_TESTS EXCLUDE REGEX "_posix_test\\.cpp$")
foreach(test_source ${WINDOWS_TESTS})
  get_filename_component(test_name ${test_source} NAME_WE)
  if(test_name IN_LIST POSIX_ONLY_TESTS)
    continue()
  endif()
  add_executable(${test_name} ${test_source})
  if(test_source MATCHES "/ansi/")
    target_link_libraries(${test_name} PRIVATE console_ansi GTest::gtest GTest::gtest_main)
  else()
    target_link_libraries(${test_name} PRIVATE velmora_app GTest::gtest GTest::gtest_main)
  endif()
  if(test_source MATCHES "/windows/" AND TARGET console_windows)
    target_link_libraries(${test_name} PRIVATE console_windows console_door)
  endif()
  target_compile_definitions(${test_name} PRIVATE FIXTURE_DIR="${fixture_dir}")
  add_test(NAME ${test_name} COMMAND ${test_name})
  set_tests_properties(${test_name} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600)
endforeach()

if(CMAKE_CROSSCOMPILING_EMULATOR)
  include(${PROJECT_SOURCE_DIR}/cmake/wine_fixture.cmake)
  add_wine_fixture(${CMAKE_CROSSCOMPILING_EMULATOR})
endif()

# Plays the Windows BBS for door mode: the caller's socket made in its own
# process, then door mode on it (run by tests/e2e/velmora_wine_door_test.cpp).
add_executable(door_socket_host windows/door_socket_host.cpp ${PROJECT_SOURCE_DIR}/velmora/door_main.cpp)
target_link_libraries(door_socket_host PRIVATE velmora_app console_door console_windows)
