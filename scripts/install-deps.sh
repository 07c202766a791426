#!/usr/bin/env bash
# Installs everything the product and its tests need on Debian 12 (run as root).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
    juce-modules-source cmake ninja-build g++ clang libclang-rt-14-dev pkg-config ccache \
    libgtest-dev libgmock-dev libbenchmark-dev libcurl4-openssl-dev \
    ardour \
    fonts-dejavu-core fontconfig-config xvfb xauth x11-apps imagemagick xdotool python3 >/dev/null
