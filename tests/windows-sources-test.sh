#!/usr/bin/env bash
# The FreeType and SFML linked into the Windows program come from Debian 12's
# current source packages with Debian's patches applied. The zip's
# licences/linked-libraries.txt must give the versions and .dsc checksums
# that Debian 12's signed Sources index gives now and each package's whole
# patch series in order; every library source file that a patch changes,
# and every one that a CVE patch changes above all, must be as patched, not
# as in the upstream tarball.
#   windows-sources-test.sh ZIP PROJECT_DIR
set -euo pipefail
zip=$1
# shellcheck source=scripts/lib/debian-source.sh
. "$2/scripts/lib/debian-source.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip")
manifest=$(echo "$work"/*/licences/linked-libraries.txt)
[[ -f $manifest ]] || fail "the zip has no licences/linked-libraries.txt"
source_index_update "$work/apt" bookworm >/dev/null

# recorded COMPONENT KEY: the rest of each of the manifest's lines that start so.
recorded() {
  awk -v component="$1" -v key="$2" '$1 == component && $2 == key {
    sub(/^[^ ]+ [^ ]+ /, ""); print }' "$manifest"
}

for pair in FreeType:freetype SFML:libsfml; do
  component=${pair%%:*} package=${pair#*:}
  version=$(source_field "$package" Version)
  [[ $(recorded "$component" debian-source) == "$package $version" ]] ||
    fail "$component: built from '$(recorded "$component" debian-source)'," \
      "Debian 12 has $package $version"
  read -r dsc_sum _ < <(source_sha256 "$package" '\.dsc$')
  [[ $(recorded "$component" dsc-sha256) == "$dsc_sum" ]] ||
    fail "$component: the .dsc's SHA-256 is not the one Debian 12's index gives"

  mkdir "$work/$package"
  tar -xf "$(fetch_file "$package" '\.debian\.tar\.[a-z0-9]+$' "$work")" -C "$work/$package"
  patches=$work/$package/debian/patches
  series=$(patch_series "$patches")
  [[ $(recorded "$component" patch) == "$series" ]] ||
    fail "$component: the patches applied are not Debian's series:" \
      "$(diff <(echo "$series") <(recorded "$component" patch))"

  orig=$(fetch_file "$package" '\.orig\.tar\.[a-z0-9]+$' "$work")
  top=$(tar -tf "$orig" | awk -F/ 'NR == 1 { print $1 }')
  recorded_files=$(recorded "$component" patched-file | awk '{ print $1 }')
  mapfile -t patch_files <<<"$series"
  expected_files=$(cd "$patches" && patched_sources "${patch_files[@]}")
  [[ $recorded_files == "$expected_files" ]] ||
    fail "$component: the patched sources recorded are not those the patches change"
  while read -r file sum; do
    upstream=$(tar -xOf "$orig" "$top/$file" | sha256sum | cut -d' ' -f1)
    [[ $upstream != "$sum" ]] || fail "$component: $file was built as upstream has it, unpatched"
  done < <(recorded "$component" patched-file)
  for patch in $(grep -i 'cve' <<<"$series" || true); do
    while read -r file; do
      grep -qx -- "$file" <<<"$recorded_files" ||
        fail "$component: $file, which $patch fixes, is not recorded as patched"
      security_fixed+="$component $patch: $file"$'\n'
    done < <(patched_sources "$patches/$patch")
  done
  echo "$component: $package $version, $(wc -l <<<"$series") patches"
done
[[ -n ${security_fixed:-} ]] || fail "no security patch changes a library source"
echo "PASS: sources as Debian 12 patches them, security fixes among them:"
printf '%s' "$security_fixed"
