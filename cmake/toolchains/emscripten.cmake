# Web build with Debian's emscripten: its own CMake platform file does the work; this file only
# gives the build one place to name it.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
