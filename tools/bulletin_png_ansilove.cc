// PNG pictures through Debian's libansilove, which draws ANSI art in the
// IBM PC's own font and colours.
#include <ansilove.h>

#include <cstdint>
#include <vector>

#include "tools/bulletin_preview.h"

namespace wirepost {

bool CanRenderPng() { return true; }

std::string RenderBulletinPng(std::string_view bulletin, const std::string& pngPath) {
  constexpr std::int16_t kColumns = 80;
  constexpr std::uint8_t kCellWidth = 9;  // the VGA's 9-dot character cell
  std::string bytes = WithPlaceholders(bulletin, kPlaceholderCaller);
  std::vector<std::uint8_t> buffer(bytes.begin(), bytes.end());
  ansilove_ctx ctx{};
  ansilove_options options{};
  if (ansilove_init(&ctx, &options) != 0) return "libansilove: cannot start";
  options.columns = kColumns;
  options.font = ANSILOVE_FONT_CP437;
  options.bits = kCellWidth;
  options.dos = true;
  // The picture comes from memory; maplen 0 tells ansilove_clean that there
  // is no mapping of its own to undo.
  ctx.buffer = buffer.data();
  ctx.length = buffer.size();
  ctx.maplen = 0;
  std::string error;
  if (ansilove_ansi(&ctx, &options) != 0 || ansilove_savefile(&ctx, pngPath.c_str()) != 0) {
    error = std::string("libansilove: ") + ansilove_error(&ctx);
  }
  ctx.buffer = nullptr;
  ansilove_clean(&ctx);
  return error;
}

}  // namespace wirepost
