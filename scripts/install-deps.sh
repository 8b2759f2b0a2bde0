#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, only those that are missing
# (Mono checks the saved game against a real BinaryFormatter; clang builds the fuzz target;
# Xvfb gives the window tests a display, openbox and xdotool a window manager to move it under).
set -eu
pkgs="g++ cmake make pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
      libsqlite3-dev nlohmann-json3-dev libcurl4-openssl-dev libgtest-dev libgmock-dev
      libcpp-httplib-dev libcli11-dev libbenchmark-dev fonts-dejavu-core libpng-dev
      dpkg-dev desktop-file-utils appstream man-db xvfb openbox xdotool
      mono-runtime mono-mcs clang-14 libclang-rt-14-dev clang-format"
missing=""
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq $missing
