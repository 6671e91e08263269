# Declarations are checked twice.
#
# Every product library and program is compiled with -Wmissing-declarations as an error:
# a function with external linkage needs a declaration before its definition, which is
# the one in its provider's header; a function meant for its own file goes into an
# anonymous namespace or becomes static. Tests, benchmarks, fuzz targets and build tools
# are not product code and are not held to it.
#
# VASK_ODR_CHECK adds the link-time check (vask_declarations_check): every object of the
# game program carries the compiler's link-time form of its code beside the machine code
# (-flto -ffat-lto-objects; the programs and tests link the machine code as before), and
# GCC's lto-dump reads them all together as a link-time-optimised link would, where two
# declarations of one name that disagree (another return or parameter type, another layout
# of a type) are errors. It merges what the objects declare without generating code, so
# the check costs a fraction of a second compile of the product. The Kaisyn libraries stay
# outside: their audible copy renames symbols in the objects, which link-time objects do
# not allow.
option(VASK_ODR_CHECK "Check the game program's declarations across its objects (vask_declarations_check)" OFF)

function(vask_product_declarations)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX,C>:-Werror=missing-declarations>)
  endforeach()
endfunction()

set(vask_declarations_step ${CMAKE_CURRENT_LIST_DIR}/vask_declarations_check.cmake)
if(VASK_ODR_CHECK)
  # Programs link the objects' machine code: without this GCC's linker plugin would take
  # their link-time form and optimise every program whole. The libraries keep only the
  # machine code (the check reads the objects themselves): the system's linker loads its
  # plugin of its own accord and, taking an archive member's link-time symbols beside its
  # code, loads the member twice for a library named twice on a link line.
  add_link_options(-fno-lto)
  foreach(lang C CXX)
    set(CMAKE_${lang}_ARCHIVE_FINISH
        "${CMAKE_OBJCOPY} '--remove-section=.gnu.lto_*' '--remove-section=.gnu.debuglto_*' <TARGET>"
        "<CMAKE_RANLIB> <TARGET>")
  endforeach()
  string(REGEX MATCH "^[0-9]+" vask_gcc_major "${CMAKE_CXX_COMPILER_VERSION}")
  find_program(VASK_LTO_DUMP NAMES lto-dump-${vask_gcc_major} lto-dump REQUIRED)
endif()

function(vask_odr_check_exclude)
  foreach(target ${ARGN})
    set_property(TARGET ${target} PROPERTY VASK_ODR_EXCLUDED ON)
  endforeach()
endfunction()

# vask_declarations_check(<program>): with VASK_ODR_CHECK, the program and the static and
# object libraries it links (however deep) compile with their link-time form, and the
# target <program>_declarations, part of every build, reads all their objects through
# lto-dump; it fails naming each disagreement. Call it once every library is defined.
function(vask_declarations_check program)
  if(NOT VASK_ODR_CHECK)
    return()
  endif()
  set(queue ${program})
  set(seen "")
  set(objects "")
  set(built "")
  while(queue)
    list(POP_FRONT queue item)
    if(item MATCHES "^\\$<LINK_ONLY:(.+)>$" OR item MATCHES "^\\$<LINK_LIBRARY:[^,]+,(.+)>$")
      set(item ${CMAKE_MATCH_1})
    endif()
    if("${item}" STREQUAL "" OR item MATCHES "\\$<" OR NOT TARGET "${item}" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(imported ${item} IMPORTED)
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(imported)
      continue()
    endif()
    if(aliased)
      list(APPEND queue ${aliased})
      continue()
    endif()
    get_target_property(excluded ${item} VASK_ODR_EXCLUDED)
    if(excluded)
      continue()
    endif()
    get_target_property(type ${item} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${item} PRIVATE $<$<COMPILE_LANGUAGE:CXX,C>:-flto -ffat-lto-objects>)
      # Assembly objects carry no link-time form; a precompiled header is no object at all.
      list(APPEND objects "$<FILTER:$<TARGET_OBJECTS:${item}>,EXCLUDE,(\\.[sS]\\.o|\\.gch)$>")
      list(APPEND built ${item})
    endif()
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${item} LINK_LIBRARIES)
      if(links)
        list(APPEND queue ${links})
      endif()
    endif()
    get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND queue ${links})
    endif()
  endwhile()
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${program}_declarations.rsp)
  file(GENERATE OUTPUT ${list_file} CONTENT "$<JOIN:${objects},\n>\n")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${program}_declarations.stamp)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${CMAKE_COMMAND} -DLTO_DUMP=${VASK_LTO_DUMP} -DLIST=${list_file} -DSTAMP=${stamp}
                             -P ${vask_declarations_step}
                     DEPENDS ${objects} ${list_file} ${vask_declarations_step}
                     COMMENT "Checking that the declarations of ${program}'s objects agree")
  add_custom_target(${program}_declarations ALL DEPENDS ${stamp})
  add_dependencies(${program}_declarations ${built})
endfunction()
