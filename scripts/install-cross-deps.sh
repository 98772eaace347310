#!/usr/bin/env bash
# Adds another Debian architecture to the system it runs on and installs
# what cross-building Orvinta for it and making its Debian package need,
# with --tests also what running its tests there under qemu-user needs.
# Meant for a throwaway chroot (scripts/test-cross.sh, scripts/release.sh),
# as it changes the system's architectures. Needs root.
#   install-cross-deps.sh ARCH [--tests]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/font-package.sh
. scripts/lib/cross-architecture.sh

if [[ $# -lt 1 || $# -gt 2 || ${2:---tests} != --tests ]]; then
  echo "usage: install-cross-deps.sh ARCH [--tests]" >&2
  exit 2
fi
architecture=$1
cross_architecture "$architecture"

host_packages=(
  "crossbuild-essential-$architecture" cmake make pkg-config gettext qemu-user-static
  "$font_package" dpkg-dev file
)
target_packages=(libsfml-dev libx11-dev libatk1.0-dev libatk-bridge2.0-dev libglib2.0-dev)
if [[ ${2:-} == --tests ]]; then
  host_packages+=(
    xvfb x11-xkb-utils clang-format shellcheck
    desktop-file-utils appstream lintian devscripts man-db
  )
  target_packages+=(libgl1-mesa-dri libgtest-dev libxtst-dev libxcomposite-dev libxdamage-dev)
fi

wanted=("${host_packages[@]}" "${target_packages[@]/%/:$architecture}")
missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$package")
done
if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

dpkg --add-architecture "$architecture"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
