# Precompiled headers of the product's heaviest C++ libraries. Their sources spend about
# half their compile parsing the standard library and fmt; each listed library compiles
# cmake/vask_product_pch.h once and its C++ sources start from it. The header only adds
# includes, so a source compiles to the same code with or without it; C sources, and the
# libraries not listed (the game's own code, mostly C-like and quick to parse), go on as
# before. VASK_PRODUCT_PCH=OFF compiles every source from its own includes only, which is
# how to check that each source includes what it uses.
option(VASK_PRODUCT_PCH "Precompiled standard headers for the product's heavy C++ libraries" ON)

# The compiler cache keeps an object built with a precompiled header only when told that the
# header stands for its source.
function(vask_pch_cache target)
  if(VASK_CCACHE)
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
                 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${VASK_CCACHE})
  endif()
endfunction()

# vask_product_pch(<target>...): the listed libraries' C++ sources start from the header.
function(vask_product_pch)
  if(NOT VASK_PRODUCT_PCH)
    return()
  endif()
  foreach(target ${ARGN})
    target_precompile_headers(${target} PRIVATE
                              "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/vask_product_pch.h>")
    vask_pch_cache(${target})
  endforeach()
endfunction()

# vask_program_pch(<target> NAME <name> HEADER <header> [OPTIONS <option>...] [LIBS <lib>...]):
# programs without a library of their own to hold a precompiled header (the fuzz replays,
# the seed writers, the benchmarks) share one: vask_<name>_pch_pie or vask_<name>_pch_nopie,
# compiled from HEADER with OPTIONS, the usage requirements of LIBS and the program's kind
# (console and low-base programs are built without PIE, which a header must match). The
# sanitized build leaves them as they were: an instrumented header would carry its macros
# into programs it does not instrument.
# A header is refused by a source whose macros differ from those it was compiled with:
# every program that shares one takes fmt's usage requirements (FMT_SHARED) and -pthread
# (_REENTRANT, which some libraries' flags carry and which changes no header under g++).
set(vask_pch_shared_options "$<$<COMPILE_LANGUAGE:CXX>:-pthread>")
function(vask_program_pch target)
  cmake_parse_arguments(P "" "NAME;HEADER" "OPTIONS;LIBS" ${ARGN})
  if(NOT VASK_PRODUCT_PCH OR VASK_SANITIZE)
    return()
  endif()
  get_property(console TARGET ${target} PROPERTY VASK_CONSOLE_BINARY)
  get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
  if(console OR pic STREQUAL "OFF")
    set(kind nopie)
  else()
    set(kind pie)
  endif()
  set(pch vask_${P_NAME}_pch_${kind})
  if(NOT TARGET ${pch})
    add_library(${pch} OBJECT ${PROJECT_SOURCE_DIR}/cmake/vask_product_pch.cpp)
    target_link_libraries(${pch} PRIVATE fmt::fmt ${P_LIBS})
    target_compile_options(${pch} PRIVATE ${P_OPTIONS} ${vask_pch_shared_options})
    if(kind STREQUAL "nopie")
      target_compile_options(${pch} PRIVATE -fno-pie)
      set_property(TARGET ${pch} PROPERTY POSITION_INDEPENDENT_CODE OFF)
    endif()
    target_precompile_headers(${pch} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${P_HEADER}>")
    vask_pch_cache(${pch})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
  target_compile_options(${target} PRIVATE ${vask_pch_shared_options})
  target_link_libraries(${target} PRIVATE fmt::fmt)
  vask_pch_cache(${target})
  # The header is C++ only: the program's C sources (the low-memory anchor) take none.
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    if(source MATCHES "\\.c$")
      set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()
