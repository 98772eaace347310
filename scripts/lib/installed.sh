# shellcheck shell=bash
# Whether a Debian package is installed, sourced by the install scripts.

# package_installed PACKAGE [ARCH]: whether the package is installed for
# ARCH (this system's own architecture by default), or for all
# architectures, whatever other architectures also have it: on a system
# with two, dpkg lists a package such as pkg-config once for each.
package_installed() {
  local architecture=${2:-$(dpkg --print-architecture)} instances
  # shellcheck disable=SC2016 # dpkg-query's own format, not the shell's
  instances=$(dpkg-query -W -f='${Architecture} ${Status}\n' "$1" 2>/dev/null || true)
  instances=$'\n'$instances$'\n'
  [[ $instances == *$'\n'"$architecture install ok installed"$'\n'* ||
    $instances == *$'\n'"all install ok installed"$'\n'* ]]
}
