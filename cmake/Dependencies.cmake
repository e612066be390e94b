# tinyxml2 and OpenSSL come from Debian's packages; raylib and GLFW from scripts/setup.sh.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(PkgConfig REQUIRED)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
add_library(kelvora::tinyxml2 ALIAS PkgConfig::TINYXML2)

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
