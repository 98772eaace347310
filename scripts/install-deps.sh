#!/usr/bin/env bash
# Installs the Debian packages that building and running Orvinta need, and
# with --tests those that its tests need too; only those that are missing.
#   install-deps.sh [--tests]
set -euo pipefail

# Liberation Sans 2 comes from fonts-liberation2 on Debian 12; from Debian 13
# on, fonts-liberation holds it and fonts-liberation2 is an empty shell.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
if [[ $codename == bookworm ]]; then
  font_package=fonts-liberation2
else
  font_package=fonts-liberation
fi

packages=(
  g++ cmake make pkg-config
  libsfml-dev libx11-dev "$font_package"
)
if [[ ${1:-} == --tests ]]; then
  packages+=(
    libgtest-dev
    libxtst-dev libxcomposite-dev libxdamage-dev xvfb x11-xkb-utils
    strace valgrind
    clang-format
    dpkg-dev file desktop-file-utils appstream lintian devscripts man-db
  )
elif [[ $# -ne 0 ]]; then
  echo "usage: install-deps.sh [--tests]" >&2
  exit 2
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$package")
  fi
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
