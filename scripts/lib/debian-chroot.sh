# shellcheck shell=bash
# Clean Debian systems for the project's cross-release and cross-architecture
# runs, sourced by the scripts that need them. A base is a minimal system with
# apt, made once with mmdebstrap and remade weekly; every run gets a fresh
# copy of it with the committed tree in /orvinta.
#
# What is cached is whole or absent: each base and prepared root is written
# under a name of its own run's (NAME.partial.PID), checked, and only then
# renamed into place, with its key written last. A script that sources this
# calls end_with_cleanup first: however the run ends (done, failed, INT or
# TERM), the processes it started end, and the roots it made and the caches
# it was writing are removed; it runs its long steps through interruptibly.
# Environment:
#   ORVINTA_DEBIAN_CACHE  where the bases are kept (/var/cache/orvinta-debian)
#   ORVINTA_DEBIAN_ROOTS  where the runs' roots are made (/var/tmp)
#   DEBIAN_MIRROR         the mirror to make bases from (mmdebstrap's default)

debian_cache=${ORVINTA_DEBIAN_CACHE:-/var/cache/orvinta-debian}
debian_roots=${ORVINTA_DEBIAN_ROOTS:-/var/tmp}
# The run's own mark on what it makes: its main script's PID ($$ is the same
# in every subshell of it).
run_mark=$$

require_root() {
  if [[ $(id -u) -ne 0 ]]; then
    echo "$(basename "$0"): making and entering chroots needs root" >&2
    exit 1
  fi
}

check_suite_name() {
  if [[ ! $1 =~ ^[a-z]+$ ]]; then
    echo "$(basename "$0"): not a suite name: $1" >&2
    exit 2
  fi
}

# process_tree PID: the processes PID started, and those they started, to
# the end of the line; not the subshell that lists them.
process_tree() {
  local child
  for child in $(pgrep -P "$1" || true); do
    [[ $child == "$BASHPID" ]] && continue
    echo "$child"
    process_tree "$child"
  done
}

