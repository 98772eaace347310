#!/usr/bin/env bash
# The chroot scripts never keep a broken state: runs of
# scripts/test-on-debian.sh on a made-up suite whose "Debian" is a few of
# this machine's programs, with mmdebstrap and chroot replaced by stubs on
# PATH.
#   - mmdebstrap fails after writing part of a base: no base is cached;
#   - the install fails after writing part of the prepared root: no prepared
#     root is cached, and the next run makes it;
#   - a run sent TERM while its tests run in the chroot ends at once and
#     leaves no process, no root and no mount behind.
# Needs root and a git checkout (the chroots hold the committed tree); where
# either is missing it is skipped.
#   chroot-runs-test.sh SOURCE_DIR
set -euo pipefail

source_dir=$(realpath "$1")
skipped=77
if [[ $(id -u) -ne 0 ]] || ! git -C "$source_dir" rev-parse --verify -q HEAD >/dev/null; then
  echo "SKIP: needs root and a git checkout"
  exit "$skipped"
fi

workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
suite=orvintafake
export ORVINTA_DEBIAN_CACHE=$workdir/cache ORVINTA_DEBIAN_ROOTS=$workdir/roots
export ORVINTA_DEBIAN_LOGS=$workdir/logs
mkdir -p "$ORVINTA_DEBIAN_ROOTS" "$workdir/stubs"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The made-up Debian: bash and the few programs the install and test scripts
# call, with their libraries; dpkg-query says every package is installed,
# and cmake, the first step of the tests, waits to be ended.
fake=$workdir/fake
mkdir -p "$fake"/{usr/bin,usr/lib,usr/lib64,etc,proc,dev,sys,tmp,root}
ln -s usr/bin "$fake/bin"
ln -s usr/bin "$fake/sbin"
ln -s usr/lib "$fake/lib"
ln -s usr/lib64 "$fake/lib64"
ln -s bin "$fake/usr/sbin"
for program in bash env nproc sleep id dirname cat; do
  path=$(command -v "$program")
  cp -L "$path" "$fake/usr/bin/$program"
  for library in $(ldd "$path" | grep -o '/[^ ]*'); do
    mkdir -p "$fake$(dirname "$library")"
    cp -L "$library" "$fake$library"
  done
done
printf '#!/bin/bash\necho "all install ok installed"\n' >"$fake/usr/bin/dpkg-query"
printf '#!/bin/bash\nexec sleep 300\n' >"$fake/usr/bin/cmake"
chmod +x "$fake/usr/bin/dpkg-query" "$fake/usr/bin/cmake"
echo 12.0 >"$fake/etc/debian_version"
echo VERSION_CODENAME=bookworm >"$fake/etc/os-release"
tar -cf "$workdir/fake.tar" -C "$fake" .

# Stubs for this machine's tools: dpkg-query as inside (install-deps.sh
# finds nothing to install), mmdebstrap writing the made-up base or failing
# half-way, chroot writing into the root and failing, as an install that
# fails half-way does, when asked to.
cp "$fake/usr/bin/dpkg-query" "$workdir/stubs/dpkg-query"
cat >"$workdir/stubs/mmdebstrap" <<EOF
#!/bin/bash
# mmdebstrap [OPTION...] SUITE TARGET [MIRROR]
for argument; do
  [[ \$argument == --* ]] && continue
  [[ -n \${suite:-} ]] && { target=\$argument; break; }
  suite=\$argument
done
if [[ -e "$workdir/mmdebstrap-fails" ]]; then
  head -c 1000 "$workdir/fake.tar" >"\$target"
  exit 1
fi
cp "$workdir/fake.tar" "\$target"
EOF
real_chroot=$(command -v chroot)
cat >"$workdir/stubs/chroot" <<EOF
#!/bin/bash
if [[ -e "$workdir/install-fails" ]]; then
  echo half >"\$1/half-installed"
  exit 1
