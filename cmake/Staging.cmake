# Stages build/game/: the binary, assets/ and the simulated disk. The player's home directory and
# save.xml are never overwritten once they exist there.
set(KELVORA_GAME_DIR "${CMAKE_BINARY_DIR}/game")
set(KELVORA_ASSET_DIR "${CMAKE_BINARY_DIR}/assets")
set(KELVORA_FONT "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf")

add_custom_target(stage ALL
  COMMAND "${CMAKE_COMMAND}" -DGAME_DIR=${KELVORA_GAME_DIR} -DBINARY=$<TARGET_FILE:kelvora>
          -DASSET_DIR=${KELVORA_ASSET_DIR} -DDATA_DIR=${CMAKE_SOURCE_DIR}/data/apps
          -DFONT=${KELVORA_FONT} -DBOOT_DIGEST=${KELVORA_BOOT_DIGEST} -P "${CMAKE_SOURCE_DIR}/cmake/Stage.cmake"
  DEPENDS kelvora
  COMMENT "Staging the game folder"
  VERBATIM)
if(TARGET kelvora_assets)
  add_dependencies(stage kelvora_assets)
endif()
