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

# Test programs build in a fraction of the product's time: in the optimised build types their
# own sources are compiled with less optimisation and less debug information
# (VASK_TEST_COMPILE_OPTIONS; the product's code they link stays as the product compiles it),
# and GoogleTest's and GoogleMock's headers, which every test source includes, are compiled
# once for each kind of test program (vask_test_pch_console without PIE, vask_test_pch_hosted
# as the sanitizer build makes the others) and reused by every program of the kind.
set(VASK_TEST_COMPILE_OPTIONS "-Og;-g1" CACHE STRING
    "Compile options of the test programs' own sources in the optimised build types")
set(vask_test_cxx_options
    "$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CONFIG:RelWithDebInfo,Release,MinSizeRel>>:${VASK_TEST_COMPILE_OPTIONS}>")

# Some libraries' compile flags (pango's, through the studio) carry -pthread, which defines
# _REENTRANT, and a precompiled header built without it is refused by such a source. Every
# test source and both shared headers take it, so one header serves them all; under g++,
# which asks glibc for its GNU feature set anyway, the macro changes no header.
set(vask_test_pch_options "$<$<COMPILE_LANGUAGE:CXX>:-pthread>")

# Each test program carries the debug information of every product library it links, some
# 80 MB, which the system's linker copies in seconds a program; LLVM's linker takes a
# fraction of that. The console test programs keep the system's linker, which places their
# image and heap anchor as the game program's (cmake/VaskConsole.cmake) and takes their
# fakes before the libraries' definitions of the same names: LLVM's linker also takes an
# archive member that only a later library asks for, and with it a second definition.
# Empty: every test program on the system's linker.
find_program(VASK_LLD ld.lld)
if(VASK_LLD)
  set(vask_test_linker_default lld)
else()
  set(vask_test_linker_default "")
endif()
set(VASK_TEST_LINKER "${vask_test_linker_default}" CACHE STRING
    "Linker of the test programs that do not map console memory (-fuse-ld=...; empty: the system's)")

# vask_test_link(<target>): the test programs' linker, for one without console memory.
function(vask_test_link target)
  get_property(console TARGET ${target} PROPERTY VASK_CONSOLE_BINARY)
  if(VASK_TEST_LINKER AND NOT console)
    target_link_options(${target} PRIVATE -fuse-ld=${VASK_TEST_LINKER})
  endif()
endfunction()

# Most of a test source's compile time goes to instantiating GoogleTest's and GoogleMock's
# assertion templates, which a precompiled header cannot hold: a test program's own sources
# are compiled in batches of this many, one translation unit a batch, so that each batch
# instantiates them once. 0 or 1: every source on its own. A test source whose file-local
# helpers, fakes or using-directives would meet a neighbour's keeps them in a namespace named
# after the file, so that whichever sources share its batch see none of them.
set(VASK_TEST_UNITY_BATCH 8 CACHE STRING
    "Test sources compiled together in one translation unit (0 or 1: each on its own)")

# C sources of a test program (the low-memory anchor, header checks) take no precompiled
# header: the shared one is C++ only. Only the test program's own C++ sources are batched:
# the product's sources a test program compiles again stay translation units of their own,
# as the product compiles them. Run at the end of the folder, once every source is added.
function(vask_test_skip_c_pch target)
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    if(source MATCHES "\\.c$")
      set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON
                                  SKIP_UNITY_BUILD_INCLUSION ON)
    else()
      get_filename_component(path ${source} ABSOLUTE)
      if(NOT path MATCHES "^${PROJECT_SOURCE_DIR}/tests/")
        set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

