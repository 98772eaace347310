#!/usr/bin/env bash
# Makes a release of the current commit in OUT_DIR, the same bytes on every
# rebuild of that commit whatever the folder, umask, time zone, locale or
# time:
#   orvinta-VERSION.tar.gz               the commit's source (git archive)
#   orvinta_VERSION_ARCH.deb             the Debian package for this release
#                                        and architecture, and cross-built in
#                                        clean chroots for arm64 and armhf
#                                        (Debian 12) and riscv64 (Debian 13)
#   orvinta-VERSION-win64.zip            the Windows program and its licences
#   orvinta-VERSION-win64-setup.exe      the Windows installer
#   SHA256SUMS                           their checksums (sha256sum -c)
# Every time written is SOURCE_DATE_EPOCH, by default the commit's time.
# Needs root, for the chroots. Compiled afresh, unless ORVINTA_COMPILER_CACHE
# is on: then through ccache, as the release test's first build is.
#   ORVINTA_MAINTAINER="Name <address>" release.sh OUT_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/debian-chroot.sh
. scripts/lib/cross-architecture.sh
. scripts/lib/compiler-cache.sh

if [[ $# -ne 1 ]]; then
  echo "usage: ORVINTA_MAINTAINER=\"Name <address>\" release.sh OUT_DIR" >&2
  exit 2
fi
if [[ -z ${ORVINTA_MAINTAINER:-} ]]; then
  echo "release: set ORVINTA_MAINTAINER to the Debian package's maintainer," \
    "for example ORVINTA_MAINTAINER=\"Jane Doe <jane@example.org>\"" >&2
  exit 2
fi
if [[ -n $(git status --porcelain) ]]; then
  echo "release: the tree has uncommitted changes; a release is made from a commit only." >&2
  git status --short >&2
  exit 1
fi

require_root
end_with_cleanup
out=$(realpath -m "$1")
scripts/install-deps.sh --package --windows --chroots
# A release carries every translation whole: none fuzzy, none missing.
tests/po-test.sh --complete . >/dev/null

# What could differ between two runs is fixed here.
umask 022
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export TZ=UTC LC_ALL=C.UTF-8
version=$(sed -n 's/^project(orvinta VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
jobs=${JOBS:-$(nproc)}

work=$(mktemp -d)
cleanup_paths+=("$work")
# Everything is built from the commit itself, exported as the source tarball
# holds it, in build folders inside it as the test builds lie in theirs: so
# the compiler cache, where it is asked, finds what the tests compiled.
git -c tar.umask=0022 archive --format=tar --prefix="orvinta-$version/" HEAD >"$work/source.tar"
tar -xf "$work/source.tar" -C "$work"
source_dir=$work/orvinta-$version
mkdir -p "$out"
gzip -9n <"$work/source.tar" >"$out/orvinta-$version.tar.gz"

linux_build=$source_dir/build-linux
release_compiler_cache "$linux_build" "$source_dir"
cmake -S "$source_dir" -B "$linux_build" -DCMAKE_BUILD_TYPE=Release \
  -DORVINTA_BUILD_TESTS=OFF -DORVINTA_MAINTAINER="$ORVINTA_MAINTAINER" "${compiler_cache[@]}"
interruptibly cmake --build "$linux_build" -j "$jobs"
(cd "$linux_build" && cpack -G DEB)
cp "$linux_build"/orvinta_"$version"_*.deb "$out/"

# The other architectures' packages, each from the same commit in a clean
# chroot of the release it is for.
logs=${ORVINTA_DEBIAN_LOGS:-/var/tmp/orvinta-debian-logs}
mkdir -p "$logs"
for architecture in $cross_architectures; do
  cross_architecture "$architecture"
  interruptibly prepare_cross_root "$cross_default_suite" "$architecture" \
    "$logs/$cross_default_suite-$architecture-packages.log" || {
    echo "release: no $cross_default_suite system to build for $architecture in, see" \
      "$logs/$cross_default_suite-$architecture-packages.log" >&2
    exit 1
  }
  root=$(new_root "$cross_default_suite" "$architecture")
  interruptibly run_in_root "$root" "$(printf 'ORVINTA_COMPILER_CACHE=%q SOURCE_DATE_EPOCH=%q ORVINTA_MAINTAINER=%q ./scripts/cross-package.sh %q' \
    "${ORVINTA_COMPILER_CACHE:-off}" "$SOURCE_DATE_EPOCH" "$ORVINTA_MAINTAINER" "$architecture")" || {
    remove_root "$root"
    exit 1
  }
  cp "$(tree_of "$root")/build-$architecture/orvinta_${version}_$architecture.deb" "$out/"
  remove_root "$root"
done

windows_build=$source_dir/build-windows
interruptibly "$source_dir/scripts/build-windows.sh" "$windows_build"
cp "$windows_build/orvinta-$version-win64.zip" "$windows_build/orvinta-$version-win64-setup.exe" \
  "$out/"

cd "$out"
sha256sum "orvinta-$version.tar.gz" orvinta_"$version"_*.deb "orvinta-$version-win64.zip" \
  "orvinta-$version-win64-setup.exe" >SHA256SUMS
echo "release $version of $(git -C "$OLDPWD" rev-parse --short HEAD) in $out:"
cat SHA256SUMS
