// The working directory that the bulletin file tests write in, shared by the
// tests every host runs and the POSIX-only ones.
#ifndef WIREPOST_BULLETINS_BULLETIN_FILE_TEST_H_
#define WIREPOST_BULLETINS_BULLETIN_FILE_TEST_H_

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace wirepost {

class BulletinFileTest : public ::testing::Test {
 protected:
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      names.push_back(testing::Utf8(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  testing::TempDir dir_;
  testing::ScopedChdir cd_{dir_.path()};
};

}  // namespace wirepost

#endif  // WIREPOST_BULLETINS_BULLETIN_FILE_TEST_H_
