find_package(GTest REQUIRED)
include(GoogleTest)

# ThreadSanitizer for the command FIFO and its processor thread, the texture packs'
# workers, the studio core's shared handle and the studio shell: test_gx, test_gfx,
# test_studio_core and test_studio_shell and the libraries they run are instrumented. Use a
# build folder of its own.
option(VASK_TSAN "Build test_gx, test_gfx, test_studio_core, test_studio_shell and their libraries with ThreadSanitizer" OFF)
function(vask_tsan target)
  target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(${target} PUBLIC -fsanitize=thread)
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
    elseif(T_NAME STREQUAL "test_webgpu_smoke" OR T_NAME STREQUAL "test_studio_shell_gpu" OR
           T_NAME STREQUAL "test_studio_view_gpu")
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
  # The texture packs' registry, workers and frame-end publishes (the texture-pack tests).
  if(VASK_TSAN AND T_NAME STREQUAL "test_gfx")
    foreach(instrumented ${T_NAME} doredo_gfx doredo_base doredo_png)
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
  # The studio shell hands discs, lists and models between its workers and the window
  # thread, and a crash thread reads the published place.
  if(VASK_TSAN AND T_NAME STREQUAL "test_studio_shell")
    foreach(instrumented ${T_NAME} vask_studio_shell vask_studio_services vask_core)
      vask_tsan(${instrumented})
    endforeach()
    set(environment "TSAN_OPTIONS=halt_on_error=1 suppressions=${PROJECT_SOURCE_DIR}/tests/tsan_studio.supp")
  endif()
  # Parameterised tests are named by their name generators; without NO_PRETTY_VALUES the
  # printed parameter (often the raw bytes of a struct) would be added to every name.
  gtest_discover_tests(${T_NAME}
    PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "${environment}"
    DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()
