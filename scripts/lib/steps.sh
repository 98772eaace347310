# shellcheck shell=bash
# Timed steps, sourced by the scripts whose logs say where their time goes:
# each step's line says how long it took and when it ended, counted from
# when this file was sourced.
#   step WHO NAME COMMAND...   runs the command, then says
#                              "WHO: NAME passed in N s, at T s" (or failed)

# Bash's own clock: a made-up root (tests/chroot-runs-test.sh) has no date.
steps_started=$EPOCHSECONDS

step() {
  local who=$1 name=$2 began status=0
  shift 2
  began=$EPOCHSECONDS
  "$@" || status=$?
  echo "$who: $name $([[ $status -eq 0 ]] && echo passed || echo failed)" \
    "in $((EPOCHSECONDS - began)) s, at $((EPOCHSECONDS - steps_started)) s"
  return "$status"
}
