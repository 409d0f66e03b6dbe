// The programs on a host without drive letters, where every drive they name
// must be mapped.
#include <filesystem>

#include <gtest/gtest.h>

#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/files.h"

namespace wirepost {
namespace {

namespace fs = std::filesystem;
using testing::RunProgram;

TEST(PosixProgramTest, AnUnmappedDriveIsNamedForTheSysop) {
  testing::TempDir dir;
  ASSERT_EQ(RunProgram(MAKE_SAMPLE_BBS_EXE, dir.path(), {.args = {testing::Utf8(dir.path())}}).status, 0);
  fs::path gatewayDir = dir.path() / "c" / "WIREPOST";
  fixtures::WriteTextFile(gatewayDir / "WIREPOST.INI", {"[Drives]", "D = .."});
  testing::ProgramOutcome unmapped = RunProgram(WIREPOST_EXE, gatewayDir);
  EXPECT_EQ(unmapped.status, 76);
  EXPECT_NE(unmapped.stderrText.find("drive C: is not mapped"), std::string::npos)
      << unmapped.stderrText;
}

}  // namespace
}  // namespace wirepost
