# shellcheck shell=bash
# The source tree as whoever builds it is handed it, sourced by the tests
# that build a copy of their own: every file but the build folders and
# git's. A copy's own build folder, build/ inside it, then lies where the
# tree's does, so that the compiler cache finds what the tree's build
# compiled.
#   copy_source_tree SOURCE_DIR COPY_DIR

copy_source_tree() {
  mkdir -p "$2" &&
    tar -C "$1" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$2" -xf -
}
