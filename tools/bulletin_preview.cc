/*
 * Control bytes are replaced or dropped in one pass over the raw bulletin, before PlayBulletin
 * gets it, so the screen is laid out with the caller's name at its real length.
 */
#include "tools/bulletin_preview.h"

#include "bulletins/bulletin_view.h"

namespace wirepost {
namespace {

constexpr char kSTX = 2, kACK = 6, kFF = 12, kDLE = 16, kSYN = 22, kEM = 25;

}  // namespace

std::string WithPlaceholders(std::string_view bulletin, std::string_view callerName) {
  std::string out;
  out.reserve(bulletin.size());
  for (char c : bulletin) {
    if (c == kSYN) {
      out += callerName;
    } else if (c != kFF && c != kSTX && c != kACK && c != kEM && c != kDLE) {
      out += c;
    }
  }
  return out;
}

std::string BulletinForTerminal(std::string_view bulletin) {
  return ScreenForTerminal(PlayBulletin(WithPlaceholders(bulletin, kPlaceholderCaller)));
}

}  // namespace wirepost
