find_package(GTest REQUIRED)
include(GoogleTest)

# ThreadSanitizer for the command FIFO and its processor thread, and for the studio
# core's shared handle: test_gx and test_studio_core and the libraries they run are
# instrumented. Use a build folder of its own.
option(VASK_TSAN "Build test_gx, test_studio_core and their libraries with ThreadSanitizer" OFF)
function(vask_tsan target)
  target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(${target} PUBLIC -fsanitize=thread)
endfunction()

# Test programs build in a fraction of the product's time: in the optimised build types their
# own sources are compiled with less optimisation and less debug information
# (VASK_TEST_COMPILE_OPTIONS; the product's code they link stays as the product compiles it),
# and GoogleTest's and GoogleMock's headers, which every test source includes, are compiled
# once per program. The compiler cache keeps such objects only when told that the
# precompiled header stands for its source (CCACHE_SLOPPINESS below).
set(VASK_TEST_COMPILE_OPTIONS "-O1;-g1" CACHE STRING
    "Compile options of the test programs' own sources in the optimised build types")
function(vask_test_build target)
  target_compile_options(${target} PRIVATE
    "$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CONFIG:RelWithDebInfo,Release,MinSizeRel>>:${VASK_TEST_COMPILE_OPTIONS}>")
  target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/tests/support/test_pch.h>")
  if(VASK_CCACHE)
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
                 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${VASK_CCACHE})
  endif()
endfunction()

# vask_add_test(NAME <exe> LABEL <area> [CONSOLE] SOURCES ... LIBS ...)
# One GoogleTest executable per area; its cases are registered with CTest one by one
# and carry the area as their label, so that `ctest -L area` or `ctest -R` pick them.
# A label names one executable: a second executable with the same label stops the
# configuration.
function(vask_add_test)
  cmake_parse_arguments(T "CONSOLE" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
  get_property(owner GLOBAL PROPERTY VASK_TEST_LABEL_${T_LABEL})
  if(owner)
    message(FATAL_ERROR "test label '${T_LABEL}' of ${T_NAME} already labels ${owner}")
  endif()
  set_property(GLOBAL PROPERTY VASK_TEST_LABEL_${T_LABEL} ${T_NAME})
  add_executable(${T_NAME} ${T_SOURCES})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  vask_test_build(${T_NAME})
  if(T_CONSOLE)
    vask_console_binary(${T_NAME})
  else()
    vask_sanitize(${T_NAME})
  endif()
  set(environment "")
  # Instrumented tests leave the leaks of libraries this tree does not build to those
  # libraries (tests/lsan.supp). The input tests open SDL's window, whose session-bus
  # library has no frame pointers: only the full unwinder finds its frames. The device
  # tests start Dawn on the Vulkan driver, which is unloaded with allocations of its own
  # before the leak check can place them (and the full unwinder can deadlock with Dawn's
  # threads): they run without the leak check, with every other check.
  if(VASK_SANITIZE AND NOT T_CONSOLE)
    set(lsan "suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
    if(T_NAME STREQUAL "test_input")
      string(APPEND lsan ":fast_unwind_on_malloc=0")
    elseif(T_NAME STREQUAL "test_webgpu_smoke")
      string(APPEND lsan ":detect_leaks=0")
    endif()
    set(environment "LSAN_OPTIONS=${lsan}")
  endif()
  if(VASK_TSAN AND T_NAME STREQUAL "test_gx")
    foreach(instrumented ${T_NAME} doredo_gx doredo_base doredo_pelorin)
      vask_tsan(${instrumented})
    endforeach()
    set(environment "TSAN_OPTIONS=halt_on_error=1 suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp")
  endif()
  # The studio core's handle is shared by threads (its four-thread test).
  if(VASK_TSAN AND T_NAME STREQUAL "test_studio_core")
    foreach(instrumented ${T_NAME} vask_core)
      vask_tsan(${instrumented})
    endforeach()
    set(environment "TSAN_OPTIONS=halt_on_error=1")
  endif()
  # Parameterised tests are named by their name generators; without NO_PRETTY_VALUES the
  # printed parameter (often the raw bytes of a struct) would be added to every name.
  gtest_discover_tests(${T_NAME}
    PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "${environment}"
    DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()
