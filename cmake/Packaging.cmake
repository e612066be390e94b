# The Debian package: the game's own files, laid out as Debian lays out games, packed by CPack.
# scripts/package.sh builds the parts (target kelvora_package_parts) and runs CPack; a plain
# install never builds the tests or the benchmarks first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(KELVORA_MAINTAINER "Kelvora developers <developers@kelvora.example>")
set(KELVORA_PACKAGING "${CMAKE_SOURCE_DIR}/packaging")
set(KELVORA_PACKAGE_BUILD "${CMAKE_BINARY_DIR}/package-parts")
set(KELVORA_SHARE share/games/kelvora)

# The changelog's newest entry names the version the package carries; the two must never differ.
file(STRINGS "${KELVORA_PACKAGING}/changelog" changelog_head LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${KELVORA_PACKAGING}/changelog")
if(NOT changelog_head MATCHES "^kelvora \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog's newest entry is not for version ${PROJECT_VERSION}")
endif()

# Debian wants the manual page and the changelog compressed, without a timestamp in the gzip header.
set(gzipped)
foreach(pair "kelvora.6:kelvora.6.gz" "changelog:changelog.gz")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 in)
  list(GET pair 1 out)
  add_custom_command(OUTPUT "${KELVORA_PACKAGE_BUILD}/${out}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${KELVORA_PACKAGE_BUILD}"
    COMMAND sh -c "gzip -9n <\"$0\" >\"$1\"" "${KELVORA_PACKAGING}/${in}" "${KELVORA_PACKAGE_BUILD}/${out}"
    DEPENDS "${KELVORA_PACKAGING}/${in}"
    VERBATIM)
  list(APPEND gzipped "${KELVORA_PACKAGE_BUILD}/${out}")
endforeach()
# The menu entry with each language's words, and the manual page in each language with its
# summary translated, from the catalogues.
add_custom_command(OUTPUT "${KELVORA_PACKAGE_BUILD}/kelvora.desktop"
  COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/po.sh" desktop "${KELVORA_PACKAGE_BUILD}/kelvora.desktop"
  DEPENDS "${KELVORA_PACKAGING}/kelvora.desktop" ${KELVORA_PO_FILES} VERBATIM)
list(APPEND gzipped "${KELVORA_PACKAGE_BUILD}/kelvora.desktop")
set(KELVORA_MAN_LANGS)
foreach(po IN LISTS KELVORA_PO_FILES)
  get_filename_component(code "${po}" NAME_WE)
  set(man "${KELVORA_PACKAGE_BUILD}/man/${code}/kelvora.6")
  add_custom_command(OUTPUT "${man}.gz"
    COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/po.sh" man ${code} "${man}"
    COMMAND sh -c "if [ -f \"$0\" ]; then gzip -9nf \"$0\"; else mkdir -p \"\${0%/*}\" && : >\"$0.gz\"; fi" "${man}"
    DEPENDS "${KELVORA_PACKAGING}/kelvora.6" "${po}" VERBATIM)
  list(APPEND gzipped "${man}.gz")
  list(APPEND KELVORA_MAN_LANGS ${code})
endforeach()
add_custom_target(kelvora_package_parts DEPENDS ${gzipped})
add_dependencies(kelvora_package_parts kelvora kelvora_assets kelvora_icons kelvora_catalogues)

# The console font is the system's Liberation Sans; Debian wants a link inside /usr to be relative.
file(MAKE_DIRECTORY "${KELVORA_PACKAGE_BUILD}")
file(CREATE_LINK ../../../../fonts/truetype/liberation/LiberationSans-Regular.ttf
     "${KELVORA_PACKAGE_BUILD}/Arial.ttf" SYMBOLIC)

