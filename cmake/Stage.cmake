# Run as a script: cmake -DGAME_DIR=... -DBINARY=... -DASSET_DIR=... -DDATA_DIR=... -DFONT=...
#   -DLANG_DATA=... -DLANG_BUILD=... -P Stage.cmake
file(MAKE_DIRECTORY "${GAME_DIR}/assets" "${GAME_DIR}/apps")
file(COPY "${BINARY}" DESTINATION "${GAME_DIR}")

if(EXISTS "${FONT}")
  file(COPY_FILE "${FONT}" "${GAME_DIR}/assets/Arial.ttf" ONLY_IF_DIFFERENT)
else()
  message(WARNING "console font ${FONT} is missing (package fonts-liberation)")
endif()
if(IS_DIRECTORY "${ASSET_DIR}")
  file(COPY "${ASSET_DIR}/" DESTINATION "${GAME_DIR}/assets")
endif()

file(GLOB entries RELATIVE "${DATA_DIR}" "${DATA_DIR}/*")
foreach(entry IN LISTS entries)
  if(entry STREQUAL "homedir")
    if(NOT EXISTS "${GAME_DIR}/apps/homedir")
      file(COPY "${DATA_DIR}/homedir" DESTINATION "${GAME_DIR}/apps")
    endif()
    # The home directory is the player's, but boot.ini is the system file the build checks:
    # when a new build ships another one, the staged copy must follow or the game boots
    # infected. A stamp remembers which system file was staged last.
    set(stamp "${GAME_DIR}/.staged-boot-digest")
    set(staged "")
    if(EXISTS "${stamp}")
      file(READ "${stamp}" staged)
    endif()
    if(NOT staged STREQUAL BOOT_DIGEST)
      file(COPY_FILE "${DATA_DIR}/homedir/boot.ini" "${GAME_DIR}/apps/homedir/boot.ini")
      file(WRITE "${stamp}" "${BOOT_DIGEST}")
    endif()
  elseif(IS_DIRECTORY "${DATA_DIR}/${entry}")
    file(REMOVE_RECURSE "${GAME_DIR}/apps/${entry}")
    file(COPY "${DATA_DIR}/${entry}" DESTINATION "${GAME_DIR}/apps")
  else()
    file(COPY "${DATA_DIR}/${entry}" DESTINATION "${GAME_DIR}/apps")
  endif()
endforeach()

# The languages: each one's translated disk (data/lang/<code>/) and its compiled catalogue,
# replaced whole at every staging like the shipped apps. The player's home directory is not
# among them: the game gives a new player the language's home files itself.
file(REMOVE_RECURSE "${GAME_DIR}/lang")
file(MAKE_DIRECTORY "${GAME_DIR}/lang")
foreach(from IN ITEMS "${LANG_DATA}" "${LANG_BUILD}")
  if(from AND IS_DIRECTORY "${from}")
    file(COPY "${from}/" DESTINATION "${GAME_DIR}/lang")
  endif()
endforeach()
