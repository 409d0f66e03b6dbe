// HTML mail as text. Beyond not crashing, the text must keep its promises:
// valid UTF-8, no control character but the line end, no blank at a line's
// end, no blank line at either end and never two in a row.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_files.h"
#include "internet/html_text.h"

namespace {

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4                 ? 4
                                                                         : 0;
    if (length == 0 || i + length > text.size()) return false;
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return false;
      value = value << 6 | (byte(i + k) & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text = wirepost::HtmlToText(wirepost::fuzz::Bytes(data, size));
  if (!IsValidUtf8(text)) std::abort();
  for (unsigned char c : text) {
    if ((c < 0x20 && c != '\n') || c == 0x7F) std::abort();
  }
  if (text.empty()) return 0;
  if (text.front() == '\n' || text.back() != '\n' || text.ends_with("\n\n")) std::abort();
  if (text.find("\n\n\n") != std::string::npos || text.find(" \n") != std::string::npos) std::abort();
  return 0;
}
