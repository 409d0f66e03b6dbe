/*
 * Changes the text screen's cells, cursor and current attribute in memory, and reads rows back as
 * UTF-8.
 */
#include "console/screen.h"

#include <algorithm>

#include "host/cp437.h"

namespace wirepost {

void Screen::SetBackground(int background) {
  // Only bits 4-6 are replaced: DFh with background 2 becomes AFh.
  attribute_ = static_cast<std::uint8_t>((attribute_ & ~(kBackgroundMask << kBackgroundShift)) |
                                         ((background & kBackgroundMask) << kBackgroundShift));
}

void Screen::Clear() {
  cells_.fill(Cell{' ', attribute_});
  cursorRow_ = 1;
  cursorColumn_ = 1;
}

void Screen::MoveCursor(int row, int column) {
  cursorRow_ = std::clamp(row, 1, kScreenRows);
  cursorColumn_ = std::clamp(column, 1, kScreenColumns);
}

void Screen::Write(std::string_view bytes) {
  int column = cursorColumn_;
  for (char byte : bytes) {
    if (column > kScreenColumns) break;
    cells_[Index(cursorRow_, column)] = Cell{static_cast<std::uint8_t>(byte), attribute_};
    ++column;
  }
  // After a write that reaches the edge, column is 81; the cursor stays on column 80, so a further
  // write overwrites that cell.
  cursorColumn_ = std::min(column, kScreenColumns);
}

std::string RowText(const Screen& screen, int row) {
  std::string bytes;
  for (int column = 1; column <= kScreenColumns; ++column) {
    bytes += static_cast<char>(screen.At(row, column).character);
  }
  return Cp437ToUtf8(bytes);
}

}  // namespace wirepost
