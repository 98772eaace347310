#!/usr/bin/env bash
# Builds the Debian package from the source tree, as a packager would, with a
# maintainer given, and checks what it holds, what it depends on, and that
# Debian's own tools accept it: lintian --pedantic reports no error and no
# warning, and hardening-check passes on the packaged program. With
# CMAKE_TOOLCHAIN_FILE set in the environment, it builds and checks the
# package of that cross-build.
#   package-test.sh SOURCE_DIR
set -euo pipefail

source_dir=$1
# Built with a group-writable umask, as systems with a group per user have;
# the package's modes must not follow it.
umask 002
# From a copy of the tree, as a packager unpacks it, built in its build/:
# through the compiler cache, which finds what the tree's own build compiled.
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
# The tools' own temporary files go with it: lintian leaves some behind.
mkdir "$workdir/tmp"
export TMPDIR=$workdir/tmp
. "$source_dir/scripts/lib/source-tree.sh"
copy_source_tree "$source_dir" "$workdir/tree"
build=$workdir/tree/build
. "$source_dir/scripts/lib/compiler-cache.sh"
use_compiler_cache "$build" "$workdir/tree"
maintainer="Orvinta Packaging Test <packaging-test@orvinta.org>"

run_logged() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || {
    cat "$log" >&2
    exit 1
  }
}
run_logged "$workdir/configure.log" cmake -S "$workdir/tree" -B "$build" \
  -DCMAKE_BUILD_TYPE=Release -DORVINTA_BUILD_TESTS=OFF -DORVINTA_MAINTAINER="$maintainer" \
  "${compiler_cache[@]}"
run_logged "$workdir/build.log" cmake --build "$build" -j "${JOBS:-$(nproc)}"
run_logged "$workdir/cpack.log" cpack -G DEB --config "$build/CPackConfig.cmake" \
  -B "$workdir/package"
package=$(ls "$workdir"/package/orvinta_*.deb)

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

files=$(dpkg-deb -c "$package" | awk '{ print $6 }' | grep -v '/$' | sort)
expected=$(sort <<'LIST'
./usr/bin/orvinta
./usr/share/applications/orvinta.desktop
./usr/share/doc/orvinta/changelog.gz
./usr/share/doc/orvinta/copyright
./usr/share/icons/hicolor/48x48/apps/orvinta.png
./usr/share/icons/hicolor/scalable/apps/orvinta.svg
./usr/share/man/man1/orvinta.1.gz
./usr/share/metainfo/org.orvinta.Orvinta.metainfo.xml
LIST
)
# shellcheck source=/dev/null # the system's own release file
if [[ $(. /etc/os-release && echo "${VERSION_CODENAME:-}") != bookworm ]]; then
  expected=$(sort <<<"$expected"$'\n'"./usr/share/lintian/overrides/orvinta")
fi
if [[ "$files" != "$expected" ]]; then
  fail "the package holds other files than expected:"
  diff <(echo "$expected") <(echo "$files") >&2 || true
fi

modes=$(dpkg-deb -c "$package" | awk '{ print $1, $6 }')
odd_modes=$(grep -vE '^(drwxr-xr-x \S+/|-rw-r--r-- \S+[^/]|-rwxr-xr-x \./usr/bin/orvinta)$' <<<"$modes" ||
  true)
[[ -z $odd_modes ]] || fail "entries without the standard modes:"$'\n'"$odd_modes"

