# Imported targets for the Windows and web builds: the same names the Linux build links, made from
# the static libraries in KELVORA_DEPS_PREFIX.
foreach(lib raylib tinyxml2 crypto)
  if(NOT EXISTS "${KELVORA_DEPS_PREFIX}/lib/lib${lib}.a")
    message(FATAL_ERROR "lib${lib}.a not found in ${KELVORA_DEPS_PREFIX}; run scripts/setup.sh --release (./release does)")
  endif()
endforeach()

add_library(kelvora_cross_tinyxml2 STATIC IMPORTED)
set_target_properties(kelvora_cross_tinyxml2 PROPERTIES
  IMPORTED_LOCATION "${KELVORA_DEPS_PREFIX}/lib/libtinyxml2.a"
  INTERFACE_INCLUDE_DIRECTORIES "${KELVORA_DEPS_PREFIX}/include")
add_library(kelvora::tinyxml2 ALIAS kelvora_cross_tinyxml2)

add_library(OpenSSL::Crypto STATIC IMPORTED)
set_target_properties(OpenSSL::Crypto PROPERTIES
  IMPORTED_LOCATION "${KELVORA_DEPS_PREFIX}/lib/libcrypto.a"
  INTERFACE_INCLUDE_DIRECTORIES "${KELVORA_DEPS_PREFIX}/include")

add_library(kelvora_raylib INTERFACE)
target_include_directories(kelvora_raylib INTERFACE "${KELVORA_DEPS_PREFIX}/include")
if(WIN32)
  # The system libraries come after raylib: user32 has a CloseWindow of its own, and raylib's must
  # be the one the game gets. libcrypto seeds its random generator and reads the certificate
  # store through the last five.
  target_link_libraries(kelvora_raylib INTERFACE "${KELVORA_DEPS_PREFIX}/lib/libraylib.a"
                        "${KELVORA_DEPS_PREFIX}/lib/libglfw3.a" opengl32 gdi32 winmm
                        ws2_32 crypt32 bcrypt advapi32 user32)
else()
  target_link_libraries(kelvora_raylib INTERFACE "${KELVORA_DEPS_PREFIX}/lib/libraylib.a")
endif()
add_library(kelvora::raylib ALIAS kelvora_raylib)
