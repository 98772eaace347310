#!/usr/bin/env bash
# Makes the release of the current commit twice, under conditions that must
# not matter, and checks that every file is the same: the second run comes
# from a clone in another folder, later, with umask 002 instead of 022,
# another time zone and another locale. The first takes what the compiler
# cache holds from the releases before it; the second compiles every object
# afresh, so that each is still compiled twice, the second time under the
# other conditions. Names each file that differs and, where diffoscope is
# installed, shows where. Both releases must also pass
# their own sha256sum -c.
#   test-release.sh
set -euo pipefail
cd "$(dirname "$0")/.."

maintainer="Orvinta Release Test <release-test@orvinta.org>"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone --quiet "$PWD" "$work/elsewhere/orvinta"
git -C "$work/elsewhere/orvinta" checkout --quiet "$(git rev-parse HEAD)"

(umask 022 && TZ=UTC LC_ALL=C.UTF-8 ORVINTA_MAINTAINER=$maintainer ORVINTA_COMPILER_CACHE=on \
  scripts/release.sh "$work/first") >"$work/first.log" 2>&1 ||
  { cat "$work/first.log" >&2; exit 1; }
(umask 002 && TZ=Pacific/Chatham LC_ALL=C ORVINTA_MAINTAINER=$maintainer ORVINTA_COMPILER_CACHE=off \
  "$work/elsewhere/orvinta/scripts/release.sh" "$work/second") >"$work/second.log" 2>&1 ||
  { cat "$work/second.log" >&2; exit 1; }

status=0
for release in first second; do
  (cd "$work/$release" && sha256sum --quiet -c SHA256SUMS) || {
    echo "FAIL: the $release release does not match its SHA256SUMS" >&2
    status=1
  }
done
files=$(cd "$work/first" && ls)
if [[ $files != "$(cd "$work/second" && ls)" ]]; then
  echo "FAIL: the two releases hold different files:" >&2
  diff <(echo "$files") <(cd "$work/second" && ls) >&2 || true
  status=1
fi
for file in $files; do
  if ! cmp -s "$work/first/$file" "$work/second/$file"; then
    echo "FAIL: $file differs between the two builds" >&2
    if command -v diffoscope >/dev/null 2>&1; then
      diffoscope "$work/first/$file" "$work/second/$file" >&2 || true
    fi
    status=1
  fi
done
if [[ $status -eq 0 ]]; then
  echo "PASS: two builds of $(git rev-parse --short HEAD) made the same bytes:"
  cat "$work/first/SHA256SUMS"
fi
exit "$status"
