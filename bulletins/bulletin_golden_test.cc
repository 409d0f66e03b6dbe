// The six bulletins against their format tables, row by row. The rows below
// are typed from the tables in the notation of golden_lines.h, each with its
// table's length column, so a row typed wrong fails on its length before it
// is compared with what the writers made.
#include <gtest/gtest.h>

#include "bulletins/ansi_bulletins.h"
#include "bulletins/ascii_bulletins.h"
#include "bulletins/golden_lines.h"
#include "bulletins/rip_bulletins.h"

namespace wirepost {
namespace {

using testing::GoldenLine;
using testing::kVaries;
using testing::MatchesGolden;
using testing::SampleValues;

// The clear-screen line and the 22 picture rows, in file order. The length column counts
// characters as the file holds them, one byte each in code page 437 and not the longer UTF-8
// spelling used here, and leaves out the CR LF. A placeholder counts with the width of its value:
// the SentTotal row has 33 characters before the number and 42 after it, so 79 needs a total of 4
// characters.
const std::vector<GoldenLine> kAsciiActivity = {
    {2, "{FF}{STX}"},
    {79, " {78×▓}"},
    {79, " ▓ ┌{26×─}┐{23 blanks}┌{21×─}┐ ▓"},
    {79, " ▓ │ Internet E-mail Activity │{23 blanks}│ {StartDate} - {EndDate} │ ▓"},
    {79, " ▓ └{26×─}┘{23 blanks}└{21×─}┘ ▓"},
    {79, " {78×▓}"},
    {79, " {78×▓}"},
    {79, " ▓▓{74 blanks}▓▓"},
    {79, " ▓▓  {BbsName} ║ │ ║{4 blanks}███  ▓▓"},
    {79, " ▓▓  {InternetAddress} ║ │ ║{4 blanks}███  ▓▓"},
    {79, " ▓▓{60 blanks}║ │ ║{4 blanks}███  ▓▓"},
    {79, " ▓▓{74 blanks}▓▓"},
    {79, " ▓▓  {34×▄}{38 blanks}▓▓"},
    {79, " ▓▓  █{32×·}█{38 blanks}▓▓"},
    {79, " ▓▓  █·Messages Sent{5 blanks}{6×─}> {SentTotal}·█{38 blanks}▓▓"},
    {79, " ▓▓  █·{30 blanks}·█{38 blanks}▓▓"},
    {79, " ▓▓  █·Messages Received <{6×─} {ReceivedTotal}·█{38 blanks}▓▓"},
    {79, " ▓▓  █{32×·}█{38 blanks}▓▓"},
    {79, " ▓▓  {34×▀}{38 blanks}▓▓"},
    {79, " ▓▓{57 blanks}║ ║{4 blanks}║ ║{7 blanks}▓▓"},
    {79, " ▓▓ Delivered via Wirepost {copyright} {12×║}{6 blanks}▓▓"},
    {79, " ▓▓{74 blanks}▓▓"},
    {79, " {78×▓}"},
};

// A tip row is 6 + 40 + 4 + 26 + 2 = 78, so a tip line has to arrive 40 characters wide. The
// address row is 4 + 1 + 57 = 62: SYN counts as a character although it belongs to no border or
// text, and the row stops where the address does.
const std::vector<GoldenLine> kAsciiTips = {
    {2, "{FF}{STX}"},
    {78, "{78×▓}"},
    {78, "▓ ┌{22×─}┐{51 blanks}▓"},
    {78, "▓ │ Internet E-mail Tips │{TipsHeading} ▓"},
    {78, "▓ └{22×─}┘{51 blanks}▓"},
    {78, "{78×▓}"},
    {78, "{78×▓}"},
    {78, "▓▓{76 blanks}"},
    {78, "▓▓  Your Internet Address:{52 blanks}"},
    {62, "▓▓  {SYN}{InternetAddress}"},
    {78, "▓▓  {46×▄}{26 blanks}▓▓"},
    {78, "▓▓  █{44×·}█{26 blanks}▓▓"},
    {78, "▓▓  █·{TipLines 1}  ·█{26 blanks}▓▓"},
    {78, "▓▓  █·{TipLines 2}  ·█{26 blanks}▓▓"},
    {78, "▓▓  █·{TipLines 3}  ·█{26 blanks}▓▓"},
    {78, "▓▓  █·{TipLines 4}  ·█{26 blanks}▓▓"},
    {78, "▓▓  █·{TipLines 5}  ·█{26 blanks}▓▓"},
    {78, "▓▓  █·{TipLines 6}  ·█{26 blanks}▓▓"},
    {78, "▓▓  █{44×·}█{26 blanks}▓▓"},
    {78, "▓▓  {46×▀}{9 blanks}║ ║{4 blanks}║ ║{7 blanks}▓▓"},
    {78, "▓▓ Delivered via Wirepost {copyright} {12×║}{6 blanks}▓▓"},
    {78, "▓▓{74 blanks}▓▓"},
    {78, "{78×▓}"},
};

// After the first two rows, each row opens with ESC[u, and all of those but the last close with
// ESC[s: the cursor is saved before the CR LF and restored after it, so line ends do not move the
// drawing. The picture flows on by wrapping at 80 columns: the box's top row up to the next border
// is 2 + 26 + 1 + 23 + 1 + 21 + 2 + 4 = 80. BbsName is cut to 46 and followed by 12 blanks,
// InternetAddress to 56 and followed by 2, so both put the ║ after 58 columns. A third number
// repeats the row.
const std::vector<GoldenLine> kAnsiActivity = {
    {1, "{STX}"},
    {79, "{ESC}[40m{ESC}[2J{ESC}[0;1;34m{58×▓}{ESC}[s"},
    {75, "{ESC}[u{24×▓}{ESC}[0;1;34;44m ┌{26×─}{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[0;30;44m┐{23 blanks}{ESC}[0;1;34;44m┌{21×─}{ESC}[40m{ESC}[s"},
    {78, "{ESC}[u{ESC}[0;30;44m┐ {ESC}[0;1;34m▓▓▓{ESC}[0;34m▓{ESC}[0;30;44m{ESC}[0;30;44m {ESC}[0;1;34;44m│ "
         "{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[0;1;44mInternet E-mail Activity {ESC}[0;30;44m│{23 blanks}{ESC}[40m{ESC}[s"},
    {73, "{ESC}[u{ESC}[0;1;34;44m│ {ESC}[0;1;44m{StartDate} - {EndDate} {ESC}[0;30;44m│ {ESC}[0;1;34m▓▓▓{ESC}[s"},
    {79, "{ESC}[u{ESC}[0;34m▓{ESC}[0;30;44m{ESC}[0;30;44m {ESC}[0;1;34;44m└{ESC}[0;30;44m{16×─}{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[44m{10×─}┘{23 blanks}{ESC}[0;1;34;44m└{ESC}[0;30;44m{6×─}{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[44m{15×─}┘ {ESC}[0;1;34m▓▓▓{ESC}[0;34m{32×▓}{ESC}[s"},
    {79, "{ESC}[u{44×▓}{ESC}[0;1;34m{20×▓}{ESC}[s"},
    {72, "{ESC}[u{66×▓}{ESC}[s"},
    {154, "{ESC}[u{ESC}[0;1;34;47m{56 blanks}{ESC}[40m{ESC}[s{ESC}[u{ESC}[47m{18 blanks}{ESC}[0;1;34m{5×▓}"
          "{ESC}[0;34m▓{ESC}[0;1;47m{ESC}[0;1;47m {ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[0;1;47m {ESC}[0;1;30;47m{BbsName cut to 46}{ESC}[40m{ESC}[s"},
    {72, "{ESC}[u{ESC}[47m{12 blanks}{ESC}[0;30;47m║ │ ║{4 blanks}{ESC}[0;31;47m██{ESC}[0;1;31;41m▐{ESC}[40m{ESC}[s"},
    {76, "{ESC}[u{ESC}[0;1;31;47m  {ESC}[0;1;34m{5×▓}{ESC}[0;34m▓{ESC}[0;1;47m{ESC}[0;1;47m {ESC}[0;1;47m "
         "{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[0;1;30;47m{InternetAddress cut to 56}{ESC}[40m{ESC}[s"},
    {76, "{ESC}[u{ESC}[47m  {ESC}[0;30;47m║ │ ║{4 blanks}{ESC}[0;31;47m██{ESC}[0;1;31;41m▐{ESC}[0;1;31;47m  "
         "{ESC}[40m{ESC}[s"},
    {72, "{ESC}[u{ESC}[0;1;34m{5×▓}{ESC}[0;34m▓{ESC}[0;1;47m{ESC}[0;1;47m {ESC}[0;1;47m {ESC}[0;1;47m "
         "{ESC}[40m{ESC}[s"},
    {26, "{ESC}[u{ESC}[0;1;47m{6 blanks}{ESC}[40m{ESC}[s", 9},  // lines 20 to 28
    {75, "{ESC}[u{ESC}[0;1;47m {ESC}[0;1;47m {ESC}[0;1;47m {ESC}[0;30;47m║ │ ║{4 blanks}{ESC}[0;1;31;41m▄▄█"
         "{ESC}[40m{ESC}[s"},
    {76, "{ESC}[u{ESC}[0;1;31;47m  {ESC}[0;1;34m{5×▓}{ESC}[0;34m▓{ESC}[0;1;47m{ESC}[0;1;47m {ESC}[0;1;47m "
         "{ESC}[40m{ESC}[s"},
    {26, "{ESC}[u{ESC}[0;1;47m{6 blanks}{ESC}[40m{ESC}[s", 12},  // lines 31 to 42
    {79, "{ESC}[u{ESC}[0;1;34m{5×▓}{ESC}[0;34m▓{ESC}[0;1;47m{ESC}[0;1;47m {ESC}[0;1;47m {ESC}[0;1;30;47m{5×▄}"
         "{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[47m{29×▄}{34 blanks}{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[47m{4 blanks}{ESC}[0;1;34m{5×▓}{ESC}[0;34m▓{ESC}[0;34;47m  {ESC}[0;1;30;47m█"
         "{ESC}[0;1;34;44m{ESC}[40m{ESC}[s"},
    {71, "{ESC}[u{ESC}[44m{31×·}{ESC}[0;30;44m·{ESC}[0;1;30;44m█{ESC}[40m{ESC}[s"},
    {78, "{ESC}[u{ESC}[0;1;30;47m{38 blanks}{ESC}[0;1;34m{5×▓}{ESC}[0;34m▓{ESC}[s"},
    {76, "{ESC}[u{ESC}[0;34;47m  {ESC}[0;1;30;44m█{ESC}[0;1;34;44m·{ESC}[0;1;44mMessages Sent{5 blanks}"
         "{ESC}[40m{ESC}[s"},
    {68, "{ESC}[u{ESC}[0;1;34;44m{6×─}> {ESC}[0;1;44m{SentTotal}{ESC}[0;30;44m·{ESC}[0;1;30;44m█{ESC}[40m{ESC}[s"},
    {78, "{ESC}[u{ESC}[0;1;30;47m{38 blanks}{ESC}[0;1;34m{5×▓}{ESC}[0;34m▓{ESC}[s"},
    {79, "{ESC}[u{ESC}[0;34;47m  {ESC}[0;1;30;44m█{ESC}[0;1;34;44m·{30 blanks}{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[0;30;44m·{ESC}[0;1;30;44m█{ESC}[0;1;30;47m{32 blanks}{ESC}[40m{ESC}[s"},
    {69, "{ESC}[u{ESC}[47m{6 blanks}{ESC}[0;1;34m{5×▓}{ESC}[0;34m▓{ESC}[0;34;47m  {ESC}[0;1;30;44m█{ESC}[40m{ESC}[s"},
    {71, "{ESC}[u{ESC}[0;1;34;44m·{ESC}[0;1;44mMessages Received {ESC}[0;1;34;44m<{6×─} {ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[0;1;44m{ReceivedTotal}{ESC}[0;30;44m·{ESC}[0;1;30;44m█{ESC}[0;1;30;47m{19 blanks}"
         "{ESC}[40m{ESC}[s"},
    {69, "{ESC}[u{ESC}[47m{19 blanks}{ESC}[0;1;34m{5×▓}{ESC}[0;34m▓{ESC}[0;34;47m  {ESC}[40m{ESC}[s"},
    {78, "{ESC}[u{ESC}[0;1;30;44m█{ESC}[0;1;34;44m·{ESC}[0;30;44m{31×·}{ESC}[40m{ESC}[s"},
    {78, "{ESC}[u{ESC}[0;1;30;44m█{ESC}[0;34;47m{ESC}[0;34;47m {ESC}[0;34;47m {ESC}[0;34;47m {ESC}[0;34;47m "
         "{ESC}[40m{ESC}[s"},
    {27, "{ESC}[u{ESC}[0;34;47m{6 blanks}{ESC}[40m{ESC}[s", 5},  // lines 59 to 63
    {72, "{ESC}[u{ESC}[0;34;47m {ESC}[0;34;47m {ESC}[0;34;47m {ESC}[0;34;47m {ESC}[0;1;34m{5×▓}{ESC}[0;34m▓"
         "{ESC}[s"},
    {79, "{ESC}[u{ESC}[0;34;47m  {ESC}[0;1;30;47m{34×▀}{10 blanks}{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[47m{28 blanks}{ESC}[0;1;34m{5×▓}{ESC}[0;34m▓{ESC}[0;34;47m   {ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[47m{52 blanks}{ESC}[0;30;47m║{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[47m ║ ║{4 blanks}║ ║{7 blanks}{ESC}[0;1;34m{5×▓}{ESC}[0;34m▓{ESC}[0;34;47m "
         "{ESC}[0;1;30;47m{ESC}[40m{ESC}[s"},
    {80, "{ESC}[u{ESC}[47mDelivered via {ESC}[0;1;47mWirepost {ESC}[0;1;30;47m{copyright 1 to 20}{ESC}[40m{ESC}[s"},
    {73, "{ESC}[u{ESC}[47m{copyright 21 to 31}{ESC}[0;30;47m{13×║}{6 blanks}{ESC}[0;1;34m{5×▓}{ESC}[0;34m▓"
         "{ESC}[s"},
    {79, "{ESC}[u{ESC}[0;34;47m{58 blanks}{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[47m{16 blanks}{ESC}[0;1;34m{5×▓}{ESC}[0;34m{31×▓}{ESC}[s"},
    {59, "{ESC}[u{43×▓}{ESC}[0;1;34m{4×▓}"},
};

// The frame is drawn first with empty fields, by the same saving and restoring of the cursor; the
// rows near the end then jump back with ESC[row;columnH and fill in the values. TipLines 1 has no
// jump of its own in its row: the row before moves to 11;8 and saves that position. The length 309
// is 240 for six tip lines of 40 plus 69 for the sequences and one blank. The row with the heading
// and the trimmed address has no fixed length.
const std::vector<GoldenLine> kAnsiTips = {
    {80, "{STX}{ESC}[40m{ESC}[2J{ESC}[0;1;34m{58×▓}{ESC}[s"},
    {79, "{ESC}[u{24×▓}{ESC}[44m ┌{22×─}{ESC}[0;30;44m┐{4 blanks}{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[44m{47 blanks}{ESC}[1;34;40m▓▓▓{ESC}[0;34m▓{ESC}[s"},
    {79, "{ESC}[u{ESC}[30;44m {ESC}[1;34m│ {ESC}[37mInternet E-mail Tips {ESC}[0;30;44m│{13 blanks}{ESC}[40m{ESC}[s"},
    {70, "{ESC}[u{ESC}[44m{38 blanks}{ESC}[1;34;40m▓▓▓{ESC}[0;34m▓{ESC}[s"},
    {79, "{ESC}[u{ESC}[30;44m {ESC}[1;34m└{ESC}[0;30;44m{22×─}┘{18 blanks}{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[44m{33 blanks}{ESC}[1;34;40m▓▓▓{ESC}[0;34m{15×▓}{ESC}[s"},
    {79, "{ESC}[u{61×▓}{ESC}[1m{8×▓}{ESC}[s"},
    {79, "{ESC}[u{73×▓}{ESC}[s"},
    {79, "{ESC}[u{5×▓}{ESC}[47m{58 blanks}{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[47m{16 blanks}{ESC}[40m{5×▓}{ESC}[0;34m▓{ESC}[1;37;47m  {ESC}[30mYour Interne{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[47mt Address:{36 blanks}{ESC}[0;30;47m{7 blanks}{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[47m  {ESC}[31m██{ESC}[1;41m▐{ESC}[47m  {ESC}[34;40m{5×▓}{ESC}[0;34m▓{ESC}[1;37;47m  "
         "{ESC}[30m▄{ESC}[40m{ESC}[s"},
    {73, "{ESC}[u{ESC}[47m{45×▄}{12 blanks}{ESC}[40m{ESC}[s"},
    {68, "{ESC}[u{ESC}[0;30;47m║ │ ║{4 blanks}{ESC}[31m██{ESC}[1;41m▐{ESC}[47m  {ESC}[34;40m{5×▓}{ESC}[0;34m▓{ESC}[s"},
    {79, "{ESC}[u{ESC}[1;37;47m  {ESC}[30m█{ESC}[34;44m{42×·}{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[44m·{ESC}[0;30;44m·{ESC}[1m█{ESC}[47m{12 blanks}{ESC}[0;30;47m║ │ ║{4 blanks}"
         "{ESC}[1;31;41m{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[41m▄▄█{ESC}[47m  {ESC}[34;40m{5×▓}{ESC}[0;34m▓{ESC}[1;37;47m  {ESC}[30;44m█{ESC}[34m·"
         "{5 blanks}{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[44m{37 blanks}{ESC}[0;30;44m·{ESC}[1m█{ESC}[37;47m  {ESC}[40m{ESC}[s"},
    {73, "{ESC}[u{ESC}[47m{24 blanks}{ESC}[34;40m{5×▓}{ESC}[0;34m▓{ESC}[1;37;47m  {ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[30;44m█{ESC}[34m·{42 blanks}{ESC}[0;30;44m·{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[44m{ESC}[1m█{ESC}[47m{26 blanks}{ESC}[34;40m{5×▓}{ESC}[0;34m▓{ESC}[47m {ESC}[40m{ESC}[s"},
    {76, "{ESC}[u{ESC}[47m {ESC}[1;30;44m█{ESC}[34m·{42 blanks}{ESC}[40m{ESC}[s"},
    {74, "{ESC}[u{ESC}[0;30;44m·{ESC}[1m█{ESC}[47m{26 blanks}{ESC}[34;40m{5×▓}{ESC}[0;34m▓{ESC}[s"},
    {77, "{ESC}[u{ESC}[47m  {ESC}[1;30;44m█{ESC}[34m·{42 blanks}{ESC}[40m{ESC}[s"},
    {74, "{ESC}[u{ESC}[0;30;44m·{ESC}[1m█{ESC}[47m{26 blanks}{ESC}[34;40m{5×▓}{ESC}[0;34m▓{ESC}[s"},
    {77, "{ESC}[u{ESC}[47m  {ESC}[1;30;44m█{ESC}[34m·{42 blanks}{ESC}[40m{ESC}[s"},
    {74, "{ESC}[u{ESC}[0;30;44m·{ESC}[1m█{ESC}[47m{26 blanks}{ESC}[34;40m{5×▓}{ESC}[0;34m▓{ESC}[s"},
    {77, "{ESC}[u{ESC}[47m  {ESC}[1;30;44m█{ESC}[34m·{42 blanks}{ESC}[40m{ESC}[s"},
    {74, "{ESC}[u{ESC}[0;30;44m·{ESC}[1m█{ESC}[47m{26 blanks}{ESC}[34;40m{5×▓}{ESC}[0;34m▓{ESC}[s"},
    {77, "{ESC}[u{ESC}[47m  {ESC}[1;30;44m█{ESC}[34m·{42 blanks}{ESC}[40m{ESC}[s"},
    {78, "{ESC}[u{ESC}[0;30;44m·{ESC}[1m█{ESC}[0;34;47m{26 blanks}{ESC}[1;40m{5×▓}{ESC}[0;34m▓{ESC}[s"},
    {79, "{ESC}[u{ESC}[47m  {ESC}[1;30;44m█{ESC}[34m·{ESC}[0;30;44m{34×·}{ESC}[40m{ESC}[s"},
    {77, "{ESC}[u{ESC}[44m{9×·}{ESC}[1m█{ESC}[47m{26 blanks}{ESC}[34;40m{5×▓}{ESC}[0;34m▓{ESC}[s"},
    {78, "{ESC}[u{ESC}[47m  {ESC}[1;30m{46×▀}{7 blanks}{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[0;30;47m║ ║ ║{4 blanks}║ ║{7 blanks}{ESC}[1;34;40m{5×▓}{ESC}[0;34m▓{ESC}[47m {ESC}[1;30mDel"
         "{ESC}[40m{ESC}[s"},
    {77, "{ESC}[u{ESC}[47mivered via {ESC}[37mWirepost {ESC}[30m{copyright}{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[0;30;47m{13×║}{6 blanks}{ESC}[1;34;40m{5×▓}{ESC}[0;34m▓{ESC}[47m{11 blanks}{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[47m{63 blanks}{ESC}[40m{ESC}[s"},
    {79, "{ESC}[u{ESC}[1;40m{5×▓}{ESC}[0;34m{54×▓}{ESC}[s"},
    {kVaries, "{ESC}[u{20×▓}{ESC}[1m{4×▓}{ESC}[3;28H{ESC}[37;44m{TipsHeading}{ESC}[8;29H{ESC}[30;47m{SYN}"
              "{InternetAddress trimmed}{ESC}[11;8H{ESC}[40m{ESC}[s"},
    {309, "{ESC}[u{ESC}[37;44m{TipLines 1}{ESC}[12;8H{TipLines 2}{ESC}[13;8H{TipLines 3}{ESC}[14;8H{TipLines 4}"
          "{ESC}[15;8H{TipLines 5}{ESC}[16;8H{TipLines 6}{ESC}[17;8H {ESC}[23;1H{ESC}[40m{ESC}[A"},
    {5, "{ESC}[40m"},
};

// The RIP files are listed line by line without a length column.
const std::vector<GoldenLine> kRipHead = {
    {kVaries, "!|1K|*|W00|=00000001|S0107|B0000HP9L|w040B2D0Z11|Y00000100"},
    {kVaries, "!|1B00000200LC030F00080F0000000F07000000|1U0D2DHC820000<><>|c08|R0627HK88|c0F"},
    {kVaries, "!|R0526HJ87|R0505HK20|c08|R0404HJ1Z|S0100|B0B09A21V|@AC0HUSER NAME"},
    {kVaries, "!|@AC11CALLING FROM|@AC1LSECURITY|c0F|@AB0GUSER NAME|@AB10CALLING FROM"},
    {kVaries, "!|@AB1KSECURITY|c08|RD50DHC0P|RD50XHC19|RD51HHC1T|c0F|LD50DHB0D|LD50DD50P"},
    {kVaries, "!|LD50XD519|LD60XHB0X|LD51HD51T|LD61HHB1H|c01|Y02000400|@DA0D{SYN}|@DA0X{ACK}|@DA1H{EM}"},
    {kVaries, "!|c08|R0899619L|c0F|L099L609L|L6199619L|c01|@0E99$MONTH$ $DAY$, $FYEAR$  $TIME$"},
};

// Both RIP bulletins contain these rows unchanged, so a change in them shows up in both
// comparisons.
const std::vector<GoldenLine> kRipLogo = {
    {kVaries, "!|=00000001|LEX8XHI8X|LHI8DHI8W|S0101|BHA8EHF8H|c09|LHA8EHA8H|LHB8EHF8E|c07"},
    {kVaries, "!|LEY8GFE8G|LEY8EFD8E|LEZ8IFC8I|w0000000000|S0109|B0E2DHB82|c0D|Y07000500"},
    {kVaries, "!|@2408Wirepost|c05|Y02000400|@8116v1.01|c07|X110N|X1T1E|X8S0Q|X4P1A|X9L1Q|c0B"},
    {kVaries, "!|X0H1R|X610K|X6R1I|X921N|X9R0F|X0E0J|c0F"},
    {kVaries, "!|@1R1J{notice}"},
};

// The activity bulletin has this button as the last row before its ending, the tips bulletin
// directly after the head rows, so it is kept apart from both groups.
const GoldenLine kRipContinue = {kVaries, "!|1B00000201DY0200000F080700060F07000000|BHA8EHF8H|1UFQ94HG9H0020<>Continue<>^M"};
// The trimmed name stands directly between two commands, without padding, so the row's length
// follows the name.
const GoldenLine kRipNameBar = {kVaries, "!|L4Q3LCS3L|B4Q39CR3K|c0F|@4V39{BbsNameTrimmed}|S0101|B4M7BD17D|BCY36D17D"};
// Used twice in WelcomeMode: once within the activity picture and again as the first row of the
// ending.
const GoldenLine kRipActivityTitle = {kVaries, "!|c08|Y09000100|@0A86Internet E-mail Activity|c0F"};

// Copies the parts one after another, in the order given. A single row has to be wrapped in braces
// of its own to count as a part.
std::vector<GoldenLine> Joined(std::initializer_list<std::vector<GoldenLine>> parts) {
  std::vector<GoldenLine> rows;
  for (const auto& part : parts) rows.insert(rows.end(), part.begin(), part.end());
  return rows;
}

// The part of the activity bulletin that both modes share, 24 rows; one of the two endings below
// completes it. The parts have to be defined above this point, because objects in one source file
// are constructed in the order they are written, and Joined would otherwise copy from vectors that
// do not exist yet. The date range appears twice, in colours 08 and 0F and one step apart in both
// coordinates, so the two rows have to change together.
const std::vector<GoldenLine> kRipActivity = Joined({
    {{kVaries, "{FF}"}},
    kRipHead,
    {kRipActivityTitle,
     {kVaries, "!|@0985Internet E-mail Activity|c00|=01000001|RFV95HA9F|S010F|BEW8CHH8W|c08"}},
    kRipLogo,
    {{kVaries, "!|1B00000200LC0200000F080700000F07000000|1U4M36CW790000<><>|R4P38CT77|c08"},
     {kVaries, "!|R4O37CS76|R5X47BG4M|c0F|L5Y4MBF4M|LBG47BG4M|Y02000500|c08|@5N54MESSAGES SENT"},
     {kVaries, "!|@5N61MESSAGES RECEIVED|RAH54BZ5I|c0F|LAH54BY54|LAH55AH5H|w0000000000|c08"},
     {kVaries, "!|RAI62BZ6G|c0F|LAI62BY62|LAI62AI6F|c08|Y00000100|@6J4C{StartDate} TO {EndDate}|c0F"},
     {kVaries, "!|@6I4B{StartDate} TO {EndDate}|Y02000400|@AW55{SentTotal}|@AX63{ReceivedTotal}|L4Q3MCS3M|c08"},
     kRipNameBar,
     {kVaries, "!|@A939{ConferenceLabel}"},
     {kVaries, "!|1{ESC}0000$SBAROFF$|#|#|#"},
     kRipContinue},
});

// The ending outside WelcomeMode: the List button, with the closing marks on the same line.
const std::vector<GoldenLine> kRipListEnding = {{kVaries, "!|1UDS94FI9H2400<>List<>L|#|#|#"}};
// In WelcomeMode there is no List button. The DLE fills a line by itself, an empty line follows,
// and the last row resets the screen. Unlike the ASCII files, this one goes on after the DLE, so
// the four rows are compared as ordinary lines.
const std::vector<GoldenLine> kRipWelcomeEnding = {kRipActivityTitle, {kVaries, "{DLE}"}, {kVaries, ""}, {kVaries, "!|1K|*|#|#|#"}};

// The tips bulletin is complete here, closing marks included, and has no second form: the same
// rows serve for both modes. Each tip line has a row of its own, and the address is drawn twice,
// like the dates above, once in each of two colours. The trimmed address is used, so its rows have
// no fixed length.
const std::vector<GoldenLine> kRipTips = Joined({
    {{kVaries, "{FF}"}},
    kRipHead,
    {kRipContinue,
     {kVaries, "!|1UDS94FI9H2400<>List<>L|c08|Y09000100|@0A86Internet E-mail Tips|c0F"},
     {kVaries, "!|@0985Internet E-mail Tips|c00|=01000001|RFV95HA9F|S010F|BEW8CHH8W|c08"}},
    kRipLogo,
    {{kVaries, "!|1B00000200LC0200000F080700000F07000000|1U4M36CW790000<><>"},
     {kVaries, "!|w0000000000|c08|Y02000400"},
     {kVaries, "!|@5B45{SYN}{InternetAddress trimmed}|c0F|@5A44{SYN}{InternetAddress trimmed}|Y02000400|L4Q3MCS3M|c08"},
     kRipNameBar,
     {kVaries, "!|1{ESC}0000$SBAROFF$|c08|@5A3OYour Internet Address|c0F|R584VCD6W|B594WCC6V|c08"},
     {kVaries, "!|@5A4JInternet Tip of the Day|c0F"},
     {kVaries, "!|@5C4W{TipLines 1}"},
     {kVaries, "!|@5C57{TipLines 2}"},
     {kVaries, "!|@5C5I{TipLines 3}"},
     {kVaries, "!|@5C5T{TipLines 4}"},
     {kVaries, "!|@5C64{TipLines 5}"},
     {kVaries, "!|@5C6F{TipLines 6}|c08|L584V586W|L594VCC4V|c0F"},
     {kVaries, "!|@A939{ConferenceLabel}|#|#|#"}},
});

// The sample values with only the mode and the activity bulletin's name changed, so a difference
// between the two modes comes from these two fields.
BulletinValues WelcomeValues() {
  BulletinValues values = SampleValues();
  values.activityBase = "C:\\SF\\BULLETIN\\WELCOME2";
  values.welcomeMode = true;
  return values;
}

TEST(BulletinGoldenTest, AsciiBulletins) {
  // The same values go to the writer and to the comparison, which needs them to fill in the
  // placeholders of the rows.
  const BulletinValues values = SampleValues();
  EXPECT_TRUE(MatchesGolden(AsciiActivityBulletin(values), kAsciiActivity, values));
  EXPECT_TRUE(MatchesGolden(AsciiTipsBulletin(values), kAsciiTips, values));
}

TEST(BulletinGoldenTest, AsciiBulletinsInWelcomeModeBothEndWithDleAndNoLineEnd) {
  const BulletinValues values = WelcomeValues();
  // The last argument is what has to follow the final row: a bare DLE, so a line end after it
  // would fail the test.
  EXPECT_TRUE(MatchesGolden(AsciiActivityBulletin(values), kAsciiActivity, values, "\x10"));
  EXPECT_TRUE(MatchesGolden(AsciiTipsBulletin(values), kAsciiTips, values, "\x10"));
}

TEST(BulletinGoldenTest, AnsiBulletins) {
  const BulletinValues values = SampleValues();
  EXPECT_TRUE(MatchesGolden(AnsiActivityBulletin(values), kAnsiActivity, values));
  EXPECT_TRUE(MatchesGolden(AnsiTipsBulletin(values), kAnsiTips, values));
}

TEST(BulletinGoldenTest, AnsiInWelcomeModeAddsTheDleLineToTheActivityBulletinOnly) {
  const BulletinValues values = WelcomeValues();
  // Here the DLE is a line of its own with CR LF, where the ASCII bulletins end without one.
  EXPECT_TRUE(MatchesGolden(AnsiActivityBulletin(values), kAnsiActivity, values, "\x10\r\n"));
  // No ending is passed: the tips bulletin must come out as it does outside WelcomeMode.
  EXPECT_TRUE(MatchesGolden(AnsiTipsBulletin(values), kAnsiTips, values));
}

TEST(BulletinGoldenTest, RipBulletins) {
  const BulletinValues values = SampleValues();
  std::vector<GoldenLine> activity = Joined({kRipActivity, kRipListEnding});
  // The counts catch a part left out of the joined lists before the rows are compared: 1 + 7 + 2 +
  // 5 + 9 + 1 = 25 here and 1 + 7 + 3 + 5 + 13 = 29 for the tips.
  ASSERT_EQ(activity.size(), 25u);
  ASSERT_EQ(kRipTips.size(), 29u);
  EXPECT_TRUE(MatchesGolden(RipActivityBulletin(values), activity, values));
  EXPECT_TRUE(MatchesGolden(RipTipsBulletin(values), kRipTips, values));
}

TEST(BulletinGoldenTest, RipInWelcomeModeEndsTheActivityBulletinWithTheTitleDleAndAReset) {
  const BulletinValues values = WelcomeValues();
  std::vector<GoldenLine> activity = Joined({kRipActivity, kRipWelcomeEnding});
  // The 24 shared rows and the four of the WelcomeMode ending.
  ASSERT_EQ(activity.size(), 28u);
  EXPECT_TRUE(MatchesGolden(RipActivityBulletin(values), activity, values));
  EXPECT_TRUE(MatchesGolden(RipTipsBulletin(values), kRipTips, values));
}

// Line n (from 1) of a file of CR LF lines.
std::string LineOf(const std::string& file, int n) {
  std::size_t start = 0;
  // Each pass steps over one CR LF, so n - 1 passes reach line n. The file must have that many
  // lines: a search that finds nothing returns npos, and adding 2 to it wraps round to 1.
  for (int i = 1; i < n; ++i) start = file.find("\r\n", start) + 2;
  // For a last line without CR LF the length becomes larger than the rest of the file, and substr
  // stops at the end.
  return file.substr(start, file.find("\r\n", start) - start);
}

TEST(BulletinGoldenTest, LongValuesAreWrittenWholeAndUnescaped) {
  BulletinValues values = SampleValues();
  // 49 + 16 = 65 characters, 15 more than the 50 that the ASCII heading row has room for.
  values.tipsHeading = std::string(49, 'N') + " Conference #123";  // 65, from a 57-character name
  values.bbsNameTrimmed = "A|B " + std::string(53, 'n');          // 57, holding a "|"

  std::string asciiLine4 = LineOf(AsciiTipsBulletin(values), 4);
  // 26 characters before the heading, 65 in it and 2 after it make 93; at 50 the row would have
  // its usual 78.
  EXPECT_EQ(asciiLine4.size(), 93u) << "tips line 4 grows with the heading, which is not cut";
  // B2 is the ▓ of code page 437, so the border still closes the row, directly after the heading
  // and one blank.
  EXPECT_TRUE(asciiLine4.ends_with(values.tipsHeading + " \xB2"));

  std::string nameBar = LineOf(RipActivityBulletin(values), 21);
  // 31 characters before the name, 57 in it and 26 after it.
  EXPECT_EQ(nameBar.size(), 114u);
  EXPECT_EQ(nameBar, "!|L4Q3LCS3L|B4Q39CR3K|c0F|@4V39A|B " + std::string(53, 'n') + "|S0101|B4M7BD17D|BCY36D17D");
  // In the tips bulletin 1 + 7 + 3 + 5 + 3 = 19 rows come first, and the bar itself has to be
  // identical.
  EXPECT_EQ(LineOf(RipTipsBulletin(values), 20), nameBar);
}

}  // namespace
}  // namespace wirepost