fi
exec "$real_chroot" "\$@"
EOF
chmod +x "$workdir/stubs/"*
export PATH=$workdir/stubs:$PATH

run() {
  "$source_dir/scripts/test-on-debian.sh" "$suite" >"$workdir/run.log" 2>&1
}
leftovers() {
  find "$ORVINTA_DEBIAN_CACHE" -name '*.partial.*'
  find "$ORVINTA_DEBIAN_ROOTS" -mindepth 1 -maxdepth 1
}

# 1. A base cut short is not kept.
touch "$workdir/mmdebstrap-fails"
if run; then fail "the run passed with no base"; fi
grep -q "the base could not be made" "$workdir/run.log" || fail "no word of the base: $(cat "$workdir/run.log")"
[[ ! -e $ORVINTA_DEBIAN_CACHE/$suite.tar ]] || fail "a base cut short was cached"
[[ -z $(leftovers) ]] || fail "left behind: $(leftovers)"
rm "$workdir/mmdebstrap-fails"

# 2. A prepared root whose install failed half-way is not kept.
touch "$workdir/install-fails"
if run; then fail "the run passed with no prepared root"; fi
[[ -e $ORVINTA_DEBIAN_CACHE/$suite.tar ]] || fail "the base was not made: $(cat "$workdir/run.log")"
grep -q "the packages could not be installed" "$workdir/run.log" ||
  fail "no word of the packages: $(cat "$workdir/run.log")"
[[ ! -e $ORVINTA_DEBIAN_CACHE/$suite-tests && ! -e $ORVINTA_DEBIAN_CACHE/$suite-tests.key ]] ||
  fail "a prepared root whose install failed was cached"
[[ -z $(leftovers) ]] || fail "left behind: $(leftovers)"
rm "$workdir/install-fails"

# 3. The next run makes it; sent TERM while the tests run in its chroot, it
# ends, and nothing of it is left. The tests are running once the made-up
# cmake waits in a chroot: the root's preparation runs programs in one too,
# before its archive is written.
"$source_dir/scripts/test-on-debian.sh" "$suite" >"$workdir/run.log" 2>&1 &
run_pid=$!
in_root=
for _ in $(seq 600); do
  for process in /proc/[0-9]*; do
    if [[ $(readlink "$process/root" 2>/dev/null) == "$ORVINTA_DEBIAN_ROOTS"/* &&
      $(cat "$process/comm" 2>/dev/null) == sleep ]]; then
      in_root=${process#/proc/}
      break 2
    fi
  done
  kill -0 "$run_pid" 2>/dev/null || break
  sleep 0.1
done
[[ -n $in_root ]] || fail "nothing ran in a chroot: $(cat "$workdir/run.log")"
[[ -d $ORVINTA_DEBIAN_CACHE/$suite-tests && -e $ORVINTA_DEBIAN_CACHE/$suite-tests.key ]] ||
  fail "the prepared root was not made anew"
kill -TERM "$run_pid"
status=0
timeout 60 tail --pid="$run_pid" -f /dev/null || fail "the run did not end within 60 s of TERM"
wait "$run_pid" || status=$?
[[ $status -eq 143 ]] || fail "the run ended with status $status, not 143"
for process in /proc/[0-9]*; do
  if [[ $(readlink "$process/root" 2>/dev/null) == "$ORVINTA_DEBIAN_ROOTS"/* ]]; then
    fail "process ${process#/proc/} still runs in a chroot: $(tr '\0' ' ' <"$process/cmdline")"
  fi
done
if grep -qs "$ORVINTA_DEBIAN_ROOTS" /proc/[0-9]*/mountinfo; then
  fail "a mount is left under $ORVINTA_DEBIAN_ROOTS"
fi
[[ -z $(leftovers) ]] || fail "left behind: $(leftovers)"
echo "PASS: nothing broken was cached, and an interrupted run left nothing behind"
