# The files a program finds beside itself: the UI texts (ui/) and the fonts place
# (Fonts/), whose files are links to the system's font packages under the names the code
# opens (tools/fonts.list, which tools/deps.sh installs from too). A font that is not
# installed gets no link and counts as missing.
function(vask_program_files target)
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/ui $<TARGET_FILE_DIR:${target}>/ui
                     COMMAND ${CMAKE_COMMAND} -DLIST=${PROJECT_SOURCE_DIR}/tools/fonts.list
                             -DDEST=$<TARGET_FILE_DIR:${target}>/Fonts -DDEPS=${VASK_DEPS_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/vask_font_links.cmake
                     VERBATIM)
endfunction()
