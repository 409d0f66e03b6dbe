/*
 * Converts between UTF-8 and UTF-16 with two system calls each way: one without a buffer to learn
 * the length, one to fill a string of that size. The flags given to Widen decide whether invalid
 * input fails or is replaced.
 */
#include "host/windows_text.h"

#include <windows.h>

namespace wirepost::host {
namespace {

std::optional<std::wstring> Widen(std::string_view text, DWORD flags) {
  // The system call reports an error for length 0, so without this an empty text would pass for
  // invalid UTF-8.
  if (text.empty()) return std::wstring();
  // The length is passed explicitly, so no terminating NUL is needed or counted.
  int n = ::MultiByteToWideChar(CP_UTF8, flags, text.data(), static_cast<int>(text.size()),
                                nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, flags, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

}  // namespace

std::optional<std::wstring> WideFromUtf8(std::string_view text) {
  // With this flag an invalid sequence makes the length call return 0, which Widen turns into
  // nullopt.
  return Widen(text, MB_ERR_INVALID_CHARS);
}

std::wstring WideFromUtf8Lossy(std::string_view text) { return Widen(text, 0).value_or(L""); }

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, nullptr);
  // A failed conversion gives an empty string, the same as empty input.
  if (n <= 0) return {};
  std::string narrow(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n,
                        nullptr, nullptr);
  return narrow;
}

}  // namespace wirepost::host
