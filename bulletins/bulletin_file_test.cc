/*
 * Checks how the temporary name is formed and what a write leaves in the directory, both when it
 * succeeds and when it fails.
 */
#include "bulletins/bulletin_file.h"

#include <gtest/gtest.h>

#include "bulletins/bulletin_file_test.h"
#include "host/fatal_error.h"
#include "tools/fixtures/files.h"

namespace wirepost {
namespace {

TEST_F(BulletinFileTest, TheTemporaryNameEndsInADollar) {
  EXPECT_EQ(TemporaryBulletinName("C:\\SF\\BULLETIN\\INETMAIL.BBS"), "C:\\SF\\BULLETIN\\INETMAIL.BB$");
  EXPECT_EQ(TemporaryBulletinName(".RIP"), ".RI$");
}

TEST_F(BulletinFileTest, ReplacesTheOldBulletinWholeAndLeavesNothingElse) {
  // The old file is far longer than the new 5 bytes, so any remainder of it would show.
  fixtures::WriteBytes("INETMAIL.BBS", std::string(5000, 'o'));
  WriteBulletinFile("INETMAIL.BBS", "new\r\n");
  EXPECT_EQ(fixtures::ReadBytes("INETMAIL.BBS"), "new\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"INETMAIL.BBS"});

  // No previous bulletin is needed for the rename.
  WriteBulletinFile("NEW.CLR", "first");
  EXPECT_EQ(fixtures::ReadBytes("NEW.CLR"), "first");
}

// A failure while writing is in bulletin_file_posix_test.cc.
TEST_F(BulletinFileTest, ABulletinInAMissingDirectoryIsPathNotFound) {
  int error = 0;
  try {
    WriteBulletinFile("NOSUCH\\INETMAIL.BBS", "x");
  } catch (const FatalError& e) {
    error = e.number();
  }
  EXPECT_EQ(error, err::kPathNotFound);
  // Not even a temporary file remains.
  EXPECT_TRUE(Names().empty());
}

}  // namespace
}  // namespace wirepost
