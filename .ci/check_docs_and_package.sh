#!/usr/bin/env bash
# CI, after the tests: the sysop's documentation, the manual pages, the
# scheduler examples, --help/--version, and the Debian package (built with
# Debian's hardening flags, checked with lintian, installed, read with man,
# and the inspection tool run from it on the sample BBS, then removed).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

packages=(lintian groff-base man-db dpkg-dev libansilove-dev gzip)
command -v systemd-analyze >/dev/null || packages+=(systemd)
source .ci/install_missing.sh
install_missing -- "${packages[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

echo "== WIREPOST.DOC and WIRESTAT.DOC: CR LF, at most 79 characters, DOS-readable"
for doc in docs/WIREPOST.DOC docs/WIRESTAT.DOC; do
  # Every line ends in CR LF; no other control byte but FF; at most 79
  # characters before the CR.
  LC_ALL=C awk -v doc="$doc" '
    !/\r$/ { printf "%s:%d: no CR LF\n", doc, NR; bad = 1 }
    { line = $0; sub(/\r$/, "", line)
      if (length(line) > 79) { printf "%s:%d: %d characters\n", doc, NR, length(line); bad = 1 }
      if (line ~ /[\001-\010\013\016-\037\177]/ || line ~ /\t/) { printf "%s:%d: a control byte\n", doc, NR; bad = 1 } }
    END { exit bad }' "$doc" || fail "$doc is not a DOS text file"
  tail -c 2 "$doc" | od -An -c | grep -q '\\r  *\\n' || fail "$doc does not end with CR LF"
done

echo "== every message and run-time error number of the programs is documented"
flat="$work/docs.txt"
tr -s ' \r\n' '   ' < docs/WIREPOST.DOC > "$flat"
tr -s ' \r\n' '   ' < docs/WIRESTAT.DOC >> "$flat"
messages=$(grep -rhoE '"[^"]*(is missing!|Illegal Address - Line [0-9] of WIREPOST.CFG|Bad line in WIREPOST.INI|in \[Internet\] of WIREPOST.INI)"' \
             host console netmail gateway bulletins internet --include='*.h' --include='*.cc' --exclude='*_test.cc' | sort -u)
[ -n "$messages" ] || fail "no error messages found in the sources"
while IFS= read -r m; do
  grep -qF -- "$m" "$flat" || fail "not in the documentation: $m"
done <<< "$messages"
# The reasons that follow "Bad line in WIREPOST.INI" on standard error.
reasons=$(sed -n 's/.*BadLine(number, "\(.*\)", \(lines\[i\]\|line\));.*/\1/p' host/settings.cc | sed 's/\\"/"/g')
[ -n "$reasons" ] || fail "no WIREPOST.INI reasons found in host/settings.cc"
while IFS= read -r r; do
  grep -qF -- "$r" "$flat" || fail "WIREPOST.INI reason not in WIREPOST.DOC: $r"
done <<< "$reasons"
for n in $(sed -n 's/^inline constexpr int k[A-Za-z]* = \([0-9]*\);.*/\1/p' host/fatal_error.h); do
  grep -qE "^ +$n  " docs/WIREPOST.DOC || fail "run-time error $n is not in WIREPOST.DOC"
done

echo "== manual pages: the usual sections, no groff or man warnings"
for page in docs/wirepost.1 docs/wirestat.1 docs/wireinfo.1 docs/wiregate.1; do
  for section in NAME SYNOPSIS DESCRIPTION FILES "EXIT STATUS" "SEE ALSO"; do
    grep -qE "^\.SH \"?$section\"?$" "$page" || fail "$page has no $section section"
  done
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff on $page: $warnings"
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man on $page: $warnings"
done

