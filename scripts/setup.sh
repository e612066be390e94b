#!/usr/bin/env bash
# Installs what the build needs and is not there yet: Debian packages, then GLFW 3.4, raylib 6.0
# and a static tinyxml2 built from Debian's source packages into .deps/ of this checkout.
# With --release it also installs the cross toolchains and test tools of ./release and builds the
# Windows and web dependencies into .deps/mingw/ and .deps/web/ (scripts/setup-release.sh).
# Safe to run again: every step checks whether its result is already present.
set -euo pipefail

release=false
[ "${1:-}" = --release ] && release=true

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deps="$root/.deps"
prefix="$deps/prefix"

packages=(cmake g++ make pkg-config ca-certificates libx11-dev libxrandr-dev libxinerama-dev
  libxcursor-dev libxi-dev libgl-dev libglvnd-dev libgl1-mesa-dri libssl-dev
  libasound2 fonts-liberation fonts-noto-cjk fonttools lame xvfb xdotool xclip x11-utils imagemagick xauth
  libgtest-dev libgmock-dev googletest libbenchmark-dev debian-archive-keyring
  dpkg-dev lintian desktop-file-utils clang clang-format clang-tidy libclang-rt-dev
  libspeechd-dev speech-dispatcher speech-dispatcher-audio-plugins dbus-daemon gettext)

sudo_if_needed() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

retry() {
  local n
  for n in 1 2 3 4; do
    "$@" && return 0
    echo "setup: '$*' failed (attempt $n), retrying" >&2
    sleep $((n * 5))
  done
  return 1
}

# Only ./release needs these; ./run and ./test never pay for them. Debian's npm conflicts with
# the nodejs of some machines that bundle their own npm, so it is only asked for when missing.
release_packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev wine wine64 emscripten nodejs chromium zip unzip perl brotli)
if $release; then
  packages+=("${release_packages[@]}")
  command -v npm >/dev/null || packages+=(npm)
fi

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  retry sudo_if_needed apt-get update -q
  retry sudo_if_needed apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The archive address comes from this machine's own apt configuration.
archive_uri() {
  local uri=""
  if compgen -G "/etc/apt/sources.list.d/*.sources" >/dev/null; then
    uri=$(grep -h '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}' | grep -v security | head -n1 || true)
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(grep -E '^deb ' /etc/apt/sources.list | grep -v security | awk '{for(i=2;i<=NF;i++) if ($i ~ /^[a-z]+:\/\//) {print $i; exit}}' | head -n1 || true)
  fi
  [ -n "$uri" ] || { echo "setup: no Debian archive found in the apt configuration" >&2; exit 1; }
  echo "$uri"
}

# fetch NAME/SUITE...: downloads the source packages not downloaded yet.
fetch_sources() {
  local apt="$deps/apt" uri pkg want=()
  for pkg in "$@"; do
    compgen -G "$deps/src/${pkg%/*}_*.orig.tar.*" >/dev/null || want+=("$pkg")
  done
  [ ${#want[@]} -eq 0 ] && return 0
  uri=$(archive_uri)
  mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$deps/src"
  cat >"$apt/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri trixie main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri sid main
LIST
  local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o APT::Sandbox::User=root -q)
  retry apt-get "${opts[@]}" update
  for pkg in "${want[@]}"; do
    (cd "$deps/src" && retry apt-get "${opts[@]}" source --download-only "$pkg")
  done
}

unpack() { # name -> prints the unpacked folder
  local name=$1 tarball dir
  tarball=$(ls "$deps/src/${name}_"*.orig.tar.* | head -n1)
  dir="$deps/src/$name"
  if [ ! -d "$dir" ]; then
    mkdir -p "$dir"
    tar -xf "$tarball" -C "$dir" --strip-components=1
  fi
  echo "$dir"
}

build_glfw() {
  [ -f "$prefix/lib/libglfw3.a" ] && return 0
  local src
  src=$(unpack glfw3)
  cmake -S "$src" -B "$deps/build/glfw" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DGLFW_BUILD_WAYLAND=OFF -DGLFW_BUILD_X11=ON -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF \
    -DGLFW_BUILD_DOCS=OFF -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON >/dev/null
  cmake --build "$deps/build/glfw" -j"$(nproc)" >/dev/null
  cmake --install "$deps/build/glfw" >/dev/null
}

build_raylib() {
  [ -f "$prefix/lib/libraylib.a" ] && return 0
  local src
  src=$(unpack raylib)
  cmake -S "$src" -B "$deps/build/raylib" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DUSE_EXTERNAL_GLFW=ON -DCMAKE_PREFIX_PATH="$prefix" -DOpenGL_GL_PREFERENCE=GLVND \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_EXAMPLES=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON >/dev/null
  cmake --build "$deps/build/raylib" -j"$(nproc)" >/dev/null
  cmake --install "$deps/build/raylib" >/dev/null
}

# tinyxml2 is linked statically (Debian ships only the shared library), so the game's package
# does not depend on one tinyxml2 soname. It gets a prefix of its own: its header must not shadow
# the system's for anything that builds against the shared prefix.
build_tinyxml2() {
  [ -f "$deps/tinyxml2/lib/libtinyxml2.a" ] && return 0
  local src tmp="$deps/tinyxml2.tmp.$$"
  src=$(unpack tinyxml2)
  cmake -S "$src" -B "$deps/build/tinyxml2" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$tmp" \
    -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF -Dtinyxml2_BUILD_TESTING=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON >/dev/null
  cmake --build "$deps/build/tinyxml2" -j"$(nproc)" >/dev/null
  cmake --install "$deps/build/tinyxml2" >/dev/null
  # Another checkout sharing .deps may have finished first; either copy is the same.
  mv -T "$tmp" "$deps/tinyxml2" 2>/dev/null || rm -rf "$tmp"
}

install_packages
if [ ! -f "$prefix/lib/libraylib.a" ] || [ ! -f "$prefix/lib/libglfw3.a" ]; then
  fetch_sources glfw3/trixie raylib/sid
  echo "setup: building GLFW and raylib into .deps/ (about a minute, once)"
  build_glfw
  build_raylib
fi
if [ ! -f "$deps/tinyxml2/lib/libtinyxml2.a" ]; then
  fetch_sources tinyxml2/trixie
  echo "setup: building a static tinyxml2 into .deps/ (a few seconds, once)"
  build_tinyxml2
fi
if $release; then
  source "$root/scripts/setup-release.sh"
fi
