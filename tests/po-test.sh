#!/usr/bin/env bash
# The translations are sound and in step with the sources: every catalogue
# of po/LINGUAS passes msgfmt's checks without errors (its format strings
# among them), and po/orvinta.pot is what po/make-pot.sh makes from today's
# sources. A message that a reworded or new English text left fuzzy or
# untranslated, or one left from a text the program no longer has, is a
# warning: the program says the English words until it is translated again
# (docs/translating.md). With --complete, as for a release, each is a
# failure: every message translated, none fuzzy, none missing, none left
# over. Given languages, only their catalogues are checked.
#   po-test.sh [--complete] SOURCE_DIR [LANGUAGE...]
set -euo pipefail
complete=false
if [[ ${1:-} == --complete ]]; then
  complete=true
  shift
fi
source_dir=$1
shift
if [[ $# -eq 0 ]]; then
  mapfile -t languages < <(grep -v '^#' "$source_dir/po/LINGUAS")
else
  languages=("$@")
fi
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT

failures=0
warnings=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# Incomplete: a failure with --complete, else a warning.
incomplete() {
  if $complete; then
    fail "$@"
  else
    echo "WARNING: $*" >&2
    warnings=$((warnings + 1))
  fi
}

"$source_dir/po/make-pot.sh" "$workdir/orvinta.pot"
if ! diff -u "$source_dir/po/orvinta.pot" "$workdir/orvinta.pot" >"$workdir/pot.diff"; then
  fail "po/orvinta.pot is not what the sources give; refresh it and the catalogues" \
    "as docs/translating.md says (po/make-pot.sh, then msgmerge):"
  cat "$workdir/pot.diff" >&2
fi
template_count=$(msgattrib --no-wrap --no-obsolete "$workdir/orvinta.pot" | grep -c '^msgid "..*"$' || true)

# count CATALOGUE MSGATTRIB_OPTION...: how many messages of the catalogue
# msgattrib keeps with these options (the header is no message).
count() {
  local catalogue=$1
  shift
  msgattrib --no-wrap --no-obsolete "$@" "$catalogue" | grep -c '^msgid "..*"$' || true
}

for language in "${languages[@]}"; do
  catalogue=$source_dir/po/$language.po
  # msgfmt's errors fail the catalogue; its warnings (a header field msginit
  # left as it was, say) do not.
  if ! errors=$(msgfmt --check -o /dev/null "$catalogue" 2>&1); then
    fail "$language: msgfmt --check finds errors: $errors"
    continue
  fi
  translated=$(count "$catalogue" --translated --no-fuzzy)
  fuzzy=$(count "$catalogue" --only-fuzzy)
  untranslated=$(count "$catalogue" --untranslated)
  if [[ $translated -ne $template_count || $fuzzy -ne 0 || $untranslated -ne 0 ]]; then
    incomplete "$language: $translated of the template's $template_count messages translated," \
      "$fuzzy fuzzy, $untranslated untranslated"
  fi
  # Every text of the template is in the catalogue, and nothing else is.
  msgcmp --use-untranslated "$catalogue" "$workdir/orvinta.pot" 2>"$workdir/msgcmp" ||
    incomplete "$language lacks texts of the template; merge it as docs/translating.md says:" \
      "$(cat "$workdir/msgcmp")"
  extra=$(msgcomm --no-wrap --less-than=2 --unique "$catalogue" "$workdir/orvinta.pot" | grep -c '^msgid "..*"$' || true)
  [[ $extra -eq 0 ]] || incomplete "$language has $extra messages the template lacks"
  echo "$language: $translated of $template_count messages translated"
done

if [[ $failures -ne 0 ]]; then
  exit 1
fi
catalogues=${#languages[@]}
if [[ $warnings -ne 0 ]]; then
  echo "PASS, with $warnings warnings: $catalogues catalogues sound, not all complete"
else
  echo "PASS: $catalogues catalogues, each with all $template_count messages"
fi
