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
echo
if [ ! -x "$bin/internet/wiregate" ]; then
  echo "== wiregate is not built here (it needs GMime and libxml2; Linux only)."
  exit 0
fi
# The demo's stand-in for the host's mail system: a sendmail command that
# keeps each message it is given in a directory, with its envelope.
mail="$sample/mail"
mkdir -p "$mail"
cat > "$sample/demo-sendmail" <<SCRIPT
#!/bin/sh
# demo-sendmail -oi -f SENDER -- RECIPIENT < message
n=\$(ls "$mail" | wc -l)
n=\$((n + 1))
echo "\$@" > "$mail/\$n.envelope"
cat > "$mail/\$n.eml"
SCRIPT
chmod +x "$sample/demo-sendmail"
# CR LF lines, as the sample's own.
sed "s|^\[Internet\]\r\$|&\nSendmail = $sample/demo-sendmail\r|" WIREPOST.INI > WIREPOST.INI.new && mv WIREPOST.INI.new WIREPOST.INI
echo "== wiregate send: the gateway's netmail goes to the host's mail system"
echo "   (here a demo sendmail that keeps each message in $mail)"
"$bin/internet/wiregate" send
echo "== wiregate send ended with exit status $?"
echo
echo "== WIREGATE.LOG as a table (wireinfo gatelog):"
"$bin/tools/wireinfo" gatelog
echo
echo "== The first message as the mail system got it ($mail/1.eml), with its envelope:"
sed 's/^/  /' "$mail/1.envelope"
sed 's/^/  | /' "$mail/1.eml"
echo
echo "== wiregate receive: a reply from the Internet ($sample/reply.eml) becomes a packet"
echo "   for the BBS's tosser in C:\\FD\\INBOUND"
"$bin/internet/wiregate" receive --recipient Mike.Waters@bbs.example.org --sender jdoe@example.com \
  < "$sample/reply.eml"
echo "== wiregate receive ended with exit status $?"
echo
echo "== The netmail it wrote, decoded (wireinfo netmail):"
set -- "$sample"/c/FD/INBOUND/*.PKT
if [ -e "$1" ]; then "$bin/tools/wireinfo" netmail "$@"; else echo "(none)"; fi
