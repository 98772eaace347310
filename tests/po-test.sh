#!/usr/bin/env bash
# The translations are complete and in step with the sources: every
# catalogue of po/LINGUAS passes msgfmt's checks without errors, with every
# message translated (none fuzzy, none missing, none left from texts the
# program no longer has), and po/orvinta.pot is what po/make-pot.sh makes
# from today's sources.
#   po-test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

"$source_dir/po/make-pot.sh" "$workdir/orvinta.pot"
if ! diff -u "$source_dir/po/orvinta.pot" "$workdir/orvinta.pot" >"$workdir/pot.diff"; then
  fail "po/orvinta.pot is not what the sources give; run po/make-pot.sh po/orvinta.pot:"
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

while read -r language <&3; do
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
    fail "$language: $translated of the template's $template_count messages translated," \
      "$fuzzy fuzzy, $untranslated untranslated"
  fi
  # Every text of the template is in the catalogue, and nothing else is.
  msgcmp --use-untranslated "$catalogue" "$workdir/orvinta.pot" 2>"$workdir/msgcmp" ||
    fail "$language: $(cat "$workdir/msgcmp")"
  extra=$(msgcomm --no-wrap --less-than=2 --unique "$catalogue" "$workdir/orvinta.pot" | grep -c '^msgid "..*"$' || true)
  [[ $extra -eq 0 ]] || fail "$language has $extra messages the template lacks"
  echo "$language: $translated translated messages"
done 3< <(grep -v '^#' "$source_dir/po/LINGUAS")

if [[ $failures -ne 0 ]]; then
  exit 1
fi
echo "PASS: $(grep -vc '^#' "$source_dir/po/LINGUAS") catalogues, each with all $template_count messages"