# end_processes_of PID: ends every process PID started, directly or not:
# asked with TERM first, and after ten seconds made to with KILL. Leaves
# their PIDs in ended_processes.
ended_processes=()
end_processes_of() {
  local pid
  mapfile -t ended_processes < <(process_tree "$1")
  [[ ${#ended_processes[@]} -gt 0 ]] || return 0
  kill -TERM "${ended_processes[@]}" 2>/dev/null || true
  for _ in $(seq 100); do
    for pid in "${ended_processes[@]}"; do
      if kill -0 "$pid" 2>/dev/null; then
        sleep 0.1
        continue 2
      fi
    done
    return 0
  done
  kill -KILL "${ended_processes[@]}" 2>/dev/null || true
}

# Files and folders of the run's own, removed when it ends.
cleanup_paths=()

# clean_up_run: what end_with_cleanup runs when the script ends. The
# processes it started end first, each script among them cleaning up after
# itself; what one that had to be killed left behind (its roots and partial
# caches, marked with its PID) goes next, then the script's own. The roots
# go once nothing runs in them: their mounts were private to the processes
# that ran there, and went with them.
clean_up_run() {
  local status=$? pid root
  trap - EXIT INT TERM
  end_processes_of "$run_mark"
  for pid in "${ended_processes[@]}" "$run_mark"; do
    for root in "$debian_roots"/orvinta-debian-root."$pid".*; do
      if [[ -e $root ]]; then
        remove_root "$root"
      fi
    done
    rm -f "$debian_cache"/*.partial."$pid"
  done
  rm -rf "${cleanup_paths[@]}"
  exit "$status"
}

# end_with_cleanup: sets the traps that clean up after the run, however it
# ends; an interrupted run ends with the shell's status for the signal.
end_with_cleanup() {
  trap clean_up_run EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

# interruptibly COMMAND...: runs the command so that an INT or TERM sent to
# the script ends it at once: a shell runs its traps only after its
# foreground command has ended, but at once while it waits for a background
# one (which the cleanup then ends).
interruptibly() {
  "$@" &
  wait "$!"
}

# with_lock LOCK COMMAND...: runs COMMAND holding the lock file LOCK, so that
# runs at the same time (CI tests other architectures while it tests other
# releases) make a shared cache one after the other.
with_lock() {
  local lock=$1
  shift
  (
    flock 9
    "$@"
  ) 9>"$lock"
}

# make_base SUITE: makes $debian_cache/SUITE.tar unless a recent one is there.
# One base is made at a time: two mmdebstraps writing one base would spoil
# it. mmdebstrap is installed beforehand (scripts/install-deps.sh --chroots).
make_base() {
  mkdir -p "$debian_cache" || return 1
  with_lock "$debian_cache/bases.lock" make_base_now "$1"
}

make_base_now() {
  local suite=$1 base=$debian_cache/$1.tar partial
  partial=$base.partial.$run_mark
  if [[ -f $base && -n $(find "$base" -mtime -7) ]]; then
    return 0
  fi
  if ! command -v mmdebstrap >/dev/null 2>&1; then
    echo "$(basename "$0"): mmdebstrap is missing; scripts/install-deps.sh --chroots installs it" >&2
    return 1
  fi
  local options=(--variant=apt --include=ca-certificates --format=tar)
  # The testing and unstable suites are served from a snapshot whose Release
  # files may be past their Valid-Until date.
  case $suite in
  testing | unstable | sid | forky) options+=(--aptopt='Acquire::Check-Valid-Until "false"') ;;
  esac
  # A base that is cut short, or holds no system, is not kept.
  if ! mmdebstrap "${options[@]}" "$suite" "$partial" ${DEBIAN_MIRROR:+"$DEBIAN_MIRROR"} ||
    ! tar -tf "$partial" ./etc/debian_version >/dev/null; then
    rm -f "$partial"
    echo "$(basename "$0"): the $suite base could not be made" >&2
    return 1
  fi
  mv -f "$partial" "$base"
}

# new_root SUITE [PREPARED]: prints the path of a fresh copy of the suite's
# base, or of its prepared root of that name (see prepare_root), holding the
# committed tree (uncommitted changes are not in it) in /orvinta. Prints
# nothing and fails where the copy cannot be made whole.
new_root() {
  local suite=$1 root
  root=$(mktemp -d "$debian_roots/orvinta-debian-root.$run_mark.XXXXXX") || return 1
  if ! tar -xf "$debian_cache/$suite${2:+-$2}.tar" -C "$root" ||
    ! cp /etc/resolv.conf "$root/etc/resolv.conf" ||
    ! mkdir "$root/orvinta" ||
    ! git archive -o "$root/orvinta.tar" HEAD ||
    ! tar -xf "$root/orvinta.tar" -C "$root/orvinta" ||
    ! rm "$root/orvinta.tar"; then
    remove_root "$root"
    echo "$(basename "$0"): no $suite${2:+ $2} root could be made" >&2
    return 1
  fi
  echo "$root"
}

# prepare_root SUITE NAME COMMAND: makes $debian_cache/SUITE-NAME.tar, a copy
# of the suite's base in which the shell command (an install script of the
# tree's) has run, unless one is there that was made from the same base with
# the same command and the same scripts/install-*.sh and scripts/lib/. So the
# runs that need the same packages in a clean system install them once, and
# a change to what is installed makes the copy anew. Runs at the same time
# that need the same copy make it one after the other, and the second finds
# it made.
prepare_root() {
  with_lock "$debian_cache/$1-$2.lock" prepare_root_now "$@"
}

prepare_root_now() {
  local suite=$1 command=$3 prepared=$debian_cache/$1-$2.tar key root partial
  partial=$prepared.partial.$run_mark
  key=$({
    stat -c %Y "$debian_cache/$suite.tar"
    echo "$command"
    git ls-tree -r HEAD scripts/lib
    git ls-tree HEAD scripts/ | grep '/install-'
  } | sha256sum | cut -d' ' -f1) || return 1
  if [[ -f $prepared && $(cat "$prepared.key" 2>/dev/null) == "$key" ]]; then
    return 0
  fi
  # The old copy's key goes first: a copy without its key is never taken.
  rm -f "$prepared.key" || return 1
  root=$(new_root "$suite") || return 1
  if ! run_in_root "$root" "$command" ||
    ! tar -cf "$partial" -C "$root" --exclude=./orvinta . ||
    ! tar -tf "$partial" ./etc/debian_version >/dev/null; then
    rm -f "$partial"
    remove_root "$root"
    echo "$(basename "$0"): the $suite $2 root could not be prepared" >&2
    return 1
  fi
  remove_root "$root"
  mv -f "$partial" "$prepared" && echo "$key" >"$prepared.key.partial.$run_mark" &&
    mv -f "$prepared.key.partial.$run_mark" "$prepared.key"
}

# run_in_root ROOT COMMAND: runs the shell command in /orvinta inside the
# root, as a new user's login would, with no standard input; JOBS goes in.
# /proc, /dev and /sys are mounted in a private mount namespace that ends
# with the command.
run_in_root() {
  # The inner script is expanded by the shell that unshare starts.
  # shellcheck disable=SC2016
  unshare --mount --fork bash -c '
    set -e
    root=$1
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --rbind /sys "$root/sys"
    exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
      LANG=C.UTF-8 CI=true JOBS="${JOBS:-}" bash -c "cd /orvinta && $2"
  ' run-in-root "$1" "$2" </dev/null
}

# remove_root ROOT: deletes the copy, unless a mount is somehow left in it.
remove_root() {
  if findmnt -R "$1" >/dev/null 2>&1; then
    echo "$(basename "$0"): $1 still has mounts; leaving it in place" >&2
  else
    rm -rf "$1"
  fi
}

# prepare_cross_root SUITE ARCH LOG: makes, unless it is made, the suite's
# prepared root named ARCH, in which cross-building for ARCH and testing it
# under qemu-user are installed; new_root SUITE ARCH then gives a fresh copy
# of it. What making it printed goes to LOG. Fails when the base or the
# packages cannot be had.
prepare_cross_root() {
  local suite=$1 architecture=$2 log=$3
  {
    make_base "$suite" &&
      prepare_root "$suite" "$architecture" "scripts/install-cross-deps.sh $architecture --tests"
  } >"$log" 2>&1
}