set(data_files OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(data_dirs OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(PROGRAMS "${KELVORA_PACKAGING}/kelvora.sh" DESTINATION games RENAME kelvora COMPONENT game)
install(TARGETS kelvora RUNTIME DESTINATION lib/games/kelvora COMPONENT game)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/data/apps" DESTINATION ${KELVORA_SHARE} COMPONENT game
        FILE_PERMISSIONS ${data_files} DIRECTORY_PERMISSIONS ${data_dirs})
install(FILES "${KELVORA_PACKAGE_BUILD}/Arial.ttf" DESTINATION ${KELVORA_SHARE}/assets COMPONENT game)
# The languages: translated disks and compiled catalogues, side by side under lang/<code>/.
if(IS_DIRECTORY "${CMAKE_SOURCE_DIR}/data/lang")
  install(DIRECTORY "${CMAKE_SOURCE_DIR}/data/lang/" DESTINATION ${KELVORA_SHARE}/lang
          COMPONENT game FILE_PERMISSIONS ${data_files} DIRECTORY_PERMISSIONS ${data_dirs})
endif()
foreach(mo IN LISTS KELVORA_MO_FILES)
  get_filename_component(codedir "${mo}" DIRECTORY)
  get_filename_component(code "${codedir}" NAME)
  install(FILES "${mo}" DESTINATION ${KELVORA_SHARE}/lang/${code} COMPONENT game
          PERMISSIONS ${data_files})
endforeach()
foreach(file IN LISTS KELVORA_ASSET_FILES)
  file(RELATIVE_PATH rel "${CMAKE_BINARY_DIR}/assets" "${file}")
  get_filename_component(reldir "${rel}" DIRECTORY)
  install(FILES "${file}" DESTINATION ${KELVORA_SHARE}/assets/${reldir} COMPONENT game
          PERMISSIONS ${data_files})
endforeach()

install(FILES "${KELVORA_PACKAGE_BUILD}/kelvora.desktop" DESTINATION share/applications
        COMPONENT game PERMISSIONS ${data_files})
foreach(code IN LISTS KELVORA_MAN_LANGS)
  # A language whose catalogue has no summary yet has no page of its own (an empty file).
  install(CODE "
    set(page \"${KELVORA_PACKAGE_BUILD}/man/${code}/kelvora.6.gz\")
    file(SIZE \"\${page}\" size)
    if(size GREATER 0)
      file(INSTALL \"\${page}\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/man/${code}/man6\"
           PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()" COMPONENT game)
endforeach()
foreach(size IN LISTS KELVORA_ICON_SIZES)
  install(FILES "${KELVORA_ICON_DIR}/kelvora-${size}.png"
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME kelvora.png COMPONENT game
          PERMISSIONS ${data_files})
endforeach()
install(FILES "${KELVORA_ICON_DIR}/kelvora.svg" DESTINATION share/icons/hicolor/scalable/apps
        COMPONENT game PERMISSIONS ${data_files})
install(FILES "${KELVORA_PACKAGE_BUILD}/kelvora.6.gz" DESTINATION share/man/man6 COMPONENT game
        PERMISSIONS ${data_files})
install(FILES "${KELVORA_PACKAGING}/copyright" "${KELVORA_PACKAGE_BUILD}/changelog.gz"
        DESTINATION share/doc/kelvora COMPONENT game PERMISSIONS ${data_files})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvora)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${KELVORA_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME kelvora)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KELVORA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so the library scan cannot see them: OpenGL and the X libraries that GLFW
# opens itself (libX11 is linked, the scan finds it), ALSA for miniaudio, and the console's font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation, libgl1, libx11-xcb1, libxcursor1, libxext6, libxi6, libxinerama1, libxrandr2, libxrender1, libasound2")
# Speech needs a running speech-dispatcher; without one the game plays on silently.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "speech-dispatcher")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "narrative game played in an old computer's terminal")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kelvora boots a fake operating system in a desktop window. Type shell
commands, read and edit the files a previous owner left behind, play
music, and follow a quiet, uneasy mystery through a text-mode web browser
of six sites, unlocked by proxy codes and by how far you have come.

The game can speak everything it shows (kelvora --speech, or the menu's
Play with speech), through speech-dispatcher, so it can be played
without sight.

Each player's home directory and save are kept in their own folder under
~/.local/share/kelvora.")
include(CPack)
