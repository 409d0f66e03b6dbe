// The drive-mapped tree that the DOS path tests resolve names in, shared by
// the tests every host runs and the ones only a POSIX host can.
#ifndef WIREPOST_HOST_DOS_PATH_TEST_H_
#define WIREPOST_HOST_DOS_PATH_TEST_H_

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "host/dos_path.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/files.h"

namespace wirepost::host {

// Drive C: is dir_/c, holding c/sf/msgs/sfmsg07.ptr.
class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = wirepost::testing::Utf8(dir_.path() / "c");
    std::filesystem::create_directories(dir_.path() / "c" / "sf" / "msgs");
    fixtures::WriteBytes(dir_.path() / "c" / "sf" / "msgs" / "sfmsg07.ptr", "");
    DriveMap map;
    map.roots['C' - 'A'] = root_;
    InstallDriveMap(map);
  }
  void TearDown() override { InstallDriveMap({}); }

  // A host path written with "/", in the host's own separator.
  static std::string Host(std::string path) {
    std::replace(path.begin(), path.end(), '/', static_cast<char>(std::filesystem::path::preferred_separator));
    return path;
  }

  wirepost::testing::TempDir dir_;
  wirepost::testing::ScopedChdir cd_{dir_.path()};
  std::string root_;
};

}  // namespace wirepost::host

#endif  // WIREPOST_HOST_DOS_PATH_TEST_H_
