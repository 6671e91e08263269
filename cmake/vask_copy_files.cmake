# Copies every file under FROM to the same place under TO. Every build runs this, often while
# a program or a test started from TO is reading its files, so no file there is ever seen
# half written: a file that already holds the same bytes is left alone, and a new or changed
# one is written beside its place and renamed onto it, which hands a reader either the whole
# old file or the whole new one. Files under TO that FROM lacks are left where they are.
# cmake -DFROM=<folder> -DTO=<folder> -P vask_copy_files.cmake
file(GLOB_RECURSE names LIST_DIRECTORIES false RELATIVE ${FROM} ${FROM}/*)
# The copy's own scratch name: two copies into one folder at once then each rename only the
# file they wrote whole, never the other's half-written one.
string(RANDOM LENGTH 12 run)
foreach(name IN LISTS names)
  set(from ${FROM}/${name})
  set(to ${TO}/${name})
  if(EXISTS ${to} AND NOT IS_DIRECTORY ${to})
    file(SIZE ${from} from_size)
    file(SIZE ${to} to_size)
    if(from_size EQUAL to_size)
      file(SHA256 ${from} from_sum)
      file(SHA256 ${to} to_sum)
      if(from_sum STREQUAL to_sum)
        continue()
      endif()
    endif()
  endif()
  get_filename_component(folder ${to} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(COPY_FILE ${from} ${to}.copying-${run})
  file(RENAME ${to}.copying-${run} ${to})
endforeach()
