/*
 * Turns a picture, which is bulletin lines held as data, into the bytes of a bulletin. The small
 * builder functions make pieces that hold either fixed bytes or a reference to a value, and
 * nothing is looked up until RenderPicture runs. One picture can therefore be rendered with
 * different values. Fixed text is converted to code page 437 when the piece is built, while values
 * are appended as they stand.
 */
#include "bulletins/bulletin_picture.h"

#include <stdexcept>

#include "host/cp437.h"
#include "host/text.h"

namespace wirepost {
namespace {

// Needs a case for each enumerator; one without a case would end in the throw below.
std::string ValueText(const BulletinValues& v, Value value) {
  switch (value) {
    case Value::BbsName: return v.bbsName;
    case Value::BbsNameTrimmed: return v.bbsNameTrimmed;
    case Value::ConferenceLabel: return v.conferenceLabel;
    case Value::InternetAddress: return v.internetAddress;
    case Value::StartDate: return v.startDate;
    case Value::EndDate: return v.endDate;
    case Value::SentTotal: return v.sentTotal;
    case Value::ReceivedTotal: return v.receivedTotal;
    case Value::TipsHeading: return v.tipsHeading;
    case Value::TipLines1: return v.tipLines[0];
    case Value::TipLines2: return v.tipLines[1];
    case Value::TipLines3: return v.tipLines[2];
    case Value::TipLines4: return v.tipLines[3];
    case Value::TipLines5: return v.tipLines[4];
    case Value::TipLines6: return v.tipLines[5];
    case Value::CopyrightField: return FixedField(kCopyrightNotice, kCopyrightFieldWidth);
    case Value::CopyrightNotice: return std::string(kCopyrightNotice);
  }
  throw std::logic_error("no such bulletin value");
}

std::string PieceBytes(const Piece& piece, const BulletinValues& values) {
  if (!piece.isValue) return piece.bytes;
  std::string text = ValueText(values, piece.value);
  // The test keeps substr from throwing when the slice starts beyond the value; such a piece
  // renders as nothing. The slice is taken before trimming, so blanks that the cut leaves at the
  // end go too.
  text = piece.first < text.size() ? text.substr(piece.first, piece.count) : std::string();
  return piece.trimmed ? std::string(TrimTrailingBlanks(text)) : text;
}

}  // namespace

Piece Text(std::string_view utf8) { return Piece{.bytes = Cp437(utf8)}; }

Piece Times(std::size_t n, std::string_view glyph) {
  // Converting first makes n a count of output bytes for a single glyph: 26 times "─" gives 26
  // bytes, not 78.
  std::string one = Cp437(glyph);
  std::string bytes;
  for (std::size_t i = 0; i < n; ++i) bytes += one;
  return Piece{.bytes = bytes};
}

Piece Blanks(std::size_t n) { return Piece{.bytes = std::string(n, ' ')}; }

Piece Esc(std::string_view sequence) { return Piece{.bytes = kESC + std::string(sequence)}; }

Piece Control(char byte) { return Piece{.bytes = std::string(1, byte)}; }

Piece Val(Value value) {
  Piece piece;
  piece.isValue = true;
  piece.value = value;
  return piece;
}

Piece TipLine(int k) {
  if (k < 1 || k > static_cast<int>(kTipLineCount)) throw std::logic_error("no such tip line");
  // Relies on TipLines1 to TipLines6 standing next to each other in the enum: k = 3 gives
  // TipLines1 + 2, which is TipLines3.
  return Val(static_cast<Value>(static_cast<int>(Value::TipLines1) + k - 1));
}

Piece Cut(Value value, std::size_t width) {
  Piece piece = Val(value);
  piece.count = width;
  return piece;
}

Piece Chars(Value value, std::size_t from, std::size_t to) {
  Piece piece = Val(value);
  // Turns 1-based inclusive bounds into an offset and a length: 21 to 31 becomes first 20, count
  // 11. The value from must be at least 1, as the subtraction is unsigned.
  piece.first = from - 1;
  piece.count = to - from + 1;
  return piece;
}

Piece Trimmed(Value value) {
  Piece piece = Val(value);
  piece.trimmed = true;
  return piece;
}

Row Rows(std::size_t times, std::initializer_list<Piece> pieces) {
  Row row(pieces);
  row.times = times;
  return row;
}

std::string RenderPicture(const Picture& picture, const BulletinValues& values) {
  std::string out;
  for (const Row& row : picture) {
    std::string line;
    for (const Piece& piece : row.pieces) line += PieceBytes(piece, values);
    line += kLineEnd;
    // The line end is already part of the line, so each repeat is a complete line; a count of 0
    // leaves the row out.
    for (std::size_t i = 0; i < row.times; ++i) out += line;
  }
  return out;
}

}  // namespace wirepost
