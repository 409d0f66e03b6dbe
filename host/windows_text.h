// UTF-8 and UTF-16 for the Windows host layer: the programs keep every name
// and text in UTF-8 (or code page 437 bytes), and Windows takes UTF-16.
#ifndef WIREPOST_HOST_WINDOWS_TEXT_H_
#define WIREPOST_HOST_WINDOWS_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

namespace wirepost::host {

// None when text is not valid UTF-8: a name must not change on the way.
std::optional<std::wstring> WideFromUtf8(std::string_view text);

// For screen text: invalid bytes become U+FFFD.
std::wstring WideFromUtf8Lossy(std::string_view text);

std::string Utf8FromWide(std::wstring_view text);

}  // namespace wirepost::host

#endif  // WIREPOST_HOST_WINDOWS_TEXT_H_
