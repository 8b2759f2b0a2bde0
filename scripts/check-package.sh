#!/usr/bin/env bash
# Checks a built Debian package: its name and fields, its dependencies, no maintainer
# scripts (the player's data folder is theirs), then unpacks it into a scratch root and
# runs the install check on it.
# usage: scripts/check-package.sh spades_VERSION_amd64.deb
set -u
[ $# = 1 ] || { echo "usage: $0 DEB" >&2; exit 2; }
deb=$1
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "package check ($deb): $*" >&2; exit 1; }
[ -s "$deb" ] || fail "no such package"
version=$(dpkg-deb -f "$deb" Version) || fail "not a Debian package"
[ "$(basename "$deb")" = "spades_${version}_amd64.deb" ] || fail "the file should be named spades_${version}_amd64.deb"
[ "$(dpkg-deb -f "$deb" Package)" = spades ] || fail "the package is not named spades"
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "the package is not for amd64"
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
[ "$control" = "control md5sums " ] || fail "the package should carry no maintainer scripts: $control"
outside=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -vE '^\./(usr/.*)?$')
[ -z "$outside" ] || fail "files outside /usr: $outside"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
depends=$(dpkg-deb -f "$deb" Depends)
needs="libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0 fonts-dejavu-core"
# libcurl is named by dpkg-shlibdeps once the game calls it (the linker drops it until then).
readelf -d "$root/usr/bin/spades" | grep -q 'NEEDED.*libcurl' && needs="$needs libcurl4"
for need in $needs; do
  grep -qE "(^|, )$need( |,|$)" <<<"$depends" || fail "Depends lacks $need: $depends"
done
"$here/check-install.sh" "$root/usr" "$version" || fail "the unpacked package does not pass the install check"
echo "package check ok: $deb ($depends)"
