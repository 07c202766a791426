#!/usr/bin/env bash
# Cross-builds, for 64-bit Windows, the libraries the Windows build links that Debian ships no
# mingw-w64 build of: libpng, libjpeg-turbo and Google Benchmark from Debian's own source packages
# (with Debian's patches), and GoogleTest from Debian's googletest sources. They go, static, into a prefix outside
# the repository with the licence notices the Windows artefacts carry. Run as root, after
# scripts/install-deps.sh installed the toolchain (its windows part); a second run with nothing changed returns at once.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${VOROVI_MINGW_PREFIX:-/opt/vorovi-mingw}
cache=${VOROVI_MINGW_CACHE:-/var/cache/vorovi-mingw}
toolchain="$root/cmake/WindowsToolchain.cmake"

# Everything the result depends on: this script, the toolchain file, the compiler and the versions
# of the sources.
key=$( {
    cat "$0" "$toolchain"
    x86_64-w64-mingw32-g++-posix --version | head -n1
    dpkg-query -W -f='${Version}\n' googletest
    apt-cache policy libpng-dev libjpeg62-turbo-dev libbenchmark-dev | grep Candidate
} | sha256sum | cut -d' ' -f1)
if [ -f "$prefix/.built" ] && [ "$(cat "$prefix/.built")" = "$key" ]; then
    exit 0
fi

echo "Cross-building libpng, libjpeg-turbo and GoogleTest for Windows into $prefix"
rm -rf "$prefix" "$cache/build"
mkdir -p "$prefix/licences" "$cache/apt/lists/partial" "$cache/apt/archives/partial" "$cache/build"

# Source packages through an apt configuration of our own: the system's sources stay untouched.
# The security archive's sources come first; where a mirror lacks them, the release's.
apt=(apt-get -qq
     -o "Dir::Etc::SourceList=$cache/apt/sources.list"
     -o "Dir::Etc::SourceParts=$cache/apt/none"
     -o "Dir::State::Lists=$cache/apt/lists"
     -o "Dir::Cache=$cache/apt"
     -o "APT::Sandbox::User=root")
debian='[signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian'
fetched=0
for security in "deb-src ${debian}-security bookworm-security main" ""; do
    printf '%s\n' "deb-src $debian bookworm main" "deb-src $debian bookworm-updates main" "$security" \
        > "$cache/apt/sources.list"
    "${apt[@]}" update
    cd "$cache/build"
    if "${apt[@]}" source --download-only libpng1.6 libjpeg-turbo benchmark >/dev/null 2>&1; then
        fetched=1
        break
    fi
    rm -rf "${cache:?}/build/"*
done
[ $fetched = 1 ] || { echo "could not fetch the sources of libpng1.6, libjpeg-turbo and benchmark"; exit 1; }
for dsc in *.dsc; do
    dpkg-source --no-check -x "$dsc" >/dev/null
done
jobs=$(nproc)
cross=(-G Ninja -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
       -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -Wno-dev -DCMAKE_CROSSCOMPILING_EMULATOR=)

png=$(echo libpng1.6-*/)
cmake -S "$png" -B png-build "${cross[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON >/dev/null
cmake --build png-build -j"$jobs" >/dev/null
cmake --install png-build >/dev/null
cp "$png/debian/copyright" "$prefix/licences/libpng.txt"

jpeg=$(echo libjpeg-turbo-*/)
cmake -S "$jpeg" -B jpeg-build "${cross[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_TURBOJPEG=OFF -DCMAKE_ASM_NASM_COMPILER=nasm >/dev/null
cmake --build jpeg-build -j"$jobs" >/dev/null
cmake --install jpeg-build >/dev/null
# JUCE reads the library's internals (JPEG_INTERNALS), which upstream does not install.
cp "$jpeg/jpegint.h" "$prefix/include/"
cp "$jpeg/debian/copyright" "$prefix/licences/libjpeg-turbo.txt"

cp /usr/share/doc/libz-mingw-w64-dev/copyright "$prefix/licences/zlib.txt"

cmake -S /usr/src/googletest -B gtest-build "${cross[@]}" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON >/dev/null
cmake --build gtest-build -j"$jobs" >/dev/null
cmake --install gtest-build >/dev/null

bench=$(echo benchmark-*/)
bench_version=${bench#benchmark-}
cmake -S "$bench" -B bench-build "${cross[@]}" -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
    -DBENCHMARK_ENABLE_WERROR=OFF -DBUILD_SHARED_LIBS=OFF -DGIT_VERSION="${bench_version%/}" >/dev/null
cmake --build bench-build -j"$jobs" >/dev/null
cmake --install bench-build >/dev/null

rm -rf "$cache/build"
echo "$key" > "$prefix/.built"
