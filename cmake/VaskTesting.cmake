find_package(GTest REQUIRED)
include(GoogleTest)

# vask_add_test(NAME <exe> LABEL <area> [CONSOLE] SOURCES ... LIBS ...)
# One GoogleTest executable per area; its cases are registered with CTest one by one
# and carry the area as their label, so that `ctest -L area` or `ctest -R` pick them.
function(vask_add_test)
  cmake_parse_arguments(T "CONSOLE" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  if(T_CONSOLE)
    vask_console_binary(${T_NAME})
  else()
    vask_sanitize(${T_NAME})
  endif()
  gtest_discover_tests(${T_NAME}
    PROPERTIES LABELS "${T_LABEL}"
    DISCOVERY_TIMEOUT 60)
endfunction()
