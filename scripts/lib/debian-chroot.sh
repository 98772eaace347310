# Clean Debian systems for the project's cross-release and cross-architecture
# runs, sourced by the scripts that need them. A base is a minimal system with
# apt, made once with mmdebstrap and remade weekly; every run gets a fresh
# copy of it with the committed tree in /orvinta.
# Environment:
#   ORVINTA_DEBIAN_CACHE  where the bases are kept (/var/cache/orvinta-debian)
#   DEBIAN_MIRROR         the mirror to make bases from (mmdebstrap's default)

debian_cache=${ORVINTA_DEBIAN_CACHE:-/var/cache/orvinta-debian}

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

# in_turn LOCK COMMAND...: runs COMMAND holding the lock file LOCK, so runs
# side by side (CI tests other architectures beside other releases) take
# turns at it.
in_turn() {
  local lock=$1
  shift
  (
    flock 9
    "$@"
  ) 9>"$lock"
}

# make_base SUITE: makes $debian_cache/SUITE.tar unless a recent one is there.
# One base is made at a time: two apt-gets on this machine, or two
# mmdebstraps writing one base, would fail or spoil it.
make_base() {
  mkdir -p "$debian_cache"
  in_turn "$debian_cache/bases.lock" make_base_now "$1"
}

make_base_now() {
  local suite=$1 base=$debian_cache/$1.tar
  if [[ -f $base && -n $(find "$base" -mtime -7) ]]; then
    return 0
  fi
  if ! command -v mmdebstrap >/dev/null 2>&1; then
    apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q mmdebstrap ||
      return 1
  fi
  local options=(--variant=apt --include=ca-certificates --format=tar)
  # The testing and unstable suites are served from a snapshot whose Release
  # files may be past their Valid-Until date.
  case $suite in
  testing | unstable | sid | forky) options+=(--aptopt='Acquire::Check-Valid-Until "false"') ;;
  esac
  mmdebstrap "${options[@]}" "$suite" "$base.new" ${DEBIAN_MIRROR:+"$DEBIAN_MIRROR"} || return 1
  mv "$base.new" "$base"
}

# new_root SUITE [PREPARED]: prints the path of a fresh copy of the suite's
# base, or of its prepared root of that name (see prepare_root), holding the
# committed tree (uncommitted changes are not in it) in /orvinta.
new_root() {
  local suite=$1 root
  root=$(mktemp -d /var/tmp/orvinta-debian-root.XXXXXX)
  tar -xf "$debian_cache/$suite${2:+-$2}.tar" -C "$root"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mkdir "$root/orvinta"
  git archive HEAD | tar -xf - -C "$root/orvinta"
  echo "$root"
}

# prepare_root SUITE NAME COMMAND: makes $debian_cache/SUITE-NAME.tar, a copy
# of the suite's base in which the shell command (an install script of the
# tree's) has run, unless one is there that was made from the same base with
# the same command and the same scripts/install-*.sh and scripts/lib/. So the
# runs that need the same packages in a clean system install them once, and
# a change to what is installed makes the copy anew. Runs side by side that
# need the same copy take turns, and the second finds it made.
prepare_root() {
  in_turn "$debian_cache/$1-$2.lock" prepare_root_now "$@"
}

prepare_root_now() {
  local suite=$1 command=$3 prepared=$debian_cache/$1-$2.tar key root
  key=$({
    stat -c %Y "$debian_cache/$suite.tar"
    echo "$command"
    git ls-tree -r HEAD scripts/lib
    git ls-tree HEAD scripts/ | grep '/install-'
  } | sha256sum | cut -d' ' -f1)
  if [[ -f $prepared && $(cat "$prepared.key" 2>/dev/null) == "$key" ]]; then
    return 0
  fi
  root=$(new_root "$suite")
  run_in_root "$root" "$command" || {
    remove_root "$root"
    return 1
  }
  tar -cf "$prepared.new" -C "$root" --exclude=./orvinta .
  remove_root "$root"
  mv "$prepared.new" "$prepared"
  echo "$key" >"$prepared.key"
}

# run_in_root ROOT COMMAND: runs the shell command in /orvinta inside the
# root, as a new user's login would, with no standard input. /proc, /dev and
# /sys are mounted in a private mount namespace that ends with the command.
run_in_root() {
  unshare --mount --fork bash -c '
    set -e
    root=$1
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --rbind /sys "$root/sys"
    exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
      LANG=C.UTF-8 CI=true bash -c "cd /orvinta && $2"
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

# cross_root SUITE ARCH LOG: prints the path of a fresh root of the suite in
# which cross-building for ARCH and testing it under qemu-user are installed
# (kept as a prepared root for the next call); what making it printed goes to
# LOG. Fails, printing nothing, when the base or the packages cannot be had.
cross_root() {
  local suite=$1 architecture=$2 log=$3
  {
    make_base "$suite" &&
      prepare_root "$suite" "$architecture" "scripts/install-cross-deps.sh $architecture --tests"
  } >"$log" 2>&1 || return 1
  new_root "$suite" "$architecture"
}
