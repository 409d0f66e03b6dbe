// Bulletins as a caller sees them, without a BBS: on the sysop's terminal
// and as a PNG picture. The BBS acts on its display control bytes before the
// caller's terminal sees anything, so the preview does too: SYN becomes a
// caller's name, and the codes that show nothing (FF, STX, ACK, EM, DLE) go.
#ifndef WIREPOST_TOOLS_BULLETIN_PREVIEW_H_
#define WIREPOST_TOOLS_BULLETIN_PREVIEW_H_

#include <string>
#include <string_view>

namespace wirepost {

inline constexpr std::string_view kPlaceholderCaller = "John Doe";

std::string WithPlaceholders(std::string_view bulletin, std::string_view callerName);

// The bulletin in UTF-8 with colours, for a terminal.
std::string BulletinForTerminal(std::string_view bulletin);

// Whether this build can write PNG pictures (libansilove was found).
bool CanRenderPng();

// Renders the bulletin (with its placeholders) as an 80-column picture in the
// IBM PC font. Empty on success, else what went wrong.
// REQUIRES: CanRenderPng().
std::string RenderBulletinPng(std::string_view bulletin, const std::string& pngPath);

}  // namespace wirepost

#endif  // WIREPOST_TOOLS_BULLETIN_PREVIEW_H_
