// Built when libansilove is missing: the preview stays on the terminal.
#include "tools/bulletin_preview.h"

namespace wirepost {

bool CanRenderPng() { return false; }

std::string RenderBulletinPng(std::string_view, const std::string&) {
  return "this wireinfo was built without libansilove, so it cannot write PNG pictures";
}

}  // namespace wirepost
