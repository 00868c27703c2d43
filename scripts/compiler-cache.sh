#!/usr/bin/env bash
# Sourced by the build scripts: every compile goes through ccache, so a later run on the same machine (another
# build tree, another checkout of the project) reuses what was compiled. The cache lives in the user's cache
# folder (CCACHE_DIR overrides it). Paths under the checkout are hashed relative to it and the build folder is
# left out of the hash, so two checkouts share one cache. Sets CACHE_ARGS for cmake's configure step.
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CACHE_ARGS=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
  export CCACHE_BASEDIR="$repo_root"
  export CCACHE_NOHASHDIR=1
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
  # __DATE__ and __TIME__ are not used, so they need not defeat the cache.
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros}"
  CACHE_ARGS=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
else
  echo "ccache not found: compiling without a compiler cache"
fi
