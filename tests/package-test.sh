#!/usr/bin/env bash
# Builds the Debian package from a configured build folder and checks what
# it holds and what it depends on.
#   package-test.sh BUILD_DIR
set -euo pipefail

build=$1
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$workdir" >"$workdir/cpack.log" 2>&1 || {
  cat "$workdir/cpack.log" >&2
  exit 1
}
package=$(ls "$workdir"/orvinta_*.deb)
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

files=$(dpkg-deb -c "$package" | awk '{ print $6 }' | grep -v '/$' | sort)
expected=$(sort <<'LIST'
./usr/bin/orvinta
./usr/share/applications/orvinta.desktop
./usr/share/icons/hicolor/48x48/apps/orvinta.png
./usr/share/icons/hicolor/scalable/apps/orvinta.svg
./usr/share/metainfo/orvinta.metainfo.xml
LIST
)
if [[ "$files" != "$expected" ]]; then
  fail "the package holds other files than expected:"
  diff <(echo "$expected") <(echo "$files") >&2 || true
fi

field() { dpkg-deb -f "$package" "$1"; }
[[ $(field Package) == orvinta ]] || fail "Package is $(field Package)"
[[ $(field Section) == utils ]] || fail "Section is $(field Section)"
[[ $(field Version) =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "Version is $(field Version)"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
depends=$(field Depends)
for library in libsfml-graphics2.5 libsfml-window2.5 libsfml-system2.5 libc6 libstdc++6; do
  grep -qw -- "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

# The menu icon really is 48 x 48: width and height sit in the PNG header.
dpkg-deb -x "$package" "$workdir/root"
size=$(od -An -tu1 -j16 -N8 "$workdir/root/usr/share/icons/hicolor/48x48/apps/orvinta.png" | tr -s ' ')
[[ $size == " 0 0 0 48 0 0 0 48" ]] || fail "the PNG icon's header gives its size as$size"

if [[ $failures -ne 0 ]]; then
  exit 1
fi
echo "PASS: $(basename "$package"): $(wc -l <<<"$files") files; Depends: $depends"
