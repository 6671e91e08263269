# The files a program finds beside itself: the UI texts (ui/) and the fonts place
# (Fonts/), whose files are links to the system's font packages under the names the code
# opens (tools/fonts.list, which tools/deps.sh installs from too). A font that is not
# installed gets no link and counts as missing.
#
# Programs that share an output folder share one copy step, which each of them waits on, so
# that a build copies a folder once. The step runs at every build, while programs started
# from the folder may be reading it, so it writes only what changed and never a file in
# place (vask_copy_files.cmake).
function(vask_program_files target)
  get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT dir)
    get_target_property(dir ${target} BINARY_DIR)
  endif()
  string(MAKE_C_IDENTIFIER "${dir}" id)
  string(MD5 id "${id}")
  set(files vask_program_files_${id})
  if(NOT TARGET ${files})
    add_custom_target(${files}
                      COMMAND ${CMAKE_COMMAND} -DFROM=${PROJECT_SOURCE_DIR}/ui -DTO=${dir}/ui
                              -P ${PROJECT_SOURCE_DIR}/cmake/vask_copy_files.cmake
                      COMMAND ${CMAKE_COMMAND} -DLIST=${PROJECT_SOURCE_DIR}/tools/fonts.list
                              -DDEST=${dir}/Fonts -DDEPS=${VASK_DEPS_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/vask_font_links.cmake
                      VERBATIM)
  endif()
  add_dependencies(${target} ${files})
endfunction()
