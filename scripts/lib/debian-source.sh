# shellcheck shell=bash
# Fetches Debian's source packages, sourced by the scripts that build
# libraries Debian ships for Linux only, and by their tests. apt reads the
# suite's Sources index through a private list and state folder (the
# machine's own apt set-up is left alone) and checks its signature; every
# file is then fetched by apt and must match the SHA-256 the signed index
# gives for it.
#   source_index_update STATE_DIR SUITE   first, then the functions below

source_state=""
source_apt_options=()

# The mirror this machine's apt already uses for Debian's main archive.
# awk reads the whole list: a reader that stopped early would end apt-get
# with SIGPIPE, which pipefail reports as a failure.
debian_mirror() {
  # shellcheck disable=SC2016 # apt-get's own format, not the shell's
  apt-get indextargets --format '$(REPO_URI)' 'Identifier: Packages' 'Component: main' |
    awk '!/-security/ && !found { print; found = 1 }'
}

# source_index_update STATE_DIR SUITE: fetches the suite's Sources index into
# STATE_DIR, which the other functions then read.
source_index_update() {
  local suite=$2 mirror
  source_state=$1
  source_apt_options=(
    -o "Dir::Etc::SourceList=$source_state/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$source_state/lists" -o "Dir::Cache=$source_state/cache"
  )
  mirror=$(debian_mirror)
  [[ -n $mirror ]] || { echo "no Debian mirror found in apt's sources" >&2; return 1; }
  mkdir -p "$source_state/lists/partial" "$source_state/cache/archives/partial"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main" \
    >"$source_state/sources.list"
  echo "$mirror" >"$source_state/mirror"
  apt-get "${source_apt_options[@]}" update -q
}

# source_field PACKAGE FIELD: a field of the package's source record.
source_field() {
  apt-cache "${source_apt_options[@]}" showsrc "$1" |
    awk -v field="$2:" '$1 == field { print $2; exit }'
}

# fetch_file PACKAGE NAME_REGEX DEST_DIR: downloads the package's source file
# whose name matches (e.g. '\.orig\.tar\.[a-z0-9]+$' for the upstream
# tarball) into DEST_DIR, checked against the index, and prints its path.
fetch_file() {
  local package=$1 dest=$3 directory sum name
  directory=$(source_field "$package" Directory)
  read -r sum name < <(source_sha256 "$package" "$2") || true
  [[ -n $sum && -n $directory ]] || { echo "no file like $2 listed for $package" >&2; return 1; }
  /usr/lib/apt/apt-helper download-file "$(cat "$source_state/mirror")$directory/$name" \
    "$dest/$name" "SHA256:$sum" >&2
  echo "$dest/$name"
}

# source_sha256 PACKAGE SUFFIX_REGEX: the SHA-256 and name, as the index
# lists them, of the package's file whose name matches, e.g. '\.dsc$'.
source_sha256() {
  apt-cache "${source_apt_options[@]}" showsrc "$1" |
    awk -v pattern="$2" '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 }
         on && $3 ~ pattern { print $1, $3; exit }'
}

# fetch_source PACKAGE DEST_DIR: downloads the package's complete source
# package (the .dsc, the upstream tarballs and Debian's changes) into
# DEST_DIR, each file checked against the index, and unpacks it into
# DEST_DIR/PACKAGE with dpkg-source, which checks every file against the .dsc
# and applies Debian's patch series. Prints the unpacked folder.
fetch_source() {
  local package=$1 dest=$2 version
  version=$(source_field "$package" Version)
  [[ -n $version ]] || { echo "no source package $package in the index" >&2; return 1; }
  (cd "$dest" && apt-get "${source_apt_options[@]}" -o APT::Sandbox::User=root -q \
    source --download-only "$package=$version" >&2)
  dpkg-source -x "$dest/${package}_${version#*:}.dsc" "$dest/$package" >&2
  echo "$dest/$package"
}

# patch_series PATCHES_DIR: the names of the patches a Debian source package
# applies, in order (its debian/patches/series without comments).
patch_series() {
  grep -v -e '^#' -e '^[[:space:]]*$' "$1/series" | awk '{ print $1 }'
}

# patched_sources PATCH...: the library sources (src/, include/) that the
# patch files change, sorted, each once.
patched_sources() {
  [[ $# -gt 0 ]] || return 0
  sed -n -E 's#^\+\+\+ [^/]*/((src|include)/[^[:space:]]*).*#\1#p' "$@" | sort -u
}
