// The bulletins as data. A picture is a list of rows, each the pieces of one
// file line left to right, written as the format tables write them:
//
//   table                          code
//   " ▓ ┌"                         Text(" ▓ ┌")
//   26 × "─"                       Times(26, "─")
//   23 blanks                      Blanks(23)
//   ESC "[0;1;34m"                 Esc("[0;1;34m")
//   STX (2)                        Control(kSTX)
//   `StartDate`                    Val(StartDate)
//   `TipLines` 3                   TipLine(3)
//   `BbsName` cut to 46            Cut(BbsName, 46)
//   `InternetAddress` without      Trimmed(InternetAddress)
//     trailing blanks
//   copyright field chars 1 to 20  Chars(CopyrightField, 1, 20)
//
// Glyphs are written in UTF-8 and stored as code page 437 bytes. Every row
// ends with CR LF when the picture is rendered; a row the table lists once
// for several equal lines is Rows(n, {...}).
#ifndef WIREPOST_BULLETINS_BULLETIN_PICTURE_H_
#define WIREPOST_BULLETINS_BULLETIN_PICTURE_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "bulletins/bulletin_values.h"

namespace wirepost {

// The BBS's display control bytes and the escape byte.
inline constexpr char kSTX = 2;
inline constexpr char kACK = 6;
inline constexpr char kFF = 12;
inline constexpr char kDLE = 16;
inline constexpr char kSYN = 22;  // the caller's name
inline constexpr char kEM = 25;
inline constexpr char kESC = 27;

inline constexpr std::string_view kLineEnd = "\r\n";

// A value of BulletinValues, by the name the format tables give it.
enum class Value {
  BbsName,
  BbsNameTrimmed,
  ConferenceLabel,
  InternetAddress,
  StartDate,
  EndDate,
  SentTotal,
  ReceivedTotal,
  TipsHeading,
  TipLines1,
  TipLines2,
  TipLines3,
  TipLines4,
  TipLines5,
  TipLines6,
  CopyrightField,   // the notice padded to 31
  CopyrightNotice,  // the notice alone
};

// Fixed bytes, or the characters [first, first + count) of a value.
struct Piece {
  std::string bytes;
  bool isValue = false;
  Value value = Value::BbsName;
  std::size_t first = 0;
  std::size_t count = std::string::npos;
  bool trimmed = false;  // trailing blanks removed
};

Piece Text(std::string_view utf8);
Piece Times(std::size_t n, std::string_view glyph);
Piece Blanks(std::size_t n);
Piece Esc(std::string_view sequence);
Piece Control(char byte);
Piece Val(Value value);
Piece TipLine(int k);  // REQUIRES: 1 <= k <= 6
Piece Cut(Value value, std::size_t width);
Piece Chars(Value value, std::size_t from, std::size_t to);  // 1-based, inclusive
Piece Trimmed(Value value);

struct Row {
  Row() = default;
  Row(std::initializer_list<Piece> pieces) : pieces(pieces) {}
  std::vector<Piece> pieces;
  std::size_t times = 1;
};

Row Rows(std::size_t times, std::initializer_list<Piece> pieces);

using Picture = std::vector<Row>;

// The picture's lines, each followed by CR LF.
std::string RenderPicture(const Picture& picture, const BulletinValues& values);

}  // namespace wirepost

#endif  // WIREPOST_BULLETINS_BULLETIN_PICTURE_H_
