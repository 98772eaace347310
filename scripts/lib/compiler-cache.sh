# shellcheck shell=bash
# ccache in front of the compiler for the test builds, where it is
# installed, sourced by the scripts that build to test: a test run of the
# same tree, in this folder or another, compiles only what changed. Its
# cache is ccache's own (~/.cache/ccache), whose entries are written whole.
# Releases are built without it, so that their two builds stay independent.
#   use_compiler_cache    sets compiler_cache to the CMake options

# The variable is read by the scripts that source this file.
# shellcheck disable=SC2034
compiler_cache=()

# shellcheck disable=SC2034
use_compiler_cache() {
  compiler_cache=()
  if command -v ccache >/dev/null 2>&1; then
    # Paths under the tree count as relative, so that a clone elsewhere
    # (CI's) finds what this one compiled.
    export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
    compiler_cache=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
}
