/*
 * Joins the panel's model to the terminal that shows it. The constructor files the terminal under
 * terminal_ or plain_, never both, and the other methods act on whichever is set. Ordinary output
 * goes through Write, which holds off interrupts; LeaveInterrupted writes to the terminal
 * directly.
 */
#include "console/console.h"

#include <string>

#include "host/host.h"

namespace wirepost {
namespace {

Console*& Installed() {
  static Console* installed = nullptr;
  return installed;
}

}  // namespace

Console::Console(TerminalOutput* terminal)
    : terminal_(terminal != nullptr && terminal->FitsPanel() ? terminal : nullptr),
      plain_(terminal_ == nullptr ? terminal : nullptr) {}

void Console::Write(TerminalOutput& terminal, std::string_view bytes) {
  host::InterruptExclusion exclusive;
  // Marked before the bytes go out, so even a write that breaks off counts as having drawn.
  if (&terminal == terminal_) drawn_ = true;
  terminal.Write(bytes);
}

void Console::Present() {
  if (terminal_ == nullptr || !panel_.IsOpen()) return;
  std::string bytes = renderer_.Render(panel_.screen());
  if (!bytes.empty()) Write(*terminal_, bytes);
}

void Console::Bell() {
  if (Showing()) Write(*terminal_, std::string_view(&kBell, 1));
}

void Console::Leave(bool clearBelow) {
  if (!Showing()) return;
  Present();
  Write(*terminal_, renderer_.Leave(panel_.screen(), clearBelow));
}

void Console::ShowSummary() {
  if (plain_ != nullptr && !summary_.empty()) Write(*plain_, summary_ + "\n");
}

void Console::LeaveInterrupted(bool clearBelow) {
  if (terminal_ != nullptr && drawn_) terminal_->Write(TerminalRenderer::LeaveAnywhere(kExitRow, 1, clearBelow));
  if (TerminalOutput* terminal = terminal_ != nullptr ? terminal_ : plain_) terminal->Release();
}

Console& ActiveConsole() {
  static Console modelOnly;
  return Installed() != nullptr ? *Installed() : modelOnly;
}

ScopedActiveConsole::ScopedActiveConsole(Console& console) : previous_(Installed()) {
  Installed() = &console;
}

// Scopes may nest, but must end in reverse order, since each puts back the console it found.
ScopedActiveConsole::~ScopedActiveConsole() { Installed() = previous_; }

}  // namespace wirepost
