// DOS paths on a host without drive letters and with names that differ only
// in case.
#include <filesystem>

#include <gtest/gtest.h>

#include "host/dos_path.h"
#include "host/dos_path_test.h"
#include "host/fatal_error.h"
#include "tools/fixtures/files.h"

namespace wirepost::host {
namespace {

namespace fs = std::filesystem;
using fixtures::WriteBytes;

// The fixture creates only sf/msgs/sfmsg07.ptr under c, so SFNODE.DAT and SFMSG12.PTR keep the
// case given while the directories before them take their existing names.
TEST_F(DosPathTest, NamesInAnotherCaseTakeTheExistingOnes) {
  struct Case {
    const char* dos;
    std::string host;
  } cases[] = {
      {"C:\\SF\\MSGS\\SFMSG07.PTR", root_ + "/sf/msgs/sfmsg07.ptr"},
      {"c:/sf/MSGS/SFMSG07.PTR", root_ + "/sf/msgs/sfmsg07.ptr"},
      {"C:\\SF\\MSGS\\\\SFMSG07.PTR", root_ + "/sf/msgs/sfmsg07.ptr"},  // doubled separator
      {"C:SF\\MSGS", root_ + "/sf/msgs"},                                // drive-relative: from the root
      {"\\SF\\SFNODE.DAT", root_ + "/sf/SFNODE.DAT"},                    // current drive is C
      {"C:\\SF\\MSGS\\SFMSG12.PTR", root_ + "/sf/msgs/SFMSG12.PTR"},     // new file: name as given
      {"c\\SF", "c/sf"},  // no drive letter: relative to the working directory
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveDosPath(c.dos), c.host) << c.dos;
}

TEST_F(DosPathTest, AnUnmappedDriveNamesTheDriveAndWhereToMapIt) {
  try {
    ResolveDosPath("D:\\FD\\NETMAIL\\1.MSG");
    // Reached only when the call returns; without it a path that resolved would pass the test
    // unnoticed.
    FAIL() << "no error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.number(), 76);
    EXPECT_NE(e.detail().find("D:"), std::string::npos) << e.detail();
    EXPECT_NE(e.detail().find("WIREPOST.INI"), std::string::npos) << e.detail();
  }
}

TEST_F(DosPathTest, ARootedPathNeedsDriveCWhenDrivesAreMapped) {
  DriveMap onlyD;
  onlyD.roots['D' - 'A'] = root_;
  InstallDriveMap(onlyD);
  // Only slot 3 (D) is filled, so a path on the current drive, C, has no root to start from.
  EXPECT_THROW(ResolveDosPath("\\SF\\SFNODE.DAT"), FatalError);
  InstallDriveMap({});
  // With no drives mapped the path starts at the host's root; the expected name keeps its case
  // only while that root holds no sf in another case.
  EXPECT_EQ(ResolveDosPath("\\SF\\SFNODE.DAT"), "/SF/SFNODE.DAT");
}

TEST_F(DosPathTest, OfSeveralMatchesTheExactCaseWinsElseTheFirstInByteOrder) {
  fs::path msgs = dir_.path() / "c" / "sf" / "msgs";
  // With the fixture's sfmsg07.ptr this makes three names that differ only in case, which needs a
  // case-sensitive file system.
  WriteBytes(msgs / "Sfmsg07.ptr", "");
  WriteBytes(msgs / "SFMSG07.PTR", "");
  EXPECT_EQ(ResolveDosPath("C:\\SF\\MSGS\\SFMSG07.PTR"), root_ + "/sf/msgs/SFMSG07.PTR");
  // This name sorts last of the three, so only the exact-case rule can choose it.
  EXPECT_EQ(ResolveDosPath("C:\\SF\\MSGS\\sfmsg07.ptr"), root_ + "/sf/msgs/sfmsg07.ptr");
  // No exact match: "S" (83) sorts before "s" (115), then "F" (70) before "f" (102), which puts
  // SFMSG07.PTR ahead of Sfmsg07.ptr.
  EXPECT_EQ(ResolveDosPath("C:\\SF\\MSGS\\sfMSG07.ptr"), root_ + "/sf/msgs/SFMSG07.PTR");
}

}  // namespace
}  // namespace wirepost::host
