# shellcheck shell=bash
# The Debian package that holds Liberation Sans 2, which the build embeds:
# fonts-liberation2 on Debian 12; from Debian 13 on, fonts-liberation holds
# it and fonts-liberation2 is an empty shell. Sourced; sets font_package.
# font_package is read by the scripts that source this file.
# shellcheck disable=SC2034
# shellcheck source=/dev/null # the system's own release file
if [[ $(. /etc/os-release && echo "${VERSION_CODENAME:-}") == bookworm ]]; then
  font_package=fonts-liberation2
else
  font_package=fonts-liberation
fi
