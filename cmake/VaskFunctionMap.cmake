# Lists the C functions the given archives define (the game's, the engine's, the scene
# graph's and the console SDK's: every library a disc's tables or room modules may name),
# one a line, sorted: the map the game-data generator resolves function slots with, by
# console address (fn_80XXXXXX) or through the named handlers the declarations bind.
#   cmake -DNM=nm -DARCHIVES=libvask_game.a,libvask_kx.a,... -DOUT=game_functions.txt -P VaskFunctionMap.cmake
string(REPLACE "," ";" archives "${ARCHIVES}")
execute_process(COMMAND ${NM} -g --defined-only ${archives} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${ARCHIVES}")
endif()
# C++ names (_Z...) are left out: a slot of the game's data holds a C function.
string(REGEX MATCHALL "[ \t]T[ \t][A-Za-z_][A-Za-z0-9_]*" lines "${symbols}")
set(names "")
foreach(line ${lines})
  string(REGEX REPLACE ".*[ \t]([A-Za-z_][A-Za-z0-9_]*)$" "\\1" name "${line}")
  if(NOT name MATCHES "^_Z")
    list(APPEND names ${name})
  endif()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
list(JOIN names "\n" text)
file(WRITE ${OUT}.tmp "${text}\n")
file(RENAME ${OUT}.tmp ${OUT})
