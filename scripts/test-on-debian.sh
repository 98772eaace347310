#!/usr/bin/env bash
# Runs the README's test command on clean Debian releases: for each suite, a
# fresh minimal chroot (copied from a base made once with mmdebstrap), the
# committed tree copied in, and scripts/test.sh run inside as a new user would.
# Prints one line a suite and ends non-zero when any suite failed. Needs root.
#   test-on-debian.sh SUITE...          e.g. test-on-debian.sh bookworm trixie testing
# Environment:
#   ORVINTA_DEBIAN_CACHE  where the bases are kept (/var/cache/orvinta-debian)
#   ORVINTA_DEBIAN_LOGS   where the logs go (/var/tmp/orvinta-debian-logs)
#   DEBIAN_MIRROR         the mirror to make bases from (mmdebstrap's default)
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -eq 0 ]]; then
  echo "usage: test-on-debian.sh SUITE..." >&2
  exit 2
fi
if [[ $(id -u) -ne 0 ]]; then
  echo "test-on-debian: making and entering chroots needs root" >&2
  exit 1
fi
for suite in "$@"; do
  if [[ ! $suite =~ ^[a-z]+$ ]]; then
    echo "test-on-debian: not a suite name: $suite" >&2
    exit 2
  fi
done

cache=${ORVINTA_DEBIAN_CACHE:-/var/cache/orvinta-debian}
logs=${ORVINTA_DEBIAN_LOGS:-/var/tmp/orvinta-debian-logs}
mkdir -p "$cache" "$logs"
if ! command -v mmdebstrap >/dev/null 2>&1; then
  apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q mmdebstrap
fi

# A base is a minimal system with apt, remade once a week so that the
# packages installed into each run's copy stay few.
make_base() {
  local suite=$1 base=$cache/$1.tar
  if [[ -f $base && -n $(find "$base" -mtime -7) ]]; then
    return 0
  fi
  local options=(--variant=apt --include=ca-certificates)
  # The testing and unstable suites are served from a snapshot whose Release
  # files may be past their Valid-Until date.
  case $suite in
  testing | unstable | sid | forky) options+=(--aptopt='Acquire::Check-Valid-Until "false"') ;;
  esac
  mmdebstrap "${options[@]}" "$suite" "$base.new" ${DEBIAN_MIRROR:+"$DEBIAN_MIRROR"}
  mv "$base.new" "$base"
}

# Runs the test command in a fresh copy of the suite's base; the mounts it
# needs exist only in a private mount namespace and end with it.
run_suite() {
  local suite=$1 log=$2 root
  root=$(mktemp -d /var/tmp/orvinta-debian-root.XXXXXX)
  tar -xf "$cache/$suite.tar" -C "$root"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mkdir "$root/orvinta"
  git archive HEAD | tar -xf - -C "$root/orvinta"
  local status=0
  unshare --mount --fork bash -c '
    set -e
    root=$1
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --rbind /sys "$root/sys"
    exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
      LANG=C.UTF-8 CI=true bash -c "cd /orvinta && ./scripts/test.sh"
  ' run-suite "$root" >"$log" 2>&1 </dev/null || status=$?
  sfml_version=$(chroot "$root" dpkg-query -W -f='${Version}' libsfml-dev 2>/dev/null ||
    echo "not installed")
  if findmnt -R "$root" >/dev/null 2>&1; then
    echo "test-on-debian: $root still has mounts; leaving it in place" >&2
  else
    rm -rf "$root"
  fi
  return "$status"
}

failed=0
for suite in "$@"; do
  log=$logs/$suite.log
  started=$(date +%s)
  if ! make_base "$suite" >"$logs/$suite-base.log" 2>&1; then
    echo "$suite: the base could not be made, see $logs/$suite-base.log"
    failed=1
    continue
  fi
  sfml_version=""
  if run_suite "$suite" "$log"; then
    result=passed
  else
    result=failed
    failed=1
  fi
  echo "$suite: SFML ${sfml_version%%+*}: $result in $(($(date +%s) - started)) s, log: $log"
done
exit "$failed"
