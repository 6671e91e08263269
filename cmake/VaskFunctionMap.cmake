# Lists the fn_80XXXXXX functions an archive defines, one a line, sorted: the map from the
# console's function addresses to the program's functions that the game-data generator
# resolves function slots with.
#   cmake -DNM=nm -DARCHIVE=libvask_game.a -DOUT=game_functions.txt -P VaskFunctionMap.cmake
execute_process(COMMAND ${NM} -g --defined-only ${ARCHIVE} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${ARCHIVE}")
endif()
string(REGEX MATCHALL "[ \t]T[ \t]fn_8[0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F]" lines "${symbols}")
set(names "")
foreach(line ${lines})
  string(REGEX REPLACE ".*(fn_8[0-9A-F]+)$" "\\1" name "${line}")
  list(APPEND names ${name})
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
list(JOIN names "\n" text)
file(WRITE ${OUT}.tmp "${text}\n")
file(RENAME ${OUT}.tmp ${OUT})
