#!/usr/bin/env bash
# Builds the Debian package dist/kelvora_<version>_<arch>.deb.
#   scripts/package.sh                       builds the game in build/package/ (no tests, no
#                                            benchmarks), then packs it
#   scripts/package.sh --build DIR           packs from a build folder that already exists (the
#                                            tests pass the one ./test made, to build nothing twice)
#   scripts/package.sh --out DIR             writes the package into DIR instead of dist/
# Prints the package's path on the last line.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/package"
out="$root/dist"
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=${2:?--build needs a folder}; shift 2 ;;
    --out) out=${2:?--out needs a folder}; shift 2 ;;
    *) echo "package: unknown argument $1" >&2; exit 2 ;;
  esac
done

bash "$root/scripts/setup.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORA_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target kelvora_package_parts -j"$(nproc)" >/dev/null

# CPack works in a folder of its own, so two packagings of one build never meet.
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvora-cpack-XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack --config CPackConfig.cmake -B "$work" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log" >&2
  echo "package: cpack failed" >&2
  exit 1
}
debs=("$work"/kelvora_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "package: cpack made no package" >&2; exit 1; }
mkdir -p "$out"
mv -f "${debs[0]}" "$out/"
echo "$out/$(basename "${debs[0]}")"