# vask_test_build(<target> [OWN_PCH]): the test build of a program's own sources. OWN_PCH
# gives the program a precompiled header of its own, for compile options no other program
# shares (the thread sanitizer's).
function(vask_test_build target)
  cmake_parse_arguments(B "OWN_PCH" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE ${vask_test_cxx_options} ${vask_test_pch_options})
  set_property(TARGET ${target} PROPERTY VASK_TEST_BUILD ON)
  if(B_OWN_PCH)
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/test_pch.h)
  else()
    get_property(console TARGET ${target} PROPERTY VASK_CONSOLE_BINARY)
    if(console)
      set(kind console)
    else()
      set(kind hosted)
    endif()
    if(NOT TARGET vask_test_pch_${kind})
      add_library(vask_test_pch_${kind} OBJECT ${PROJECT_SOURCE_DIR}/tests/support/test_pch.cpp)
      target_link_libraries(vask_test_pch_${kind} PRIVATE GTest::gtest GTest::gmock fmt::fmt)
      target_compile_options(vask_test_pch_${kind} PRIVATE ${vask_test_cxx_options} ${vask_test_pch_options})
      target_precompile_headers(vask_test_pch_${kind} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/test_pch.h)
      if(console)
        vask_console_library(vask_test_pch_${kind})
      else()
        vask_sanitize(vask_test_pch_${kind})
      endif()
      vask_pch_cache(vask_test_pch_${kind})
    endif()
    target_precompile_headers(${target} REUSE_FROM vask_test_pch_${kind})
  endif()
  if(VASK_TEST_UNITY_BATCH GREATER 1)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${VASK_TEST_UNITY_BATCH})
  endif()
  cmake_language(EVAL CODE "cmake_language(DEFER CALL vask_test_skip_c_pch [[${target}]])")
  vask_pch_cache(${target})
  vask_test_link(${target})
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
  # fmt's usage requirements too, as the shared header (which holds fmt) was compiled with them.
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads fmt::fmt)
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
  # threads): they run without the leak check, with every other check. So do the studio
  # front's tests, whose program they start makes its device the same way.
  if(VASK_SANITIZE AND NOT T_CONSOLE)
    set(lsan "suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
    if(T_NAME STREQUAL "test_input")
      string(APPEND lsan ":fast_unwind_on_malloc=0")
    elseif(T_NAME STREQUAL "test_webgpu_smoke" OR T_NAME STREQUAL "test_studio_shell_gpu" OR
           T_NAME STREQUAL "test_studio_view_gpu" OR T_NAME STREQUAL "test_studio_front" OR
           T_NAME STREQUAL "test_studio_front_gpu")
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
  # The thread sanitizer's programs compile with options of their own.
  if(VASK_TSAN AND T_NAME MATCHES "^(test_gx|test_studio_core|test_studio_shell)$")
    vask_test_build(${T_NAME} OWN_PCH)
  else()
    vask_test_build(${T_NAME})
  endif()
  # Parameterised tests are named by their name generators; without NO_PRETTY_VALUES the
  # printed parameter (often the raw bytes of a struct) would be added to every name. A test
  # that hangs fails by its name at the timeout instead of holding the run: the longest play
  # takes a few minutes on a loaded machine.
  cmake_language(EVAL CODE
    "cmake_language(DEFER CALL vask_test_discover [[${T_NAME}]] [[${T_LABEL}]] [[${environment}]])")
endfunction()

# The ubershader's mode: a program that draws through the GX test support keeps the game's
# own default, as its tests of that mode need; every other test program that starts a device
# draws without it, so that none waits the seconds a CPU driver takes to compile the
# ubershader's fragment program from an empty driver cache. Deferred to the folder's end, when
# the program's sources are all known.
function(vask_test_discover target label environment)
  get_target_property(sources ${target} SOURCES)
  set(gxSupport OFF)
  foreach(source ${sources})
    if(source MATCHES "/gx/gpu/gx_gpu_support\\.cpp$")
      set(gxSupport ON)
    endif()
  endforeach()
  if(NOT gxSupport)
    list(APPEND environment "VASK_UBERSHADER=0")
  endif()
  gtest_discover_tests(${target}
    PROPERTIES LABELS "${label}" ENVIRONMENT "${environment}" TIMEOUT 1500
    DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()

# vask_test_build_programs(): the other programs of the calling folder (the fuzz targets'
# replays, the seed writers, the fixture programs) compile as the test programs' own
# sources do, the product's sources they take among them; the product's own build of those
# sources is untouched, and start from one shared precompiled header of the standard and fmt
# headers. The folder's libraries keep their options: the benchmarks link them.
function(vask_test_build_programs)
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(done ${target} VASK_TEST_BUILD)
    if(type STREQUAL "EXECUTABLE" AND NOT done)
      target_compile_options(${target} PRIVATE ${vask_test_cxx_options})
      set_property(TARGET ${target} PROPERTY VASK_TEST_BUILD ON)
      vask_test_link(${target})
      vask_program_pch(${target} NAME test_program HEADER ${PROJECT_SOURCE_DIR}/cmake/vask_product_pch.h
                       OPTIONS ${vask_test_cxx_options})
    endif()
  endforeach()
endfunction()
