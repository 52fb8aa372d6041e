# Every test runs in the same environment: headless, in the C locale unless the test
# itself switches to another one, and with configuration and data folders of its own, so
# no test reads or writes the user's files or finds an installed copy's.
set(_test_home ${CMAKE_BINARY_DIR}/test-home)
set(QUORBEL_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;LC_ALL=C;XDG_CONFIG_HOME=${_test_home}/config;XDG_DATA_HOME=${_test_home}/data;XDG_CACHE_HOME=${_test_home}/cache;XDG_DATA_DIRS=${_test_home}/data-dirs")

# A Qt Test program: quorbel_add_qt_test(name SOURCES a.cpp ... LIBRARIES lib ... [TIMEOUT s])
function(quorbel_add_qt_test Name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "TIMEOUT" "SOURCES;LIBRARIES")
  add_executable(${Name} ${ARG_SOURCES})
  target_link_libraries(${Name} PRIVATE ${ARG_LIBRARIES} Qt6::Test)
  add_test(NAME ${Name} COMMAND ${Name})
  set_tests_properties(${Name} PROPERTIES ENVIRONMENT "${QUORBEL_TEST_ENVIRONMENT}")
  if(ARG_TIMEOUT)
    set_tests_properties(${Name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
endfunction()

# A GoogleTest program, each of its tests a CTest entry of its own.
function(quorbel_add_gtest Name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBRARIES")
  add_executable(${Name} ${ARG_SOURCES})
  target_link_libraries(${Name} PRIVATE ${ARG_LIBRARIES} GTest::gtest_main)
  gtest_discover_tests(${Name} PROPERTIES ENVIRONMENT "${QUORBEL_TEST_ENVIRONMENT}")
endfunction()
