/*
 * Runs the probes against FakeDos, a machine scripted as a list of interrupt answers, and compares
 * the products and line texts that come out. Each row of the machine table gets its own fake, on
 * which the operating system, multitasker and SHARE probes run in turn. The small helper functions
 * build the answers, so a row reads as a list of installed products. The last test uses the real
 * host's services instead.
 */
#include "console/probes.h"

#include <map>
#include <tuple>

#include <gtest/gtest.h>

#include "host/cp437.h"

namespace wirepost {
namespace {

// A machine that answers only the calls it was given, matched on every input
// register, so a probe that sets up a call wrongly gets no answer. Any other
// call comes back unchanged, as from a handler that passes it on.
class FakeDos : public DosServices {
 public:
  // One scripted call: the interrupt and input registers to match, and the registers to hand back.
  struct Answer {
    std::uint8_t interrupt;
    Registers in, out;
  };

  explicit FakeDos(std::vector<Answer> answers) {
    // If two answers have the same key, the later one replaces the earlier.
    for (const Answer& a : answers) answers_[Key(a.interrupt, a.in)] = a.out;
  }

  Registers Interrupt(std::uint8_t number, const Registers& in) const override {
    auto it = answers_.find(Key(number, in));
    // Unchanged registers must read as absent: AX=1600h and AX=1000h both have AL=00h, D44Dh is
    // not the 4DOS reply, and BX stays 0 for TopView.
    return it == answers_.end() ? in : it->second;
  }
  // No native system, so ProbeOperatingSystem goes on to the DOS calls.
  std::optional<Product> NativeSystem() const override { return std::nullopt; }

