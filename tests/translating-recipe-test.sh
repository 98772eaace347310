#!/usr/bin/env bash
# docs/translating.md's recipe for adding a language works as written: in a
# copy of the tree, built once, the recipe's commands (read from the doc
# itself) add Swedish to po/ and po/LINGUAS, its messages are "translated"
# (each the English text after "SV: "), and a plain `cmake --build` must
# then give a program that speaks Swedish, a desktop entry that does too,
# and catalogues that tests/po-test.sh passes.
#   translating-recipe-test.sh SOURCE_DIR
set -euo pipefail

source_dir=$(realpath "$1")
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

tree=$workdir/tree
mkdir "$tree"
tar -C "$source_dir" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$tree" -xf -
cd "$tree"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORVINTA_BUILD_TESTS=OFF >"$workdir/configure.log"
cmake --build build -j "${JOBS:-$(nproc)}" --target orvinta orvinta_translated_metadata \
  >"$workdir/build.log" 2>&1 || fail "the copy does not build: $(tail -20 "$workdir/build.log")"

# The doc's first command block under "Adding a language", as it stands.
recipe=$(awk '/^## Adding a language/ { section = 1 }
  section && /^```sh$/ { block = 1; next }
  block && /^```$/ { exit }
  block { print }' "$source_dir/docs/translating.md")
[[ $recipe == *"po/sv.po"* ]] || fail "the doc's recipe does not make po/sv.po: $recipe"
bash -euo pipefail -c "$recipe" >"$workdir/recipe.log" 2>&1 ||
  fail "the recipe failed: $(cat "$workdir/recipe.log")"
msgen po/sv.po | msgfilter --keep-header -o "$workdir/sv.po" sed -e 's/^/SV: /' \
  2>"$workdir/translate.log" || fail "the messages could not be filled in: $(cat "$workdir/translate.log")"
mv "$workdir/sv.po" po/sv.po

cmake --build build -j "${JOBS:-$(nproc)}" --target orvinta orvinta_translated_metadata \
  >"$workdir/rebuild.log" 2>&1 || fail "the plain build failed: $(tail -20 "$workdir/rebuild.log")"
# Where no display can be opened, the program says so in the user's language.
said=$(env -u LC_ALL -u LC_MESSAGES -u DISPLAY LANGUAGE=sv LANG=sv_SE.UTF-8 build/orvinta 2>&1 ||
  true)
[[ $said == "orvinta: SV: "* ]] || fail "the program does not speak Swedish: $said"
grep -q '^Comment\[sv\]=SV: ' build/orvinta.desktop ||
  fail "the desktop entry has no Swedish comment"
tests/po-test.sh "$tree" >"$workdir/po-test.log" 2>&1 ||
  fail "po-test.sh fails the new catalogue: $(cat "$workdir/po-test.log")"
echo "PASS: the recipe added Swedish to the program and its desktop entry with a plain build"
