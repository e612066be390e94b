# Sourced by scripts/setup.sh --release after the common set-up: builds the static libraries the
# Windows and web builds link (GLFW, raylib, tinyxml2 and OpenSSL's libcrypto) from Debian's source
# packages with the cross toolchains. Uses setup.sh's helpers (retry, archive_uri, unpack).
# Every step skips itself when its result is already there.

mingw_prefix="$deps/mingw"
web_prefix="$deps/web"
mingw_toolchain="$root/cmake/toolchains/mingw-w64.cmake"
web_toolchain="$root/cmake/toolchains/emscripten.cmake"
jobs=$(($(nproc) < 2 ? $(nproc) : 2))

# A private apt state of its own, so the sources setup.sh already fetched stay as they are.
release_apt_opts() {
  local apt="$deps/apt-release"
  echo "-o Dir::Etc::SourceList=$apt/sources.list -o Dir::Etc::SourceParts=/dev/null" \
    "-o Dir::State::Lists=$apt/lists -o Dir::Cache=$apt/cache -o APT::Sandbox::User=root -q"
}

# fetch_source NAME: downloads NAME's source package from trixie into .deps/src. A mirror may
# list a version whose files it does not carry yet, so older listed versions are tried after it.
fetch_source() {
  local name=$1 opts version
  compgen -G "$deps/src/${name}_*.orig.tar.*" >/dev/null && return 0
  local apt="$deps/apt-release"
  mkdir -p "$apt/lists/partial" "$apt/cache" "$deps/src"
  if [ ! -f "$apt/sources.list" ]; then
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $(archive_uri) trixie main" >"$apt/sources.list"
    # shellcheck disable=SC2046
    retry apt-get $(release_apt_opts) update
  fi
  # shellcheck disable=SC2046
  for version in $(apt-cache $(release_apt_opts) showsrc "$name" | awk '/^Version:/ {print $2}' | sort -rV); do
    (cd "$deps/src" && apt-get $(release_apt_opts) source --download-only "$name=$version" >/dev/null 2>&1) &&
      compgen -G "$deps/src/${name}_*.orig.tar.*" >/dev/null && return 0
    echo "setup: $name $version could not be fetched, trying an older one" >&2
  done
  echo "setup: no source package of $name could be fetched" >&2
  return 1
}

build_mingw_glfw() {
  [ -f "$mingw_prefix/lib/libglfw3.a" ] && return 0
  cmake -S "$(unpack glfw3)" -B "$deps/build/mingw-glfw" -DCMAKE_TOOLCHAIN_FILE="$mingw_toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$mingw_prefix" -DBUILD_SHARED_LIBS=OFF \
    -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF >/dev/null
  cmake --build "$deps/build/mingw-glfw" -j"$jobs" >/dev/null
  cmake --install "$deps/build/mingw-glfw" >/dev/null
}

# build_raylib_for NAME TOOLCHAIN PREFIX CMAKE-ARGS...
build_raylib_for() {
  local name=$1 toolchain=$2 into=$3
  shift 3
  [ -f "$into/lib/libraylib.a" ] && return 0
  cmake -S "$(unpack raylib)" -B "$deps/build/$name-raylib" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$into" -DCMAKE_FIND_ROOT_PATH="$into" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_EXAMPLES=OFF "$@" >/dev/null
  cmake --build "$deps/build/$name-raylib" -j"$jobs" >/dev/null
  cmake --install "$deps/build/$name-raylib" >/dev/null
}

build_tinyxml2_for() { # NAME TOOLCHAIN PREFIX
  local name=$1 toolchain=$2 into=$3
  [ -f "$into/lib/libtinyxml2.a" ] && return 0
  cmake -S "$(unpack tinyxml2)" -B "$deps/build/$name-tinyxml2" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$into" -DBUILD_SHARED_LIBS=OFF \
    -Dtinyxml2_BUILD_TESTING=OFF >/dev/null
  cmake --build "$deps/build/$name-tinyxml2" -j"$jobs" >/dev/null
  cmake --install "$deps/build/$name-tinyxml2" >/dev/null
}

