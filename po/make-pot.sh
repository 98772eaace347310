#!/usr/bin/env bash
# Extracts Orvinta's translatable texts into the gettext template: the words
# in the sources (marked with Translated or Translatable), the desktop
# entry's GenericName, Comment and Keywords, and the AppStream metadata's
# summary and description. The template holds no creation date, so the same
# sources always give the same file, and it names only the files texts come
# from, not their lines, so that it changes only when the texts do.
#   make-pot.sh OUTPUT.pot
set -euo pipefail
if [[ $# -ne 1 ]]; then
  echo "usage: make-pot.sh OUTPUT.pot" >&2
  exit 2
fi
output=$(realpath -m "$1")
cd "$(dirname "$0")/.."

# The project has no address for reports, which xgettext warns of each time.
quiet() {
  "$@" 2> >(grep -v -e 'msgid-bugs-address' -e "Makevars' file" -e 'MSGID_BUGS_ADDRESS' \
    -e 'specify an --msgid-bugs-address' >&2)
}
common=(--from-code=UTF-8 --package-name=Orvinta --msgid-bugs-address= --no-wrap --add-location=file
  --add-comments=TRANSLATORS: --sort-by-file)
mapfile -t sources < <(find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort)
quiet xgettext "${common[@]}" --language=C++ -k --keyword=Translated --keyword=Translatable \
  -o "$output.tmp" "${sources[@]}"
# The texts are UTF-8, which the joins below must know.
sed -i 's/charset=CHARSET/charset=UTF-8/' "$output.tmp"
quiet xgettext "${common[@]}" --join-existing --language=Desktop -k --keyword=GenericName \
  --keyword=Comment --keyword=Keywords -o "$output.tmp" packaging/orvinta.desktop
quiet xgettext "${common[@]}" --join-existing --its=po/its/metainfo.its \
  -o "$output.tmp" packaging/org.orvinta.Orvinta.metainfo.xml
grep -v '^"POT-Creation-Date: ' "$output.tmp" >"$output"
rm "$output.tmp"
