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
