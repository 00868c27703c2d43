#!/usr/bin/env bash
# Builds the fuzz targets (all, or the named ones) in build/fuzz, from the copy of the sources in
# build/fuzz-src whose narrow literals are CP932 (see fuzz/README.md). Refreshes the copy first.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
python3 fuzz/cp932_tree.py . build/fuzz-src
source scripts/compiler-cache.sh
if [ ! -f build/fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S build/fuzz-src -B build/fuzz -G Ninja -DTALVENOR_FUZZ=ON -DTALVENOR_SANITIZE=ON \
    "${CACHE_ARGS[@]}"
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(ninja -C build/fuzz -t targets all | grep -o '^fuzz_[A-Za-z]*Fuzz' | sort -u)
fi
cmake --build build/fuzz -j2 --target "${targets[@]}"
