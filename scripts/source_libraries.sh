# Sourced by the scripts that cross-build libraries from Debian's source packages (windows.sh,
# web.sh): the source packages through a private APT configuration, and a cache of the libraries
# built from them, each rebuilt only when its inputs change.
#
# The caller sets, before calling these functions:
#   apt_dir    the private APT configuration's directory (build/deps/apt)
#   deps       the cache of built libraries (build/deps/<platform>)
#   toolchain  the CMake toolchain file, part of every library's stamp
# and defines build_NAME VERSION WORK PREFIX for each library NAME it passes to ensure_library.
source scripts/apt_sources.sh

# The machine's own APT sources give the deb-src lines, read here and never written into the
# project; the lists, the cache and the state stay in $apt_dir, so the system's APT is not touched.
#
# usage: prepare_apt
prepare_apt() {
    private_apt_config "$apt_dir"
    # Each deb entry of the machine's sources gives a deb-src entry for the same archive.
    machine_deb_entries | sed 's/^deb /deb-src /' | sort -u >"$apt_dir/sources.list"
    if [ ! -s "$apt_dir/sources.list" ]; then
        echo "$(basename "$0"): the machine's APT sources name no Debian archive to take source packages from" >&2
        exit 1
    fi
    # The lists are refreshed on every run, so that a new source version is noticed; an archive
    # that has no source indexes only warns.
    APT_CONFIG=$apt_dir/apt.conf apt-get update -qq || echo "$(basename "$0"): some source indexes could not be fetched"
}

# The newest version of a source package whose files the archive serves, without its epoch; the
# script stops when there is none. A mirror can list a version it does not serve (a security
# update's source, say), so the versions APT knows are tried newest first. The one found is
# downloaded once into $deps/sources/PACKAGE, replacing any other, for fetch_source to unpack.
#
# usage: source_version PACKAGE
source_version() {
    local package=$1 versions newest version
    versions=$(APT_CONFIG=$apt_dir/apt.conf apt-cache showsrc --only-source "$package" 2>/dev/null |
        sed -n 's/^Version: //p' | sort -u)
    while [ -n "$versions" ]; do
        newest=
        for version in $versions; do
            if [ -z "$newest" ] || dpkg --compare-versions "$version" gt "$newest"; then
                newest=$version
            fi
        done
        if download_source "$package" "$newest"; then
            echo "${newest#*:}"
            return 0
        fi
        echo "$(basename "$0"): the archive lists $package $newest but serves none of its files; trying an older version" >&2
        versions=$(printf '%s\n' $versions | grep -v -x -F "$newest" || true)
    done
    echo "$(basename "$0"): APT knows no source package $package that the archive serves" >&2
    exit 1
}

# Downloads the files of one version of a source package into $deps/sources/PACKAGE unless they
# are there already; false when the archive does not serve them.
#
# usage: download_source PACKAGE VERSION
download_source() {
    local package=$1 version=$2 folder=$deps/sources/$1
    if [ -f "$folder/.version" ] && [ "$(cat "$folder/.version")" = "$version" ]; then
        return 0
    fi
    rm -rf "$folder"
    mkdir -p "$folder"
    if ! (cd "$folder" &&
        APT_CONFIG=$apt_dir/apt.conf apt-get source --download-only -qq "$package=$version" >/dev/null 2>&1); then
        rm -rf "$folder"
        return 1
    fi
    echo "$version" >"$folder/.version"
}

# Unpacks the source package that source_version downloaded into a directory, made anew.
#
# usage: fetch_source PACKAGE DIRECTORY
fetch_source() {
    local package=$1 target=$2 folder=$deps/sources/$1
    if [ ! -f "$folder/.version" ]; then
        echo "$(basename "$0"): no download of $package; source_version $package comes first" >&2
        return 1
    fi
    rm -rf "$target"
    dpkg-source --no-check -x "$folder"/"${package}"_*.dsc "$target" >/dev/null
}

# Each library is installed into a prefix of its own under $deps, next to a stamp that records
# what it was built from: the source version and a digest of the recipe and the toolchain. A
# library whose stamp differs is built again from a clean tree.
stamp_of() {
    local name=$1 version=$2
    printf '%s\n%s\n%s\n' "$version" "$(declare -f "build_$name")" "$(cat "$toolchain")" | sha256sum | cut -c1-16
}

# Builds library NAME (with recipe build_NAME) at VERSION unless its stamp is current; the STAMPs
# are those of libraries it is built on.
#
# usage: ensure_library NAME VERSION [STAMP...]
ensure_library() {
    local name=$1 version=$2 stamp
    shift 2
    stamp="$(stamp_of "$name" "$version") $*"
    if [ -f "$deps/$name.stamp" ] && [ "$(cat "$deps/$name.stamp")" = "$stamp" ]; then
        return 0
    fi
    echo "Building $name $version into ${deps#"$PWD"/}/$name"
    rm -rf "$deps/$name" "$deps/$name.stamp" "$deps/work-$name"
    mkdir -p "$deps/work-$name"
    # In a subshell of its own, so that a recipe's cd stays in it; not as the left side of || or
    # of if, where the shell would ignore set -e and let a recipe go on after a failed step.
    local status=0
    set +e
    (set -e; "build_$name" "$version" "$deps/work-$name" "$deps/$name") >"$deps/$name.log" 2>&1
    status=$?
    set -e
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$deps/$name.log" >&2
        echo "$(basename "$0"): building $name failed; the whole log is $deps/$name.log" >&2
        exit 1
    fi
    rm -rf "$deps/work-$name"
    echo "$stamp" >"$deps/$name.stamp"
}
