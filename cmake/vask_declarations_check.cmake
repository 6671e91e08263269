# The declaration check's step (cmake/VaskDeclarations.cmake): GCC's lto-dump reads every
# object of a program together, which stops with the disagreements named. lto-dump stops
# reading quietly at an object without link-time form, so the count of objects it read is
# held to the list's.
#   cmake -DLTO_DUMP=<lto-dump> -DLIST=<objects, one a line> -DSTAMP=<file> -P vask_declarations_check.cmake
file(STRINGS ${LIST} objects)
list(LENGTH objects wanted)
execute_process(COMMAND ${LTO_DUMP} -Werror=lto-type-mismatch -Werror=odr -objects @${LIST}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE errors)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "declarations that disagree:\n${errors}")
endif()
string(REGEX MATCHALL "LTO Object Name: [^\n]*" read "${out}")
list(LENGTH read got)
if(NOT got EQUAL wanted)
  list(GET read -1 last)
  message(FATAL_ERROR "lto-dump read ${got} of ${wanted} objects (the last: ${last}):\n${errors}")
endif()
file(TOUCH ${STAMP})
