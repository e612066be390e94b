# Stages build/game/: the binary, assets/ and the simulated disk. The player's home directory and
# save.xml are never overwritten once they exist there.
set(KELVORA_GAME_DIR "${CMAKE_BINARY_DIR}/game")
set(KELVORA_ASSET_DIR "${CMAKE_BINARY_DIR}/assets")
set(KELVORA_FONT "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf")

add_custom_target(stage ALL
  COMMAND "${CMAKE_COMMAND}" -DGAME_DIR=${KELVORA_GAME_DIR} -DBINARY=$<TARGET_FILE:kelvora>
          -DASSET_DIR=${KELVORA_ASSET_DIR} -DDATA_DIR=${CMAKE_SOURCE_DIR}/data/apps
          -DFONT=${KELVORA_FONT} -DBOOT_DIGEST=${KELVORA_BOOT_DIGEST}
          -DLANG_DATA=${CMAKE_SOURCE_DIR}/data/lang -DLANG_BUILD=${CMAKE_BINARY_DIR}/lang
          -P "${CMAKE_SOURCE_DIR}/cmake/Stage.cmake"
  DEPENDS kelvora
  COMMENT "Staging the game folder"
  VERBATIM)
if(TARGET kelvora_assets)
  add_dependencies(stage kelvora_assets)
endif()

# The catalogues: every po/<code>.po compiled by msgfmt into build/lang/<code>/kelvora.mo. A
# broken line fails the build with msgfmt's own message naming the file and line.
set(KELVORA_LANG_BUILD "${CMAKE_BINARY_DIR}/lang")
file(GLOB KELVORA_PO_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/po/*.po")
set(KELVORA_MO_FILES)
foreach(po IN LISTS KELVORA_PO_FILES)
  get_filename_component(code "${po}" NAME_WE)
  set(mo "${KELVORA_LANG_BUILD}/${code}/kelvora.mo")
  add_custom_command(OUTPUT "${mo}"
    COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/po.sh" compile "${po}" "${mo}"
    DEPENDS "${po}" "${CMAKE_SOURCE_DIR}/scripts/po.sh"
    COMMENT "Compiling the ${code} catalogue"
    VERBATIM)
  list(APPEND KELVORA_MO_FILES "${mo}")
endforeach()
add_custom_target(kelvora_catalogues ALL DEPENDS ${KELVORA_MO_FILES})
add_dependencies(stage kelvora_catalogues)
