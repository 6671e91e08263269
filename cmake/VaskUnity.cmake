# The product's libraries compile their sources in batches, one translation unit a batch:
# each source's own code is small beside what its headers bring (the standard library, fmt,
# the SDK's and the renderer's declarations, the inline functions and templates they
# instantiate), which a batch parses and generates once. From an empty compiler cache this
# is about half the product's compile time. A source whose file-local names would meet a
# neighbour's keeps them in a namespace named after the file (or its own name), so that the
# sources of a batch see none of each other's. VASK_PRODUCT_UNITY=OFF compiles every source
# on its own, which is how to check that each source includes what it uses.
option(VASK_PRODUCT_UNITY "Compile the product's libraries in batches of sources" ON)
set(VASK_PRODUCT_UNITY_BATCH 8 CACHE STRING "Sources in one batch of a product library")

# vask_product_unity(<target>...): the listed targets compile their sources in batches.
function(vask_product_unity)
  if(NOT VASK_PRODUCT_UNITY OR VASK_PRODUCT_UNITY_BATCH LESS 2)
    return()
  endif()
  foreach(target ${ARGN})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VASK_PRODUCT_UNITY_BATCH})
    set_property(GLOBAL APPEND PROPERTY VASK_PRODUCT_UNITY_TARGETS ${target})
    # gcc folds functions of identical code into one; in a batch that would join functions
    # of different sources, which a backtrace and the unreached check would then name by
    # the wrong one. Folding stays within a source, as without batches.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-ipa-icf>)
    # A stand-in stays an object of its own: the stand-ins check knows one by its folder.
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
      if(source MATCHES "(^|/)standins/")
        set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()

# vask_product_unity_leave_out(<source>...): sources that a program compiles itself beside the
# library that holds them (a fuzz target builds the reader it drives with its sanitizers)
# stay objects of their own in that library, so that the program's link takes each once.
function(vask_product_unity_leave_out)
  get_property(targets GLOBAL PROPERTY VASK_PRODUCT_UNITY_TARGETS)
  if(NOT targets)
    return()
  endif()
  foreach(source ${ARGN})
    set_source_files_properties(${source} TARGET_DIRECTORY ${targets} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
