# Makes the fonts place: every line of LIST that names a file under its Debian package
# ("name-in-Fonts  /path/of/the/installed/file  package") becomes DEST/name when that file
# exists. The build makes links to the installed files; with COPY set (the install step)
# DEST/name is a copy of the font itself, so that the product folder carries its fonts
# to another folder or machine.
file(MAKE_DIRECTORY ${DEST})
file(STRINGS ${LIST} lines)
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*#" OR line MATCHES "^[ \t]*$")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(GET fields 0 name)
  list(GET fields 1 source)
  # Files unpacked by tools/deps.sh lie in the deps folder.
  string(REGEX REPLACE "^@deps/" "${DEPS}/" source "${source}")
  if(EXISTS ${source})
    if(COPY)
      # A link left by an earlier install would be written through, into the system's font.
      if(IS_SYMLINK ${DEST}/${name})
        file(REMOVE ${DEST}/${name})
      endif()
      get_filename_component(real ${source} REALPATH)
      file(COPY_FILE ${real} ${DEST}/${name} ONLY_IF_DIFFERENT)
    else()
      # Every build comes here, perhaps while a program started from the folder opens its
      # fonts: a link that already names the file stays, and a new one is renamed onto its
      # place, so that the font is never missing for a moment.
      set(named "")
      if(IS_SYMLINK ${DEST}/${name})
        file(READ_SYMLINK ${DEST}/${name} named)
      endif()
      if(NOT named STREQUAL source)
        string(RANDOM LENGTH 12 run)
        file(CREATE_LINK ${source} ${DEST}/${name}.linking-${run} SYMBOLIC)
        file(RENAME ${DEST}/${name}.linking-${run} ${DEST}/${name})
      endif()
    endif()
  elseif(EXISTS ${DEST}/${name} OR IS_SYMLINK ${DEST}/${name})
    file(REMOVE ${DEST}/${name})
  endif()
endforeach()
