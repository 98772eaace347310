# shellcheck shell=bash
# Clean Debian systems for the project's cross-release and cross-architecture
# runs, sourced by the scripts that need them. A base is a minimal system with
# apt, made once with mmdebstrap and remade weekly; every run gets a root of
# its own on it, with the committed tree in /orvinta, which nothing else sees.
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
    rm -rf "$debian_cache"/*.partial."$pid" "$debian_cache"/*.partial."$pid".work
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

# The roots are kept unpacked, as layers of an overlay file system: a
# suite's base unpacked is its layer "base" ($debian_cache/SUITE-base), and a
# prepared root is the layer of what its install command wrote on top of the
# layers it was made on ($debian_cache/SUITE-NAME, those below it listed in
# SUITE-NAME.lower). A run gets an overlay of its own on top, mounted in its
# private mount namespace, so that nothing is copied to start it and ending
# it removes only what it wrote. A layer is made under a partial name and
# renamed into place, its key (SUITE-NAME.key) written last: a layer
# without its key is never used. Runs hold SUITE-NAME.lock shared while they
# use a layer; remaking it holds it alone, so that no layer is replaced
# under a run.

# layer_path SUITE NAME: where the layer is kept.
layer_path() {
  echo "$debian_cache/$1-$2"
}

# layer_is_current LAYER KEY: whether the layer is there, made with this key.
layer_is_current() {
  [[ -d $1 && $(cat "$1.key" 2>/dev/null) == "$2" ]]
}

# with_shared_lock LOCK COMMAND...: runs COMMAND holding the lock file LOCK
# shared with other readers.
with_shared_lock() {
  local lock=$1
  shift
  (
    flock -s 9
    "$@"
  ) 9>"$lock"
}

# ensure_layer LAYER KEY LOWER MAKER...: makes the layer with the command
# MAKER... PARTIAL (which fills the folder PARTIAL) unless it is current; it
# will lie on the layers LOWER (colon-separated, top first; empty for a
# base). Runs that need the same layer make it one after the other, and the
# second finds it made.
ensure_layer() {
  if with_shared_lock "$1.lock" layer_is_current "$1" "$2"; then
    return 0
  fi
  with_lock "$1.lock" remake_layer "$@"
}

remake_layer() {
  local layer=$1 key=$2 lower=$3 partial=$1.partial.$run_mark
  shift 3
  if layer_is_current "$layer" "$key"; then
    return 0
  fi
  # The old layer's key goes first: a layer without its key is never taken.
  rm -f "$layer.key" && rm -rf "$layer" "$layer.lower" "$partial" || return 1
  mkdir "$partial" || return 1
  if ! "$@" "$partial"; then
    rm -rf "$partial" "$partial.work"
    return 1
  fi
  mv "$partial" "$layer" && echo "$lower" >"$layer.lower" &&
    echo "$key" >"$layer.key.partial.$run_mark" &&
    mv -f "$layer.key.partial.$run_mark" "$layer.key"
}

# unpack_base SUITE PARTIAL: the suite's base, whole, into PARTIAL.
unpack_base() {
  tar -xf "$debian_cache/$1.tar" -C "$2" && [[ -f $2/etc/debian_version ]]
}

# base_layer SUITE: makes the suite's base unpacked, unless it is, and
# prints its path.
base_layer() {
  local layer key
  layer=$(layer_path "$1" base)
  key=$(stat -c %Y "$debian_cache/$1.tar") || return 1
  ensure_layer "$layer" "$key" "" unpack_base "$1" || {
    echo "$(basename "$0"): the $1 base could not be unpacked" >&2
    return 1
  }
  echo "$layer"
}

# layers_of SUITE [PREPARED]: the layers a root of the suite's base, or of
# its prepared root, lies on, colon-separated, top first.
layers_of() {
  local layer
  if [[ -z ${2:-} ]]; then
    base_layer "$1"
    return
  fi
  layer=$(layer_path "$1" "$2")
  [[ -d $layer && -f $layer.key && -f $layer.lower ]] && echo "$layer:$(cat "$layer.lower")"
}

# new_run_folder LAYERS UPPER: prints the path of a new folder for a run on
# the layers, which writes into UPPER (its own upper/ where empty), with the
# committed tree (uncommitted changes are not in it) in /orvinta.
new_run_folder() {
  local layers=$1 upper=$2 root
  root=$(mktemp -d "$debian_roots/orvinta-debian-root.$run_mark.XXXXXX") || return 1
  upper=${upper:-$root/upper}
  if ! mkdir -p "$upper/etc" "$upper/orvinta" "${upper}.work" "$root/merged" ||
    ! echo "$layers" >"$root/layers" ||
    ! echo "$upper" >"$root/upper-path" ||
    ! cp /etc/resolv.conf "$upper/etc/resolv.conf" ||
    ! git archive -o "$root/orvinta.tar" HEAD ||
    ! tar -xf "$root/orvinta.tar" -C "$upper/orvinta" ||
    ! rm "$root/orvinta.tar"; then
    remove_root "$root"
    return 1
  fi
  echo "$root"
}

# new_root SUITE [PREPARED]: prints the path of a new root on the suite's
# base, or on its prepared root of that name (see prepare_root), holding the
# committed tree in /orvinta: tree_of ROOT is that folder as the run leaves
# it. Prints nothing and fails where it cannot be made.
new_root() {
  local layers root
  if ! layers=$(layers_of "$1" "${2:-}") || [[ -z $layers ]] ||
    ! root=$(new_run_folder "$layers" "") ||
    ! mkdir -p "$debian_cache/$1-ccache" ||
    ! echo "$debian_cache/$1-ccache" >"$root/compiler-cache"; then
    echo "$(basename "$0"): no $1${2:+ $2} root could be made" >&2
    return 1
  fi
  echo "$root"
}

# tree_of ROOT: the committed tree the root's run works in, with what the run
# wrote there, seen from outside the run.
tree_of() {
  echo "$(cat "$1/upper-path")/orvinta"
}

# prepare_root SUITE NAME COMMAND [FROM]: makes the suite's prepared root
# NAME, the layer the shell command (an install script of the tree's) writes
# on top of the base, or on top of the prepared root FROM, unless one is
# there that was made on the same layers with the same command, the same
# scripts/install-*.sh, the same libraries they source and the same copy of
# this file. So the runs that need the same packages in a clean system
# install them once, a change to what is installed makes the layer anew,
# and a change to the other scripts' libraries does not.
prepare_root() {
  local suite=$1 name=$2 command=$3 from=${4:-} lower key layer
  if ! lower=$(layers_of "$suite" "$from") || [[ -z $lower ]]; then
    echo "$(basename "$0"): the $suite $name root has nothing to be made on" >&2
    return 1
  fi
  key=$({
    for layer in ${lower//:/ }; do
      cat "$layer.key"
    done
    echo "$command"
    install_scripts
  } | sha256sum | cut -d' ' -f1) || return 1
  ensure_layer "$(layer_path "$suite" "$name")" "$key" "$lower" \
    install_layer "$lower" "$command" || {
    echo "$(basename "$0"): the $suite $name root could not be prepared" >&2
    return 1
  }
}

# install_scripts: the committed install scripts, the libraries they source
# and this file, each with its object's hash.
install_scripts() {
  local libraries
  git ls-tree HEAD scripts/ | grep '/install-'
  mapfile -t libraries < <(grep -ho 'lib/[a-z-]*\.sh' scripts/install-*.sh | sort -u |
    sed 's|^|scripts/|')
  git ls-tree HEAD scripts/lib/debian-chroot.sh "${libraries[@]}"
}

# install_layer LOWER COMMAND PARTIAL: runs the command in a root on the
# layers LOWER whose writes go to PARTIAL, which keeps them, less the tree.
install_layer() {
  local root status=0
  root=$(new_run_folder "$1" "$3") || return 1
  run_in_root "$root" "$2" || status=$?
  rm -rf "$3/orvinta" "$3.work" "$root"
  return "$status"
}

# run_in_root ROOT COMMAND: runs the shell command in /orvinta inside the
# root, as a new user's login would, with no standard input; JOBS goes in.
# The root's overlay, /proc, /dev and /sys are mounted in a private mount
# namespace that ends with the command; its layers are held shared
# meanwhile. A root of new_root's has the suite's compiler cache
# (SUITE-ccache, kept beside the layers) as its ~/.cache/ccache, so that the
# test builds of runs after it compile only what changed.
run_in_root() {
  local root=$1 layers upper cache=
  layers=$(cat "$root/layers") && upper=$(cat "$root/upper-path") || return 1
  [[ ! -f $root/compiler-cache ]] || cache=$(cat "$root/compiler-cache")
  # The inner script is expanded by the shell that unshare starts.
  # shellcheck disable=SC2016
  hold_layers "${layers//:/ }" unshare --mount --fork bash -c '
    set -e
    root=$1 layers=$2 upper=$3 cache=$5
    mount -t overlay overlay -o "lowerdir=$layers,upperdir=$upper,workdir=$upper.work" \
      "$root/merged"
    root=$root/merged
    if [[ -n $cache ]]; then
      mkdir -p "$root/root/.cache/ccache"
      mount --bind "$cache" "$root/root/.cache/ccache"
    fi
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --rbind /sys "$root/sys"
    exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
      LANG=C.UTF-8 CI=true JOBS="${JOBS:-}" bash -c "cd /orvinta && $4"
  ' run-in-root "$root" "$layers" "$upper" "$2" "$cache" </dev/null
}

# hold_layers "LAYER..." COMMAND...: runs the command holding each layer's
# lock shared.
hold_layers() {
  local layers=$1
  shift
  if [[ -z $layers ]]; then
    "$@"
    return
  fi
  local first=${layers%% *} rest=
  [[ $layers == *" "* ]] && rest=${layers#* }
  with_shared_lock "$first.lock" hold_layers "$rest" "$@"
}

# remove_root ROOT: deletes the run's folder, unless a mount is somehow left
# in it.
remove_root() {
  if findmnt -R "$1" >/dev/null 2>&1 || findmnt -R "$1/merged" >/dev/null 2>&1; then
    echo "$(basename "$0"): $1 still has mounts; leaving it in place" >&2
  else
    rm -rf "$1"
  fi
}

# prepare_cross_root SUITE ARCH LOG: makes, unless it is made, the suite's
# prepared root named ARCH, in which cross-building for ARCH and testing it
# under qemu-user are installed; new_root SUITE ARCH then gives a root on
# it. The host's tools, the same for every architecture, are a prepared root
# of their own beneath, made once for all of the suite's architectures. What
# making them printed goes to LOG. Fails when the base or the packages
# cannot be had.
prepare_cross_root() {
  local suite=$1 architecture=$2 log=$3
  {
    make_base "$suite" &&
      prepare_root "$suite" cross-host "scripts/install-cross-deps.sh --host-tools --tests" &&
      prepare_root "$suite" "$architecture" "scripts/install-cross-deps.sh $architecture --tests" \
        cross-host
  } >"$log" 2>&1
}
