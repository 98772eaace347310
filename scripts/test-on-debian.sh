#!/usr/bin/env bash
# Runs the README's test command on clean Debian releases: for each suite, a
# fresh minimal chroot (copied from a base made once with mmdebstrap, with
# the packages the tests need installed once and kept), the committed tree
# copied in, and scripts/test.sh run inside as a new user would.
# Prints one line a suite and ends non-zero when any suite failed; an
# interrupted run removes its chroots and ends what runs in them. Needs root.
#   test-on-debian.sh SUITE...          e.g. test-on-debian.sh bookworm trixie testing
# Environment:
#   ORVINTA_DEBIAN_CACHE  where the bases are kept (/var/cache/orvinta-debian)
#   ORVINTA_DEBIAN_LOGS   where the logs go (/var/tmp/orvinta-debian-logs)
#   DEBIAN_MIRROR         the mirror to make bases from (mmdebstrap's default)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/debian-chroot.sh

if [[ $# -eq 0 ]]; then
  echo "usage: test-on-debian.sh SUITE..." >&2
  exit 2
fi
require_root
for suite in "$@"; do
  check_suite_name "$suite"
done
end_with_cleanup
scripts/install-deps.sh --chroots

logs=${ORVINTA_DEBIAN_LOGS:-/var/tmp/orvinta-debian-logs}
mkdir -p "$logs"

failed=0
for suite in "$@"; do
  log=$logs/$suite.log
  started=$(date +%s)
  if ! interruptibly make_base "$suite" >"$logs/$suite-base.log" 2>&1; then
    echo "$suite: the base could not be made, see $logs/$suite-base.log"
    failed=1
    continue
  fi
  # What the tests install is installed once and kept (prepare_root), until
  # the base or the install scripts change.
  if ! interruptibly prepare_root "$suite" tests "scripts/install-deps.sh --tests" \
    >"$logs/$suite-packages.log" 2>&1; then
    echo "$suite: the packages could not be installed, see $logs/$suite-packages.log"
    failed=1
    continue
  fi
  root=$(new_root "$suite" tests)
  result=passed
  interruptibly run_in_root "$root" ./scripts/test.sh >"$log" 2>&1 || { result=failed; failed=1; }
  # shellcheck disable=SC2016 # dpkg-query's own format, not the shell's
  sfml_version=$(chroot "$root" dpkg-query -W -f='${Version}' libsfml-dev 2>/dev/null ||
    echo "not installed")
  remove_root "$root"
  echo "$suite: SFML ${sfml_version%%+*}: $result in $(($(date +%s) - started)) s, log: $log"
done
exit "$failed"
