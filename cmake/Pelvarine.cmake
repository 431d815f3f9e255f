# pelvarine_library(<name> SOURCES ... DEPS ...)
#   One static library per folder, named after the folder.
function(pelvarine_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# pelvarine_tests(<name> [CORE] SOURCES ... DEPS ...)
#   One GoogleTest executable per folder; every test is registered with CTest.
#   Tests run with the offscreen Qt platform so form tests need no display.
#   CORE: the runner without widgets, for libraries that link none.
function(pelvarine_tests name)
  if(NOT PELVARINE_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "CORE" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # The shared runner starts a widget application on the offscreen platform.
  if(ARG_CORE)
    set(runner pelvarine_core_test_main)
  else()
    set(runner pelvarine_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ${runner} GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
