#!/usr/bin/env bash
# Builds the Windows version with its tests (scripts/build-windows.sh) and
# tests it under Wine, each part in an Xvfb server of its own: the unit tests
# (the rules tables, the key and click tables and the 200,000-press model,
# with the Windows C runtime's number parsing and formatting), the import
# table, the zip, the installer's silent install and uninstall, and this
# machine's end-to-end tests driving orvinta.exe with real key presses and
# clicks, a session at 150 % desktop scale, the message box of a start
# where no OpenGL context can be made, and a UI Automation client reading
# the window under Wine 10 (scripts/test-windows-uia.sh).
# Needs root or sudo to install what is missing.
#   test-windows.sh [BUILD_DIR]         (build-windows by default)
set -euo pipefail
cd "$(dirname "$0")/.."
# Not for its chroots: so that an interrupted run ends what it started.
. scripts/lib/debian-chroot.sh
end_with_cleanup

build_dir=${1:-build-windows}
jobs=${JOBS:-$(nproc)}
# shellcheck source=/dev/null # the system's own release file
if [[ $(. /etc/os-release && echo "${VERSION_CODENAME:-}") != bookworm ]]; then
  echo "test-windows.sh: the Windows program is compared with Debian 12's drawing;" \
    "run this on Debian 12 (scripts/build-windows.sh builds it anywhere)" >&2
  exit 1
fi
scripts/install-deps.sh --tests --windows
ORVINTA_COMPILER_CACHE=on ORVINTA_BUILD_TESTS=ON interruptibly scripts/build-windows.sh "$build_dir"
# The unit tests' runs spend most of their time waiting on Wine, so unless
# JOBS says otherwise they run six at a time.
interruptibly ctest --test-dir "$build_dir" --output-on-failure -j "${JOBS:-6}"

# The end-to-end tests come from this machine's Linux build; the references
# they compare the screen with are drawn by this machine's SFML, which must
# be the Windows build's: Debian 12's. Tests about the Linux start-up (no
# display, no GLX, no files read), the X desktop's settings (Xft.dpi and
# XSETTINGS, which Wine ignores, high contrast, and KDE Plasma's), X input
# methods coming and going (the Linux program's XIM), the Linux program under
# X window managers that size or place its window, on monitors and screens
# that change, and on the X server's visuals (the Windows build's forced size
# is a unit test above; Windows places its windows itself), and what the Linux
# program tells X window managers (its PID, its startup notification and its
# icon, which Wine hands the window manager at sizes of its own) do not
# apply. Under Wine, the key left of the right Shift
# reaches Windows programs as "/" in the be and ru layouts, so those two
# layouts' tests do not apply either. A finished Linux build of this commit
# with its tests, such as scripts/test.sh leaves, can be named by
# ORVINTA_LINUX_BUILD and is used as it is; else this tree's is built.
linux_build=${ORVINTA_LINUX_BUILD:-build}
linux_targets=(orvinta_end_to_end_tests orvinta_session orvinta_tables)
if [[ -z ${ORVINTA_LINUX_BUILD:-} ]]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORVINTA_BUILD_TESTS=ON
  cmake --build build -j "$jobs" --target "${linux_targets[@]}"
fi
ORVINTA_PROGRAM="$PWD/scripts/wine-run.sh $(realpath "$build_dir")/orvinta.exe" \
  ORVINTA_PROGRAM_KEYS_BY_POSITION=1 \
  interruptibly ctest --test-dir "$linux_build" --output-on-failure -j "$jobs" -L end_to_end \
  -E 'HighContrast|XDesktop|KdePlasma|InputMethods|WindowManagers|WindowCarriesTheCalculatorsIcon|WithoutADisplay|NoFilesAtRunTime|WithoutGlx|WithoutAnOpenGlContext|KeyboardLayouts.*/(be|ru)( |$)|ScaledDesktop|UnusableDesktopScale|WindowResizedByAnotherClient|WindowTiledByI3|UnderOpenbox|WindowAtFirstSight|WindowOnTwoMonitors|ScreenChangesSize|WindowOn(Xvfb|Xvnc)At|OnA15BitDisplay'

# Wine takes the desktop's scale from its own registry, not from the X
# server's Xft.dpi: at 150 % the window is 780 x 780 and draws the display
# as the Linux build does at that scale.
ORVINTA_WINE_DPI=144 tests/with-xvfb.sh "$linux_build/tests/orvinta_session" --scale 1.5 \
  --keys "1 2 KP_Add 3 Return" --expect +:15 --timeout 120 -- \
  scripts/wine-run.sh "$build_dir/orvinta.exe"

# Where no OpenGL context can be made (here: an X server without GLX, so
# Wine's OpenGL has no pixel format), a message box says why; dismissed, the
# program ends with status 1.
tests/with-xvfb.sh --without-glx "$linux_build/tests/orvinta_session" --message-box --timeout 120 -- \
  scripts/wine-run.sh "$build_dir/orvinta.exe"

# A UI Automation client reads the window and clicks through it, under
# Debian 13's Wine 10, which has one.
interruptibly scripts/test-windows-uia.sh "$build_dir/orvinta.exe" "$linux_build/tests/orvinta_tables"
