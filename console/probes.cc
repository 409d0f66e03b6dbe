/*
 * Recognises the operating system, the multitasker and SHARE from the registers that DosServices
 * calls give back, and words the results for the status panel. ProbeOperatingSystem and
 * ProbeMultitasker try the single-product probes in a fixed order and return the first product
 * found, so the order decides what is shown when several are present. The functions keep no state:
 * each call asks the machine again.
 */
#include "console/probes.h"

#include <cmath>

#include "host/cp437.h"
#include "host/text.h"

namespace wirepost {
namespace {

constexpr std::uint8_t kDosInterrupt = 0x21;
constexpr std::uint8_t kMultiplexInterrupt = 0x2F;
constexpr std::uint8_t kSystemInterrupt = 0x15;

constexpr std::uint16_t kGetMultiplexVector = 0x352F;
constexpr std::uint16_t kGetDosVersion = 0x3000;
constexpr std::uint16_t kDesqviewSetDate = 0x2B01;
constexpr std::uint16_t kDesqviewCx = 0x4445;  // "DE"
constexpr std::uint16_t kDesqviewDx = 0x5351;  // "SQ"
constexpr std::uint16_t k4DosCheck = 0xD44D;
constexpr std::uint16_t k4DosPresent = 0x44DD;
constexpr std::uint16_t kWindowsCheck = 0x1600;
constexpr std::uint16_t kShareCheck = 0x1000;
constexpr std::uint16_t kTopViewCheck = 0x1022;

constexpr std::uint8_t kInvalidDate = 0xFF;     // DESQview absent: DOS refused the date
constexpr std::uint8_t kShareInstalled = 0xFF;
constexpr std::uint16_t kDesqview2Reported = 0x0002;
constexpr std::uint16_t kDesqview2 = 0x0200;
// Also the threshold in ProbeOperatingSystem: a major version of 10 or more is taken for OS/2.
constexpr int kOs2VersionFactor = 10;  // OS/2 2.11 reports 20.11
constexpr std::size_t kShareLineWidth = 32;

ProbeVersion Version(int major, int minor) {
  return {static_cast<std::int16_t>(major), static_cast<std::int16_t>(minor)};
}

// Registers left out go in as zero. Probes that look for a changed BX rely on this.
Registers Call(const DosServices& dos, std::uint8_t interrupt, std::uint16_t ax,
               std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
  return dos.Interrupt(interrupt, Registers{ax, bx, cx, dx, 0});
}

// Calling through a null INT 2Fh vector would crash DOS 2.x; none of the
// multiplex products can be there without the vector.
bool MultiplexVectorIsNull(const DosServices& dos) {
  Registers out = Call(dos, kDosInterrupt, kGetMultiplexVector);
  return out.es == 0 && out.bx == 0;
}

int NearestTenth(int value) {
  // nearbyint follows the rounding mode, by default to the nearest with halves to even: 45 gives 4
  // and 35 also gives 4.
  return static_cast<int>(std::nearbyint(static_cast<double>(value) / kOs2VersionFactor));
}

}  // namespace

ProbeVersion Get4DosVersion(const DosServices& dos) {
  if (MultiplexVectorIsNull(dos)) return {};
  Registers out = Call(dos, kMultiplexInterrupt, k4DosCheck, 0);
  if (out.ax != k4DosPresent) return {};
  // The major version is in the low byte: BX=0204h is (4, 2).
  return Version(out.bl(), out.bh());
}

ProbeVersion GetDosVersion(const DosServices& dos) {
  Registers out = Call(dos, kDosInterrupt, kGetDosVersion);
  if (out.al() == 0) return Version(1, 0);
  return Version(out.al(), out.ah());
}

ProbeVersion GetWindowsVersion(const DosServices& dos) {
  if (MultiplexVectorIsNull(dos)) return {};
  Registers out = Call(dos, kMultiplexInterrupt, kWindowsCheck);
  // A call that nobody answers keeps AX=1600h, whose AL of 00h reads as no Windows.
  switch (out.al()) {
    case 0x00:
    case 0x80: return {};
    case 0x01:
    case 0xFF: return Version(2, 0);  // Windows/386 2.x
    default: return Version(out.al(), out.ah());
  }
}

ProbeVersion GetDesqviewVersion(const DosServices& dos) {
  // As a date this is year 17477, month 83, day 81, which DOS must refuse, so the clock is not
  // changed.
  Registers out = Call(dos, kDosInterrupt, kDesqviewSetDate, 0, kDesqviewCx, kDesqviewDx);
  if (out.al() == kInvalidDate) return {};
  // Unconverted, 0002h would split into (0, 2), and ProbeMultitasker would take the zero major for
  // an absent product.
  std::uint16_t bx = out.bx == kDesqview2Reported ? kDesqview2 : out.bx;
  return Version(bx >> 8, bx & 0xFF);
}

bool DetectTopView(const DosServices& dos) {
  return Call(dos, kSystemInterrupt, kTopViewCheck, 0).bx != 0;
}

std::string VersionText(ProbeVersion version) {
  return std::to_string(version.major) + "." + std::to_string(version.minor);
}

Product ProbeOperatingSystem(const DosServices& dos) {
  // Must come first: the zeroed registers of a host without DOS would otherwise read as DOS 1.0.
  if (std::optional<Product> native = dos.NativeSystem()) return *native;
  ProbeVersion fourDos = Get4DosVersion(dos);
  if (fourDos.major != 0 || fourDos.minor != 0) return {"4DOS", VersionText(fourDos)};
  ProbeVersion version = GetDosVersion(dos);
  if (version.major < kOs2VersionFactor) return {"DOS", VersionText(version)};
  // Each part is scaled by itself: 20.11 becomes 2 and 1, shown as "2.1".
  return {"OS/2", VersionText(Version(NearestTenth(version.major), NearestTenth(version.minor)))};
}

Product ProbeMultitasker(const DosServices& dos) {
  // Windows wins when DESQview answers too.
  if (ProbeVersion windows = GetWindowsVersion(dos); windows.major > 0) {
    return {"Windows", VersionText(windows)};
  }
  if (ProbeVersion desqview = GetDesqviewVersion(dos); desqview.major > 0) {
    return {"DESQview", VersionText(desqview)};
  }
  // TopView tells only that it is there; a made-up 0.0 would mislead.
  if (DetectTopView(dos)) return {"TopView or TaskView", ""};
  return {"N/A", ""};
}

bool IsShareLoaded(const DosServices& dos) {
  if (MultiplexVectorIsNull(dos)) return false;
  return Call(dos, kMultiplexInterrupt, kShareCheck).al() == kShareInstalled;
}

std::string OperatingSystemLine(const Product& system) {
  return Cp437(" ■ Operating System: ") + system.name + " " + system.version;
}

std::string MultitaskerLine(const Product& multitasker) {
  return Cp437(" ■ Multi-tasker: ") + multitasker.name + " " + multitasker.version;
}

std::string ShareLine(bool loaded) {
  // Converted before padding, because the square is one byte in code page 437 but three in UTF-8,
  // and the width counts screen cells.
  return FixedField(Cp437(loaded ? " ■ SHARE detected" : " ■ SHARE not detected"), kShareLineWidth);
}

}  // namespace wirepost