echo "== the cron example: five time fields, a user and a command"
grep -vE '^(#|$|[A-Z]+=)' docs/wirepost.cron | while IFS= read -r line; do
  set -f; set -- $line; set +f
  [ $# -ge 7 ] || fail "cron line too short: $line"
  for field in "$1" "$2" "$3" "$4" "$5"; do
    [[ $field =~ ^[0-9*/,-]+$ ]] || fail "cron time field \"$field\": $line"
  done
done

echo "== the build for the package, with Debian's hardening flags"
build="$work/build"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DWIREPOST_TESTS=OFF -DWIREPOST_WERROR=ON > /dev/null
# Build type None: Debian's flags alone, as a Debian package is built.
cmake --build "$build" > "$work/build.log" || { cat "$work/build.log"; fail "the package build"; }

echo "== --help and --version answer, exit 0 and touch no file"
version=$(sed -n 's/^project(wirepost VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
for program in "$build/gateway/wirepost" "$build/bulletins/wirestat" "$build/tools/wireinfo" "$build/internet/wiregate"; do
  name=$(basename "$program")
  empty="$work/empty-$name"
  mkdir "$empty"
  out=$(cd "$empty" && "$program" --version) || fail "$name --version failed"
  [ "$out" = "$name $version" ] || fail "$name --version said: $out"
  out=$(cd "$empty" && "$program" --help) || fail "$name --help failed"
  grep -q "^Usage: $name" <<< "$out" || fail "$name --help has no usage line"
  doc=${name^^}.DOC
  [ "$name" = wiregate ] && doc=WIREPOST.DOC
  [ "$name" = wireinfo ] || grep -q "$doc" <<< "$out" || fail "$name --help does not name its documentation"
  [ -z "$(ls -A "$empty")" ] || fail "$name --help or --version wrote: $(ls -A "$empty")"
done

echo "== cmake --install puts the files in the usual places"
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr > /dev/null
for f in usr/bin/wirepost usr/bin/wirestat usr/bin/wireinfo usr/bin/wiregate \
         usr/share/man/man1/wirepost.1.gz usr/share/man/man1/wirestat.1.gz usr/share/man/man1/wireinfo.1.gz \
         usr/share/man/man1/wiregate.1.gz \
         usr/share/doc/wirepost/WIREPOST.DOC usr/share/doc/wirepost/WIRESTAT.DOC \
         usr/share/doc/wirepost/copyright usr/share/doc/wirepost/changelog.gz \
         usr/share/doc/wirepost/examples/wirepost.service usr/share/doc/wirepost/examples/wirepost.timer \
         usr/share/doc/wirepost/examples/wirepost.cron \
         usr/share/doc/wirepost/examples/sample-bbs/c/WIREPOST/WIREPOST.CFG; do
  [ -e "$work/stage/$f" ] || fail "not installed: /$f"
done

echo "== the Debian package, checked with lintian"
(cd "$build" && cpack -G DEB > "$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$build"/wirepost_*.deb)
lintian --fail-on error --no-tag-display-limit "$deb" | tee "$work/lintian.txt"

echo "== the package installed: manual pages, documentation, the tools on the sample BBS"
if [ "$(id -u)" = 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -q "$deb" > /dev/null
  trap 'apt-get remove -y -q wirepost > /dev/null; rm -rf "$work"' EXIT
  for page in wirepost wirestat wireinfo wiregate; do
    man -w "$page" > /dev/null || fail "man $page: no page"
    MANWIDTH=80 man "$page" 2>/dev/null | grep -q "^NAME" || fail "man $page does not read"
  done
  grep -q "WIREPOST.CFG, THE CONFIGURATION" /usr/share/doc/wirepost/WIREPOST.DOC || fail "WIREPOST.DOC not installed"
  if command -v systemd-analyze > /dev/null; then
    systemd-analyze verify --man=no /usr/share/doc/wirepost/examples/wirepost.timer \
      /usr/share/doc/wirepost/examples/wirepost.service 2>&1 | tee "$work/verify.txt"
    ! grep -v "User.*bbs" "$work/verify.txt" | grep -q . || fail "systemd-analyze verify"
  fi
  bbs="$work/bbs"
  cp -r /usr/share/doc/wirepost/examples/sample-bbs "$bbs"
  cd "$bbs/c/WIREPOST"
  wireinfo check > /dev/null || fail "wireinfo check on the sample BBS"
  wireinfo conference | grep -q "5 to export, 2 to fix up" || fail "wireinfo conference on the sample BBS"
  wirepost < /dev/null > /dev/null && wirestat < /dev/null > /dev/null || fail "the installed programs on the sample BBS"
  wireinfo log | grep -q "5 sent, 2 received" || fail "wireinfo log after the run"
  wiregate receive --recipient Mike.Waters@bbs.example.org < "$bbs/reply.eml" || fail "wiregate receive on the sample BBS"
  wireinfo netmail "$bbs"/c/FD/INBOUND/*.PKT | grep -q "^To: *Mike Waters" || fail "wireinfo netmail on wiregate's packet"
  wireinfo png 'C:\SF\BULLETIN\INETMAIL.CLR' "$work/inetmail.png" || fail "wireinfo png"
  cd "$top"
else
  echo "(not root: the package is not installed here)"
fi
echo "== documentation and package: OK"
