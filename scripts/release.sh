#!/usr/bin/env bash
# ./release: builds dist/kelvora-windows-x64.zip, dist/kelvora-web/ (and the same as
# dist/kelvora-web.zip, index.html at its root, as HTML5 game hosts take it) and the Debian package
# from the same sources, then runs the Windows and web smoke tests (./test checks the package).
# ./release web (or windows, or deb, or any of them) builds and checks only those.
# Exits non-zero when a build or a smoke test fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

dist="$root/dist"
files="$root/build/release/files"
jobs=$(($(nproc) < 2 ? $(nproc) : 2))
font=/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf
summary=()

timed() { # timed LABEL COMMAND...: runs a step, remembers how long it took, returns its status
  local label=$1 start rc=0
  shift
  start=$(date +%s)
  echo "release: $label"
  # In the background so that set -e still stops the step at its first failing command (it is
  # ignored inside anything whose status is tested).
  "$@" &
  wait $! || rc=$?
  summary+=("$label: $(($(date +%s) - start)) s$([ $rc = 0 ] || echo ", FAILED ($rc)")")
  return $rc
}

# What every player build ships besides the program: the simulated disk as shipped and the
# assets the Linux build generated, with the console font and its licence.
prepare_files() {
  rm -rf "$files"
  mkdir -p "$files"
  cp -r data/apps "$files/apps"
  cp -r build/assets "$files/assets"
  cp "$font" "$files/assets/Arial.ttf"
  # The languages: translated disks and the catalogues the Linux build compiled.
  mkdir -p "$files/lang"
  [ ! -d data/lang ] || cp -r data/lang/. "$files/lang/"
  [ ! -d build/lang ] || cp -r build/lang/. "$files/lang/"
  {
    echo "assets/Arial.ttf is Liberation Sans Regular from Debian's fonts-liberation package,"
    echo "shipped under the name the game loads. Its licence follows, then the GPL it refers to."
    echo
    cat /usr/share/doc/fonts-liberation/copyright
    echo
    cat /usr/share/common-licenses/GPL-2
  } >"$files/assets/Arial.ttf.LICENSE.txt"
}

