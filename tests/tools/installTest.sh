#!/usr/bin/env bash
# Installs the build into a temporary prefix, builds a host against the
# installed files through pkg-config and through find_package, and runs it on
# simulated boards with the installed tools.
# usage: installTest.sh BUILD_DIR SOURCE_DIR [COMPILER_FLAGS]
# (COMPILER_FLAGS: what a sanitizer build needs for the hosts too)
set -euo pipefail
build=$1
source=$2
extra=${3:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/cvinstall.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
step() { echo "== $*"; }

step install
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in lib/libcvmalenoostrau.so lib/libcvmalenoostrau.so.1 lib/libcvmalenoostrau.so.1.0.0 \
            lib/pkgconfig/cvmalenoostrau.pc lib/cmake/cvmalenoostrau/cvmalenoostrauConfig.cmake \
            bin/cvhost bin/cvsim bin/cvbitfilegen include/cvmalenoostrau/IFpgaSession.h; do
  [ -e "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done

step "each public header compiles alone"
for header in "$prefix"/include/cvmalenoostrau/*.h; do
  echo "#include <cvmalenoostrau/$(basename "$header")>" |
    c++ -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I"$prefix/include" -x c++ -
done
echo '#include <cvmalenoostrau/pluginEntryPoints.h>' |
  cc -std=c99 -Wall -Wextra -pedantic -Werror -fsyntax-only -I"$prefix/include" -x c -

step "host through pkg-config"
flags=$(PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --cflags --libs cvmalenoostrau)
# shellcheck disable=SC2086  # both hold several words
c++ -std=c++20 -Wall -Wextra -Werror $extra "$source/tests/tools/installedHost/host.cpp" $flags \
  -Wl,-rpath,"$prefix/lib" -o "$work/host-pkgconfig"

step "host through find_package"
cmake -S "$source/tests/tools/installedHost" -B "$work/hostbuild" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER=cc -DCMAKE_CXX_COMPILER=c++ \
  -DCMAKE_C_FLAGS="$extra" -DCMAKE_CXX_FLAGS="$extra" >/dev/null
cmake --build "$work/hostbuild" >/dev/null

step "hosts on simulated boards"
"$prefix/bin/cvbitfilegen" -o "$work/demo.xml"
signature=0123456789ABCDEF0123456789ABCDEF
for host in "$work/host-pkgconfig" "$work/hostbuild/host"; do
  output=$("$prefix/bin/cvsim" run --boards 2 -- "$host" "$work/demo.xml" "$signature" regU32)
  echo "$output"
  grep -q "^2 boards" <<<"$output"
  grep -q "register regU32: read 0x5EED" <<<"$output"
done
output=$("$prefix/bin/cvsim" run --boards 1 -- "$work/hostbuild/entryPoints")
echo "$output"
grep -q "interface 1: -52005" <<<"$output"
output=$("$prefix/bin/cvsim" run --boards 2 -- "$prefix/bin/cvhost" session --bitfile "$work/demo.xml" 1)
echo "$output"
grep -q "closed" <<<"$output"
echo "== installed and used"
