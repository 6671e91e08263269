# Declarations are checked twice.
#
# Every product library and program is compiled with -Wmissing-declarations as an error:
# a function with external linkage needs a declaration before its definition, which is
# the one in its provider's header; a function meant for its own file goes into an
# anonymous namespace or becomes static. Tests, benchmarks, fuzz targets and build tools
# are not product code and are not held to it.
#
# VASK_ODR_CHECK builds for the link-time check of tools/declarations_check.sh: the game
# program is linked with link-time optimisation, where two declarations of one name that
# disagree (another return or parameter type, another layout of a type) are errors. The
# Kaisyn libraries stay outside: their audible copy renames symbols in the objects, which
# link-time objects do not allow.
option(VASK_ODR_CHECK "Build for the link-time declaration check (see tools/declarations_check.sh)" OFF)

function(vask_product_declarations)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX,C>:-Werror=missing-declarations>)
  endforeach()
endfunction()

if(VASK_ODR_CHECK)
  find_program(VASK_GCC_AR gcc-ar REQUIRED)
  find_program(VASK_GCC_RANLIB gcc-ranlib REQUIRED)
  set(CMAKE_AR ${VASK_GCC_AR} CACHE FILEPATH "" FORCE)
  set(CMAKE_RANLIB ${VASK_GCC_RANLIB} CACHE FILEPATH "" FORCE)
  # The check's objects serve the link alone and are never run: without optimisation and
  # without debug information they take a third less processor time, and every declaration
  # and type still reaches the link, more calls left uninlined than when optimised.
  add_compile_options(-flto=auto -fno-fat-lto-objects -O0 -g0)
  add_link_options(-flto=auto -O0 -g0 -Werror=lto-type-mismatch -Werror=odr)
endif()

function(vask_odr_check_exclude)
  if(VASK_ODR_CHECK)
    foreach(target ${ARGN})
      target_compile_options(${target} PRIVATE -fno-lto)
    endforeach()
  endif()
endfunction()
