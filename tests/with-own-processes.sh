#!/usr/bin/env bash
# Runs a command where it sees no process but its own and those it starts:
# in a PID namespace of its own, with a /proc of its own; as a user other
# than root, in a user namespace of its own too. Some programs look for a
# helper by its name among all the machine's processes, and would take
# another test's for their own. Inside a chroot, whose root is no mount
# point, the new /proc is mounted as the chroot's other mounts are, which
# stay private to its run.
#   with-own-processes.sh COMMAND [ARG...]
set -euo pipefail

if [[ $# -eq 0 ]]; then
  echo "usage: with-own-processes.sh COMMAND [ARG...]" >&2
  exit 2
fi
options=(--pid --fork --mount-proc)
if [[ $(id -u) -ne 0 ]]; then
  options=(--user --map-root-user "${options[@]}")
fi
if unshare "${options[@]}" true 2>/dev/null; then
  exec unshare "${options[@]}" "$@"
fi
exec unshare "${options[@]}" --propagation unchanged "$@"
