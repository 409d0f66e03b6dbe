// The host terminal on POSIX: standard output, written unbuffered so that
// each panel step reaches the screen at once, in one write where it fits.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "console/terminal.h"
#include "host/host.h"

namespace wirepost {
namespace {

class StdoutTerminal : public TerminalOutput {
 public:
  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  bool SharesStandardError() const override { return host::StderrSharesTerminal(); }

  bool FitsPanel() const override {
    struct winsize size {};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return false;
    return PanelFits(size.ws_col, size.ws_row, std::getenv("TERM"));
  }
};

}  // namespace

TerminalOutput* HostTerminal() {
  static StdoutTerminal terminal;
  return host::StdoutIsTerminal() ? &terminal : nullptr;
}

}  // namespace wirepost
