# The player's program for Windows (mingw-w64) or the web (emscripten), linked with the libraries
# that scripts/setup.sh --release cross-built. ./release passes the files the program ships with.
set(KELVORA_VERSION "1.0.0" CACHE STRING "Version shown in the Windows file properties")

if(WIN32)
  set(KELVORA_WINDOWS_ICON "" CACHE FILEPATH "The program's icon (.ico)")
  if(NOT EXISTS "${KELVORA_WINDOWS_ICON}")
    message(FATAL_ERROR "KELVORA_WINDOWS_ICON must name the .ico file (./release makes it)")
  endif()
  string(REPLACE "." "," KELVORA_VERSION_COMMAS "${KELVORA_VERSION}.0")
  set(KELVORA_WINDOWS_MANIFEST "${CMAKE_BINARY_DIR}/generated/kelvora.manifest")
  configure_file(packaging/windows/kelvora.manifest.in "${KELVORA_WINDOWS_MANIFEST}" @ONLY)
  configure_file(packaging/windows/kelvora.rc.in "${CMAKE_BINARY_DIR}/generated/kelvora.rc" @ONLY)
  # WIN32 makes it a windowed program: no console window opens beside the game.
  add_executable(kelvora WIN32 src/main.cpp src/speech/SpeechSapi.cpp
                 "${CMAKE_BINARY_DIR}/generated/kelvora.rc")
  set_property(SOURCE "${CMAKE_BINARY_DIR}/generated/kelvora.rc" APPEND PROPERTY OBJECT_DEPENDS
                                                                         "${KELVORA_WINDOWS_MANIFEST}")
  target_link_libraries(kelvora PRIVATE kelvora_game kelvora::raylib ole32)
  # Only Windows' own DLLs at run time: the C and C++ runtimes and winpthread are linked in.
  target_link_options(kelvora PRIVATE -static)
elseif(EMSCRIPTEN)
  set(KELVORA_WEB_FILES "" CACHE PATH "Folder holding the apps/ and assets/ the page preloads")
  if(NOT IS_DIRECTORY "${KELVORA_WEB_FILES}/apps" OR NOT IS_DIRECTORY "${KELVORA_WEB_FILES}/assets")
    message(FATAL_ERROR "KELVORA_WEB_FILES must hold apps/ and assets/ (./release makes it)")
  endif()
  add_executable(kelvora src/platform/mainweb.cpp src/speech/SpeechWeb.cpp)
  target_link_libraries(kelvora PRIVATE kelvora_game kelvora::raylib)
  # Our own index.html loads kelvora.js, so the linker writes only the .js, .wasm and .data.
  set_target_properties(kelvora PROPERTIES SUFFIX ".js")
  target_link_options(kelvora PRIVATE
    -sUSE_GLFW=3 -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=ccall
    # raylib's RGFW key handlers, written in JavaScript, call these. The JavaScript helper's name
    # starts with a $, which make and the shell would eat, so it comes from a file.
    "-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/packaging/web/library-functions.json"
    # The shipped files are preloaded beside the game folder, which lives in IndexedDB: what the
    # title and the terminal need before the game starts...
    "SHELL:--preload-file ${KELVORA_WEB_FILES}/apps@/ship/apps"
    "SHELL:--preload-file ${KELVORA_WEB_FILES}/assets/Arial.ttf@/ship/assets/Arial.ttf"
    "SHELL:--preload-file ${KELVORA_WEB_FILES}/assets/sfx@/ship/assets/sfx")
  set_property(TARGET kelvora APPEND PROPERTY LINK_DEPENDS "${KELVORA_WEB_FILES}/apps")
  # Of the languages, only their names (each one's catalogue holding its own name alone, for the
  # title and the language command): the page fetches a language's catalogue and translated disk
  # from a package of its own when the player's language asks for it, and an English player
  # never does.
  if(IS_DIRECTORY "${KELVORA_WEB_FILES}/langnames")
    target_link_options(kelvora PRIVATE
      "SHELL:--preload-file ${KELVORA_WEB_FILES}/langnames@/ship/lang")
  endif()
  # The Chinese title's characters come with the Chinese package, and the Japanese face (the game
  # draws with it only in Japanese) with the Japanese one, each in its language's folder, where
  # the game looks for it when the assets lack it. (A path can come from one package only.)
  set(kelvora_font_zh_CN NotoSansCJK-Subset.otf)
  set(kelvora_font_ja NotoSansCJKjp-Subset.otf)
  file(GLOB kelvora_languages LIST_DIRECTORIES true "${KELVORA_WEB_FILES}/lang/*")
  foreach(folder IN LISTS kelvora_languages)
    get_filename_component(code "${folder}" NAME)
    set(fontfiles "")
    if(DEFINED kelvora_font_${code})
      foreach(file IN ITEMS "${kelvora_font_${code}}" "${kelvora_font_${code}}.LICENSE.txt")
        list(APPEND fontfiles "${KELVORA_WEB_FILES}/assets/${file}@/ship/lang/${code}/${file}")
      endforeach()
    endif()
    add_custom_command(TARGET kelvora POST_BUILD
      COMMAND "${EMSCRIPTEN_ROOT_PATH}/tools/file_packager" kelvora-lang-${code}.data
              --preload "${folder}@/ship/lang/${code}" ${fontfiles}
              --js-output=kelvora-lang-${code}.js --no-node
      WORKING_DIRECTORY "${CMAKE_BINARY_DIR}" VERBATIM)
  endforeach()
  # ...and, in a package of their own that the page fetches once the title shows, the music and
  # the ending's frames: most of the bytes, which no one needs in the first minute (the font's
  # licence goes with them), and the Chinese and Japanese font, which an English title never
  # needs: for the Chinese and Japanese characters of any other game, a player's own files and
  # the languages' names.
  add_custom_command(TARGET kelvora POST_BUILD
    COMMAND "${EMSCRIPTEN_ROOT_PATH}/tools/file_packager" kelvora-media.data
            --preload "${KELVORA_WEB_FILES}/assets/music@/ship/assets/music"
                      "${KELVORA_WEB_FILES}/assets/endingcutscene@/ship/assets/endingcutscene"
                      "${KELVORA_WEB_FILES}/assets/Arial.ttf.LICENSE.txt@/ship/assets/Arial.ttf.LICENSE.txt"
                      "${KELVORA_WEB_FILES}/assets/NotoSansCJK-Subset.otf@/ship/assets/NotoSansCJK-Subset.otf"
                      "${KELVORA_WEB_FILES}/assets/NotoSansCJK-Subset.otf.LICENSE.txt@/ship/assets/NotoSansCJK-Subset.otf.LICENSE.txt"
            --js-output=kelvora-media.js --no-node
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}" VERBATIM)
else()
  message(FATAL_ERROR "cross build for an unknown platform")
endif()
kelvora_warnings(kelvora)
