#!/usr/bin/env bash
# docs/translating.md's two recipes work as written, in a copy of the tree
# built once, each with the commands read from the doc itself:
# - Adding a language: Swedish is added to po/ and po/LINGUAS, its messages
#   "translated" (each the English text after "SV: "), and a plain
#   `cmake --build` must then give a program that speaks Swedish, a desktop
#   entry that does too, and a Swedish catalogue that tests/po-test.sh finds
#   complete (the other catalogues are not this recipe's).
# - Rewording a text: the message for a missing DISPLAY is reworded in the
#   sources; after the doc's refresh every catalogue holds it fuzzy, its old
#   English kept as the previous text, and no backup file; po-test.sh passes
#   with a warning and fails with --complete; the rebuilt program says the
#   new English words under a German locale; once the German entry is
#   translated again (its flag and old text removed), it speaks German again.
#   translating-recipe-test.sh SOURCE_DIR
set -euo pipefail

source_dir=$(realpath "$1")
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# recipe SECTION: the doc's first command block under that heading.
recipe() {
  awk -v heading="## $1" '$0 == heading { section = 1 }
    section && /^```sh$/ { block = 1; next }
    block && /^```$/ { exit }
    block { print }' "$source_dir/docs/translating.md"
}
build() {
  cmake --build build -j "${JOBS:-$(nproc)}" --target orvinta orvinta_translated_metadata \
    >"$workdir/build.log" 2>&1 || fail "the copy does not build: $(tail -20 "$workdir/build.log")"
}
# said LANGUAGE LOCALE: why the program cannot start without a display.
said() {
  env -u LC_ALL -u LC_MESSAGES -u DISPLAY LANGUAGE="$1" LANG="$2" build/orvinta 2>&1 || true
}

tree=$workdir/tree
. "$source_dir/scripts/lib/source-tree.sh"
copy_source_tree "$source_dir" "$tree"
cd "$tree"
# Through the compiler cache, as the test builds are: each copy is in a
# folder of its own, and what the tree's build and earlier copies compiled
# is found.
. scripts/lib/compiler-cache.sh
use_compiler_cache
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORVINTA_BUILD_TESTS=OFF "${compiler_cache[@]}" \
  >"$workdir/configure.log"
build

adding=$(recipe "Adding a language")
[[ $adding == *"po/sv.po"* ]] || fail "the doc's recipe does not make po/sv.po: $adding"
bash -euo pipefail -c "$adding" >"$workdir/recipe.log" 2>&1 ||
  fail "the recipe failed: $(cat "$workdir/recipe.log")"
msgen po/sv.po | msgfilter --keep-header -o "$workdir/sv.po" sed -e 's/^/SV: /' \
  2>"$workdir/translate.log" || fail "the messages could not be filled in: $(cat "$workdir/translate.log")"
mv "$workdir/sv.po" po/sv.po
build
# Where no display can be opened, the program says so in the user's language.
swedish=$(said sv sv_SE.UTF-8)
[[ $swedish == "orvinta: SV: "* ]] || fail "the program does not speak Swedish: $swedish"
grep -q '^Comment\[sv\]=SV: ' build/orvinta.desktop ||
  fail "the desktop entry has no Swedish comment"
tests/po-test.sh --complete "$tree" sv >"$workdir/po-test.log" 2>&1 ||
  fail "po-test.sh fails the new catalogue: $(cat "$workdir/po-test.log")"
echo "PASS: the recipe added Swedish to the program and its desktop entry with a plain build"

old_text="cannot open an X display: DISPLAY is not set"
new_text="no X display to open: DISPLAY is not set"
german=$(said de de_DE.UTF-8)
[[ $german != "orvinta: $old_text"* ]] || fail "the program does not speak German: $german"
grep -rlF "\"$old_text" src | xargs sed -i "s/\"$old_text/\"$new_text/"
rewording=$(recipe "Rewording a text")
[[ $rewording == *msgmerge* ]] || fail "the doc's rewording recipe merges nothing: $rewording"
bash -euo pipefail -c "$rewording" >"$workdir/rewording.log" 2>&1 ||
  fail "the rewording recipe failed: $(cat "$workdir/rewording.log")"
for po in po/*.po; do
  entry=$(msgattrib --no-wrap --only-fuzzy "$po" | grep -A3 -F "#| msgid \"$old_text") ||
    fail "$po does not keep the reworded message fuzzy with its old text"
  [[ $entry == *"msgid \"$new_text"* ]] || fail "$po: the fuzzy entry is not the new text: $entry"
done
backups=$(find po -name '*~')
[[ -z $backups ]] || fail "the recipe leaves backups: $backups"
tests/po-test.sh "$tree" >"$workdir/po-test.log" 2>&1 ||
  fail "po-test.sh fails the fuzzy catalogues: $(cat "$workdir/po-test.log")"
grep -q '^WARNING: de: .* 1 fuzzy' "$workdir/po-test.log" ||
  fail "po-test.sh does not warn of the fuzzy message: $(cat "$workdir/po-test.log")"
! tests/po-test.sh --complete "$tree" >/dev/null 2>&1 ||
  fail "po-test.sh --complete passes a fuzzy catalogue"
build
english=$(said de de_DE.UTF-8)
[[ $english == "orvinta: $new_text"* ]] ||
  fail "the reworded message, fuzzy, is not said in English: $english"

msgattrib --no-wrap --clear-fuzzy --clear-previous -o po/de.po po/de.po
build
[[ $(said de de_DE.UTF-8) == "$german" ]] ||
  fail "the message translated again is not said in German: $(said de de_DE.UTF-8)"
echo "PASS: the reworded message was fuzzy in every catalogue, said in English until translated again"
