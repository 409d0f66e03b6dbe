// The host terminal on Windows: the console on standard output, with virtual
// terminal processing turned on so that it reads the same ANSI sequences as
// a POSIX terminal. Each panel step is one WriteConsoleW of UTF-16: the C
// runtime would hand a console its bytes one at a time, which splits UTF-8
// characters and escape sequences.
#include <windows.h>

#include <cstdlib>

#include "console/terminal.h"
#include "host/host.h"
#include "host/windows_text.h"

namespace wirepost {
namespace {

class ConsoleTerminal : public TerminalOutput {
 public:
  explicit ConsoleTerminal(HANDLE console, DWORD mode) : console_(console), originalMode_(mode) {}
  // The console goes back to the mode it had, for the batch file that runs
  // the next event step in it.
  ~ConsoleTerminal() override { Release(); }
  void Release() override { ::SetConsoleMode(console_, originalMode_); }

  // What the console window shows, not its scroll-back: the panel is drawn
  // by positions within the window.
  bool SharesStandardError() const override { return host::StderrSharesTerminal(); }

  bool FitsPanel() const override {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(console_, &info)) return false;
    return PanelFits(info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1,
                     std::getenv("TERM"));
  }

  void Write(std::string_view bytes) override {
    std::wstring wide = host::WideFromUtf8Lossy(bytes);
    const wchar_t* next = wide.data();
    std::size_t left = wide.size();
    while (left > 0) {
      DWORD written = 0;
      if (!::WriteConsoleW(console_, next, static_cast<DWORD>(left), &written, nullptr) ||
          written == 0) {
        return;
      }
      next += written;
      left -= written;
    }
  }

 private:
  HANDLE console_;
  DWORD originalMode_;
};

// The console, once VT processing is on; none when standard output is not
// a console, or is one too old to read ANSI sequences (before Windows 10),
// where the panel would come out as escape codes.
ConsoleTerminal* OpenConsole() {
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode;
  if (out == nullptr || out == INVALID_HANDLE_VALUE || !::GetConsoleMode(out, &mode)) return nullptr;
  if (!::SetConsoleMode(out, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    return nullptr;
  }
  static ConsoleTerminal terminal(out, mode);
  return &terminal;
}

}  // namespace

TerminalOutput* HostTerminal() {
  static ConsoleTerminal* terminal = OpenConsole();
  return terminal;
}

}  // namespace wirepost
