// The environment probes: which operating system and which multitasker the
// program runs under, and whether SHARE is loaded, for status lines 2-4.
//
// Under DOS the products are recognised by their software-interrupt
// contracts, so the probes are written over DosServices, a call that takes
// and returns registers; a fake of it tests every contract. A host without
// these services reports each product as not present, and names itself as
// the operating system, so that the panel's lines stay meaningful.
//
//   Get4DosVersion      INT 21h AX=352Fh, a null INT 2Fh vector is (0, 0);
//                       else INT 2Fh AX=D44Dh BX=0: AX=44DDh -> (BL, BH)
//   GetDosVersion       INT 21h AH=30h -> (AL, AH); AL=0 (DOS 1.x) is (1, 0)
//   GetWindowsVersion   null INT 2Fh vector -> (0, 0); INT 2Fh AX=1600h:
//                       AL 00h/80h -> (0, 0), 01h/FFh -> (2, 0), else (AL, AH)
//   GetDesqviewVersion  INT 21h AX=2B01h CX=4445h DX=5351h ("DESQ"):
//                       AL=FFh -> (0, 0); else BX, 0002h read as 0200h,
//                       -> (BH, BL)
//   DetectTopView       INT 15h AX=1022h BX=0: present when BX comes back nonzero
//   IsShareLoaded       null INT 2Fh vector -> false; INT 2Fh AX=1000h: AL=FFh
#ifndef WIREPOST_CONSOLE_PROBES_H_
#define WIREPOST_CONSOLE_PROBES_H_

#include <cstdint>
#include <optional>
#include <string>

namespace wirepost {

struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, es = 0;

  std::uint8_t al() const { return static_cast<std::uint8_t>(ax & 0xFF); }
  std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
  std::uint8_t bl() const { return static_cast<std::uint8_t>(bx & 0xFF); }
  std::uint8_t bh() const { return static_cast<std::uint8_t>(bx >> 8); }
};

// A product's name and version text, as the status line shows them.
struct Product {
  std::string name;
  std::string version;
  bool operator==(const Product&) const = default;
};

class DosServices {
 public:
  virtual ~DosServices() = default;
  // Software interrupt number with the registers in; the registers out.
  virtual Registers Interrupt(std::uint8_t number, const Registers& in) const = 0;
  // The host system when it is not DOS, which then has none of the services.
  virtual std::optional<Product> NativeSystem() const = 0;
};

// The services of the machine the program runs on.
const DosServices& HostDosServices();

// (major, minor); (0, 0) when the product is not present.
struct ProbeVersion {
  std::int16_t major = 0, minor = 0;
  bool operator==(const ProbeVersion&) const = default;
};

ProbeVersion Get4DosVersion(const DosServices& dos);
ProbeVersion GetDosVersion(const DosServices& dos);
ProbeVersion GetWindowsVersion(const DosServices& dos);
ProbeVersion GetDesqviewVersion(const DosServices& dos);
bool DetectTopView(const DosServices& dos);

// major "." minor in decimal: (6, 22) "6.22", (5, 0) "5.0".
std::string VersionText(ProbeVersion version);

Product ProbeOperatingSystem(const DosServices& dos);
Product ProbeMultitasker(const DosServices& dos);  // "N/A" with no version when none
bool IsShareLoaded(const DosServices& dos);

// The finished texts of status lines 2-4 (code page 437).
std::string OperatingSystemLine(const Product& system);
std::string MultitaskerLine(const Product& multitasker);
std::string ShareLine(bool loaded);  // padded to 32 characters

}  // namespace wirepost

#endif  // WIREPOST_CONSOLE_PROBES_H_
