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

# The four font faces come from the DejaVu family (fonts-dejavu-core): titles
# and medium text in the bold face, chat in the monospaced one, the rest in
# the plain one. Their licence travels with them.
set(VK_DEJAVU_DIR /usr/share/fonts/truetype/dejavu)
set(VK_DEJAVU_DOC /usr/share/doc/fonts-dejavu-core)
foreach(pair "DejaVuSans-Bold.ttf:vorlanik.ttf" "DejaVuSansMono.ttf:ascii.ttf" "DejaVuSans.ttf:misc.ttf")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  if(NOT EXISTS ${VK_DEJAVU_DIR}/${source})
    message(FATAL_ERROR "${VK_DEJAVU_DIR}/${source} is missing: run scripts/install-deps.sh")
  endif()
  configure_file(${VK_DEJAVU_DIR}/${source} ${VK_RUN_DIR}/data/fonts/${target} COPYONLY)
endforeach()
configure_file(${VK_DEJAVU_DOC}/copyright ${VK_RUN_DIR}/data/fonts/LICENSE-DejaVu.txt COPYONLY)
