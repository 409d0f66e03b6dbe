#!/bin/sh
# Lays out the sample BBS in the build tree, runs the programs on it as a BBS
# event would, and shows what they did.
# Usage: demo.sh <directory of the built programs>
set -u
bin=$1
sample="$bin/sample-bbs"
rm -rf "$sample"
"$bin/tools/make_sample_bbs" "$sample" || exit 1
cd "$sample/c/WIREPOST" || exit 1

echo
echo "== Gateway directory: $sample/c/WIREPOST"
echo "== WIREPOST.INI maps drive C: for the DOS paths that the BBS stores:"
sed 's/\r$//' WIREPOST.INI
echo
echo "== The configuration set, checked (wireinfo check):"
"$bin/tools/wireinfo" check
echo
echo "== What the gateway run will do (wireinfo conference):"
"$bin/tools/wireinfo" conference
echo
for program in wirepost wirestat; do
  case $program in wirepost) exe="$bin/gateway/wirepost" ;; *) exe="$bin/bulletins/wirestat" ;; esac
  "$exe" </dev/null
  echo "== $program ended with exit status $?"
done
echo
if [ -f ERRORS.LOG ]; then
  echo "== ERRORS.LOG:"
  sed 's/\r$//' ERRORS.LOG
else
  echo "== No ERRORS.LOG: both runs ended cleanly."
fi
if [ -f WIREPOST.LOG ]; then
  echo "== WIREPOST.LOG:"
  sed 's/\r$//' WIREPOST.LOG
fi
echo
echo "== The conference after the run, as the gateway sees it (wireinfo conference):"
"$bin/tools/wireinfo" conference
echo
echo "== The netmail the gateway wrote for the mailer, C:\\FD\\NETMAIL (wireinfo netmail):"
set -- "$sample"/c/FD/NETMAIL/*.MSG
if [ -e "$1" ]; then "$bin/tools/wireinfo" netmail "$@"; else echo "(none)"; fi
echo
echo "== WIREPOST.LOG as a table of runs (wireinfo log):"
"$bin/tools/wireinfo" log
echo
echo "== The bulletins that wirestat wrote, as a caller sees them (wireinfo bulletin):"
for b in INETMAIL.BBS INETMAIL.CLR INETTIPS.BBS INETTIPS.CLR; do
  echo "-- C:\\SF\\BULLETIN\\$b"
  "$bin/tools/wireinfo" bulletin "C:\\SF\\BULLETIN\\$b"
done
