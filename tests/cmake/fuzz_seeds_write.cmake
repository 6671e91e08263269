# Writes a seed writer's corpus afresh for the fuzz replays of the normal build.
#   cmake -DWRITER=<program> -DFOLDER=<its corpus folder> -P fuzz_seeds_write.cmake
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
execute_process(COMMAND ${WRITER} ${FOLDER} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${WRITER} ${FOLDER} failed: ${rc}")
endif()
file(GLOB_RECURSE written ${FOLDER}/*)
list(LENGTH written count)
if(count EQUAL 0)
  message(FATAL_ERROR "${WRITER} wrote no seeds into ${FOLDER}")
endif()
message(STATUS "${count} seeds in ${FOLDER}")
