#!/usr/bin/env bash
# Runs the README's test command on clean Debian releases: for each suite, a
# fresh minimal chroot (on a base made once with mmdebstrap, with the
# packages the tests need installed once and kept; each suite's prepared
# while the one before it is tested), the committed tree copied in, and
# scripts/test.sh run inside as a new user would.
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

# prepare_suite SUITE: makes the suite's base and its root with what the
# tests install (kept, until the base or the install scripts change); says
# what failed, and ends with 1 for a base and 2 for the packages.
prepare_suite() {
  if ! make_base "$1" >"$logs/$1-base.log" 2>&1; then
    echo "$1: the base could not be made, see $logs/$1-base.log"
    return 1
  fi
  if ! prepare_root "$1" tests "scripts/install-deps.sh --tests" \
    >"$logs/$1-packages.log" 2>&1; then
    echo "$1: the packages could not be installed, see $logs/$1-packages.log"
    return 2
  fi
}

# Each suite's root is prepared while the suite before it is tested.
suites=("$@")
declare -A preparing
prepare_suite "${suites[0]}" &
preparing[${suites[0]}]=$!
failed=0
for i in "${!suites[@]}"; do
  suite=${suites[i]}
  log=$logs/$suite.log
  started=$(date +%s)
  prepared=0
  wait "${preparing[$suite]}" || prepared=$?
  if [[ $((i + 1)) -lt ${#suites[@]} ]]; then
    prepare_suite "${suites[i + 1]}" &
    preparing[${suites[i + 1]}]=$!
  fi
  if [[ $prepared -ne 0 ]]; then
    failed=1
    continue
  fi
  root=$(new_root "$suite" tests)
  result=passed
  interruptibly run_in_root "$root" ./scripts/test.sh >"$log" 2>&1 || { result=failed; failed=1; }
  # shellcheck disable=SC2016 # dpkg-query's own format, not the shell's
  sfml_version=$(run_in_root "$root" "dpkg-query -W -f='\${Version}' libsfml-dev" 2>/dev/null ||
    echo "not installed")
  remove_root "$root"
  echo "$suite: SFML ${sfml_version%%+*}: $result in $(($(date +%s) - started)) s, log: $log"
done
exit "$failed"
