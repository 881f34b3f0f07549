# Sourced by release.sh and the package test: the version of a release, which project() in
# CMakeLists.txt alone sets, and the check that the changelog and the AppStream metadata of both
# programs, which state it again for Debian and software centres, name the same version.
#
# usage: project_version SOURCE_DIR
# Prints the VERSION of project() in SOURCE_DIR/CMakeLists.txt, or fails when there is none.
project_version() {
    local version
    version=$(sed -n -E 's/^project\(Vantrel VERSION ([0-9]+(\.[0-9]+)*)[ )].*/\1/p' "$1/CMakeLists.txt")
    if [ -z "$version" ]; then
        echo "$1/CMakeLists.txt has no project(Vantrel VERSION ...)" >&2
        return 1
    fi
    echo "$version"
}

# usage: version_disagreement VERSION CHANGELOG METAINFO...
# Prints what in the changelog (plain text) or in one of the metadata files names another version
# than VERSION as the newest, and returns 1; returns 0 and prints nothing when all agree with it.
version_disagreement() {
    local version=$1 changelog=$2 head metainfo release
    shift 2
    head=$(head -n 1 "$changelog")
    if [[ "$head" != "vantrel ($version) "* ]]; then
        echo "the changelog's newest entry is '$head', not version $version"
        return 1
    fi
    for metainfo in "$@"; do
        release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1)
        if [ "$release" != "<release version=\"$version\"" ]; then
            echo "the newest release in $(basename "$metainfo") is '$release', not version $version"
            return 1
        fi
    done
}
