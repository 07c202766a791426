#!/usr/bin/env bash
# Installs everything the product and its tests need on Debian 12 (run as root): the Linux build,
# and the Windows cross build with Wine to run its tests.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
    juce-modules-source cmake ninja-build g++ clang libclang-rt-14-dev pkg-config ccache \
    libgtest-dev libgmock-dev libbenchmark-dev libcurl4-openssl-dev \
    ardour \
    fonts-dejavu-core fontconfig-config xvfb xauth x11-apps imagemagick xdotool python3 \
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev nasm dpkg-dev wine wine64 >/dev/null
bash "$(dirname "$0")/install-windows-libs.sh"