build_windows() {
  local out="$root/build/windows" stage="$root/build/release/kelvora"
  # The Linux build draws the icon in the usual sizes; Windows takes them as one .ico.
  convert build/icons/kelvora-{16,24,32,48,64,256}.png build/icons/kelvora.ico
  cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DKELVORA_DEPS_PREFIX="$root/.deps/mingw" \
    -DKELVORA_WINDOWS_ICON="$root/build/icons/kelvora.ico" >/dev/null
  cmake --build "$out" --target kelvora -j"$jobs"
  x86_64-w64-mingw32-strip "$out/kelvora.exe"
  rm -rf "$stage" "$dist/kelvora-windows-x64.zip"
  mkdir -p "$stage" "$dist"
  cp "$out/kelvora.exe" "$stage/"
  cp -r "$files/apps" "$files/assets" "$files/lang" "$stage/"
  # Windows' Notepad wants CRLF line ends in the read-me.
  sed 's/$/\r/' packaging/windows/README.txt >"$stage/README.txt"
  # And in each language the game speaks, README-<code>.txt beside it.
  for po in po/*.po; do
    code=$(basename "$po" .po)
    bash scripts/po.sh readme "$code" "$out/README-$code.txt"
    sed 's/$/\r/' "$out/README-$code.txt" >"$stage/README-$code.txt"
  done
  (cd "$(dirname "$stage")" && zip -q -r -9 "$dist/kelvora-windows-x64.zip" kelvora)
}

build_web() {
  local out="$root/build/web"
  # Debian's emscripten keeps its prebuilt system libraries in a frozen cache under /usr/share;
  # pointing EM_CACHE elsewhere would make it try to rebuild them, which it may not do.
  unset EM_CACHE
  # The linker's JavaScript step needs the node modules Debian installs outside node's own path.
  export NODE_PATH=/usr/share/nodejs:/usr/lib/nodejs${NODE_PATH:+:$NODE_PATH}
  # Each language's name in a catalogue that holds nothing else, for the program's own files: the
  # page brings the language's whole catalogue and disk when the player's language asks for them.
  local po code languages=""
  rm -rf "$files/langnames"
  for po in po/*.po; do
    code=$(basename "$po" .po)
    [ -d "$files/lang/$code" ] || continue
    mkdir -p "$files/langnames/$code"
    msggrep --msgid -E -e '^English$' "$po" | msgfmt -o "$files/langnames/$code/kelvora.mo" -
    languages+="${languages:+ }$code"
  done
  cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/emscripten.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DKELVORA_DEPS_PREFIX="$root/.deps/web" \
    -DKELVORA_WEB_FILES="$files" >/dev/null
  cmake --build "$out" --target kelvora -j"$jobs"
  local web="$dist/kelvora-web" last=""
  last=$(cat "$root/build/release/web-wasm-size" 2>/dev/null || true)
  rm -rf "$web" "$dist/kelvora-web.zip"
  mkdir -p "$web"
  # The build's name is a digest of everything it is made of. The program's files carry it in
  # their names, so a browser or a host never serves one build's page with another's files; the
  # page and the service worker learn the names (and the loading bar the sizes) from the release.
  # The languages' packages are the page's too, but a player gets only those of the languages
  # played (the service worker keeps those, not the others).
  local hash names="" list="\"favicon.png\"" sizes="" f stem ext langs="" langfiles="" lang=()
  for code in $languages; do
    lang+=("kelvora-lang-$code.js" "kelvora-lang-$code.data")
    langs+="${langs:+,}\"$code\""
  done
  hash=$(cat "$out"/kelvora.{js,wasm,data} "$out"/kelvora-media.{js,data} \
    "${lang[@]/#/$out/}" packaging/web/index.html packaging/web/sw.js po/*.po \
    build/icons/kelvora-32.png | sha256sum | cut -c1-16)
  for f in kelvora.js kelvora.wasm kelvora.data kelvora-media.js kelvora-media.data "${lang[@]}"; do
    stem=${f%.*} ext=${f##*.}
    cp "$out/$f" "$web/$stem.$hash.$ext"
    names+="${names:+,}\"$f\":\"$stem.$hash.$ext\""
    if [[ $f == kelvora-lang-* ]]; then
      langfiles+="${langfiles:+,}\"$stem.$hash.$ext\""
    else
      list+=",\"$stem.$hash.$ext\""
    fi
    sizes+="${sizes:+,}\"$f\":$(stat -c %s "$out/$f")"
  done
  # The build writes kelvora.js (not emscripten's own HTML page); index.html and sw.js are ours.
  # The page's own words in every language come from the catalogues, as the game's do.
  sed "s|/\*KELVORA_BUILD\*/null|{\"hash\":\"$hash\",\"files\":{$names},\"sizes\":{$sizes},\"languages\":[$langs]}|" \
    packaging/web/index.html | python3 scripts/pagewords.py po >"$web/index.html"
  sed "s|/\*KELVORA_BUILD\*/null|{\"hash\":\"$hash\",\"files\":[$list],\"languages\":[$langfiles]}|" \
    packaging/web/sw.js >"$web/sw.js"
  for f in index.html sw.js; do
    grep -q "\"hash\":\"$hash\"" "$web/$f" || { echo "release: no build name in $f" >&2; return 1; }
  done
  cp build/icons/kelvora-32.png "$web/favicon.png"
  cp packaging/web/HOSTING.txt "$web/"
  # Compressed copies for hosts that serve them (HOSTING.txt), of every file they make smaller.
  local copy
  for f in "$web"/*.html "$web"/*.js "$web"/*.wasm "$web"/*.data; do
    gzip -9 -n -k -f "$f"
    brotli -q 11 -k -f "$f"
    for copy in "$f.gz" "$f.br"; do
      [ $(($(stat -c %s "$copy") * 100)) -lt $(($(stat -c %s "$f") * 95)) ] || rm "$copy"
    done
  done
  (cd "$web" && zip -q -r -9 "$dist/kelvora-web.zip" .)
  # The program's size beside the last build's, for the summary (this runs in a subshell).
  local before="none before" wasm title br gz
  [ -z "$last" ] || before="$((last / 1024)) KiB"
  wasm=$(stat -c %s "$out/kelvora.wasm")
  echo "$wasm" >"$root/build/release/web-wasm-size"
  title=("$web"/kelvora."$hash".{js,wasm,data})
  br=0 gz=0
  for f in "${title[@]}"; do
    br=$((br + $(stat -c %s "$([ -f "$f.br" ] && echo "$f.br" || echo "$f")")))
    gz=$((gz + $(stat -c %s "$([ -f "$f.gz" ] && echo "$f.gz" || echo "$f")")))
  done
  echo "$((wasm / 1024)) KiB kelvora.wasm (last build: $before);" \
    "the title waits for $(($(cat "${title[@]}" | wc -c) / 1024)) KiB, $((br / 1024)) KiB as brotli, $((gz / 1024)) KiB as gzip;" \
    "the music and the ending's frames follow: $(($(cat "$web"/kelvora-media."$hash".{js,data} | wc -c) / 1024)) KiB;" \
    "each language when chosen: $(($(cat "$web"/kelvora-lang-*."$hash".{js,data} | wc -c) / 1024)) KiB for all;" \
    "build $hash" >"$root/build/release/web-size.txt"
}

smoke_windows() { bash packaging/windows/smoke.sh "$dist/kelvora-windows-x64.zip" "$dist/screenshots/windows"; }

# Played from the upload zip, unpacked as a game host would serve it.
smoke_web() {
  local served="$root/build/release/web-served"
  rm -rf "$served"
  mkdir -p "$served"
  unzip -q "$dist/kelvora-web.zip" -d "$served"
  [ -f "$served/index.html" ] || { echo "release: kelvora-web.zip has no index.html at its root" >&2; return 1; }
  (cd packaging/web/smoke && npm ci --no-audit --no-fund --loglevel=error) &&
    node packaging/web/smoke/smoke.mjs "$served" "$dist/screenshots/web" "$root/data/apps/homedir"
}

# ./release windows, ./release web or ./release deb builds (and smoke-tests) only those.
wanted=("$@")
[ ${#wanted[@]} -gt 0 ] || wanted=(windows web deb)
for w in "${wanted[@]}"; do
  case $w in
    windows | web | deb) ;;
    *) echo "usage: ./release [windows] [web] [deb]" >&2 && exit 2 ;;
  esac
done
want() { [[ " ${wanted[*]} " == *" $1 "* ]]; }

timed "set-up (toolchains, cross-built libraries)" bash scripts/setup.sh --release
timed "Linux build and generated assets" bash scripts/build.sh
prepare_files
if want windows; then timed "Windows build" build_windows; fi
if want web; then timed "web build" build_web; fi
if want deb; then timed "Debian package" bash scripts/package.sh; fi

status=0
if want windows; then timed "Windows smoke test" smoke_windows || status=1; fi
if want web; then timed "web smoke test" smoke_web || status=1; fi

echo "release: ---"
printf 'release: %s\n' "${summary[@]}"
if want windows; then
  echo "release: $(du -k "$dist/kelvora-windows-x64.zip" | cut -f1) KiB dist/kelvora-windows-x64.zip"
fi
if want web; then
  echo "release: $(du -sk "$dist/kelvora-web" | cut -f1) KiB dist/kelvora-web/, $(du -k "$dist/kelvora-web.zip" | cut -f1) KiB dist/kelvora-web.zip"
  echo "release: web program: $(cat "$root/build/release/web-size.txt" 2>/dev/null || echo "not built")"
fi
[ $status = 0 ] && echo "release: all smoke tests passed" || echo "release: a smoke test FAILED"
exit $status
