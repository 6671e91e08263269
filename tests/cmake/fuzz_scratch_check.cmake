# Runs a fuzz target's replay and fails when the run fails or leaves its scratch folder
# ("vask-fuzz-", its process id and a unique tail, in shared memory or the temporary
# folder) behind.
# cmake -DREPLAY=<program> -DINPUTS=<file or folder> -P fuzz_scratch_check.cmake
# The shell prints its process id and becomes the replay, which keeps that id.
execute_process(COMMAND sh -c "echo $$; exec \"$0\" \"$1\" > /dev/null 2>&1" ${REPLAY} ${INPUTS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${REPLAY} failed (${rc})")
endif()
string(STRIP "${out}" pid)
set(temporary "$ENV{TMPDIR}")
if(temporary STREQUAL "")
  set(temporary /tmp)
endif()
foreach(place /dev/shm ${temporary})
  file(GLOB left LIST_DIRECTORIES true ${place}/vask-fuzz-${pid}-*)
  if(left)
    file(REMOVE_RECURSE ${left})
    message(FATAL_ERROR "left behind: ${left}")
  endif()
endforeach()
