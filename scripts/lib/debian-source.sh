# Fetches upstream source tarballs from Debian's source packages, sourced by
# the scripts that build libraries Debian ships for Linux only. apt reads the
# suite's Sources index through a private list and state folder (the
# machine's own apt set-up is left alone) and checks its signature; each
# tarball is then fetched by apt's own downloader and must match the SHA-256
# the signed index gives for it.
#   source_index_update STATE_DIR SUITE   first, then the functions below

source_state=""
source_apt_options=()

# The mirror this machine's apt already uses for Debian's main archive.
debian_mirror() {
  apt-get indextargets --format '$(REPO_URI)' 'Identifier: Packages' 'Component: main' |
    grep -v -- '-security' | head -n 1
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

# fetch_orig PACKAGE DEST_DIR: downloads the package's upstream tarball into
# DEST_DIR, checked against the index, and prints its path.
fetch_orig() {
  local package=$1 dest=$2 directory line sum name
  directory=$(source_field "$package" Directory)
  line=$(apt-cache "${source_apt_options[@]}" showsrc "$package" |
    awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 }
         on && $3 ~ /\.orig\.tar\.[a-z0-9]+$/ { print $1, $3; exit }')
  read -r sum name <<<"$line"
  [[ -n $sum && -n $directory ]] || { echo "no upstream tarball listed for $package" >&2; return 1; }
  /usr/lib/apt/apt-helper download-file "$(cat "$source_state/mirror")$directory/$name" \
    "$dest/$name" "SHA256:$sum" >&2
  echo "$dest/$name"
}
