#include "console/console.h"

#include <string>

namespace wirepost {
namespace {

Console*& Installed() {
  static Console* installed = nullptr;
  return installed;
}

}  // namespace

void Console::Present() {
  if (terminal_ == nullptr || !panel_.IsOpen()) return;
  std::string bytes = renderer_.Render(panel_.screen());
  if (!bytes.empty()) terminal_->Write(bytes);
}

void Console::Bell() {
  if (Showing()) terminal_->Write(std::string_view(&kBell, 1));
}

void Console::Leave(bool clearBelow) {
  if (!Showing()) return;
  Present();
  terminal_->Write(renderer_.Leave(panel_.screen(), clearBelow));
}

Console& ActiveConsole() {
  static Console modelOnly;
  return Installed() != nullptr ? *Installed() : modelOnly;
}

ScopedActiveConsole::ScopedActiveConsole(Console& console) : previous_(Installed()) {
  Installed() = &console;
}

ScopedActiveConsole::~ScopedActiveConsole() { Installed() = previous_; }

}  // namespace wirepost
