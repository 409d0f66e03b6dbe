// The probes' services on Windows. The programs run as Windows programs, not
// under a DOS: there is no DOS, BIOS or multiplex interrupt to call, so every
// call comes back with zeroed registers, which each probe reads as its
// product not present. The operating system is Windows, by the version the
// kernel reports (GetVersionEx tells a program without a manifest 6.2, for
// Windows 8, whatever the system is).
#include <windows.h>

#include <string>

#include "console/probes.h"

namespace wirepost {
namespace {

using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);

class WindowsServices : public DosServices {
 public:
  Registers Interrupt(std::uint8_t, const Registers&) const override { return Registers{}; }

  // "10.0.22631", as the ver command shows it.
  std::optional<Product> NativeSystem() const override {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    auto rtlGetVersion = ntdll == nullptr
                             ? nullptr
                             : reinterpret_cast<RtlGetVersionFunction>(
                                   reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")));
    if (rtlGetVersion == nullptr || rtlGetVersion(&info) != 0) return Product{"Windows", ""};
    return Product{"Windows", std::to_string(info.dwMajorVersion) + "." +
                                  std::to_string(info.dwMinorVersion) + "." +
                                  std::to_string(info.dwBuildNumber)};
  }
};

}  // namespace

const DosServices& HostDosServices() {
  static const WindowsServices services;
  return services;
}

}  // namespace wirepost