field() { dpkg-deb -f "$package" "$1"; }
[[ $(field Package) == orvinta ]] || fail "Package is $(field Package)"
[[ $(field Section) == utils ]] || fail "Section is $(field Section)"
[[ $(field Version) =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "Version is $(field Version)"
[[ $(field Maintainer) == "$maintainer" ]] || fail "Maintainer is $(field Maintainer)"

# Depends must name the package of every SFML library the program was
# linked against on this system, whichever release that is and whichever
# architecture it was built for (a cross-built program cannot run here, so
# its libraries are looked up by name in that architecture's folder).
depends=$(field Depends)
architecture=$(field Architecture)
multiarch=$(dpkg-architecture --host-arch "$architecture" --query DEB_HOST_MULTIARCH 2>/dev/null)
sfml_packages=$(readelf -d "$build/orvinta" |
  sed -n 's/.*Shared library: \[\(libsfml-[^]]*\)\]$/\1/p' |
  sed "s|^|/usr/lib/$multiarch/|" | xargs -r realpath | xargs -r dpkg -S | cut -d: -f1 | sort -u)
[[ $(wc -w <<<"$sfml_packages") -ge 3 ]] || fail "found no SFML libraries: $sfml_packages"
# The screen-reader bridge and GIO are loaded while the program runs, so no
# linker record names them: their packages must be named all the same.
loaded_packages=$(for library in libatk-bridge-2.0.so.0 libgio-2.0.so.0; do
  dpkg -S "/usr/lib/$multiarch/$library" | cut -d: -f1
done)
for library in $sfml_packages libc6 libstdc++6 $loaded_packages; do
  grep -qw -- "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

dpkg-deb -x "$package" "$workdir/root"
root=$workdir/root

# The menu icon really is 48 x 48: width and height sit in the PNG header.
size=$(od -An -tu1 -j16 -N8 "$root/usr/share/icons/hicolor/48x48/apps/orvinta.png" | tr -s ' ')
[[ $size == " 0 0 0 48 0 0 0 48" ]] || fail "the PNG icon's header gives its size as$size"

# The packaged program is stripped; the build folder's keeps its symbols.
[[ $(readelf -S "$root/usr/bin/orvinta") != *.symtab* ]] || fail "the packaged program is not stripped"
[[ $(readelf -S "$build/orvinta") == *.symtab* ]] || fail "the built program lost its symbols"

# The embedded font may only travel with its notice and licence.
copyright=$root/usr/share/doc/orvinta/copyright
for line in "Copyright (c) 2012 Red Hat, Inc. with Reserved Font Name Liberation." \
  "SIL OPEN FONT LICENSE Version 1.1 - 26 February 2007" \
  "DEALINGS IN THE FONT SOFTWARE."; do
  grep -qF -- "$line" "$copyright" || fail "the copyright file lacks: $line"
done

# Compressed without a name or a time stamp (gzip -9n): header flags and
# modification time are all zero.
for compressed in "$root/usr/share/doc/orvinta/changelog.gz" "$root/usr/share/man/man1/orvinta.1.gz"; do
  header=$(od -An -tu1 -j3 -N5 "$compressed" | tr -s ' ')
  [[ $header == " 0 0 0 0 0" ]] || fail "$(basename "$compressed") carries a name or a time stamp"
done

# The desktop entry and the metadata speak every language the program does.
desktop=$root/usr/share/applications/orvinta.desktop
metainfo=$root/usr/share/metainfo/org.orvinta.Orvinta.metainfo.xml
while read -r language <&3; do
  for key in GenericName Comment Keywords; do
    grep -q "^$key\[$language\]=." "$desktop" || fail "the desktop entry has no ${key}[${language}]"
  done
  # From Debian 13 on, gettext writes a language with a region as BCP 47
  # does: pt_BR as pt-BR, zh_CN as zh-Hans-CN.
  tag=$language
  if [[ $language == *_* ]]; then
    tag="${language%_*}(-[A-Z][a-z]{3})?[-_]${language#*_}"
  fi
  for element in summary p; do
    grep -qE "<$element xml:lang=\"$tag\">" "$metainfo" ||
      fail "the metadata has no $element in $language"
  done
done 3< <(grep -v '^#' "$source_dir/po/LINGUAS")

# lintian's one accepted tag, overridden in the package, stands for exactly
# the one accepted AppStream warning.
"$(dirname "$0")/metainfo-test.sh" "$root" >"$workdir/appstream.log" 2>&1 || {
  fail "the installed AppStream metadata does not validate:"
  cat "$workdir/appstream.log" >&2
}

lintian_output=$(lintian --pedantic --display-info "$package" 2>&1) || true
complaints=$(grep -E '^[EW]:' <<<"$lintian_output" || true)
if [[ -n "$complaints" ]]; then
  fail "lintian reports errors or warnings:"
  echo "$complaints" >&2
fi

# Every check hardening-check makes must pass, with these exceptions the
# platform imposes, each accepted by name only where it applies:
# - control flow protection is marked on a program only when every object
#   linked into it is marked, so it cannot be had where the C library's own
#   start files (Scrt1.o) are not;
# - branch protection (-mbranch-protection) exists on arm64 only;
# - "only unprotected functions found": the program is built fortified, but
#   every copy and fill it makes (memcpy, memmove and, on some architectures'
#   C library, memset, inside std::string and std::vector) has a size the
#   compiler cannot know, so no call could be replaced by a checked one;
# A check that reads "unknown" on another architecture's program is one this
# machine cannot judge (hardening-check finds stack clash protection by x86
# instructions in objdump's output, and objdump here cannot disassemble armhf
# or riscv64 code at all): the report says so instead. On this machine's own
# architecture the report is left as it is.
hardening_options=()
compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake)
start_file_notes=$(readelf -n "$("$compiler" -print-file-name=Scrt1.o)")
if [[ $start_file_notes != *"x86 feature: IBT, SHSTK"* ]]; then
  hardening_options+=(--nocfprotection)
fi
hardening_help=$(hardening-check --help 2>&1 || true)
if [[ $architecture != arm64 && $hardening_help == *--nobranchprotection* ]]; then
  hardening_options+=(--nobranchprotection)
fi
hardening=$(hardening-check "${hardening_options[@]}" --verbose "$root/usr/bin/orvinta" 2>&1) || {
  unprotected=$(grep -E '^\s+unprotected:' <<<"$hardening" | awk '{ print $2 }' | sort -u)
  if grep -q 'Fortify Source functions: no, only unprotected functions found!' <<<"$hardening" &&
    [[ -n $unprotected ]] && ! grep -qvxE 'memcpy|memmove|memset' <<<"$unprotected"; then
    hardening=$(hardening-check "${hardening_options[@]}" --nofortify "$root/usr/bin/orvinta" 2>&1) ||
      fail "hardening-check does not pass:"$'\n'"$hardening"
  else
    fail "hardening-check does not pass:"$'\n'"$hardening"
  fi
}
if [[ $architecture != "$(dpkg --print-architecture)" ]]; then
  hardening=$(sed -E "s/: unknown, .*/: not applicable: cannot be judged in $architecture code on this machine/" <<<"$hardening")
fi
if [[ $failures -ne 0 ]]; then
  exit 1
fi
echo "PASS: $(basename "$package"): $(wc -l <<<"$files") files; Depends: $depends"
echo "lintian --pedantic: no error, no warning${lintian_output:+; it says:}"
[[ -z "$lintian_output" ]] || echo "$lintian_output"
echo "$hardening"
