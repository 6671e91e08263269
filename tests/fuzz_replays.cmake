# Every fuzz target of fuzz/ runs over its seeds and what earlier runs found
# (fuzz/corpus/<target>/) in every build, without libFuzzer: the same sources and libraries
# as the fuzz build, with fuzz/studio_fuzz_replay.cpp (compiled once: vask_fuzz_replay_main)
# as the program's main. The seed writers run first, each as a test of its own, into the
# build folder.

find_package(CURL REQUIRED)
set(vask_fuzz_dir ${PROJECT_SOURCE_DIR}/fuzz)
set(vask_fuzz_seeds_root ${CMAKE_CURRENT_BINARY_DIR}/fuzz_seeds)

add_executable(vask_fuzz_seeds ${vask_fuzz_dir}/vask_fuzz_seeds.cpp)
target_include_directories(vask_fuzz_seeds PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
find_package(PNG REQUIRED)
target_link_libraries(vask_fuzz_seeds PRIVATE vask_game_data_fixture doredo_card doredo_gfx vask_kpl_archive_writer vask_game_disc_writer
                      vask_update vask_picture_writer ZLIB::ZLIB PNG::PNG)
add_executable(nod_fuzz_seeds ${vask_fuzz_dir}/nod_fuzz_seeds.cpp)
target_link_libraries(nod_fuzz_seeds PRIVATE vask_disc_fixture)
add_executable(thp_fuzz_seeds ${vask_fuzz_dir}/thp_fuzz_seeds.cpp)
target_link_libraries(thp_fuzz_seeds PRIVATE vask_thp_writer)
add_executable(kaisyn_fuzz_seeds ${vask_fuzz_dir}/kaisyn/kaisyn_fuzz_seeds.cpp ${vask_fuzz_dir}/kaisyn/kaisyn_fuzz_data.cpp)

foreach(writer vask_fuzz_seeds nod_fuzz_seeds thp_fuzz_seeds kaisyn_fuzz_seeds)
  add_test(NAME FuzzSeeds.${writer}
           COMMAND ${CMAKE_COMMAND} -DWRITER=$<TARGET_FILE:${writer}> -DFOLDER=${vask_fuzz_seeds_root}/${writer}
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/fuzz_seeds_write.cmake)
  set_tests_properties(FuzzSeeds.${writer} PROPERTIES FIXTURES_SETUP fuzz_seeds_${writer} LABELS fuzz_seeds)
endforeach()

# vask_library_sources(<out> <library>...): the sources of the static libraries among the
# given ones and those they link, as absolute paths.
function(vask_library_sources out)
  set(queue ${ARGN})
  set(seen "")
  set(sources "")
  while(queue)
    list(POP_FRONT queue lib)
    if(NOT TARGET ${lib} OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(imported ${lib} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(aliased ${lib} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
      continue()
    endif()
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      get_target_property(dir ${lib} SOURCE_DIR)
      get_target_property(lib_sources ${lib} SOURCES)
      foreach(source ${lib_sources})
        if(source MATCHES "\\$<")
          continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE)
        list(APPEND sources ${source})
      endforeach()
    endif()
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${lib} LINK_LIBRARIES)
      if(links)
        list(APPEND queue ${links})
      endif()
    endif()
    get_target_property(links ${lib} INTERFACE_LINK_LIBRARIES)
    if(links)
      foreach(link ${links})
        if(link MATCHES "^\\$<LINK_ONLY:(.+)>$")
          set(link ${CMAKE_MATCH_1})
        endif()
        list(APPEND queue ${link})
      endforeach()
    endif()
  endwhile()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The product's static libraries, as the owners of their sources: a replay in a build
# without the sanitizers links the library that holds a source it names instead of
# compiling that source a second time (the libraries of tests/, fuzz/ and bench/ are no
# owners: they compile product sources beside fakes of their own).
function(vask_note_source_owners dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(lib ${targets})
    get_target_property(type ${lib} TYPE)
    if(NOT type STREQUAL "STATIC_LIBRARY")
      continue()
    endif()
    get_target_property(lib_dir ${lib} SOURCE_DIR)
    get_target_property(lib_sources ${lib} SOURCES)
    foreach(source ${lib_sources})
      if(source MATCHES "\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${lib_dir} NORMALIZE)
      get_property(known GLOBAL PROPERTY "vask_source_owner:${source}")
      if(NOT known)
        set_property(GLOBAL PROPERTY "vask_source_owner:${source}" ${lib})
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    if(NOT sub MATCHES "^${PROJECT_SOURCE_DIR}/(tests|fuzz|bench)(/|$)")
      vask_note_source_owners(${sub})
    endif()
  endforeach()
endfunction()
if(NOT VASK_SANITIZE)
  vask_note_source_owners(${PROJECT_SOURCE_DIR})
endif()

# vask_fuzz_replay(<target> [CONSOLE | NO_PIE] [OWN] [SOURCES ...] [INCLUDES ...] [LIBS ...]
#                  [LINK_OPTIONS ...] [SEEDS <writer>/<folder> ...] [INPUTS <path> ...]
#                  [MUTATIONS <count>])
# Builds <target without _fuzz>_replay from fuzz/<target>.cpp (or the FILE given) and
# adds the test <Target>Replay.Seeds over the seed folders, the INPUTS and the target's
# corpus folder when it exists. CONSOLE: a console binary (no sanitizers); NO_PIE: linked
# at the usual low base, as the fuzz build links targets that hand out memory below 4 GB.
# MUTATIONS: after the replay, that many inputs mutated from those with a seeded
# generator (the same inputs in every run), so that builds without libFuzzer reach past
# the seeds; keep the count to a few seconds of the target's time. OWN: the SOURCES are
# compiled into the replay even where a product library holds them, for a target whose
# fakes stand in for what that library's other members define.
function(vask_fuzz_replay target)
  cmake_parse_arguments(arg "CONSOLE;NO_PIE;OWN" "FILE;MUTATIONS" "SOURCES;INCLUDES;LIBS;LINK_OPTIONS;SEEDS;INPUTS" ${ARGN})
  string(REGEX REPLACE "_fuzz$" "" base ${target})
  set(exe ${base}_replay)
  if(NOT arg_FILE)
    set(arg_FILE ${vask_fuzz_dir}/${target}.cpp)
  endif()
  # The fuzz build compiles the product's sources of a target into it, for their coverage;
  # a replay takes those its libraries already hold from the libraries, as compiled for the
  # product, instead of compiling them a second time. Under the sanitizers a replay of a
  # program without console memory compiles them itself, instrumented as the libraries of
  # console programs are not.
  set(own_sources ${arg_SOURCES})
  if(arg_CONSOLE OR NOT VASK_SANITIZE)
    vask_library_sources(held ${arg_LIBS})
    set(own_sources "")
    foreach(source ${arg_SOURCES})
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE path)
      if(path IN_LIST held)
        continue()
      endif()
      # Outside the sanitizers a product library that holds the source serves; one built
      # without PIE for console programs makes the replay a program without PIE too,
      # which changes nothing else of an uninstrumented replay.
      set(owner "")
      if(NOT VASK_SANITIZE AND NOT arg_OWN)
        get_property(owner GLOBAL PROPERTY "vask_source_owner:${path}")
        if(owner AND NOT arg_CONSOLE AND NOT arg_NO_PIE)
          get_target_property(pic ${owner} POSITION_INDEPENDENT_CODE)
          if(pic STREQUAL "OFF")
            set(arg_NO_PIE TRUE)
          endif()
        endif()
      endif()
      if(owner)
        list(APPEND arg_LIBS ${owner})
      else()
        list(APPEND own_sources ${source})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES arg_LIBS)
  elseif(own_sources)
    # The replay's own instrumented copies stand beside the libraries it links: those keep
    # the sources objects of their own, out of their batches, so that a batch pulled in for
    # another of its members brings no second definition.
    vask_product_unity_leave_out(${own_sources})
  endif()
  add_executable(${exe} ${arg_FILE} ${own_sources})
  target_include_directories(${exe} PRIVATE ${vask_fuzz_dir} ${arg_INCLUDES})
  target_link_libraries(${exe} PRIVATE ${arg_LIBS})
  target_link_options(${exe} PRIVATE ${arg_LINK_OPTIONS})
  if(arg_CONSOLE)
    vask_console_binary(${exe})
  else()
    if(arg_NO_PIE)
      target_compile_options(${exe} PRIVATE -fno-pie)
      target_link_options(${exe} PRIVATE -no-pie)
      set_property(TARGET ${exe} PROPERTY POSITION_INDEPENDENT_CODE OFF)
    endif()
    vask_sanitize(${exe})
  endif()
  vask_fuzz_replay_main(${exe})
  set(inputs ${arg_INPUTS})
  set(fixtures "")
  foreach(seeds ${arg_SEEDS})
    string(REGEX MATCH "^[^/]+" writer ${seeds})
    list(APPEND inputs ${vask_fuzz_seeds_root}/${seeds})
    list(APPEND fixtures fuzz_seeds_${writer})
  endforeach()
  if(EXISTS ${vask_fuzz_dir}/corpus/${target})
    list(APPEND inputs ${vask_fuzz_dir}/corpus/${target})
  endif()
  if(NOT inputs)
    message(FATAL_ERROR "the fuzz target ${target} has no seeds to replay")
  endif()
  # What tools/fuzz.sh starts the target from (fuzz/CMakeLists.txt lists it per target).
  set_property(GLOBAL PROPERTY vask_fuzz_seeds:${target} ${inputs})
  set_property(GLOBAL PROPERTY vask_fuzz_writers:${target} ${fixtures})
  # card_save -> CardSave
  string(REPLACE "_" ";" words ${base})
  set(name "")
  foreach(word ${words})
    string(SUBSTRING ${word} 0 1 first)
    string(TOUPPER ${first} first)
    string(SUBSTRING ${word} 1 -1 rest)
    string(APPEND name ${first}${rest})
  endforeach()
  set(options "")
  if(arg_MUTATIONS)
    set(options --mutations=${arg_MUTATIONS})
  endif()
  add_test(NAME ${name}FuzzReplay.Seeds COMMAND ${exe} ${options} ${inputs})
  set_tests_properties(${name}FuzzReplay.Seeds PROPERTIES LABELS fuzz_replay FIXTURES_REQUIRED "${fixtures}")
endfunction()

# ---- Disc images, archives, room modules, cards, settings ----------------------------------

foreach(format plain ciso gcz wia rvz)
  vask_fuzz_replay(nod_${format}_fuzz LIBS nod SEEDS nod_fuzz_seeds/${format})
endforeach()
set(vask_fsys_dir ${PROJECT_SOURCE_DIR}/src/fsys)
foreach(target fsys_archive lzss)
  vask_fuzz_replay(${target}_fuzz SOURCES ${vask_fsys_dir}/fsys_format.cpp ${vask_fsys_dir}/fsys_lzss.cpp
                   INCLUDES ${vask_fsys_dir}/include LIBS doredo_base SEEDS vask_fuzz_seeds/fsys vask_fuzz_seeds/lzss)
endforeach()
vask_fuzz_replay(rel_link_fuzz NO_PIE
                 SOURCES ${PROJECT_SOURCE_DIR}/port/src/startup/pc_rel_link.cpp
                         ${PROJECT_SOURCE_DIR}/port/src/host/linux/pc_host_memory_linux.cpp
                         ${PROJECT_SOURCE_DIR}/cmake/pc_rel_main_table_none.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/src/startup ${PROJECT_SOURCE_DIR}/port/src/host
                          ${PROJECT_SOURCE_DIR}/extern/doredo/lib/pelorin/include ${PROJECT_SOURCE_DIR}/extern/doredo/lib/gfx/frame/include ${PROJECT_SOURCE_DIR}/port/include
                 LIBS doredo_pelorin_types doredo_base SEEDS vask_fuzz_seeds/rel)
vask_fuzz_replay(game_data_fuzz SOURCES ${PROJECT_SOURCE_DIR}/tools/game_data/game_data_rules.cpp
                 ${PROJECT_SOURCE_DIR}/tools/game_data/game_data_parse.cpp
                 ${PROJECT_SOURCE_DIR}/tools/game_data/game_data_locate.cpp ${PROJECT_SOURCE_DIR}/src/dol/dol_section.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/tools/game_data ${PROJECT_SOURCE_DIR}/src/dol/include ${PROJECT_SOURCE_DIR}/tests
                 LIBS doredo_base ZLIB::ZLIB SEEDS vask_fuzz_seeds/game_data)
vask_fuzz_replay(game_data_archive_fuzz SOURCES ${PROJECT_SOURCE_DIR}/tools/game_data/game_data_rules.cpp
                 ${PROJECT_SOURCE_DIR}/tools/game_data/game_data_parse.cpp
                 ${PROJECT_SOURCE_DIR}/tools/game_data/game_data_locate.cpp
                 ${PROJECT_SOURCE_DIR}/tools/game_data/game_data_archive.cpp ${PROJECT_SOURCE_DIR}/src/dol/dol_section.cpp
                 ${PROJECT_SOURCE_DIR}/src/fsys/fsys_format.cpp ${PROJECT_SOURCE_DIR}/src/fsys/fsys_lzss.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/tools/game_data ${PROJECT_SOURCE_DIR}/src/dol/include
                          ${PROJECT_SOURCE_DIR}/src/fsys/include
                 LIBS doredo_base ZLIB::ZLIB SEEDS vask_fuzz_seeds/game_data_archive)
file(GLOB vask_card_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/extern/doredo/lib/card/*.cpp)
vask_fuzz_replay(card_raw_fuzz SOURCES ${vask_card_sources} INCLUDES ${PROJECT_SOURCE_DIR}/extern/doredo/lib/card/include
                 LIBS doredo_base SEEDS vask_fuzz_seeds/raw)
vask_fuzz_replay(card_gci_fuzz SOURCES ${vask_card_sources} INCLUDES ${PROJECT_SOURCE_DIR}/extern/doredo/lib/card/include
                 LIBS doredo_base SEEDS vask_fuzz_seeds/gci)
vask_fuzz_replay(settings_fuzz SOURCES ${PROJECT_SOURCE_DIR}/port/src/shell/pc_settings.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/src/shell LIBS doredo_base SEEDS vask_fuzz_seeds/settings)
vask_fuzz_replay(controls_profile_fuzz MUTATIONS 3000 SOURCES ${PROJECT_SOURCE_DIR}/port/src/controls/pc_controls_ui_profile_text.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/src/controls ${PROJECT_SOURCE_DIR}/extern/doredo/lib/input/include)
# Zip archives: the update archives and the one-file saves.
set(vask_update_dir ${PROJECT_SOURCE_DIR}/port/update)
vask_fuzz_replay(zip_fuzz INCLUDES ${vask_update_dir} LIBS vask_update SEEDS vask_fuzz_seeds/zip)

# ---- The renderer: pipeline rows and texels ------------------------------------------------

set(vask_gx_dir ${PROJECT_SOURCE_DIR}/extern/doredo/lib/gx)
set(vask_gfx_dir ${PROJECT_SOURCE_DIR}/extern/doredo/lib/gfx)
vask_fuzz_replay(dawn_row_fuzz SOURCES ${PROJECT_SOURCE_DIR}/extern/doredo/lib/webgpu/gpu_cache_row.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/extern/doredo/lib/webgpu/include
                 LIBS doredo_webgpu PkgConfig::NOD_ZSTD PkgConfig::VASK_XXHASH SEEDS vask_fuzz_seeds/dawn_row)
vask_fuzz_replay(pipeline_row_fuzz
                 SOURCES ${vask_gfx_dir}/pipeline_config_check.cpp ${vask_gx_dir}/shader.cpp ${vask_gx_dir}/shader_info.cpp
                         ${vask_gx_dir}/ubershader.cpp ${vask_gx_dir}/pipeline.cpp ${vask_gx_dir}/attr_fmt.cpp
                         ${vask_gx_dir}/gx.cpp ${vask_gx_dir}/shader_check.cpp ${vask_gx_dir}/shader_text.cpp
                         ${vask_gx_dir}/shader_frame.cpp ${vask_gx_dir}/shader_vertex.cpp ${vask_gx_dir}/shader_tev.cpp
                 INCLUDES ${vask_gfx_dir}/include ${vask_gx_dir}/include ${vask_gx_dir}
                          ${PROJECT_SOURCE_DIR}/extern/doredo/lib/pelorin/include ${PROJECT_SOURCE_DIR}/extern/doredo/lib/gfx/frame/include
                 LIBS doredo_gfx doredo_webgpu doredo_base doredo_pelorin_types PkgConfig::VASK_XXHASH
                 SEEDS vask_fuzz_seeds/pipeline)
vask_fuzz_replay(texture_decode_fuzz SOURCES ${vask_gfx_dir}/texture_convert.cpp ${vask_gfx_dir}/byte_buffer.cpp
                 INCLUDES ${vask_gfx_dir}/include ${PROJECT_SOURCE_DIR}/extern/doredo/lib/pelorin/types/include
                 LIBS doredo_webgpu doredo_base SEEDS vask_fuzz_seeds/texture)

vask_fuzz_replay(png_read_fuzz SOURCES ${PROJECT_SOURCE_DIR}/extern/doredo/lib/png/read.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/extern/doredo/lib/png/include LIBS doredo_base PNG::PNG
                 SEEDS vask_fuzz_seeds/png)

set(vask_png_dir ${PROJECT_SOURCE_DIR}/extern/doredo/lib/png)
vask_fuzz_replay(texture_png_fuzz SOURCES ${vask_gfx_dir}/png_io.cpp ${vask_gfx_dir}/byte_buffer.cpp ${vask_png_dir}/read.cpp
                 INCLUDES ${vask_gfx_dir}/include ${vask_png_dir}/include LIBS doredo_webgpu doredo_base PNG::PNG
                 SEEDS vask_fuzz_seeds/png MUTATIONS 100000)
vask_fuzz_replay(texture_dds_fuzz SOURCES ${vask_gfx_dir}/dds_io.cpp ${vask_gfx_dir}/byte_buffer.cpp
                 ${vask_gfx_dir}/texture_format.cpp INCLUDES ${vask_gfx_dir}/include LIBS doredo_webgpu doredo_base
                 SEEDS vask_fuzz_seeds/texture_dds MUTATIONS 100000)
vask_fuzz_replay(texture_pack_name_fuzz SOURCES ${vask_gfx_dir}/texture_replacement_keys.cpp
                 INCLUDES ${vask_gfx_dir} LIBS doredo_gfx PkgConfig::VASK_XXHASH SEEDS vask_fuzz_seeds/texture_pack_name
                 MUTATIONS 100000)
vask_fuzz_replay(texture_load_fuzz SOURCES ${vask_gfx_dir}/texture_replacement_loading.cpp ${vask_gfx_dir}/dds_io.cpp
                 ${vask_gfx_dir}/png_io.cpp ${vask_png_dir}/read.cpp
                 INCLUDES ${vask_gfx_dir} ${vask_png_dir}/include LIBS doredo_gfx PNG::PNG
                 SEEDS vask_fuzz_seeds/texture_load MUTATIONS 100000)

# ---- Texts, fonts and icons: the program's own files are their seeds -----------------------

set(vask_text_dir ${PROJECT_SOURCE_DIR}/port/src/text)
vask_fuzz_replay(ui_text_fuzz
                 SOURCES ${vask_text_dir}/pc_text.cpp ${vask_text_dir}/pc_text_format.cpp ${vask_text_dir}/pc_text_lang.cpp
                         ${vask_text_dir}/linux/pc_text_clock_linux.cpp ${PROJECT_SOURCE_DIR}/port/paths/pc_paths.cpp
                         ${PROJECT_SOURCE_DIR}/port/src/shell/pc_settings.cpp
                 INCLUDES ${vask_text_dir} ${PROJECT_SOURCE_DIR}/port/src/shell
                          ${PROJECT_SOURCE_DIR}/port/paths/include
                 LIBS doredo_rmlui doredo_base INPUTS ${PROJECT_SOURCE_DIR}/ui/lang)
set(vask_ui_dir ${PROJECT_SOURCE_DIR}/port/src/ui)
vask_fuzz_replay(rml_parse_fuzz SOURCES ${vask_ui_dir}/rml_parse.cpp ${vask_ui_dir}/rml_tree.cpp
                 INCLUDES ${vask_ui_dir} LIBS doredo_rmlui doredo_base)
set(vask_ui_layout_sources ${vask_ui_dir}/ui_style.cpp ${vask_ui_dir}/ui_style_sheet.cpp ${vask_ui_dir}/ui_layout.cpp
    ${vask_ui_dir}/ui_layout_inline.cpp ${vask_ui_dir}/ui_layout_flex.cpp)
# NO_PIE: the UI renderer's library brings the frame core, built for console binaries.
vask_fuzz_replay(ui_style_fuzz NO_PIE SOURCES ${vask_ui_dir}/rml_parse.cpp ${vask_ui_dir}/rml_tree.cpp ${vask_ui_layout_sources}
                 ${vask_ui_dir}/ui_paint_filters.cpp
                 INCLUDES ${vask_ui_dir} LIBS doredo_rmlui doredo_base
                 INPUTS ${PROJECT_SOURCE_DIR}/ui/hub.rml ${PROJECT_SOURCE_DIR}/ui/settings.rml ${PROJECT_SOURCE_DIR}/ui/controls.rml)
# The canvas's texts go through the UI font engine when it is installed, so its sources come too.
set(vask_ui_text_sources ${PROJECT_SOURCE_DIR}/port/src/hub_text/ui_font_engine.cpp
    ${PROJECT_SOURCE_DIR}/port/src/hub_text/ui_font_provider.cpp ${PROJECT_SOURCE_DIR}/port/src/hub_text/ui_font_family.cpp
    ${PROJECT_SOURCE_DIR}/port/src/hub_text/ui_face_handle.cpp ${PROJECT_SOURCE_DIR}/port/src/hub_text/ui_glyph_layer.cpp ${PROJECT_SOURCE_DIR}/port/src/hub_text/ui_font_effect.cpp
    ${PROJECT_SOURCE_DIR}/port/src/hub_text/ui_glyph_layout.cpp ${PROJECT_SOURCE_DIR}/port/src/hub_text/ui_glyph_build.cpp
    ${PROJECT_SOURCE_DIR}/port/src/hub_text/ui_line_shape.cpp)
set(vask_ui_text_includes ${PROJECT_SOURCE_DIR}/port/src/hub_text ${PROJECT_SOURCE_DIR}/port/src/text)
vask_fuzz_replay(ui_text_input_fuzz NO_PIE SOURCES ${vask_ui_dir}/ui_presenter.cpp ${vask_ui_dir}/ui_canvas.cpp
                 ${vask_ui_dir}/ui_canvas_text.cpp ${vask_ui_dir}/rml_parse.cpp ${vask_ui_dir}/rml_tree.cpp
                 ${vask_ui_layout_sources}
                 ${vask_ui_text_sources}
                 INCLUDES ${vask_ui_dir} ${vask_ui_text_includes}
                 LIBS doredo_rmlui doredo_input doredo_base Freetype::Freetype PkgConfig::VASK_HARFBUZZ PkgConfig::VASK_FRIBIDI)
vask_fuzz_replay(whatadds_fuzz
                 SOURCES ${PROJECT_SOURCE_DIR}/port/src/overlay/pc_whatadds.cpp ${vask_ui_dir}/rml_parse.cpp
                         ${vask_ui_dir}/rml_tree.cpp ${vask_text_dir}/pc_text.cpp ${vask_text_dir}/pc_text_format.cpp
                         ${vask_text_dir}/pc_text_lang.cpp ${vask_text_dir}/linux/pc_text_clock_linux.cpp
                         ${PROJECT_SOURCE_DIR}/port/paths/pc_paths.cpp ${PROJECT_SOURCE_DIR}/port/src/shell/pc_settings.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/src/overlay ${vask_ui_dir} ${vask_text_dir}
                          ${PROJECT_SOURCE_DIR}/port/src/shell ${PROJECT_SOURCE_DIR}/port/paths/include
                 LIBS doredo_rmlui doredo_base INPUTS ${PROJECT_SOURCE_DIR}/ui/adds.txt)
vask_fuzz_replay(rtl_display_fuzz SOURCES ${vask_text_dir}/pc_rtl.cpp
                 INCLUDES ${vask_text_dir} ${PROJECT_SOURCE_DIR}/extern/doredo/lib/base LIBS doredo_base)
vask_fuzz_replay(letter_trace_fuzz SOURCES ${vask_text_dir}/pc_letter_trace.cpp INCLUDES ${vask_text_dir})
vask_fuzz_replay(name_typing_fuzz SOURCES ${PROJECT_SOURCE_DIR}/port/src/screens/pc_name_typing.cpp
                 ${vask_text_dir}/pc_grapheme.cpp ${vask_text_dir}/pc_text_standin.cpp
                 INCLUDES ${vask_text_dir} ${PROJECT_SOURCE_DIR}/port/src/screens LIBS vask_grapheme_table_data)
vask_fuzz_replay(name_shape_fuzz SOURCES ${vask_text_dir}/pc_shape.cpp ${vask_text_dir}/pc_noto.cpp
                 ${vask_text_dir}/pc_text_standin.cpp INCLUDES ${vask_text_dir}
                 LIBS vask_paths PkgConfig::VASK_HARFBUZZ PkgConfig::VASK_FRIBIDI MUTATIONS 2000)
target_compile_definitions(name_shape_replay PRIVATE VASK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
find_package(Freetype REQUIRED)
vask_fuzz_replay(ui_line_shape_fuzz SOURCES ${PROJECT_SOURCE_DIR}/port/src/hub_text/ui_line_shape.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/src/hub_text
                 LIBS doredo_base Freetype::Freetype PkgConfig::VASK_HARFBUZZ PkgConfig::VASK_FRIBIDI MUTATIONS 2000)
vask_fuzz_replay(title_archive_fuzz SOURCES ${PROJECT_SOURCE_DIR}/port/src/screens/pc_title_archive.cpp
                 ${vask_fsys_dir}/fsys_format.cpp ${vask_fsys_dir}/fsys_lzss.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/src/screens LIBS vask_fsys SEEDS vask_fuzz_seeds/title)
vask_fuzz_replay(ui_font_face_fuzz
                 SOURCES ${PROJECT_SOURCE_DIR}/port/src/hub_text/ui_line_shape.cpp
                         ${PROJECT_SOURCE_DIR}/port/src/hub_text/ui_glyph_build.cpp
                         ${PROJECT_SOURCE_DIR}/port/src/hub_text/ui_glyph_layout.cpp
                         ${PROJECT_SOURCE_DIR}/port/src/hub_text/ui_glyph_layer.cpp ${PROJECT_SOURCE_DIR}/port/src/hub_text/ui_font_effect.cpp
                         ${PROJECT_SOURCE_DIR}/port/src/hub_text/ui_face_handle.cpp
                         ${PROJECT_SOURCE_DIR}/port/src/hub_text/ui_font_family.cpp
                         ${PROJECT_SOURCE_DIR}/port/src/hub_text/ui_font_provider.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/src/hub_text
                 LIBS doredo_base Freetype::Freetype PkgConfig::VASK_HARFBUZZ PkgConfig::VASK_FRIBIDI MUTATIONS 2000)
vask_fuzz_replay(ime_script_fuzz SOURCES ${PROJECT_SOURCE_DIR}/port/src/screens/pc_ime_script.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/src/screens)
vask_fuzz_replay(bag_item_menu_fuzz SOURCES ${PROJECT_SOURCE_DIR}/port/src/screens/pc_bag_menu_ini.cpp
                 ${PROJECT_SOURCE_DIR}/port/src/screens/pc_ini_lines.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/src/screens LIBS doredo_base)
vask_fuzz_replay(pc_menu_ini_fuzz SOURCES ${PROJECT_SOURCE_DIR}/port/src/screens/pc_pc_screen_ini.cpp
                 ${PROJECT_SOURCE_DIR}/port/src/screens/pc_ini_lines.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/src/screens)
vask_fuzz_replay(field_spot_fuzz SOURCES ${PROJECT_SOURCE_DIR}/port/src/screens/pc_field_spot.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/src/screens ${PROJECT_SOURCE_DIR}/port/include
                 LIBS doredo_pelorin_types)
vask_fuzz_replay(wheel_picture_fuzz SOURCES ${PROJECT_SOURCE_DIR}/port/src/screens/pc_pc_screen_picture.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/src/screens LIBS doredo_png)
vask_fuzz_replay(pose_rows_fuzz SOURCES ${PROJECT_SOURCE_DIR}/port/src/screens/pc_pose_rows_ini.cpp
                 ${PROJECT_SOURCE_DIR}/port/src/screens/pc_ini_lines.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/src/screens)
vask_fuzz_replay(kanji_trace_fuzz SOURCES ${vask_text_dir}/pc_kanji_trace.cpp ${vask_text_dir}/pc_letter_trace.cpp
                 INCLUDES ${vask_text_dir})
vask_fuzz_replay(launcher_texts_fuzz
                 SOURCES ${PROJECT_SOURCE_DIR}/launcher/launcher_text.cpp ${PROJECT_SOURCE_DIR}/launcher/launcher_swap.cpp
                         ${PROJECT_SOURCE_DIR}/launcher/linux/launcher_linux.cpp
                         ${PROJECT_SOURCE_DIR}/adapter_setup/adapter_setup_texts.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/launcher ${PROJECT_SOURCE_DIR}/launcher/include
                          ${PROJECT_SOURCE_DIR}/adapter_setup/include
                 LIBS vask_programs vask_paths vask_update doredo_base INPUTS ${PROJECT_SOURCE_DIR}/ui/lang)
vask_fuzz_replay(font_bank_fuzz NO_PIE OWN SOURCES ${vask_text_dir}/pc_font_lab.cpp
                 INCLUDES ${vask_text_dir} ${PROJECT_SOURCE_DIR}/port/include ${PROJECT_SOURCE_DIR}/port/src/host
                          ${PROJECT_SOURCE_DIR}/extern/doredo/lib/pelorin/types/include
                          ${PROJECT_SOURCE_DIR}/extern/doredo/lib/pelorin/include ${PROJECT_SOURCE_DIR}/extern/doredo/lib/gfx/frame/include
                 LIBS vask_kpl_types SEEDS vask_fuzz_seeds/font_bank)
vask_fuzz_replay(svg_parse_fuzz LIBS doredo_svg INPUTS ${PROJECT_SOURCE_DIR}/ui/icons)
vask_fuzz_replay(svg_render_fuzz OWN SOURCES ${PROJECT_SOURCE_DIR}/extern/doredo/lib/svg/raster.cpp
                 ${PROJECT_SOURCE_DIR}/port/src/window/pc_svg.cpp
                 ${PROJECT_SOURCE_DIR}/port/src/window/linux/pc_processors_linux.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/src/window LIBS doredo_svg_raster Threads::Threads)

# ---- Sound and movies ------------------------------------------------------------------------

foreach(target group song)
  vask_fuzz_replay(kaisyn_${target}_fuzz NO_PIE FILE ${vask_fuzz_dir}/kaisyn/kaisyn_${target}_fuzz.cpp
                   SOURCES ${vask_fuzz_dir}/kaisyn/kaisyn_fuzz_support.cpp ${vask_fuzz_dir}/kaisyn/kaisyn_fuzz_data.cpp
                   INCLUDES ${vask_fuzz_dir}/kaisyn ${PROJECT_SOURCE_DIR}/extern/kaisyn-pc/src/kaisyn/runtime
                   LIBS kaisyn_pc SEEDS kaisyn_fuzz_seeds/kaisyn_${target})
endforeach()
vask_fuzz_replay(thp_video_fuzz SOURCES ${PROJECT_SOURCE_DIR}/extern/doredo/lib/pelorin/thp/thp_video.cpp ${PROJECT_SOURCE_DIR}/extern/doredo/lib/pelorin/thp/thp_idct.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/extern/doredo/lib/pelorin/thp/include LIBS doredo_pelorin_types
                 SEEDS thp_fuzz_seeds/thp_video)
vask_fuzz_replay(thp_file_fuzz
                 SOURCES ${PROJECT_SOURCE_DIR}/src/pelorin/thp/thp_file.cpp
                         ${PROJECT_SOURCE_DIR}/extern/doredo/lib/pelorin/thp/thp_video.cpp ${PROJECT_SOURCE_DIR}/extern/doredo/lib/pelorin/thp/thp_idct.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/src/pelorin/thp ${PROJECT_SOURCE_DIR}/extern/doredo/lib/pelorin/thp/include
                          ${PROJECT_SOURCE_DIR}/src/pelorin/thp/include ${PROJECT_SOURCE_DIR}/src/kaisyn/include
                          ${PROJECT_SOURCE_DIR}/extern/doredo/lib/pelorin/include ${PROJECT_SOURCE_DIR}/extern/doredo/lib/gfx/frame/include
                 LIBS doredo_pelorin_types doredo_base SEEDS thp_fuzz_seeds/thp_file)

# ---- The game's files: scene graph, rooms, particles, effects, records ---------------------

vask_fuzz_replay(kpl_archive_check_fuzz SOURCES ${PROJECT_SOURCE_DIR}/src/kpl/format/archive_check.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/src/kpl/format/include LIBS doredo_base SEEDS vask_fuzz_seeds/kpl)
file(GLOB vask_kpl_fuzz_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/kpl/*.cpp)
vask_fuzz_replay(kpl_scene_fuzz NO_PIE SOURCES ${vask_kpl_fuzz_sources}
                 INCLUDES ${PROJECT_SOURCE_DIR}/src/kpl ${PROJECT_SOURCE_DIR}/src/kpl/include
                 LIBS vask_kpl_types vask_kpl_format vask_port doredo_gx doredo_pelorin doredo_base
                 SEEDS vask_fuzz_seeds/kpl)
set(vask_records_dir ${PROJECT_SOURCE_DIR}/src/game/records)
vask_fuzz_replay(card_save_fuzz NO_PIE
                 SOURCES ${vask_records_dir}/card_save.cpp ${vask_records_dir}/vexlorn.cpp ${vask_records_dir}/item_pocket.cpp
                         ${vask_records_dir}/mail_memo.cpp ${PROJECT_SOURCE_DIR}/port/src/saves/pc_save_swap.cpp
                 INCLUDES ${vask_records_dir} LIBS vask_game SEEDS vask_fuzz_seeds/card_save)
set(vask_battle_mode_dir ${PROJECT_SOURCE_DIR}/src/game/battle_mode)
vask_fuzz_replay(bz_section_fuzz NO_PIE
                 SOURCES ${vask_battle_mode_dir}/bz_section.cpp ${vask_battle_mode_dir}/bz_rules.cpp
                         ${vask_battle_mode_dir}/bz_battle_view.cpp
                 LIBS vask_game SEEDS vask_fuzz_seeds/bz_section)
set(vask_link_dir ${PROJECT_SOURCE_DIR}/src/game/link)
vask_fuzz_replay(tbx_link_fuzz NO_PIE
                 SOURCES ${vask_link_dir}/tbx_link.cpp ${vask_link_dir}/tbx_port.cpp ${vask_link_dir}/tbx_command.cpp
                 INCLUDES ${vask_link_dir} LIBS vask_game SEEDS vask_fuzz_seeds/tbx_link MUTATIONS 3000)
vask_fuzz_replay(tbx_records_fuzz NO_PIE
                 SOURCES ${vask_link_dir}/vexlconv.cpp ${PROJECT_SOURCE_DIR}/src/game/records/tbx_block.cpp
                 LIBS vask_game SEEDS vask_fuzz_seeds/tbx_records MUTATIONS 2000)
vask_fuzz_replay(mirto_card_fuzz NO_PIE
                 SOURCES ${vask_link_dir}/mirto_decode.cpp ${vask_link_dir}/mirto_save.cpp
                 LIBS vask_game SEEDS vask_fuzz_seeds/mirto_card MUTATIONS 2000)
vask_fuzz_replay(kx_gfx_parse_fuzz NO_PIE SOURCES ${PROJECT_SOURCE_DIR}/src/kx/kx_gfx_dl.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/src/kx LIBS vask_kx SEEDS vask_fuzz_seeds/kx_gfx_parse)
vask_fuzz_replay(colsys_fuzz NO_PIE
                 SOURCES ${PROJECT_SOURCE_DIR}/src/game/field/colsys.cpp ${PROJECT_SOURCE_DIR}/src/game/field/colsys_query.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/src/game/field LIBS vask_game SEEDS vask_fuzz_seeds/colsys)
vask_fuzz_replay(field_tables_fuzz NO_PIE SOURCES ${PROJECT_SOURCE_DIR}/src/game/field/event_tool.cpp
                 ${PROJECT_SOURCE_DIR}/src/game/field/floor_data.cpp
                 ${PROJECT_SOURCE_DIR}/src/game/field/camera_list.cpp INCLUDES ${PROJECT_SOURCE_DIR}/src/game/field LIBS vask_game
                 SEEDS vask_fuzz_seeds/field_tables)
vask_fuzz_replay(floor_read_fuzz NO_PIE SOURCES ${PROJECT_SOURCE_DIR}/src/game/field/floor_read.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/src/game/field LIBS vask_game
                 LINK_OPTIONS "LINKER:--wrap=KXmodelLoad" "LINKER:--wrap=KXlightLoad"
                              "LINKER:--wrap=KXcameraCreateFromDesc" "LINKER:--wrap=gfxSetFog"
                 SEEDS vask_fuzz_seeds/floor_read)
# The room characters' pool, on the characters' tests' model fakes.
set(vask_people_dir ${PROJECT_SOURCE_DIR}/src/game/people)
include(${CMAKE_CURRENT_SOURCE_DIR}/src/game/field/rooms/camera_wraps.cmake)
include(${CMAKE_CURRENT_SOURCE_DIR}/src/game/model_wraps.cmake)
set(vask_people_replay_wraps "")
foreach(call ${vask_people_fake_calls} ${vask_model_room_fake_calls} ${vask_model_follow_fake_calls}
             ${vask_model_anim_fake_calls} ${vask_model_battle_fake_calls})
  list(APPEND vask_people_replay_wraps "LINKER:--wrap=${call}")
endforeach()
vask_fuzz_replay(people_fuzz NO_PIE
                 SOURCES ${vask_people_dir}/people.cpp ${vask_people_dir}/people_motion.cpp
                         ${vask_people_dir}/people_talk.cpp ${vask_people_dir}/people_actions.cpp
                         ${CMAKE_CURRENT_SOURCE_DIR}/src/game/field/rooms/floor_read_fakes.cpp
                         ${CMAKE_CURRENT_SOURCE_DIR}/src/game/field/rooms/camera_fakes.cpp
                         ${CMAKE_CURRENT_SOURCE_DIR}/src/game/people/people_fakes.cpp
                 INCLUDES ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/src/game/field/rooms LIBS vask_game
                 LINK_OPTIONS ${vask_people_replay_wraps} SEEDS vask_fuzz_seeds/people MUTATIONS 5000)
vask_fuzz_replay(particle_file_fuzz NO_PIE
                 SOURCES ${PROJECT_SOURCE_DIR}/src/kx/particle/particle.cpp ${PROJECT_SOURCE_DIR}/src/kx/particle/psinterpret.cpp
                         ${PROJECT_SOURCE_DIR}/src/kx/particle/ps_generator.cpp ${PROJECT_SOURCE_DIR}/src/kx/kx_particle.cpp
                         ${PROJECT_SOURCE_DIR}/src/kx/particle/psdisp.cpp ${PROJECT_SOURCE_DIR}/src/kx/particle/psdisp_geom.cpp
                         ${PROJECT_SOURCE_DIR}/src/kx/particle/psdisptev.cpp ${PROJECT_SOURCE_DIR}/src/kx/particle/ps_log.cpp
                         ${PROJECT_SOURCE_DIR}/src/kpl/format/particle_check.cpp
                 LIBS vask_game
                 LINK_OPTIONS "LINKER:--wrap=KPL_CObjGetCurrent" "LINKER:--wrap=psGenerateParticle"
                              "LINKER:--wrap=psGenerateParticleID0" "LINKER:--wrap=psCreateGeneratorID"
                 SEEDS vask_fuzz_seeds/particle_file)
include(${CMAKE_CURRENT_SOURCE_DIR}/src/game/field/field_wraps.cmake)
# The flare target loads its textures through the engine's real loader: every other call
# the flare makes is the flare tests' fake.
set(vask_flare_wraps "")
foreach(call ${vask_flare_fake_calls})
  if(NOT call STREQUAL "KXtextureLoad")
    list(APPEND vask_flare_wraps "LINKER:--wrap=${call}")
  endif()
endforeach()
vask_fuzz_replay(flare_fuzz NO_PIE
                 SOURCES ${PROJECT_SOURCE_DIR}/src/game/field/flare.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/game/field/flare_fakes.cpp
                 INCLUDES ${CMAKE_CURRENT_SOURCE_DIR}/src/game/field ${PROJECT_SOURCE_DIR}/src/game
                 LIBS vask_game doredo_gx LINK_OPTIONS ${vask_flare_wraps} SEEDS vask_fuzz_seeds/flare)
vask_fuzz_replay(kx_texture_load_fuzz NO_PIE INCLUDES ${PROJECT_SOURCE_DIR}/src/game LIBS vask_game doredo_gx
                 SEEDS vask_fuzz_seeds/kx_texture_load)
set(vask_effect_dir ${PROJECT_SOURCE_DIR}/src/game/effect)
vask_fuzz_replay(effect_entry_fuzz NO_PIE
                 SOURCES ${vask_effect_dir}/tracefx.cpp ${vask_effect_dir}/kx_effect.cpp ${vask_effect_dir}/effect_aura.cpp
                         ${vask_effect_dir}/effect_electric.cpp ${vask_effect_dir}/effect_keyed.cpp
                         ${vask_effect_dir}/effect_visual.cpp ${vask_effect_dir}/effect_water.cpp
                 LIBS vask_game
                 LINK_OPTIONS "LINKER:--wrap=KXmodelLoad" "LINKER:--wrap=GXDrawDone" "LINKER:--wrap=GXInvalidateVtxCache"
                              "LINKER:--wrap=KXgetFrameStep" "LINKER:--wrap=gfxVtxDescAlloc" "LINKER:--wrap=gfxVtxDescFree"
                 SEEDS vask_fuzz_seeds/effect_entry)
# Move scripts run in console memory at its own addresses: a console binary.
file(GLOB vask_ws_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/game/moves/*.cpp)
# Half of its inputs run inside the move-script tests' battle of two creatures a side, with
# their fakes and link wraps.
include(${CMAKE_CURRENT_SOURCE_DIR}/src/game/battle/room_stack_wraps.cmake)
include(${CMAKE_CURRENT_SOURCE_DIR}/src/game/model_wraps.cmake)
set(vask_ws_wraps "")
foreach(call KXrand KXrandf fightMainWaitFrame fightMenuAllFightTrainerCloseStatusMenu
             fightMenuAllFightOutVexlornCloseStatusMenu fightMenuCloseMsg fightTrainerHokakuThrowEffect
             fightOutVexlornHokakuEffect std130_soundUnk_801653cc ${vask_model_battle_fake_calls})
  list(APPEND vask_ws_wraps "LINKER:--wrap=${call}")
endforeach()
vask_fuzz_replay(ws_script_fuzz CONSOLE
                 SOURCES ${vask_ws_sources} ${CMAKE_CURRENT_SOURCE_DIR}/src/game/moves/moves_fakes.cpp
                         ${CMAKE_CURRENT_SOURCE_DIR}/src/game/battle/battle_fake_state.cpp
                 INCLUDES ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/src/game/moves
                          ${CMAKE_CURRENT_SOURCE_DIR}/src/game/battle ${PROJECT_SOURCE_DIR}/port/src/host
                 LIBS vask_game vask_test_port_host GTest::gtest LINK_OPTIONS ${vask_ws_wraps}
                 SEEDS vask_fuzz_seeds/ws_script)
vask_battle_room_stack(ws_script_replay)
# The message engine on banks and fonts; the port's sharp atlas and font lab it calls are
# left out by link wraps.
foreach(target msg_bank_fuzz msg_font_fuzz)
  string(REPLACE "_fuzz" "" seeds ${target})
  vask_fuzz_replay(${target} CONSOLE SOURCES ${vask_fuzz_dir}/msg_port_wraps.cpp LIBS vask_game
                   LINK_OPTIONS "LINKER:--wrap=pc_text_atlas_init" "LINKER:--wrap=pc_text_atlas_glyph"
                                "LINKER:--wrap=pc_font_lab_dump"
                   SEEDS vask_fuzz_seeds/${seeds})
endforeach()
# The game's reader for the event log over the same banks; its registration with the log is
# seen through a link wrap.
vask_fuzz_replay(event_log_reader_fuzz CONSOLE SOURCES ${vask_fuzz_dir}/msg_port_wraps.cpp LIBS vask_game
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/src/debug
                 LINK_OPTIONS "LINKER:--wrap=pc_text_atlas_init" "LINKER:--wrap=pc_text_atlas_glyph"
                              "LINKER:--wrap=pc_font_lab_dump" "LINKER:--wrap=pc_event_log_set_text"
                 SEEDS vask_fuzz_seeds/msg_bank INPUTS ${vask_fuzz_dir}/corpus/msg_bank_fuzz MUTATIONS 400)

# ---- The studio's language files and SVG texts ---------------------------------------------

vask_fuzz_replay(studio_lang_fuzz SOURCES ${PROJECT_SOURCE_DIR}/studio/services/src/lang.cpp LIBS vask_studio_services
                 INPUTS ${PROJECT_SOURCE_DIR}/ui/lang)
vask_fuzz_replay(studio_svg_text_fuzz SOURCES ${PROJECT_SOURCE_DIR}/studio/services/src/theme.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/studio/services/src LIBS vask_studio_services
                 INPUTS ${PROJECT_SOURCE_DIR}/ui/icons)
# The studio's search over typed text.
file(GLOB vask_studio_search_sources ${PROJECT_SOURCE_DIR}/studio/pages/src/search_*.cpp)
vask_fuzz_replay(studio_search_fuzz SOURCES ${vask_studio_search_sources} LIBS vask_studio_pages MUTATIONS 3000)
# The evolution diagram over families of any shape, and the family builder under it.
vask_fuzz_replay(studio_evo_plan_fuzz SOURCES ${PROJECT_SOURCE_DIR}/studio/pages/src/evo_plan.cpp
                 ${PROJECT_SOURCE_DIR}/studio/shell/src/species_data.cpp LIBS vask_studio_pages MUTATIONS 3000)
# The studio's preferences and the shared settings' one-key change.
vask_fuzz_replay(studio_prefs_fuzz SOURCES ${PROJECT_SOURCE_DIR}/studio/shell/src/ini.cpp
                 ${PROJECT_SOURCE_DIR}/studio/shell/src/prefs.cpp INCLUDES ${PROJECT_SOURCE_DIR}/studio/shell/include
                 LIBS vask_studio_services vask_port_common doredo_base)
# The disc-check record as the studio reads it, and the identity line.
vask_fuzz_replay(studio_disc_record_fuzz SOURCES ${PROJECT_SOURCE_DIR}/studio/shell/src/disc_load.cpp
                 ${PROJECT_SOURCE_DIR}/port/src/disc/pc_disc_record.cpp LIBS vask_studio_shell)
# A save slot's slot.ini and the import of a one-file save.
set(vask_saves_dir ${PROJECT_SOURCE_DIR}/port/src/saves)
vask_fuzz_replay(slot_ini_fuzz SOURCES ${vask_saves_dir}/pc_slot_ini.cpp
                 INCLUDES ${vask_saves_dir} ${PROJECT_SOURCE_DIR}/port/include LIBS doredo_base
                 SEEDS vask_fuzz_seeds/slot_ini)
# A slot's extras.ini and the message re-wrap's plan and copy.
set(vask_screens_dir ${PROJECT_SOURCE_DIR}/port/src/screens)
set(vask_names_replay_sources ${vask_screens_dir}/pc_names_text.cpp ${vask_screens_dir}/pc_names_store.cpp
    ${vask_screens_dir}/pc_names_insert.cpp ${vask_screens_dir}/pc_names_fit.cpp ${vask_screens_dir}/pc_species.cpp)
vask_fuzz_replay(names_extras_fuzz NO_PIE SOURCES ${vask_names_replay_sources} LIBS vask_port_internal
                 INCLUDES ${PROJECT_SOURCE_DIR}/extern/doredo/lib/base SEEDS vask_fuzz_seeds/names_extras)
# The stand-ins are made by the game's own texture load: the game's table of services is
# linked in and fills itself before main.
vask_fuzz_replay(party_faces_fuzz NO_PIE SOURCES ${vask_screens_dir}/pc_party_ui.cpp INCLUDES ${PROJECT_SOURCE_DIR}/src/game
                 LIBS vask_port_internal vask_game doredo_gx LINK_OPTIONS "LINKER:--undefined=pc_game_ui_register"
                 SEEDS vask_fuzz_seeds/party_faces)
vask_fuzz_replay(title_word_fuzz NO_PIE SOURCES ${vask_screens_dir}/pc_title_word.cpp ${vask_screens_dir}/pc_title_ink.cpp
                 LIBS vask_port_internal SEEDS vask_fuzz_seeds/title_word)
vask_fuzz_replay(language_quit_fuzz NO_PIE SOURCES ${vask_screens_dir}/pc_title_pictures.cpp LIBS vask_port_internal
                 SEEDS vask_fuzz_seeds/language_quit)
vask_fuzz_replay(autosave_ini_fuzz NO_PIE SOURCES ${vask_saves_dir}/pc_autosave_file.cpp LIBS vask_port_internal
                 SEEDS vask_fuzz_seeds/autosave_ini)
vask_fuzz_replay(region_text_fuzz NO_PIE SOURCES ${PROJECT_SOURCE_DIR}/port/src/lang/pc_region_read.cpp LIBS vask_port_internal
                 SEEDS vask_fuzz_seeds/region_text)
vask_fuzz_replay(lang_files_fuzz NO_PIE SOURCES ${PROJECT_SOURCE_DIR}/port/src/lang/pc_lang_files.cpp LIBS vask_port_internal
                 SEEDS vask_fuzz_seeds/lang_files)
vask_fuzz_replay(msg_rewrap_fuzz NO_PIE SOURCES ${vask_screens_dir}/pc_msg_rewrap.cpp ${vask_names_replay_sources}
                 LIBS vask_port_internal SEEDS vask_fuzz_seeds/msg_rewrap)
file(GLOB vask_saves_replay_sources CONFIGURE_DEPENDS ${vask_saves_dir}/*.cpp)
vask_fuzz_replay(vasksave_import_fuzz NO_PIE
                 SOURCES ${vask_saves_replay_sources} ${PROJECT_SOURCE_DIR}/port/src/shell/pc_file_place.cpp
                         ${PROJECT_SOURCE_DIR}/port/update/pc_zip.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/update LIBS vask_port_internal
                 SEEDS vask_fuzz_seeds/vasksave_import)
vask_fuzz_replay(pad_script_fuzz SOURCES ${PROJECT_SOURCE_DIR}/port/src/debug/pc_pad_script_reader.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/src/debug ${PROJECT_SOURCE_DIR}/extern/doredo/lib/input/include)
vask_fuzz_replay(pad_record_fuzz SOURCES ${PROJECT_SOURCE_DIR}/port/src/debug/pc_pad_record_reader.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/src/debug ${PROJECT_SOURCE_DIR}/extern/doredo/lib/input/include)
vask_fuzz_replay(frame_times_fuzz SOURCES ${PROJECT_SOURCE_DIR}/port/src/debug/pc_frame_times.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/src/debug ${PROJECT_SOURCE_DIR}/port/include
                 LIBS doredo_pelorin_types)
vask_fuzz_replay(debug_switches_fuzz SOURCES ${PROJECT_SOURCE_DIR}/port/src/debug/pc_renderdoc.cpp
                         ${PROJECT_SOURCE_DIR}/port/src/debug/linux/pc_renderdoc_linux.cpp
                         ${PROJECT_SOURCE_DIR}/port/src/debug/pc_heap.cpp
                         ${PROJECT_SOURCE_DIR}/port/src/debug/linux/pc_heap_linux.cpp
                         ${PROJECT_SOURCE_DIR}/port/src/debug/pc_state_log.cpp
                         ${PROJECT_SOURCE_DIR}/port/src/debug/pc_state_log_records.cpp
                         ${PROJECT_SOURCE_DIR}/port/src/debug/pc_state_log_owners.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/src/debug ${PROJECT_SOURCE_DIR}/port/include
                 LIBS doredo_base doredo_pelorin_types ZLIB::ZLIB)
vask_fuzz_replay(event_log_text_fuzz SOURCES ${PROJECT_SOURCE_DIR}/port/src/debug/pc_event_log.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/src/debug ${PROJECT_SOURCE_DIR}/port/include
                 LIBS doredo_pelorin_types doredo_base)
vask_fuzz_replay(rolls_fuzz SOURCES ${PROJECT_SOURCE_DIR}/port/src/debug/pc_rolls.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/src/debug ${PROJECT_SOURCE_DIR}/port/include
                 LIBS doredo_pelorin_types)
vask_fuzz_replay(debug_toolkit_fuzz OWN SOURCES ${PROJECT_SOURCE_DIR}/port/src/debug/pc_debug_commands.cpp ${PROJECT_SOURCE_DIR}/port/src/debug/pc_debug_frame.cpp
                         ${PROJECT_SOURCE_DIR}/port/src/debug/pc_debug_files.cpp ${PROJECT_SOURCE_DIR}/port/src/debug/pc_debug_api.cpp
                         ${PROJECT_SOURCE_DIR}/fuzz/debug_toolkit_neighbours.cpp
                 INCLUDES ${PROJECT_SOURCE_DIR}/port/src/debug ${PROJECT_SOURCE_DIR}/port/src/crash
                          ${PROJECT_SOURCE_DIR}/port/src/shell ${PROJECT_SOURCE_DIR}/port/src/smooth
                          ${PROJECT_SOURCE_DIR}/port/src/video ${PROJECT_SOURCE_DIR}/port/src/host ${PROJECT_SOURCE_DIR}/port/include
                          ${PROJECT_SOURCE_DIR}/port/paths/include ${PROJECT_SOURCE_DIR}/src/kaisyn/include
                          ${PROJECT_SOURCE_DIR}/extern/doredo/lib/pelorin/include ${PROJECT_SOURCE_DIR}/extern/doredo/lib/gfx/frame/include
                 LIBS doredo_base doredo_pelorin_types SDL3::SDL3 INPUTS ${vask_fuzz_dir}/corpus/debug_toolkit_fuzz)
vask_fuzz_replay(debug_game_commands_fuzz NO_PIE SOURCES ${PROJECT_SOURCE_DIR}/src/game/debug/debug_game_commands.cpp
                 ${PROJECT_SOURCE_DIR}/src/game/debug/debug_game_blink.cpp
                 LIBS vask_game INPUTS ${vask_fuzz_dir}/corpus/debug_game_commands_fuzz)
vask_fuzz_replay(waza_viewer_switches_fuzz NO_PIE SOURCES ${PROJECT_SOURCE_DIR}/src/game/debug/waza_viewer_switches.cpp
                 ${PROJECT_SOURCE_DIR}/src/game/debug/waza_sweep_list.cpp ${PROJECT_SOURCE_DIR}/src/game/debug/waza_viewer.cpp
                 LIBS vask_game INPUTS ${vask_fuzz_dir}/corpus/waza_viewer_switches_fuzz)

# The disc labels' file and pictures.
set(vask_label_replay_sources ${PROJECT_SOURCE_DIR}/port/src/hub/label_store.cpp
    ${PROJECT_SOURCE_DIR}/port/src/hub/label_picture.cpp ${PROJECT_SOURCE_DIR}/port/src/hub/label_compose.cpp)
vask_fuzz_replay(labels_file_fuzz NO_PIE SOURCES ${vask_label_replay_sources} LIBS vask_port_internal)
vask_fuzz_replay(label_decode_fuzz NO_PIE SOURCES ${vask_label_replay_sources} LIBS vask_port_internal
                 SEEDS vask_fuzz_seeds/label_decode MUTATIONS 2000)
