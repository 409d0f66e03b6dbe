/*
 * Judges for the POSIX and Windows terminals alike whether a reported size and TERM suffice.
 */
#include "console/terminal.h"

#include <string_view>

#include "console/screen.h"

namespace wirepost {

bool PanelFits(int columns, int rows, const char* term) {
  return columns >= kScreenColumns && rows >= kScreenRows && (term == nullptr || std::string_view(term) != "dumb");
}

}  // namespace wirepost