 private:
  using Key_ = std::tuple<int, int, int, int, int>;
  // ES is not compared; the probes send it as zero.
  static Key_ Key(std::uint8_t n, const Registers& r) { return {n, r.ax, r.bx, r.cx, r.dx}; }
  std::map<Key_, Registers> answers_;
};

// The calls of the interface's contracts; out registers as the product gives them.
FakeDos::Answer Vector(std::uint16_t segment, std::uint16_t offset) {
  // The segment comes back in ES and the offset in BX; only when both are zero is the vector null.
  return {0x21, {.ax = 0x352F}, {.ax = 0x352F, .bx = offset, .es = segment}};
}
FakeDos::Answer Dos(std::uint16_t ax) { return {0x21, {.ax = 0x3000}, {.ax = ax}}; }
// An ax other than 44DDh plays a foreign program on the same call. In bx the major version is the
// low byte.
FakeDos::Answer FourDos(std::uint16_t ax, std::uint16_t bx) { return {0x2F, {.ax = 0xD44D}, {.ax = ax, .bx = bx}}; }
FakeDos::Answer Windows(std::uint16_t ax) { return {0x2F, {.ax = 0x1600}, {.ax = ax}}; }
FakeDos::Answer Desqview(std::uint16_t ax, std::uint16_t bx) {
  // The version in bx has its major in the high byte, the reverse of the DOS, 4DOS and Windows
  // answers: 021Ah is 2.26.
  return {0x21, {.ax = 0x2B01, .cx = 0x4445, .dx = 0x5351}, {.ax = ax, .bx = bx}};
}
FakeDos::Answer TopView(std::uint16_t bx) { return {0x15, {.ax = 0x1022}, {.ax = 0x1022, .bx = bx}}; }
FakeDos::Answer Share(std::uint16_t ax) { return {0x2F, {.ax = 0x1000}, {.ax = ax}}; }

// Any address but 0:0 will do, as the probes only test for null and never use it.
const FakeDos::Answer kVectorSet = Vector(0x0070, 0x0123);
const FakeDos::Answer kDos622 = Dos(0x1606);          // AL 6, AH 22
const FakeDos::Answer kDesqviewAbsent = Desqview(0x2BFF, 0);  // DOS refuses the date

// The version words are written high byte first, so the minor comes before the major: 0x0B14 is
// AL=20, AH=11, which OS/2 scaling turns into 2.1. Likewise 0x2D14 has minor 45 and 0x2314 minor
// 35, and both round to 4.
TEST(ProbesTest, EachMachineIsReportedByItsRegisterContracts) {
  struct Case {
    const char* machine;
    std::vector<FakeDos::Answer> answers;
    Product system;
    Product multitasker;
    bool share;
  } cases[] = {
      {"DOS 6.22", {kVectorSet, kDos622, kDesqviewAbsent}, {"DOS", "6.22"}, {"N/A", ""}, false},
      {"DOS 5.0", {kVectorSet, Dos(0x0005), kDesqviewAbsent}, {"DOS", "5.0"}, {"N/A", ""}, false},
      {"DOS 1.x reports AL 0", {kVectorSet, Dos(0x0000), kDesqviewAbsent}, {"DOS", "1.0"}, {"N/A", ""}, false},
      {"4DOS 4.02 over DOS 6.22", {kVectorSet, kDos622, FourDos(0x44DD, 0x0204), kDesqviewAbsent},
       {"4DOS", "4.2"}, {"N/A", ""}, false},
      {"4DOS 5.0 over OS/2", {kVectorSet, Dos(0x0B14), FourDos(0x44DD, 0x0005), kDesqviewAbsent},
       {"4DOS", "5.0"}, {"N/A", ""}, false},
      {"something else answering D44Dh", {kVectorSet, kDos622, FourDos(0x1234, 0x0204), kDesqviewAbsent},
       {"DOS", "6.22"}, {"N/A", ""}, false},
      {"OS/2 2.11 reports 20.11", {kVectorSet, Dos(0x0B14), kDesqviewAbsent}, {"OS/2", "2.1"}, {"N/A", ""}, false},
      {"OS/2 1.1 reports 10.10", {kVectorSet, Dos(0x0A0A), kDesqviewAbsent}, {"OS/2", "1.1"}, {"N/A", ""}, false},
      {"OS/2 20.30", {kVectorSet, Dos(0x1E14), kDesqviewAbsent}, {"OS/2", "2.3"}, {"N/A", ""}, false},
      {"OS/2 20.45: halves to even", {kVectorSet, Dos(0x2D14), kDesqviewAbsent}, {"OS/2", "2.4"}, {"N/A", ""}, false},
      {"OS/2 20.35: halves to even", {kVectorSet, Dos(0x2314), kDesqviewAbsent}, {"OS/2", "2.4"}, {"N/A", ""}, false},
      {"Windows 3.1 enhanced", {kVectorSet, kDos622, Windows(0x0A03), kDesqviewAbsent},
       {"DOS", "6.22"}, {"Windows", "3.10"}, false},
      {"Windows/386 2.x, AL 01h", {kVectorSet, kDos622, Windows(0x0001)}, {"DOS", "6.22"}, {"Windows", "2.0"}, false},
      {"Windows/386 2.x, AL FFh", {kVectorSet, kDos622, Windows(0x00FF)}, {"DOS", "6.22"}, {"Windows", "2.0"}, false},
      {"Windows standard mode, AL 80h", {kVectorSet, kDos622, Windows(0x0080), kDesqviewAbsent},
       {"DOS", "6.22"}, {"N/A", ""}, false},
      {"Windows before DESQview", {kVectorSet, kDos622, Windows(0x0A03), Desqview(0, 0x0200)},
       {"DOS", "6.22"}, {"Windows", "3.10"}, false},
      {"DESQview 2.00 says BX 0002h", {kVectorSet, kDos622, Desqview(0x2B00, 0x0002)},
       {"DOS", "6.22"}, {"DESQview", "2.0"}, false},
      {"DESQview 2.26", {kVectorSet, kDos622, Desqview(0x2B00, 0x021A)}, {"DOS", "6.22"}, {"DESQview", "2.26"}, false},
      {"TopView", {kVectorSet, kDos622, kDesqviewAbsent, TopView(0x0001)},
       {"DOS", "6.22"}, {"TopView or TaskView", ""}, false},
      {"SHARE loaded", {kVectorSet, kDos622, kDesqviewAbsent, Share(0x10FF)}, {"DOS", "6.22"}, {"N/A", ""}, true},
      {"SHARE not installable, AL 01h", {kVectorSet, kDos622, kDesqviewAbsent, Share(0x1001)},
       {"DOS", "6.22"}, {"N/A", ""}, false},
      // With no INT 2Fh vector nothing may be asked through it, even what would answer.
      {"null INT 2Fh vector", {Vector(0, 0), kDos622, FourDos(0x44DD, 0x0204), Windows(0x0A03), Share(0x10FF),
                               kDesqviewAbsent},
       {"DOS", "6.22"}, {"N/A", ""}, false},
  };
  for (const Case& c : cases) {
    // A fresh fake for each row, so no answer carries over from the machine before.
    FakeDos dos(c.answers);
    EXPECT_EQ(ProbeOperatingSystem(dos), c.system) << c.machine;
    EXPECT_EQ(ProbeMultitasker(dos), c.multitasker) << c.machine;
    EXPECT_EQ(IsShareLoaded(dos), c.share) << c.machine;
  }
}

TEST(ProbesTest, StatusLineTexts) {
  EXPECT_EQ(OperatingSystemLine({"DOS", "6.22"}), Cp437(" ■ Operating System: DOS 6.22"));
  // Without a multitasker the line ends in the blank before the empty version.
  EXPECT_EQ(MultitaskerLine({"N/A", ""}), Cp437(" ■ Multi-tasker: N/A "));
  EXPECT_EQ(MultitaskerLine({"Windows", "3.10"}), Cp437(" ■ Multi-tasker: Windows 3.10"));
  // The text takes 17 cells and 15 blanks fill the line to 32; the next line has 21 and 11.
  EXPECT_EQ(ShareLine(true), Cp437(" ■ SHARE detected               "));
  EXPECT_EQ(ShareLine(false), Cp437(" ■ SHARE not detected           "));
}

// How the host names itself is the host's own: probes_posix_test.cc.
TEST(ProbesTest, ThisHostHasNoDosServices) {
  const DosServices& host = HostDosServices();
  // Zeroed registers pass the DESQview refusal test, since AL is not FFh, but BX=0 still gives
  // version (0, 0).
  EXPECT_EQ(ProbeMultitasker(host), (Product{"N/A", ""}));
  EXPECT_FALSE(IsShareLoaded(host));
}

}  // namespace
}  // namespace wirepost
