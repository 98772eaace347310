#!/usr/bin/env bash
# Adds another Debian architecture to the system it runs on and installs
# what cross-building Orvinta for it and making its Debian package need,
# with --tests also what running its tests there under qemu-user needs.
# With --host-tools instead of an architecture, installs only the host's
# tools that every architecture's builds need (a root shared by them all).
# Meant for a throwaway chroot (scripts/test-cross.sh, scripts/release.sh),
# as it changes the system's architectures. Needs root.
#   install-cross-deps.sh ARCH|--host-tools [--tests]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/font-package.sh
. scripts/lib/cross-architecture.sh
. scripts/lib/installed.sh

if [[ $# -lt 1 || $# -gt 2 || ${2:---tests} != --tests ]]; then
  echo "usage: install-cross-deps.sh ARCH|--host-tools [--tests]" >&2
  exit 2
fi
architecture=
[[ $1 == --host-tools ]] || {
  architecture=$1
  cross_architecture "$architecture"
}

host_packages=(cmake make pkg-config gettext qemu-user-static "$font_package" dpkg-dev file)
target_packages=()
if [[ -n $architecture ]]; then
  host_packages+=("crossbuild-essential-$architecture")
  target_packages+=(libsfml-dev libx11-dev libx11-xcb-dev libxrandr-dev libatk1.0-dev
    libatk-bridge2.0-dev libglib2.0-dev)
fi
if [[ ${2:-} == --tests ]]; then
  host_packages+=(
    xvfb x11-xkb-utils clang-format shellcheck ccache
    desktop-file-utils appstream lintian devscripts man-db
  )
  [[ -z $architecture ]] ||
    target_packages+=(libgl1-mesa-dri libgtest-dev libxtst-dev libxcomposite-dev libxdamage-dev)
fi

missing=()
for package in "${host_packages[@]}"; do
  package_installed "$package" || missing+=("$package")
done
for package in "${target_packages[@]}"; do
  package_installed "$package" "$architecture" || missing+=("$package:$architecture")
done
if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

[[ -z $architecture ]] || dpkg --add-architecture "$architecture"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
