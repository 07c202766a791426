#!/usr/bin/env bash
# Installs on Debian 12 (run as root) what the named parts need, each part on top of the first:
#   build    building the plug-in and the standalone program, and running them (the default)
#   test     the test programs, benchmarks, sanitizer and fuzzing builds, the virtual display and
#            the tools that drive the windows, and Ardour for the saved-session test
#   windows  the Windows cross build (mingw-w64, the image libraries cross-built for it) and Wine
# scripts/run.sh installs "build"; scripts/test.sh installs all three.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
[ $# -gt 0 ] || set -- build

packages=(juce-modules-source cmake ninja-build g++ pkg-config libcurl4-openssl-dev fonts-dejavu-core fontconfig-config)
windows=0
for part in "$@"; do
    case $part in
    build) ;;
    test)
        packages+=(ccache clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev ardour
                   xvfb xauth x11-apps imagemagick xdotool python3) ;;
    windows)
        packages+=(ccache g++-mingw-w64-x86-64-posix libz-mingw-w64-dev nasm dpkg-dev googletest wine wine64)
        windows=1 ;;
    *)
        echo "unknown part $part (build, test or windows)"; exit 2 ;;
    esac
done

apt-get update -qq
apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
if [ $windows = 1 ]; then
    bash "$(dirname "$0")/install-windows-libs.sh"
fi
