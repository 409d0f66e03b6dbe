// The probes' services on a POSIX host. There is no DOS, BIOS or multiplex
// interrupt here: every call comes back with zeroed registers, which each
// probe reads as its product not present (a null INT 2Fh vector, an empty
// DESQview version, no TopView). The operating system is the host's own, by
// the name and release that uname gives.
#include <sys/utsname.h>

#include <cctype>

#include "console/probes.h"

namespace wirepost {
namespace {

// "6.1.0-18-amd64" -> "6.1": the release's first two numbers, as a DOS
// version is shown.
std::string ShortRelease(const std::string& release) {
  std::string out;
  int dots = 0;
  for (char c : release) {
    if (c == '.' && ++dots == 2) break;
    if (c != '.' && !std::isdigit(static_cast<unsigned char>(c))) break;
    out += c;
  }
  return out.empty() ? release : out;
}

class PosixServices : public DosServices {
 public:
  Registers Interrupt(std::uint8_t, const Registers&) const override { return Registers{}; }

  std::optional<Product> NativeSystem() const override {
    struct utsname name;
    if (::uname(&name) != 0) return Product{"POSIX", ""};
    return Product{name.sysname, ShortRelease(name.release)};
  }
};

}  // namespace

const DosServices& HostDosServices() {
  static const PosixServices services;
  return services;
}

}  // namespace wirepost
