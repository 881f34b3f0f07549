#!/usr/bin/env bash
# Builds every file a release ships into build/release-files/, with their checksums:
#   vantrel_<version>_amd64.deb            the Debian package (scripts/package.sh)
#   vantrel-<version>-windows-x86_64.zip   the Windows program (scripts/windows.sh --package-only)
#   vantrel-<version>-web.zip              the web page's folder (scripts/web.sh build)
#   vantrel-<version>.tar.gz               the committed tree, HEAD, in the folder vantrel-<version>/
#   SHA256SUMS                             their SHA-256 sums; check them with
#                                          (cd build/release-files && sha256sum -c SHA256SUMS)
# The version is the one project() sets in CMakeLists.txt. The script stops before it builds
# anything when the changelog or the AppStream metadata name another one as the newest.
#
# The folder is not build/release, which is the release preset's build tree, so that a release
# holds its files alone and a build never writes into it. It is made anew on every run.
#
# usage: scripts/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
source scripts/version.sh
require_packages "${RELEASE_PACKAGES[@]}"

fail() {
    echo "release.sh: $*" >&2
    exit 1
}

version=$(project_version .)
disagreement=$(version_disagreement "$version" data/changelog data/org.vantrel.vantrel.metainfo.xml \
    data/org.vantrel.vantrel_explore.metainfo.xml) ||
    fail "CMakeLists.txt's project() sets version $version, but $disagreement"

# The programs are built from the working tree and the source archive is HEAD: they are the same
# source only when nothing is left uncommitted.
if [ -n "$(git status --porcelain)" ]; then
    echo "release.sh: the working tree has uncommitted changes; the source archive holds HEAD without them" >&2
fi

# The committed tree as a user unpacks it: every file in one folder named after the release.
source_archive() {
    mkdir -p build/source
    git archive --format=tar.gz --prefix="vantrel-$version/" -o "build/source/vantrel-$version.tar.gz" HEAD
}

# Each file of a release, one line each: the name it ships as, the command that builds it, and
# what the command leaves. A file left is copied; a folder left is packed as a ZIP whose top folder
# is the name without .zip.
files=(
    "vantrel_${version}_amd64.deb|bash scripts/package.sh|build/package/vantrel_${version}_amd64.deb"
    "vantrel-${version}-windows-x86_64.zip|bash scripts/windows.sh --package-only|build/windows/vantrel-${version}-windows-x86_64.zip"
    "vantrel-${version}-web.zip|bash scripts/web.sh build|build/web"
    "vantrel-${version}.tar.gz|source_archive|build/source/vantrel-${version}.tar.gz"
)

root=$PWD
out=build/release-files
rm -rf "$out"
mkdir -p "$out"
# A ZIP's entries carry the time of the commit in UTC, so that the same tree gives the same bytes.
commit_time=$(TZ=UTC git log -1 --date=format-local:'%Y-%m-%d %H:%M:%S' --format='%cd UTC' HEAD)
names=()
for entry in "${files[@]}"; do
    IFS='|' read -r name command left <<<"$entry"
    read -r -a words <<<"$command"
    echo "release.sh: $name"
    "${words[@]}"
    if [ -f "$left" ]; then
        cp "$left" "$out/$name"
    elif [ -d "$left" ] && [[ "$name" == *.zip ]]; then
        staging=$(mktemp -d)
        cp -R "$left" "$staging/${name%.zip}"
        (cd "$staging" && TZ=UTC cmake -E tar cf "$root/$out/$name" --format=zip --mtime="$commit_time" "${name%.zip}")
        rm -rf "$staging"
    else
        fail "'$command' left no $left for $name"
    fi
    names+=("$name")
done

(cd "$out" && sha256sum -- "${names[@]}" >SHA256SUMS)
echo "The release's files are in $out:"
(cd "$out" && ls -l -- "${names[@]}" SHA256SUMS)