# The game only hashes with SHA-256: no TLS, no certificates, no legacy ciphers, which takes
# most of the compiling away.
libcrypto_options=(no-shared no-asm no-tests no-apps no-docs no-module no-dso no-engine
  no-ui-console no-ssl no-tls no-dtls no-cms no-ct no-ocsp no-ts no-srp no-cmp no-http no-comp
  no-idea no-rc2 no-rc4 no-rc5 no-md4 no-mdc2 no-whirlpool no-seed no-camellia no-bf no-cast
  no-sm2 no-sm3 no-sm4 no-aria no-siphash no-gost no-ec2m no-quic no-ocb no-scrypt no-sctp
  no-srtp no-psk no-deprecated)

# The web's libcrypto leaves out more: every byte of it is downloaded before the title, and the
# game needs SHA-256 through EVP alone, with no error texts and no configuration file.
web_libcrypto_options=(no-argon2 no-blake2 no-chacha no-poly1305 no-cmac no-des no-dh no-dsa
  no-ec no-ecx no-ml-dsa no-ml-kem no-slh-dsa no-legacy no-rmd160 no-siv no-err
  no-autoload-config no-multiblock no-filenames)

# libcrypto_built PREFIX EXTRA-OPTIONS: whether PREFIX holds a libcrypto built with these options
# beyond the common ones. Its record of them lies beside it; one without a record had none.
libcrypto_built() {
  [ -f "$1/lib/libcrypto.a" ] && [ "$(cat "$1/lib/libcrypto.options" 2>/dev/null)" = "$2" ]
}

# build_libcrypto_for NAME PREFIX EXTRA-OPTIONS CONFIGURE-ARGS...: OpenSSL's libcrypto alone,
# static and in plain C, so the game keeps hashing through the same EVP calls on every platform.
# Built again when the extra options (one string, maybe empty) changed.
build_libcrypto_for() {
  local name=$1 into=$2 extra=$3
  shift 3
  libcrypto_built "$into" "$extra" && return 0
  local src="$deps/build/$name-openssl"
  rm -rf "$src"
  mkdir -p "$src" "$into/lib" "$into/include"
  tar -xf "$(ls "$deps/src/openssl_"*.orig.tar.* | head -n1)" -C "$src" --strip-components=1
  # shellcheck disable=SC2086
  (cd "$src" && "$@" "${libcrypto_options[@]}" $extra >/dev/null && make -j"$jobs" build_generated >/dev/null && make -j"$jobs" libcrypto.a >/dev/null)
  rm -rf "$into/include/openssl"
  cp -r "$src/include/openssl" "$into/include/"
  # The library replaces the old one in one step: a build linking meanwhile gets one or the other.
  cp "$src/libcrypto.a" "$into/lib/libcrypto.a.new"
  mv "$into/lib/libcrypto.a.new" "$into/lib/libcrypto.a"
  if [ -n "$extra" ]; then
    echo "$extra" >"$into/lib/libcrypto.options"
  else
    rm -f "$into/lib/libcrypto.options"
  fi
}

build_mingw_deps() {
  build_mingw_glfw
  build_raylib_for mingw "$mingw_toolchain" "$mingw_prefix" -DPLATFORM=Desktop -DUSE_EXTERNAL_GLFW=ON
  build_tinyxml2_for mingw "$mingw_toolchain" "$mingw_prefix"
  build_libcrypto_for mingw "$mingw_prefix" "" ./Configure mingw64 --cross-compile-prefix=x86_64-w64-mingw32-
}

# raylib's GLFW web back end needs functions this emscripten lacks; its RGFW one does not.
build_web_deps() {
  build_raylib_for web "$web_toolchain" "$web_prefix" -DPLATFORM=WebRGFW
  build_tinyxml2_for web "$web_toolchain" "$web_prefix"
  # No threads, sockets or locked memory in the browser.
  build_libcrypto_for web "$web_prefix" "${web_libcrypto_options[*]}" env CC=emcc AR=emar RANLIB=emranlib ./Configure linux-generic32 \
    no-threads no-sock no-afalgeng no-secure-memory no-async
}

if ! libcrypto_built "$mingw_prefix" "" || ! libcrypto_built "$web_prefix" "${web_libcrypto_options[*]}" ||
  [ ! -f "$mingw_prefix/lib/libraylib.a" ] || [ ! -f "$web_prefix/lib/libraylib.a" ]; then
  fetch_sources glfw3/trixie raylib/sid tinyxml2/trixie
  fetch_source openssl
  echo "setup: building the Windows and web dependencies into .deps/ (several minutes, once)"
  build_mingw_deps
  build_web_deps
fi
