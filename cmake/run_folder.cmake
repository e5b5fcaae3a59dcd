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
  ${VK_RUN_DIR}/custom)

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

# The scripts the game ships ("startup.lua" and the rest of data/script) are
# copied next to the game, one rule per file so an edited script is copied
# again on the next build.
file(GLOB_RECURSE vk_script_sources RELATIVE ${CMAKE_SOURCE_DIR}/data/script CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/data/script/*)
set(vk_script_copies)
foreach(script ${vk_script_sources})
  add_custom_command(
    OUTPUT ${VK_RUN_DIR}/data/script/${script}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/data/script/${script}
      ${VK_RUN_DIR}/data/script/${script}
    DEPENDS ${CMAKE_SOURCE_DIR}/data/script/${script}
    VERBATIM)
  list(APPEND vk_script_copies ${VK_RUN_DIR}/data/script/${script})
endforeach()
add_custom_target(vk_run_scripts DEPENDS ${vk_script_copies})

# Building the game always yields a complete run folder: the generated
# textures, sounds and shop replay (tools/) and the scripts.
add_dependencies(vorlanik vk_textures vk_sounds vk_shop_replay vk_run_scripts)
