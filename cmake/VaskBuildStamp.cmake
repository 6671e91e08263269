# The build stamp: product, program, build kind, source revision and build time; the revision
# follows " - ", where screenshot names and reports look for the build's identity. The time
# is taken anew only when the revision or the working tree's changes differ from the last
# configure, so that configuring an unchanged tree again (tools/build.sh does it on every
# call) rewrites nothing and relinks nothing. Every program of one configure shares the
# time. vask_build_stamp(<out_var> [<program>]); the program is vaskbrek unless named.
function(vask_build_stamp out_var)
  set(program vaskbrek)
  if(ARGC GREATER 1)
    set(program "${ARGV1}")
  endif()
  execute_process(COMMAND git rev-parse --short=12 HEAD WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT revision)
    set(revision "unknown")
  endif()
  execute_process(COMMAND git diff HEAD WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE changes ERROR_QUIET)
  string(SHA1 changes_hash "${changes}")
  set(key "${CMAKE_BUILD_TYPE} ${revision} ${changes_hash}")
  if(NOT key STREQUAL "${VASK_BUILD_STAMP_KEY}" OR NOT VASK_BUILD_STAMP_TIME)
    string(TIMESTAMP now "%Y-%m-%d %H:%M:%S" UTC)
    set(VASK_BUILD_STAMP_KEY "${key}" CACHE INTERNAL "What the build stamp was made from" FORCE)
    set(VASK_BUILD_STAMP_TIME "${now}" CACHE INTERNAL "When the build stamp was made" FORCE)
  endif()
  set(${out_var} "Velmaris ${program} (${CMAKE_BUILD_TYPE}) - ${revision}, built ${VASK_BUILD_STAMP_TIME} UTC"
      PARENT_SCOPE)
endfunction()

# The studio's stamp: "Velmaris Studio MAIN BUILD - <commit> (<branch>) built <date time>",
# the commit cut to nine digits and the time to the minute, from the same build time.
function(vask_studio_build_stamp out_var)
  vask_build_stamp(unused vaskstudio)
  execute_process(COMMAND git rev-parse --short=9 HEAD WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND git rev-parse --abbrev-ref HEAD WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE branch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT revision)
    set(revision "unknown")
  endif()
  if(NOT branch)
    set(branch "unknown")
  endif()
  string(SUBSTRING "${VASK_BUILD_STAMP_TIME}" 0 16 minute)
  set(${out_var} "Velmaris Studio MAIN BUILD - ${revision} (${branch}) built ${minute}" PARENT_SCOPE)
endfunction()
