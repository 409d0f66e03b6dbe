#!/usr/bin/env bash
# The Windows programs: cross-compiled with MinGW-w64 (the mingw preset),
# every test run under Wine, and the ZIP package built.
set -euo pipefail
cd "$(dirname "$0")/.."

# googletest is the source package the cross build compiles GoogleTest from.
packages=(g++-mingw-w64-x86-64-posix wine wine64 googletest)
source .ci/install_missing.sh
install_missing --no-install-recommends -- "${packages[@]}"

# The same Wine settings as the preset's (CMakePresets.json), for the
# server started here: a prefix of the build's own, no debug output, and no
# debugger, which would let a crashed test exit with 0.
export WINEPREFIX="$PWD/build-mingw/wine" WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d

# The prefix is made and the server started before anything runs under
# Wine (the build lays out the package's sample with the Windows tool), with
# its output sent away: a server that ctest starts holds ctest's output pipe
# and costs seconds a test.
# The prefix's boot, under that server, starts Wine's service processes
# with their output sent away too: started by the first program of the
# build, they would hold the build's pipe open.
mkdir -p "$WINEPREFIX"
wineserver -p > /dev/null 2>&1 < /dev/null
wineboot -i > /dev/null 2>&1 < /dev/null
trap 'wineserver -k > /dev/null 2>&1 || true' EXIT

cmake --preset mingw
cmake --build --preset mingw
ctest --preset mingw
cmake --build --preset mingw --target package
listing=$(cmake -E tar tf build-mingw/wirepost-*-win64.zip)
for f in wirepost.exe wirestat.exe wireinfo.exe WIREPOST.DOC WIRESTAT.DOC SAMPLE/c/WIREPOST/WIREPOST.CFG; do
  grep -q "/$f\$" <<< "$listing" || { echo "the ZIP package lacks $f" >&2; exit 1; }
done
