#!/usr/bin/env bash
# Installs the Debian packages that building and running Orvinta need, with
# --tests those that its tests need too, with --package those that making
# its Debian package needs, with --windows those that cross-building for
# Windows needs, and with --chroots what making clean Debian systems for the
# other releases and architectures needs; only those that are missing.
#   install-deps.sh [--tests] [--package] [--windows] [--chroots]
set -euo pipefail
# shellcheck source=lib/font-package.sh
. "$(dirname "$0")/lib/font-package.sh"
# shellcheck source=lib/installed.sh
. "$(dirname "$0")/lib/installed.sh"

packages=(
  g++ cmake make pkg-config gettext
  libsfml-dev libx11-dev libx11-xcb-dev libxrandr-dev libatk1.0-dev libatk-bridge2.0-dev libglib2.0-dev "$font_package"
)
for option in "$@"; do
  case $option in
  --tests)
    packages+=(
      libgtest-dev
      libxtst-dev libxcomposite-dev libxdamage-dev xvfb x11-xkb-utils x11-xserver-utils
      strace valgrind
      dbus at-spi2-core python3-pyatspi xdotool orca speech-dispatcher-espeak-ng dbus-x11
      xdg-desktop-portal xdg-desktop-portal-gtk dconf-service dconf-gsettings-backend
      gsettings-desktop-schemas libglib2.0-bin xsettingsd python3-xlib
      i3-wm openbox fluxbox icewm bspwm xfwm4 tigervnc-standalone-server
      ibus ibus-libpinyin fcitx5 fcitx5-chinese-addons
      kde-config-gtk-style xdg-desktop-portal-kde xfce4-settings xfconf python3-gi gir1.2-gtk-3.0
      clang-format shellcheck ccache
      dpkg-dev file desktop-file-utils appstream lintian devscripts man-db
    )
    # KDE's settings daemon and its configuration tool: Plasma 5's on
    # Debian 12, Plasma 6's after it.
    if [[ $(. /etc/os-release && echo "${VERSION_ID:-}") == 12 ]]; then
      packages+=(kded5 libkf5config-bin)
    else
      packages+=(kded6 libkf6config-bin)
    fi
    ;;
  --chroots)
    # pgrep ends what an interrupted run started.
    packages+=(mmdebstrap procps)
    ;;
  --package)
    # What cpack needs to make the Debian package.
    packages+=(dpkg-dev file)
    ;;
  --windows)
    # The mingw-w64 cross compiler, dpkg-source and xz to unpack Debian's
    # source packages, the headers SFML's Debian tarball lacks, GoogleTest's
    # source, the installer compiler, zip, and Wine to run the tools and
    # tests the build makes.
    packages+=(
      g++-mingw-w64-x86-64-posix dpkg-dev xz-utils libstb-dev libvulkan-dev googletest nsis zip
      wine64
    )
    ;;
  *)
    echo "usage: install-deps.sh [--tests] [--package] [--windows] [--chroots]" >&2
    exit 2
    ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  package_installed "$package" || missing+=("$package")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: these Debian packages are missing: ${missing[*]}" >&2
  echo "install-deps: run this script as root, or install sudo, to install them." >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
