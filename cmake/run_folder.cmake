# The folder the game runs in: build/<type>/run. The game finds its data,
# writes "default.cfg", "stderr.txt" and its replays relative to the working
# directory, so everything it reads or writes lives here.
set(VK_RUN_DIR ${CMAKE_BINARY_DIR}/run)

file(MAKE_DIRECTORY
  ${VK_RUN_DIR}/data/fonts
  ${VK_RUN_DIR}/data/textures
  ${VK_RUN_DIR}/data/sounds
  ${VK_RUN_DIR}/replay
  ${VK_RUN_DIR}/autosave
  ${VK_RUN_DIR}/screenshots
  ${VK_RUN_DIR}/custom
  ${VK_RUN_DIR}/data/mod
  ${VK_RUN_DIR}/data/shader
  ${VK_RUN_DIR}/raytrace)

# The four font faces come from the DejaVu family (fonts-dejavu-core and
# fonts-dejavu-extra): titles and medium text in the condensed bold face, so
# the menu captions and page titles fit the sizes the windows give them; the
# small face of the windows and the chat in the plain one, whose widths the
# windows' fixed field sizes are made for; the large secondary text in the
# monospaced one. The tests run on the same four. Their licence travels with
# them.
set(VK_DEJAVU_DIR /usr/share/fonts/truetype/dejavu)
set(VK_DEJAVU_DOC /usr/share/doc/fonts-dejavu-core)
foreach(pair "DejaVuSansCondensed-Bold.ttf:vorlanik.ttf" "DejaVuSans.ttf:ascii.ttf" "DejaVuSansMono.ttf:misc.ttf")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  if(NOT EXISTS ${VK_DEJAVU_DIR}/${source})
    message(FATAL_ERROR "${VK_DEJAVU_DIR}/${source} is missing: run scripts/install-deps.sh")
  endif()
  configure_file(${VK_DEJAVU_DIR}/${source} ${VK_RUN_DIR}/data/fonts/${target} COPYONLY)
endforeach()
configure_file(${VK_DEJAVU_DOC}/copyright ${VK_RUN_DIR}/data/fonts/LICENSE-DejaVu.txt COPYONLY)

# The files the game ships as they are in the source tree, one rule per file
# so an edited one is copied again on the next build: the scripts
# ("startup.lua" and the rest of data/script), the world shaders the Shaders
# window lists (data/shader), and the macros every POV-Ray scene the game
# writes into raytrace/ includes (data/raytrace/glossy.inc).
set(vk_data_copies)
foreach(folder script shader raytrace)
  file(GLOB_RECURSE vk_folder_sources RELATIVE ${CMAKE_SOURCE_DIR}/data/${folder} CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/data/${folder}/*)
  set(target_folder ${VK_RUN_DIR}/data/${folder})
  if(folder STREQUAL "raytrace")
    set(target_folder ${VK_RUN_DIR}/raytrace)
  endif()
  foreach(file ${vk_folder_sources})
    add_custom_command(
      OUTPUT ${target_folder}/${file}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/data/${folder}/${file}
        ${target_folder}/${file}
      DEPENDS ${CMAKE_SOURCE_DIR}/data/${folder}/${file}
      VERBATIM)
    list(APPEND vk_data_copies ${target_folder}/${file})
  endforeach()
endforeach()
add_custom_target(vk_run_scripts DEPENDS ${vk_data_copies})

# Building the game always yields a complete run folder: the generated
# textures, sounds, music, example mod and shop replay (tools/) and the
# copied files.
add_dependencies(vorlanik vk_textures vk_sounds vk_shop_replay vk_example_mod vk_run_scripts)
