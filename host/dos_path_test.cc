#include "host/dos_path.h"

#include <gtest/gtest.h>

#include "host/dos_path_test.h"

namespace wirepost::host {
namespace {

// Names given in the case they exist in, or not existing: a host with names
// in one case only (POSIX) matches the others, in dos_path_posix_test.cc.
TEST_F(DosPathTest, DrivesAndSeparatorsMapOntoTheHost) {
  struct Case {
    const char* dos;
    std::string host;
  } cases[] = {
      {"C:\\sf\\msgs\\sfmsg07.ptr", root_ + Host("/sf/msgs/sfmsg07.ptr")},
      {"c:/sf/msgs/sfmsg07.ptr", root_ + Host("/sf/msgs/sfmsg07.ptr")},
      {"C:\\sf\\msgs\\\\sfmsg07.ptr", root_ + Host("/sf/msgs/sfmsg07.ptr")},  // doubled separator
      {"C:sf\\msgs", root_ + Host("/sf/msgs")},                                // drive-relative: from the root
      {"\\sf\\SFNODE.DAT", root_ + Host("/sf/SFNODE.DAT")},                    // current drive is C
      {"C:\\sf\\msgs\\SFMSG12.PTR", root_ + Host("/sf/msgs/SFMSG12.PTR")},     // new file: name as given
      {"C:\\NEW\\DIR\\X", root_ + Host("/NEW/DIR/X")},
      {"C:\\", root_},
      {"c\\sf", Host("c/sf")},  // no drive letter: relative to the working directory
      {"WIREPOST.CFG", "WIREPOST.CFG"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveDosPath(c.dos), c.host) << c.dos;
}

}  // namespace
}  // namespace wirepost::host
