#!/usr/bin/env bash
# A real screen reader with the program: Orca, as this Debian release ships
# it, runs headless in the accessibility session (with-atspi.sh, inside
# with-xvfb.sh) and writes what it would speak to its debug log. When the
# window gets the focus, Orca must present the window and the display; after
# 1 2 + 3 Return typed as real key presses, it must speak the result "+15"
# once, not twice. Orca speaks through a speech-dispatcher of the test's own,
# set up to write its sound to ALSA's null device: the machine's own set-up
# may want a sound card, without which speech-dispatcher stops answering and
# Orca waits on it. Every process the test starts is ended by its PID.
#   orca-test.sh ORVINTA_BINARY
set -euo pipefail

binary=$1
workdir=$(mktemp -d)
export HOME=$workdir/home
export XDG_CONFIG_HOME=$HOME/.config
export XDG_RUNTIME_DIR=$workdir/runtime
export GSETTINGS_BACKEND=memory
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
log=$workdir/orca.log
pids=()
end_process() {
  kill "$1" 2>/dev/null || true
  timeout 5 tail --pid="$1" -f /dev/null || kill -KILL "$1" 2>/dev/null || true
}
# speech-dispatcher's output modules are its children: any that outlive it
# are ended too.
cleanup() {
  local pid children child
  for pid in "${pids[@]}"; do
    children=$(pgrep -P "$pid" || true)
    end_process "$pid"
    for child in $children; do
      end_process "$child"
    done
  done
  rm -rf "$workdir"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- what Orca spoke:" >&2
  grep -o "SPEECH OUTPUT: .*" "$log" >&2 || true
  exit 1
}

# Orca writes its log in blocks, so the log is read once Orca has ended; until
# then the test goes by what AT-SPI shows and gives Orca time to speak.
registered() {
  /usr/bin/python3 -c '
import sys, pyatspi
names = [a.name for a in pyatspi.Registry.getDesktop(0) if a is not None]
sys.exit(0 if sys.argv[1] in names else 1)' "$1"
}

wait_until_registered() {
  for _ in $(seq 100); do
    registered "$1" && return 0
    sleep 0.2
  done
  return 1
}

# Orca handles a signal only when one of its event handlers runs next: its
# main loop is AT-SPI's own, which a signal alone does not wake. So Orca is
# asked to end first, and the program's end then brings the event that lets
# it; on a busy machine Orca may still have events to present before that.
stop_orca() {
  kill "$orca_pid"
  kill "$program_pid"
  wait "$program_pid" || true
  timeout 120 tail --pid="$orca_pid" -f /dev/null || fail "Orca did not end when asked to"
}

# speech-dispatcher as the machine has it set up, but with no sound card
# needed; run here, so that Orca finds it rather than starting its own.
cp -r /etc/speech-dispatcher "$XDG_CONFIG_HOME/"
printf 'AudioOutputMethod "alsa"\nAudioALSADevice "null"\n' \
  >>"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
speech-dispatcher --run-single --timeout 0 --communication-method unix_socket \
  --socket-path default >"$workdir/speech.out" 2>&1 &
speech_pid=$!
pids+=("$speech_pid")
for _ in $(seq 100); do
  [[ -S $XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock ]] && break
  sleep 0.05
done
[[ -S $XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock ]] ||
  fail "speech-dispatcher did not start: $(tail -5 "$workdir/speech.out")"

# The laptop keyboard layout: in the desktop one, Orca takes the keypad's
# keys for its own commands, and the test types + on the keypad.
mkdir -p "$HOME/orca"
cat >"$HOME/orca/user-settings.conf" <<'SETTINGS'
{"general": {"keyboardLayout": 2}, "pronunciations": {}, "keybindings": {},
 "profiles": {"default": {"profile": ["Default", "default"], "pronunciations": {},
                          "keybindings": {}, "keyboardLayout": 2}}}
SETTINGS
orca --version
orca --user-prefs "$HOME/orca" --debug-file "$log" >"$workdir/orca.out" 2>&1 &
orca_pid=$!
pids+=("$orca_pid")
wait_until_registered orca || fail "Orca did not start: $(tail -5 "$workdir/orca.out")"

"$binary" &
program_pid=$!
pids+=("$program_pid")
wait_until_registered Orvinta || fail "the program did not register with AT-SPI"
window=$(timeout 20 xdotool search --sync --name '^Orvinta$' | head -n 1)
# Without a window manager the test moves the focus itself: to the root
# window, then to the program's.
root=$(xdotool search --maxdepth 0 '' | head -n 1)
xdotool windowfocus --sync "$root"
sleep 2
xdotool windowfocus --sync "$window"
sleep 6
xdotool key --delay 100 1 2 KP_Add 3 Return
sleep 10
stop_orca

# What Orca said before it spoke the first typed digit's "+1" is what it
# presented for the focus.
spoken=$(grep -o "SPEECH OUTPUT: .*" "$log" || true)
before=$(awk "/'\\+1/ { exit } { print }" <<<"$spoken")
grep -q "Orvinta" <<<"$before" || fail "Orca did not present the window when it got the focus"
grep -qE "'\\+[ .,']" <<<"$before" ||
  fail "Orca did not present the display showing + when the window got the focus"
results=$(grep -c "+15" <<<"$spoken" || true)
if [[ $results -ne 1 ]]; then
  fail "Orca spoke the result +15 $results times, expected once"
fi
echo "PASS: Orca presented the window and the display, and spoke +15 once:"
grep -o "SPEECH OUTPUT: .*" "$log"
