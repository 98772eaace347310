# shellcheck shell=bash
# ccache in front of the compiler for the test builds, where it is
# installed, sourced by the scripts that build: a test run of the same tree,
# in this folder or another, compiles only what changed. Its cache is
# ccache's own (~/.cache/ccache), whose entries are written whole. The
# scripts that build a release use it only where ORVINTA_COMPILER_CACHE is
# on: a release is built without it unless asked, and of the release test's
# two builds only the first asks, so that every object is still compiled
# afresh once.
#   use_compiler_cache [BUILD_DIR [TREE]]
#                 sets compiler_cache to the CMake options, for the tree in
#                 TREE (by default this folder) built in BUILD_DIR (by
#                 default inside it)
#   release_compiler_cache [BUILD_DIR [TREE]]
#                 the same where ORVINTA_COMPILER_CACHE is on, else options
#                 that name no launcher

# The variable is read by the scripts that source this file.
# shellcheck disable=SC2034
compiler_cache=()

# shellcheck disable=SC2034
use_compiler_cache() {
  compiler_cache=()
  if command -v ccache >/dev/null 2>&1; then
    # Paths under the folder holding the tree and the build count as
    # relative, so that a clone elsewhere (CI's, a release's) finds what
    # this one compiled.
    local base build
    base=$(realpath -m "${2:-.}")
    build=$(realpath -m "${1:-$PWD}")
    while [[ $build != "$base" && $build != "$base"/* ]]; do
      base=$(dirname "$base")
    done
    # The locale changes only the compiler's messages: without this, a
    # release's builds, which set LC_ALL, would find none of the tests'.
    export CCACHE_BASEDIR=$base CCACHE_NOHASHDIR=true CCACHE_SLOPPINESS=locale
    compiler_cache=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
}

# shellcheck disable=SC2034
release_compiler_cache() {
  if [[ ${ORVINTA_COMPILER_CACHE:-off} == on ]]; then
    use_compiler_cache "$@"
  else
    compiler_cache=(-DCMAKE_CXX_COMPILER_LAUNCHER=)
  fi
}
