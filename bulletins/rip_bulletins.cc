/*
 * Builds the two RIP bulletins from static tables of rows, whose pieces are fixed text, control
 * bytes and places for values. The tables are made once, on first use, and hold nothing of a
 * particular run; RenderPicture fills in the values at each call. Row order is drawing order:
 * later commands paint over earlier ones, and a colour, font or button style set in one row stays
 * in force for the rows after it.
 */
#include "bulletins/rip_bulletins.h"

#include "bulletins/bulletin_file.h"
#include "bulletins/bulletin_picture.h"

namespace wirepost {
namespace {

using enum Value;

// Clears the mouse fields and the screen, draws the grey desk, the top bar
// with the caller's three fields (SYN name, ACK location, EM security) and
// the date and time box.
const Row& Head(int k) {
  // k counts from 1, as the row comments do. Labels are drawn twice, first in colour 08 and then
  // in 0F one step up and to the left, so the first copy becomes a shadow; swapping the two would
  // put the shadow on top.
  static const Picture head = {
      /* 1 */ {Text("!|1K|*|W00|=00000001|S0107|B0000HP9L|w040B2D0Z11|Y00000100")},
      /* 2 */ {Text("!|1B00000200LC030F00080F0000000F07000000|1U0D2DHC820000<><>|c08|R0627HK88|c0F")},
      /* 3 */ {Text("!|R0526HJ87|R0505HK20|c08|R0404HJ1Z|S0100|B0B09A21V|@AC0HUSER NAME")},
      /* 4 */ {Text("!|@AC11CALLING FROM|@AC1LSECURITY|c0F|@AB0GUSER NAME|@AB10CALLING FROM")},
      /* 5 */ {Text("!|@AB1KSECURITY|c08|RD50DHC0P|RD50XHC19|RD51HHC1T|c0F|LD50DHB0D|LD50DD50P")},
      /* 6 */ {Text("!|LD50XD519|LD60XHB0X|LD51HD51T|LD61HHB1H|c01|Y02000400|@DA0D"), Control(kSYN),
               Text("|@DA0X"), Control(kACK), Text("|@DA1H"), Control(kEM)},
      /* 7 */ {Text("!|c08|R0899619L|c0F|L099L609L|L6199619L|c01|@0E99$MONTH$ $DAY$, $FYEAR$  $TIME$")},
  };
  return head.at(k - 1);
}

// The product's logo in the black box of the top bar.
const Row& Logo(int k) {
  static const Picture logo = {
      /* 1 */ {Text("!|=00000001|LEX8XHI8X|LHI8DHI8W|S0101|BHA8EHF8H|c09|LHA8EHA8H|LHB8EHF8E|c07")},
      /* 2 */ {Text("!|LEY8GFE8G|LEY8EFD8E|LEZ8IFC8I|w0000000000|S0109|B0E2DHB82|c0D|Y07000500")},
      /* 3 */ {Text("!|@2408Wirepost|c05|Y02000400|@8116v1.01|c07|X110N|X1T1E|X8S0Q|X4P1A|X9L1Q|c0B")},
      /* 4 */ {Text("!|X0H1R|X610K|X6R1I|X921N|X9R0F|X0E0J|c0F")},
      /* 5 */ {Text("!|@1R1J"), Val(CopyrightNotice)},
  };
  return logo.at(k - 1);
}

// The button that sends a carriage return.
const Row& ContinueButton() {
  // The style set by the 1B command here also serves the List button, which has none of its own.
  // That button therefore has to follow this row before any other 1B command, as it does in both
  // bulletins.
  static const Row row = {
      Text("!|1B00000201DY0200000F080700060F07000000|BHA8EHF8H|1UFQ94HG9H0020<>Continue<>^M")};
  return row;
}

// The inner panel's strip with the BBS's name.
const Row& NameBar() {
  // The colour 0F set here is still in force for the conference label, the next row of
  // ActivityPicture, which sets no colour itself.
  static const Row row = {Text("!|L4Q3LCS3L|B4Q39CR3K|c0F|@4V39"), Val(BbsNameTrimmed),
                          Text("|S0101|B4M7BD17D|BCY36D17D")};
  return row;
}

// The shadow copy of the title, in colour 08 at 0A86. In ActivityPicture the next row writes the
// same words over it at 0985, and relies on the font and the colour 0F left by this one.
const Row& ActivityTitle() {
  static const Row row = {Text("!|c08|Y09000100|@0A86Internet E-mail Activity|c0F")};
  return row;
}

// Rows 1 to 24, the same for both endings: the Head rows take numbers 2 to 8 and the Logo rows 11
// to 15. The ending that RipActivityBulletin appends carries on from 25.
const Picture& ActivityPicture() {
  static const Picture picture = {
      /*  1 */ {Control(kFF)},
      /*  2 */ Head(1), Head(2), Head(3), Head(4), Head(5), Head(6), Head(7),
      /*  9 */ ActivityTitle(),
      /* 10 */ {Text("!|@0985Internet E-mail Activity|c00|=01000001|RFV95HA9F|S010F|BEW8CHH8W|c08")},
      /* 11 */ Logo(1), Logo(2), Logo(3), Logo(4), Logo(5),
      /* 16 */ {Text("!|1B00000200LC0200000F080700000F07000000|1U4M36CW790000<><>|R4P38CT77|c08")},
      /* 17 */ {Text("!|R4O37CS76|R5X47BG4M|c0F|L5Y4MBF4M|LBG47BG4M|Y02000500|c08|@5N54MESSAGES SENT")},
      /* 18 */ {Text("!|@5N61MESSAGES RECEIVED|RAH54BZ5I|c0F|LAH54BY54|LAH55AH5H|w0000000000|c08")},
      /* 19 */ {Text("!|RAI62BZ6G|c0F|LAI62BY62|LAI62AI6F|c08|Y00000100|@6J4C"), Val(StartDate),
                Text(" TO "), Val(EndDate), Text("|c0F")},
      /* 20 */ {Text("!|@6I4B"), Val(StartDate), Text(" TO "), Val(EndDate), Text("|Y02000400|@AW55"),
                Val(SentTotal), Text("|@AX63"), Val(ReceivedTotal), Text("|L4Q3MCS3M|c08")},
      /* 21 */ NameBar(),
      /* 22 */ {Text("!|@A939"), Val(ConferenceLabel)},
      /* 23 */ {Text("!|1"), Control(kESC), Text("0000$SBAROFF$|#|#|#")},
      /* 24 */ ContinueButton(),
  };
  return picture;
}

const Picture& ListButtonEnding() {
  static const Picture rows = {
      /* 25 */ {Text("!|1UDS94FI9H2400<>List<>L|#|#|#")},
  };
  return rows;
}

// In WelcomeMode the bulletin leads on to the BBS's welcome: no List button,
// the title again, DLE, and the mouse fields and screen reset.
const Picture& WelcomeEnding() {
  // The empty row renders as a bare CR LF, so the file ends with DLE, two line ends and the reset
  // command.
  static const Picture rows = {
      /* 25 */ ActivityTitle(),
      /* 26 */ {Control(kDLE)},
      /* 27 */ {},
      /* 28 */ {Text("!|1K|*|#|#|#")},
  };
  return rows;
}

// TipLine(1) to TipLine(6) fill rows 23 to 28, so the tip must be in the values before this is
// rendered. Their vertical positions are base 36 and 11 pixels apart: 4W is 176, 57 is 187. The
// address is written twice, shadow first, with its own SYN each time.
const Picture& TipsPicture() {
  static const Picture picture = {
      /*  1 */ {Control(kFF)},
      /*  2 */ Head(1), Head(2), Head(3), Head(4), Head(5), Head(6), Head(7),
      /*  9 */ ContinueButton(),
      /* 10 */ {Text("!|1UDS94FI9H2400<>List<>L|c08|Y09000100|@0A86Internet E-mail Tips|c0F")},
      /* 11 */ {Text("!|@0985Internet E-mail Tips|c00|=01000001|RFV95HA9F|S010F|BEW8CHH8W|c08")},
      /* 12 */ Logo(1), Logo(2), Logo(3), Logo(4), Logo(5),
      /* 17 */ {Text("!|1B00000200LC0200000F080700000F07000000|1U4M36CW790000<><>")},
      /* 18 */ {Text("!|w0000000000|c08|Y02000400")},
      /* 19 */ {Text("!|@5B45"), Control(kSYN), Trimmed(InternetAddress), Text("|c0F|@5A44"), Control(kSYN),
                Trimmed(InternetAddress), Text("|Y02000400|L4Q3MCS3M|c08")},
      /* 20 */ NameBar(),
      /* 21 */ {Text("!|1"), Control(kESC),
                Text("0000$SBAROFF$|c08|@5A3OYour Internet Address|c0F|R584VCD6W|B594WCC6V|c08")},
      /* 22 */ {Text("!|@5A4JInternet Tip of the Day|c0F")},
      /* 23 */ {Text("!|@5C4W"), TipLine(1)},
      /* 24 */ {Text("!|@5C57"), TipLine(2)},
      /* 25 */ {Text("!|@5C5I"), TipLine(3)},
      /* 26 */ {Text("!|@5C5T"), TipLine(4)},
      /* 27 */ {Text("!|@5C64"), TipLine(5)},
      /* 28 */ {Text("!|@5C6F"), TipLine(6), Text("|c08|L584V586W|L594VCC4V|c0F")},
      /* 29 */ {Text("!|@A939"), Val(ConferenceLabel), Text("|#|#|#")},
  };
  return picture;
}

}  // namespace

std::string RipActivityBulletin(const BulletinValues& values) {
  // The two renderings can be joined as they are, because a rendered picture ends with CR LF and
  // the ending so starts on a line of its own.
  return RenderPicture(ActivityPicture(), values) +
         RenderPicture(values.welcomeMode ? WelcomeEnding() : ListButtonEnding(), values);
}

std::string RipTipsBulletin(const BulletinValues& values) { return RenderPicture(TipsPicture(), values); }

// The whole bulletin is rendered in memory before WriteBulletinFile is entered, so a failure while
// rendering happens before the file is touched.
void WriteRipActivityBulletin(std::string_view fileName, const BulletinValues& values) {
  WriteBulletinFile(fileName, RipActivityBulletin(values));
}

void WriteRipTipsBulletin(std::string_view fileName, const BulletinValues& values) {
  WriteBulletinFile(fileName, RipTipsBulletin(values));
}

}  // namespace wirepost
