# Makes the fonts place's links: every line of LIST that names a file under its Debian
# package ("name-in-Fonts  /path/of/the/installed/file  package") becomes DEST/name, a link
# to the installed file when that exists.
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
    file(CREATE_LINK ${source} ${DEST}/${name} SYMBOLIC)
  elseif(EXISTS ${DEST}/${name} OR IS_SYMLINK ${DEST}/${name})
    file(REMOVE ${DEST}/${name})
  endif()
endforeach()
