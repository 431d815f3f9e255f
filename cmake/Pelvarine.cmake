# pelvarine_library(<name> SOURCES ... DEPS ...)
#   One static library per folder, named after the folder.
function(pelvarine_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# pelvarine_tests(<name> SOURCES ... DEPS ...)
#   One GoogleTest executable per folder; every test is registered with CTest.
#   Tests run with the offscreen Qt platform so form tests need no display.
function(pelvarine_tests name)
  if(NOT PELVARINE_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # The shared runner starts a widget application on the offscreen platform.
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} pelvarine_test_main GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
