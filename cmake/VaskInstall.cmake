# The product folder as a player gets it (`cmake --install build --prefix FOLDER`): the two
# launchers at its root beside app/, which holds the programs with what they find beside
# themselves (ui/, Fonts/ with copies of its fonts, the studio's lang/ and the WebGPU
# library), as the build puts the same files beside each program. The first start makes data/ beside app/: a program
# in a folder named app runs in the portable layout.
#
# Components: "launchers" (the two launchers alone, which the launcher tests install into
# their own folders) and "programs" (app/).

set(vask_product_programs vaskbrek vaskstudio vaskstudio-cli velmaris_adapter_setup)
set(vask_product_launchers velmaris_launcher velmaris_studio_launcher)
# The installed programs find SDL3 and the other libraries where the build found them.
set_target_properties(${vask_product_programs} ${vask_product_launchers} PROPERTIES INSTALL_RPATH_USE_LINK_PATH ON)

install(TARGETS ${vask_product_launchers} RUNTIME DESTINATION . COMPONENT launchers)
install(TARGETS ${vask_product_programs} RUNTIME DESTINATION app COMPONENT programs)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/ui/ DESTINATION app/ui COMPONENT programs)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/studio/lang/ DESTINATION app/lang COMPONENT programs)
# The programs load WebGPU beside themselves first: the product carries its own copy.
get_filename_component(vask_dawn_file ${VASK_DAWN_LIBRARY} REALPATH)
if(EXISTS ${vask_dawn_file})
  install(FILES ${vask_dawn_file} DESTINATION app RENAME libwebgpu_wrapper.so COMPONENT programs)
endif()
# The fonts place: copies of the fonts the build links to, so that the folder runs from
# anywhere it is copied to.
install(CODE "execute_process(COMMAND \"${CMAKE_COMMAND}\" -DCOPY=ON -DLIST=${PROJECT_SOURCE_DIR}/tools/fonts.list
                              \"-DDEST=\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/app/Fonts\" -DDEPS=${VASK_DEPS_DIR}
                              -P ${PROJECT_SOURCE_DIR}/cmake/vask_font_links.cmake COMMAND_ERROR_IS_FATAL ANY)"
        COMPONENT programs)
