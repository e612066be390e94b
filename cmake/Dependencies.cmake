# The Windows and web builds link the static libraries that scripts/setup.sh --release
# cross-built into KELVORA_DEPS_PREFIX (.deps/mingw or .deps/web).
if(CMAKE_CROSSCOMPILING)
  include(cmake/CrossDependencies.cmake)
  return()
endif()

# libspeechd (speech-dispatcher's client library) from Debian's libspeechd-dev.
find_package(PkgConfig REQUIRED)
# GIO (in the same Debian package as GLib, which libspeechd needs anyway) asks the session bus
# whether a screen reader runs.
pkg_check_modules(KELVORA_SPEECHD REQUIRED IMPORTED_TARGET speech-dispatcher gio-2.0)
add_library(kelvora::speechd ALIAS PkgConfig::KELVORA_SPEECHD)

# OpenSSL comes from Debian's packages; raylib, GLFW and a static tinyxml2 from scripts/setup.sh.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)

# Linked statically so that the game does not tie itself to one tinyxml2 soname.
set(KELVORA_TINYXML2_PREFIX "${CMAKE_SOURCE_DIR}/.deps/tinyxml2" CACHE PATH "Where scripts/setup.sh built the static tinyxml2")
if(NOT EXISTS "${KELVORA_TINYXML2_PREFIX}/lib/libtinyxml2.a")
  message(FATAL_ERROR "static tinyxml2 not found in ${KELVORA_TINYXML2_PREFIX}; run scripts/setup.sh (./run and ./test do)")
endif()
add_library(kelvora_tinyxml2 STATIC IMPORTED)
set_target_properties(kelvora_tinyxml2 PROPERTIES
  IMPORTED_LOCATION "${KELVORA_TINYXML2_PREFIX}/lib/libtinyxml2.a"
  INTERFACE_INCLUDE_DIRECTORIES "${KELVORA_TINYXML2_PREFIX}/include")
add_library(kelvora::tinyxml2 ALIAS kelvora_tinyxml2)

if(NOT EXISTS "${KELVORA_DEPS_PREFIX}/include/raylib.h")
  message(FATAL_ERROR "raylib not found in ${KELVORA_DEPS_PREFIX}; run scripts/setup.sh (./run and ./test do)")
endif()

find_library(KELVORA_RAYLIB_LIB raylib PATHS "${KELVORA_DEPS_PREFIX}/lib" NO_DEFAULT_PATH REQUIRED)
find_library(KELVORA_GLFW_LIB glfw3 PATHS "${KELVORA_DEPS_PREFIX}/lib" NO_DEFAULT_PATH REQUIRED)
find_package(Threads REQUIRED)
add_library(kelvora_raylib INTERFACE)
target_include_directories(kelvora_raylib INTERFACE "${KELVORA_DEPS_PREFIX}/include")
target_link_libraries(kelvora_raylib INTERFACE "${KELVORA_RAYLIB_LIB}" "${KELVORA_GLFW_LIB}"
                      GL X11 Xrandr Xi Xcursor Xinerama m Threads::Threads dl)
add_library(kelvora::raylib ALIAS kelvora_raylib)
